#include "cuesheet/csvrows.h"

#include "base/errors.h"

namespace tarvello {

QString CsvRow(const QStringList &fields)
{
    QString row;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += u',';
        const QString &field = fields[i];
        const bool quote = field.contains(u',') || field.contains(u'"') || field.contains(u'\r')
                           || field.contains(u'\n');
        if (quote) {
            QString inner = field;
            inner.replace(u'"', QStringLiteral("\"\""));
            row += u'"' + inner + u'"';
        } else {
            row += field;
        }
    }
    return row + QStringLiteral("\r\n");
}

QList<QStringList> ParseCsvRows(QStringView text)
{
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quoted field has just closed
    bool rowHasText = false;
    int line = 1;
    int quoteLine = 1;
    const auto endField = [&] {
        fields.append(field);
        field.clear();
        afterQuote = false;
    };
    const auto endRow = [&] {
        endField();
        if (rowHasText)
            rows.append(fields);
        fields.clear();
        rowHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
                afterQuote = true;
            } else {
                if (c == u'\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == u',') {
            endField();
            rowHasText = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
            ++line;
        } else if (afterQuote) {
            throw Error(QStringLiteral("Kommatext, Zeile %1: Text nach dem schließenden Anführungszeichen").arg(line));
        } else if (c == u'"' && field.isEmpty()) {
            quoted = true;
            quoteLine = line;
            rowHasText = true;
        } else {
            field += c;
            rowHasText = true;
        }
    }
    if (quoted)
        throw Error(QStringLiteral("Kommatext, Zeile %1: Anführungszeichen ohne Ende").arg(quoteLine));
    endRow();
    return rows;
}

} // namespace tarvello
