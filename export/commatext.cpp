/*
 * Writes fields as one comma-separated line, quoting only fields that contain a character from
 * U+0001 to U+0020, a double quote or a comma.
 */
#include "export/commatext.h"

namespace tarvello {

namespace {

bool needsQuotes(QStringView field)
{
    for (const QChar c : field) {
        const char16_t u = c.unicode();
        // U+0000 lies outside the range, so a field holding only NUL stays unquoted.
        if ((u >= 0x01 && u <= 0x20) || u == u'"' || u == u',')
            return true;
    }
    return false;
}

void appendField(QString &line, QStringView field)
{
    if (!needsQuotes(field)) {
        line += field;
        return;
    }
    line += u'"';
    // Inside the quotes each double quote is doubled, so a"b is written as "a""b".
    for (const QChar c : field) {
        if (c == u'"')
            line += u'"';
        line += c;
    }
    line += u'"';
}

} // namespace

QString CommaText(const QStringList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        appendField(line, fields[i]);
    }
    return line;
}

void AppendCommaText(QString &line, std::span<const QStringView> fields)
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += u',';
        appendField(line, fields[i]);
    }
}

} // namespace tarvello
