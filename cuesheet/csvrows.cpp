/*
 * Writes and reads comma-separated text the way spreadsheet programs handle it, and marks cells so
 * that a spreadsheet neither runs them as formulas nor turns codes into numbers or times. CsvRow
 * quotes a field only when it must. parseRows is the one reader: a character-by-character state
 * machine that ParseCsvRows and CsvRowLines share, differing only in which of its two outputs they
 * return. The marking helpers come in pairs whose second member undoes the first.
 */
#include "cuesheet/csvrows.h"

#include "base/errors.h"

#include <QRegularExpression>

#include <algorithm>

namespace tarvello {

QString CsvRow(const QStringList &fields, QChar separator)
{
    // The estimate covers the unquoted row; quoted fields that need more than the eight spare
    // characters only cost a reallocation.
    qsizetype size = fields.size() + 2; // separators and the line break
    for (const QString &field : fields)
        size += field.size();
    QString row;
    row.reserve(size + 8); // room for a few quotes
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            row += separator;
        const QString &field = fields[i];
        // Only the separator, a quote, CR or LF forces quotes; leading or trailing spaces are
        // written as they are.
        const bool quote = std::any_of(field.cbegin(), field.cend(), [separator](QChar c) {
            return c == separator || c == u'"' || c == u'\r' || c == u'\n';
        });
        if (!quote) {
            row += field;
            continue;
        }
        row += u'"';
        // Each inner quote is doubled: say "hi" becomes "say ""hi""".
        for (const QChar c : field) {
            if (c == u'"')
                row += u'"';
            row += c;
        }
        row += u'"';
    }
    row += u"\r\n";
    return row;
}

