#include "export/cuesheetexport.h"

#include "cuesheet/productionheader.h"
#include "export/tablefile.h"

namespace tarvello {

bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason)
{
    return SaveCueSheetAsCsvSeparated(sheet, path, u';', reason);
}

bool SaveCueSheetAsCsvSeparated(const CueSheet &sheet, const QString &path, QChar separator, QString *reason)
{
    QList<QStringList> rows{{QStringLiteral("Musikfolge")}, {QStringLiteral("Produktion"), sheet.production}};
    for (const QString &key : ProductionHeaderKeys()) {
        const QString value = ProductionHeaderValue(sheet.header, key).trimmed();
        if (key != u"production" && !value.isEmpty())
            rows.append({ProductionHeaderCaption(key), value});
    }
    for (const QString &reel : sheet.reels)
        rows.append({QStringLiteral("EDL"), reel});
    rows.append(QStringList());
    rows.append(CueSheetHolderCaptions());
    for (const CueSheetRow &row : sheet.rows)
        rows += CueSheetHolderRows(row);
    rows.append(QStringList());
    rows.append({QStringLiteral("Summen je Werk")});
    rows.append({QStringLiteral("Werk"), QStringLiteral("Clip"), QStringLiteral("ISWC"), QStringLiteral("Cues"),
                 QStringLiteral("Gesamtl\u00E4nge")});
    for (const CueSheetWork &work : sheet.works)
        rows.append({WorkTitleOf(work.info), work.title, work.info.iswc, QString::number(work.cues), work.length});
    rows.append({QStringLiteral("Musik gesamt"), {}, {}, {}, TotalMusicLengthText(sheet)});
    return SaveRowsAsCsv(rows, path, separator, reason);
}

} // namespace tarvello
