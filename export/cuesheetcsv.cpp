#include "export/cuesheetexport.h"

#include "cuesheet/productionheader.h"
#include "export/savefile.h"
#include "export/tablefile.h"

#include <QIODevice>

namespace tarvello {

bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason)
{
    return SaveCueSheetAsCsvSeparated(sheet, path, u';', reason);
}

bool SaveCueSheetAsCsvSeparated(const CueSheet &sheet, const QString &path, QChar separator, QString *reason)
{
    // The rows are made and written one at a time, so a long sheet is never held whole as text.
    const auto write = [&](QIODevice &device, QString *why) {
        SpreadsheetCsvWriter csv(device, separator);
        const auto row = [&](const QStringList &fields) { return csv.writeRow(fields, why); };
        bool ok = row({QStringLiteral("Musikfolge")}) && row({QStringLiteral("Produktion"), sheet.production});
        for (const QString &key : ProductionHeaderKeys()) {
            const QString value = ProductionHeaderValue(sheet.header, key).trimmed();
            if (ok && key != u"production" && !value.isEmpty())
                ok = row({ProductionHeaderCaption(key), value});
        }
        for (const QString &reel : sheet.reels)
            ok = ok && row({QStringLiteral("EDL"), reel});
        ok = ok && row(QStringList()) && row(CueSheetHolderCaptions());
        for (const CueSheetRow &cue : sheet.rows) {
            if (!ok)
                break;
            for (const QStringList &holderRow : CueSheetHolderRows(cue))
                ok = ok && row(holderRow);
        }
        ok = ok && row(QStringList()) && row({QStringLiteral("Summen je Werk")})
             && row({QStringLiteral("Werk"), QStringLiteral("Clip"), QStringLiteral("ISWC"), QStringLiteral("Cues"),
                     QStringLiteral("Gesamtl\u00E4nge")});
        for (const CueSheetWork &total : sheet.works) {
            const SharedWorkInfo::Reader work = total.info.read();
            ok = ok && row({WorkTitleOf(*work), total.title, work->iswc, QString::number(total.cues), total.length});
        }
        ok = ok && row({QStringLiteral("Musik gesamt"), {}, {}, {}, TotalMusicLengthText(sheet)});
        // The audio left off the sheet, after everything else, so the sections before stay as they were.
        if (!sheet.notMusic.isEmpty()) {
            ok = ok && row(QStringList()) && row({QStringLiteral("Nicht als Musik gef\u00FChrt")})
                 && row(NotMusicCaptions());
            for (const NotMusicUse &use : sheet.notMusic)
                ok = ok && row(NotMusicCells(use));
        }
        return ok && csv.finish(why);
    };
    return SaveReplacing(path, write, reason);
}

} // namespace tarvello