namespace {

// Tab and CR count along with =, +, - and @; an empty cell never starts a formula.
bool startsFormula(QStringView cell)
{
    if (cell.isEmpty())
        return false;
    const QChar c = cell.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

/// What a table's text is called in a message: "CSV-Text (Trennzeichen Semikolon)".
QString tableTextName(QChar separator)
{
    const QString name = separator == u';'    ? QStringLiteral("Semikolon")
                         : separator == u','  ? QStringLiteral("Komma")
                         : separator == u'\t' ? QStringLiteral("Tabulator")
                                              : QStringLiteral("\"%1\"").arg(separator);
    return QStringLiteral("CSV-Text (Trennzeichen %1)").arg(name);
}

/// Splits text into rows; lines receives the line each kept row starts on.
QList<QStringList> parseRows(QStringView text, QChar separator, QList<int> *lines)
{
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;     // inside a quoted field
    bool afterQuote = false; // a quoted field has just closed
    bool rowHasText = false;
    // line counts physical lines, including breaks inside quoted fields, so the reported lines
    // match the text even after a multi-line cell.
    int line = 1;
    int quoteLine = 1;
    const auto endField = [&] {
        fields.append(field);
        field.clear();
        afterQuote = false;
    };
    int rowLine = 1;
    const auto endRow = [&] {
        endField();
        // A blank line is dropped. A line of nothing but separators is kept as a row of empty
        // fields, because each separator sets rowHasText.
        if (rowHasText) {
            rows.append(fields);
            lines->append(rowLine);
        }
        fields.clear();
        rowHasText = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, "" adds one quote and a single " closes the field; CR and LF are kept
            // as field text.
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
        // rowLine follows line until the row gets its first text, so rows after blank lines or
        // after a multi-line cell report their own starting line.
        if (!rowHasText)
            rowLine = line;
        if (c == separator) {
            endField();
            rowHasText = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF counts as one break; a lone CR or a lone LF also ends the row.
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
            ++line;
        } else if (afterQuote) {
            // After a closing quote only a separator or a line end may follow, so "a"b throws with
            // the current line.
            throw Error(QStringLiteral("%1, Zeile %2: Text nach dem schließenden Anführungszeichen")
                            .arg(tableTextName(separator))
                            .arg(line));
        } else if (c == u'"' && field.isEmpty()) {
            // A quote opens quoting only at the start of a field; inside unquoted text, as in
            // ab"c, it stays literal.
            quoted = true;
            quoteLine = line;
            rowHasText = true;
        } else {
            field += c;
            rowHasText = true;
        }
    }
    // An unclosed quote is reported at the line where it opened, not at the end of the text.
    if (quoted)
        throw Error(QStringLiteral("%1, Zeile %2: Anführungszeichen ohne Ende")
                        .arg(tableTextName(separator))
                        .arg(quoteLine));
    // The last row needs no line break; when the text did end with one, this call sees an empty
    // row and drops it.
    endRow();
    return rows;
}

} // namespace

QString SpreadsheetSafeCell(const QString &cell)
{
    return startsFormula(cell) ? u'\'' + cell : cell;
}

QString UnguardedCell(const QString &cell)
{
    // The mark is only removed when the rest would itself have been guarded, so "'Tis" keeps its
    // apostrophe and only SpreadsheetSafeCell's output is undone.
    return cell.startsWith(u'\'') && startsFormula(QStringView(cell).mid(1)) ? cell.mid(1) : cell;
}

namespace {

bool needsTextMark(QStringView code)
{
    if (code.isEmpty())
        return false;
    const QChar c = code.front();
    // A leading apostrophe also gets a mark, so that CodeFromSpreadsheetCell removes exactly one:
    // "'x" is written as "''x" and read back as "'x".
    return c.isDigit() || c == u'.' || c == u',' || c == u'\'' || startsFormula(code);
}

} // namespace

QString SpreadsheetTextCode(const QString &code)
{
    return needsTextMark(code) ? u'\'' + code : code;
}

QString CodeFromSpreadsheetCell(const QString &cell)
{
    return cell.startsWith(u'\'') && needsTextMark(QStringView(cell).mid(1)) ? cell.mid(1) : cell;
}

QString WorkbookTextCode(const QString &code)
{
    // Unlike SpreadsheetTextCode, only a leading apostrophe is doubled, since a text cell in a
    // workbook is not read as a number.
    return code.startsWith(u'\'') ? u'\'' + code : code;
}

QString SpreadsheetDecimal(const QString &number, QChar separator)
{
    // Only ";" switches to the decimal comma: "33.33" gives "33,33"; every other separator keeps
    // the full stop.
    return separator == u';' ? QString(number).replace(u'.', u',') : number;
}

QString SpreadsheetLength(const QString &length)
{
    // Up to 15 digits of minutes and seconds 00 to 59. "75:30" gives minutes 75, so 75 / 60 = 1
    // hour and 75 % 60 = 15, written "1:15:30"; hours are not padded, minutes are padded to two
    // digits.
    static const QRegularExpression minutesAndSeconds(QStringLiteral("^([0-9]{1,15}):([0-5][0-9])$"));
    const QRegularExpressionMatch match = minutesAndSeconds.match(length);
    if (!match.hasMatch())
        return length;
    const qint64 minutes = match.capturedView(1).toLongLong();
    return QStringLiteral("%1:%2:%3")
        .arg(minutes / 60)
        .arg(minutes % 60, 2, 10, QChar(u'0'))
        .arg(match.capturedView(2));
}

QString ExportCellText(const QString &text)
{
    // A copy is only made when a NUL is present.
    if (!text.contains(QChar(u'\0')))
        return text;
    return QString(text).replace(QChar(u'\0'), QChar(QChar::ReplacementCharacter));
}

QList<QStringList> ParseCsvRows(QStringView text, QChar separator)
{
    QList<int> lines;
    return parseRows(text, separator, &lines);
}

QList<int> CsvRowLines(QStringView text, QChar separator)
{
    QList<int> lines;
    parseRows(text, separator, &lines);
    return lines;
}

QChar GuessCsvSeparator(QStringView text)
{
    int semicolons = 0;
    int tabs = 0;
    int commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // Each quote toggles the quoted state, so separators inside quoted fields are not counted;
        // the scan stops at the first line break outside quotes.
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
        else if (!quoted && c == u',')
            ++commas;
    }
    // Ties go to ";" first and then to tab: "a;b,c" has one of each and gives ";". A line without
    // any of the three gives ",".
    if (semicolons >= tabs && semicolons >= commas && semicolons > 0)
        return u';';
    if (tabs >= commas && tabs > 0)
        return u'\t';
    return u',';
}

} // namespace tarvello
