/*
 * Builds the check report's corrected list and its totals per title as table rows, renders them as
 * comma text or as an HTML page in Windows-1252, and saves the bytes through SaveReplacing.
 * Captions and row builders are shared by the text and HTML paths, so both carry the same columns.
 * The file and event columns are put in front only when the report covers more than one file.
 */
#include "export/checkexport.h"

#include "export/savefile.h"
#include "export/textexport.h"
#include "export/windows1252.h"

namespace tarvello {

namespace {

QString escaped(const QString &text)
{
    // Escaped after the best-fit mapping, so a fullwidth "＜" written as "<" cannot open a tag.
    return AsWrittenInWindows1252(text).toHtmlEscaped();
}

// Adapts the finished bytes to SaveReplacing's writer callback; the failure message from
// SaveReplacing or WriteAllBytes goes to reason.
bool save(const QString &path, const QByteArray &bytes, QString *reason)
{
    return SaveReplacing(
        path, [&](QIODevice &device, QString *why) { return WriteAllBytes(device, bytes, why); }, reason);
}

// Chooses the wide layout; a report with zero or one file gets the four-column rows.
bool severalFiles(const CheckReport &report)
{
    return report.files.size() > 1;
}

} // namespace

QStringList CorrectedListCaptions(bool withFile)
{
    QStringList captions{QStringLiteral("In"), QStringLiteral("Out"), QStringLiteral("L\u00E4nge"),
                         QStringLiteral("Music Titles")};
    if (withFile)
        captions = QStringList{QStringLiteral("Datei"), QStringLiteral("Event")} + captions;
    return captions;
}

QList<CueRow> CorrectedListRows(const QList<CorrectedRow> &rows, bool withFile)
{
    QList<CueRow> out;
    out.reserve(rows.size());
    for (const CorrectedRow &r : rows) {
        CueRow row = r.toCueRow();
        if (withFile)
            row.fields = QStringList{r.file, r.event} + row.fields;
        out.append(row);
    }
    return out;
}

QStringList TotalsCaptions()
{
    return {QStringLiteral("Music Titles"), QStringLiteral("Cues"), QStringLiteral("L\u00E4nge")};
}

QList<CueRow> TotalsRows(const QList<TitleTotal> &totals)
{
    QList<CueRow> out;
    out.reserve(totals.size());
    for (const TitleTotal &t : totals)
        out.append(CueRow{{t.workName, QString::number(t.cues), t.length}});
    return out;
}

QByteArray CheckTableTextBytes(const QList<CueRow> &rows)
{
    // Delegates to the cue table's writer, so these rows come out in the same comma-text form as
    // the text export.
    return CueTableTextBytes(rows);
}

QByteArray CheckTableHtmlBytes(const QString &heading, const QStringList &captions, const QList<CueRow> &rows)
{
    QStringList lines{
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"),
        QStringLiteral("<title>") + escaped(heading) + QStringLiteral("</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body>"),
        QStringLiteral("<h1>") + escaped(heading) + QStringLiteral("</h1>"),
        QStringLiteral("<table border=\"1\" bordercolor=\"#000000\">")};
    // The caption row and each data row are each built as a single string, so every table row
    // becomes one line of the page.
    QString header = QStringLiteral("<tr>");
    for (const QString &caption : captions)
        header += QStringLiteral("<th>") + escaped(caption) + QStringLiteral("</th>");
    lines.append(header + QStringLiteral("</tr>"));
    for (const CueRow &row : rows) {
        QString line = QStringLiteral("<tr>");
        for (const QString &field : row.fields)
            line += QStringLiteral("<td>") + escaped(field) + QStringLiteral("</td>");
        lines.append(line + QStringLiteral("</tr>"));
    }
    lines << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    return Windows1252Lines(lines);
}

bool SaveCorrectedListAsText(const CheckReport &report, const QString &path, QString *reason)
{
    return save(path, CheckTableTextBytes(CorrectedListRows(report.corrected, severalFiles(report))), reason);
}

bool SaveCorrectedListAsHtml(const CheckReport &report, const QString &path, QString *reason)
{
    // withFile is computed once, so the captions and the rows are chosen from the same answer.
    const bool withFile = severalFiles(report);
    return save(path,
                CheckTableHtmlBytes(QStringLiteral("Korrigierte Liste"), CorrectedListCaptions(withFile),
                                    CorrectedListRows(report.corrected, withFile)),
                reason);
}

bool SaveTotalsAsText(const CheckReport &report, const QString &path, QString *reason)
{
    return save(path, CheckTableTextBytes(TotalsRows(report.totals)), reason);
}

bool SaveTotalsAsHtml(const CheckReport &report, const QString &path, QString *reason)
{
    return save(
        path,
        CheckTableHtmlBytes(QStringLiteral("Summen je Titel"), TotalsCaptions(), TotalsRows(report.totals)),
        reason);
}

} // namespace tarvello
