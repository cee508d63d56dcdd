#include "export/htmlexport.h"

#include "export/savefile.h"
#include "export/windows1252.h"

#include <QDir>
#include <QFileInfo>

namespace tarvello {

namespace {

/// Builds the page's bytes piece by piece; a piece followed by a line break ends with CR LF.
class Page
{
public:
    void piece(const char *text) { fBytes += text; }
    void line(const char *text)
    {
        fBytes += text;
        fBytes += "\r\n";
    }
    /// The text in Windows-1252, HTML-escaped (&, <, >, "). Escaping runs on the bytes: a "〈" or a
    /// fullwidth "＜" in a clip name is written as "<" and must not open a tag in the page.
    void escaped(QStringView text)
    {
        fScratch.resize(0);
        AppendWindows1252(fScratch, text);
        for (const char b : std::as_const(fScratch)) {
            switch (b) {
            case '<':
                fBytes += "&lt;";
                break;
            case '>':
                fBytes += "&gt;";
                break;
            case '&':
                fBytes += "&amp;";
                break;
            case '"':
                fBytes += "&quot;";
                break;
            default:
                fBytes += b;
            }
        }
    }
    void reserve(qsizetype size) { fBytes.reserve(size); }
    const QByteArray &bytes() const { return fBytes; }

private:
    QByteArray fBytes;
    QByteArray fScratch;
};

} // namespace

bool WriteCueTableAsHtml(QIODevice &device, const QStringList &captions, CueRowRange rows, QString *reason)
{
    Page page;
    page.reserve(1024 + rows.size() * 128);
    page.line("<html>");
    page.line("<head>");
    page.piece("<title>HTML-Ansicht: ");
    page.escaped(QString::fromLatin1(kCueTableComponentName));
    page.line("</title>");
    page.line("</head>");
    page.line("<table border=\"1\" bordercolor=\"#000000\">");
    page.line("<tr>");
    for (const QString &caption : captions) {
        page.piece("<td><b><center>");
        page.escaped(caption);
        page.line("</center></b></td>");
    }
    page.line("</tr>");

    QString missing;
    for (const CueRow &row : rows) {
        page.line("<tr>");
        page.piece("<td>");
        page.escaped(row.fields.value(0));
        page.line("</td>");
        for (qsizetype column = 1; column < captions.size(); ++column) {
            if (column >= row.fields.size()) {
                // The row was broken off: its sub-item list has no entry for this column.
                missing = QStringLiteral("List index out of bounds (%1)").arg(column - 1);
                break;
            }
            const QString &subItem = row.fields[column];
            if (subItem.isEmpty()) {
                page.piece("<td>-</td>");
            } else {
                page.piece("<td>");
                page.escaped(subItem);
                page.piece("</td>");
            }
        }
        if (!missing.isEmpty())
            break;
        page.piece("</tr>");
    }
    if (missing.isEmpty()) {
        page.line("</table>");
        page.line("</html>");
    }

    if (!WriteAllBytes(device, page.bytes(), reason))
        return false;
    if (!missing.isEmpty()) {
        if (reason)
            *reason = missing;
        return false;
    }
    return true;
}

bool SaveCueTableAsHtml(CueRowRange rows, const QString &fileName, QString *reason)
{
    // A folder that cannot be made shows up as the failure to create the file.
    if (!fileName.isEmpty())
        QDir().mkpath(QFileInfo(fileName).absolutePath());
    return SaveReplacing(
        fileName,
        [&](QIODevice &device, QString *why) {
            return WriteCueTableAsHtml(device, CueTable::columnCaptions(), rows, why);
        },
        reason);
}

} // namespace tarvello
