// Fuzz target: the Windows-1252 encoder and the comma-text and HTML writers on arbitrary text. The first
// input byte chooses how the rest becomes text: odd, as raw UTF-16 code units (lone surrogates
// included); even, as UTF-8 (invalid sequences become U+FFFD). The text is split into rows at LF and
// into fields at "|". Invariants, on the bytes that reach the file:
//  - one byte per UTF-16 code unit, except a surrogate pair, which gives one "?"; ASCII stays itself;
//  - a comma-text line read back (quotes, doubled quotes, commas) gives each field's own bytes, and an
//    unquoted field holds no byte that would need quotes;
//  - the HTML page holds no "<", ">", "\"" or "&" from cell text: after taking out the page's own tags,
//    only the four entities remain;
//  - lines end in CR LF (when no cell text holds a CR).

#include "edl/cuetable.h"
#include "export/commatext.h"
#include "export/htmlexport.h"
#include "export/textexport.h"
#include "export/windows1252.h"
#include "fuzz/fuzztarget.h"

#include <QBuffer>

#include <cstdint>

using namespace tarvello;

namespace {

using tarvello::fuzz::require;

QString inputText(const uint8_t *data, size_t size)
{
    if (size == 0)
        return {};
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    if (data[0] & 1) {
        QString text;
        for (qsizetype i = 0; i + 1 < n; i += 2)
            text += QChar(char16_t(uint8_t(rest[i]) | uint8_t(rest[i + 1]) << 8));
        return text;
    }
    return QString::fromUtf8(rest, n);
}

void checkEncoder(const QString &text)
{
    const QByteArray bytes = EncodeWindows1252(text);
    qsizetype at = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++at) {
        require(at < bytes.size(), "encoder output too short");
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            require(bytes[at] == '?', "surrogate pair is not one '?'");
            ++i;
        } else if (c.isSurrogate()) {
            require(bytes[at] == '?', "lone surrogate is not '?'");
        } else if (c.unicode() < 0x80) {
            require(bytes[at] == char(c.unicode()), "ASCII changed");
        }
    }
    require(at == bytes.size(), "encoder output too long");
}

bool needsQuotes(char b)
{
    return (b >= 0x01 && b <= 0x20) || b == '"' || b == ',';
}

// Reads one comma-text line as written: fields split at commas outside quotes, "" inside quotes is one ".
QList<QByteArray> readCommaLine(const QByteArray &line)
{
    QList<QByteArray> fields{QByteArray()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char b = line[i];
        if (quoted) {
            if (b == '"' && i + 1 < line.size() && line[i + 1] == '"')
                fields.last() += '"', ++i;
            else if (b == '"')
                quoted = false;
            else
                fields.last() += b;
        } else if (b == ',') {
            fields << QByteArray();
        } else if (b == '"' && fields.last().isEmpty()) {
            quoted = true;
        } else {
            require(!needsQuotes(b), "comma text: unquoted field holds a byte that needs quotes");
            fields.last() += b;
        }
    }
    require(!quoted, "comma text: quote not closed");
    return fields;
}

void checkCommaText(const QList<CueRow> &rows, bool noCr)
{
    const QByteArray bytes = CueTableTextBytes(rows);
    if (!noCr)
        return;
    const QList<QByteArray> lines = bytes.split('\n');
    require(lines.size() == rows.size() + 1 && lines.last().isEmpty(), "comma text: one line per row");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QByteArray &line = lines[r];
        require(line.endsWith('\r'), "comma text: line without CR LF");
        QList<QByteArray> expected;
        for (const QString &field : rows[r].fields)
            expected << EncodeWindows1252(field);
        if (expected.isEmpty())
            expected << QByteArray();
        require(readCommaLine(line.chopped(1)) == expected, "comma text: fields do not read back");
    }
}

void checkHtml(const QList<CueRow> &rows, bool noCr)
{
    QByteArray page;
    QBuffer buffer(&page);
    buffer.open(QIODevice::WriteOnly);
    QString reason;
    const bool ok = WriteCueTableAsHtml(buffer, CueTable::columnCaptions(), rows, &reason);
    bool complete = true;
    for (const CueRow &row : rows)
        complete = complete && row.fields.size() >= 4;
    require(ok == complete, "HTML: success does not match complete rows");
    require(ok || reason.startsWith(u"List index out of bounds"), "HTML: failure without reason");

    static const char *const tags[] = {"<table border=\"1\" bordercolor=\"#000000\">",
                                       "<html>",
                                       "</html>",
                                       "<head>",
                                       "</head>",
                                       "<title>",
                                       "</title>",
                                       "</table>",
                                       "<tr>",
                                       "</tr>",
                                       "<td>",
                                       "</td>",
                                       "<b>",
                                       "</b>",
                                       "<center>",
                                       "</center>"};
    QByteArray text = page;
    for (const char *tag : tags)
        text.replace(tag, "");
    require(!text.contains('<') && !text.contains('>') && !text.contains('"'),
            "HTML: raw markup from cell text");
    for (qsizetype i = text.indexOf('&'); i >= 0; i = text.indexOf('&', i + 1)) {
        const QByteArray rest = text.mid(i, 6);
        require(rest.startsWith("&lt;") || rest.startsWith("&gt;") || rest.startsWith("&amp;") ||
                    rest.startsWith("&quot;"),
                "HTML: raw ampersand from cell text");
    }
    if (noCr) {
        for (qsizetype i = 0; i < page.size(); ++i) {
            if (page[i] == '\n')
                require(i > 0 && page[i - 1] == '\r', "HTML: LF without CR");
            if (page[i] == '\r')
                require(i + 1 < page.size() && page[i + 1] == '\n', "HTML: CR without LF");
        }
        require(!ok || page.endsWith("\r\n"), "HTML: last line without CR LF");
    }
}

} // namespace

namespace fuzz_export {

int TestOneInput(const uint8_t *data, size_t size)
{
    const QString text = inputText(data, size);
    checkEncoder(text);

    QList<CueRow> rows;
    for (const QString &line : text.split(u'\n', Qt::KeepEmptyParts))
        rows << CueRow{line.split(u'|')};
    if (text.isEmpty())
        rows.clear();
    const bool noCr = !text.contains(u'\r');

    checkCommaText(rows, noCr);
    checkHtml(rows, noCr);
    return 0;
}

} // namespace fuzz_export

TARVELLO_FUZZ_ENTRY_POINT(fuzz_export)
