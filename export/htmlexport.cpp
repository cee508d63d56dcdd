#include "export/htmlexport.h"

#include "export/savefile.h"
#include "export/windows1252.h"

#include <QDir>
#include <QFileInfo>

namespace tarvello {

namespace {

/// Builds the page text piece by piece; a piece followed by a line break ends with CR LF.
class Page
{
public:
    void piece(const QString &text) { fText += text; }
    void line(const QString &text) { fText += text + QStringLiteral("\r\n"); }
    const QString &text() const { return fText; }

private:
    QString fText;
};

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

bool WriteCueTableAsHtml(QIODevice &device, const QStringList &captions, const QList<CueRow> &rows,
                         QString *reason)
{
    Page page;
    page.line(QStringLiteral("<html>"));
    page.line(QStringLiteral("<head>"));
    page.line(QStringLiteral("<title>HTML-Ansicht: ") + escaped(QString::fromLatin1(kCueTableComponentName))
              + QStringLiteral("</title>"));
    page.line(QStringLiteral("</head>"));
    page.line(QStringLiteral("<table border=\"1\" bordercolor=\"#000000\">"));
    page.line(QStringLiteral("<tr>"));
    for (const QString &caption : captions)
        page.line(QStringLiteral("<td><b><center>") + escaped(caption) + QStringLiteral("</center></b></td>"));
    page.line(QStringLiteral("</tr>"));

    QString missing;
    for (const CueRow &row : rows) {
        page.line(QStringLiteral("<tr>"));
        page.line(QStringLiteral("<td>") + escaped(row.fields.value(0)) + QStringLiteral("</td>"));
        for (qsizetype column = 1; column < captions.size(); ++column) {
            if (column >= row.fields.size()) {
                // The row was broken off: its sub-item list has no entry for this column.
                missing = QStringLiteral("List index out of bounds (%1)").arg(column - 1);
                break;
            }
            const QString &subItem = row.fields[column];
            page.piece(subItem.isEmpty() ? QStringLiteral("<td>-</td>")
                                         : QStringLiteral("<td>") + escaped(subItem) + QStringLiteral("</td>"));
        }
        if (!missing.isEmpty())
            break;
        page.piece(QStringLiteral("</tr>"));
    }
    if (missing.isEmpty()) {
        page.line(QStringLiteral("</table>"));
        page.line(QStringLiteral("</html>"));
    }

    if (!WriteAllBytes(device, EncodeWindows1252(page.text()), reason))
        return false;
    if (!missing.isEmpty()) {
        if (reason)
            *reason = missing;
        return false;
    }
    return true;
}

bool SaveCueTableAsHtml(const QList<CueRow> &rows, const QString &fileName, QString *reason)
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
