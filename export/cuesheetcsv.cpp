#include "cuesheet/csvrows.h"
#include "export/cuesheetexport.h"
#include "export/savefile.h"

#include <QIODevice>

namespace tarvello {

bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason)
{
    QString text = CsvRow({QStringLiteral("Musikfolge")});
    text += CsvRow({QStringLiteral("Produktion"), sheet.production});
    for (const QString &reel : sheet.reels)
        text += CsvRow({QStringLiteral("EDL"), reel});
    text += QStringLiteral("\r\n");
    text += CsvRow(CueSheetColumnCaptions());
    for (const CueSheetRow &row : sheet.rows)
        text += CsvRow(CueSheetRowCells(row));
    text += QStringLiteral("\r\n");
    text += CsvRow({QStringLiteral("Summen je Werk")});
    text += CsvRow(CueSheetWorkCaptions());
    for (const CueSheetWork &work : sheet.works)
        text += CsvRow({work.title, QString::number(work.cues), work.length});
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return SaveReplacing(
        path, [&](QIODevice &device, QString *why) { return WriteAllBytes(device, bytes, why); }, reason);
}

} // namespace tarvello
