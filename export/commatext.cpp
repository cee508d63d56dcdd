#include "export/commatext.h"

namespace tarvello {

namespace {

bool needsQuotes(const QString &field)
{
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        if ((u >= 0x01 && u <= 0x20) || u == u'"' || u == u',')
            return true;
    }
    return false;
}

} // namespace

QString CommaText(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        const QString &field = fields[i];
        if (!needsQuotes(field)) {
            line += field;
            continue;
        }
        line += u'"';
        for (const QChar c : field) {
            if (c == u'"')
                line += u'"';
            line += c;
        }
        line += u'"';
    }
    return line;
}

} // namespace tarvello
