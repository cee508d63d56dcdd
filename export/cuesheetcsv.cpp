#include "export/cuesheetexport.h"
#include "export/tablefile.h"

namespace tarvello {

bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason)
{
    return SaveCueSheetAsCsvSeparated(sheet, path, u';', reason);
}

bool SaveCueSheetAsCsvSeparated(const CueSheet &sheet, const QString &path, QChar separator, QString *reason)
{
    QList<QStringList> rows{{QStringLiteral("Musikfolge")}, {QStringLiteral("Produktion"), sheet.production}};
    for (const QString &reel : sheet.reels)
        rows.append({QStringLiteral("EDL"), reel});
    rows.append(QStringList());
    rows.append(CueSheetColumnCaptions());
    for (const CueSheetRow &row : sheet.rows)
        rows.append(CueSheetRowCells(row));
    rows.append(QStringList());
    rows.append({QStringLiteral("Summen je Werk")});
    rows.append(CueSheetWorkCaptions());
    for (const CueSheetWork &work : sheet.works)
        rows.append({work.title, QString::number(work.cues), work.length});
    return SaveRowsAsCsv(rows, path, separator, reason);
}

} // namespace tarvello
