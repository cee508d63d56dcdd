#include "export/cuesheetexport.h"

#include "cuesheet/csvrows.h"
#include "cuesheet/productionheader.h"
#include "export/savefile.h"
#include "export/tablefile.h"

#include <QIODevice>

namespace tarvello {

namespace {

// Columns of CueSheetHolderCaptions() that a spreadsheet program would misread.
enum HolderColumn { kIpi = 6, kShare = 7, kIswc = 8, kIsrc = 9, kCatalogueNo = 11, kLength = 15 };
// The length among NotMusicCaptions(): clip, EDL, in, out, length, reason.
constexpr int kNotMusicLength = 4;

/// A rights holder's line as a spreadsheet program in the separator's country should read it: codes as
/// text, the share as a number, the length as a time.
QStringList spreadsheetHolderRow(QStringList cells, QChar separator)
{
    for (const int code : {kIpi, kIswc, kIsrc, kCatalogueNo})
        cells[code] = SpreadsheetTextCode(cells[code]);
    cells[kShare] = SpreadsheetDecimal(cells[kShare], separator);
    cells[kLength] = SpreadsheetLength(cells[kLength]);
    return cells;
}

/// The header's fields that hold numbers as typed ("007", "45:00"), kept as text.
bool isTypedCode(const QString &key)
{
    return key == u"episode_number" || key == u"production_number" || key == u"programme_length";
}

} // namespace

bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason)
{
    return SaveCueSheetAsCsvSeparated(sheet, path, u';', reason);
}

bool SaveCueSheetAsCsvSeparated(const CueSheet &sheet, const QString &path, QChar separator, QString *reason)
{
    // The rows are made and written one at a time.
    const auto write = [&](QIODevice &device, QString *why) {
        SpreadsheetCsvWriter csv(device, separator);
        const auto row = [&](const QStringList &fields) { return csv.writeRow(fields, why); };
        bool ok =
            row({QStringLiteral("Musikfolge")}) && row({QStringLiteral("Produktion"), sheet.production});
        for (const QString &key : ProductionHeaderKeys()) {
            const QString value = ProductionHeaderValue(sheet.header, key).trimmed();
            if (ok && key != u"production" && !value.isEmpty())
                ok = row(
                    {ProductionHeaderCaption(key), isTypedCode(key) ? SpreadsheetTextCode(value) : value});
        }
        for (const QString &reel : sheet.reels)
            ok = ok && row({QStringLiteral("EDL"), reel});
        ok = ok && row(QStringList()) && row(CueSheetHolderCaptions());
        for (const CueSheetRow &cue : sheet.rows) {
            if (!ok)
                break;
            for (const QStringList &holderRow : CueSheetHolderRows(cue))
                ok = ok && row(spreadsheetHolderRow(holderRow, separator));
        }
        ok = ok && row(QStringList()) && row({QStringLiteral("Summen je Werk")}) &&
             row({QStringLiteral("Werk"), QStringLiteral("Clip"), QStringLiteral("ISWC"),
                  QStringLiteral("Cues"), QStringLiteral("Gesamtl\u00E4nge")});
        for (const CueSheetWork &total : sheet.works) {
            const SharedWorkInfo::Reader work = total.info.read();
            ok = ok && row({WorkTitleOf(*work), total.workName, SpreadsheetTextCode(work->iswc),
                            QString::number(total.cues), SpreadsheetLength(total.lengthText())});
        }
        ok =
            ok &&
            row({QStringLiteral("Musik gesamt"), {}, {}, {}, SpreadsheetLength(TotalMusicLengthText(sheet))});
        // The audio left off the sheet, after everything else, so the sections before stay as they were.
        if (!sheet.notMusic.isEmpty()) {
            ok = ok && row(QStringList()) && row({QStringLiteral("Nicht als Musik gef\u00FChrt")}) &&
                 row(NotMusicCaptions());
            for (const NotMusicUse &use : sheet.notMusic) {
                QStringList cells = NotMusicCells(use);
                cells[kNotMusicLength] = SpreadsheetLength(cells[kNotMusicLength]);
                ok = ok && row(cells);
            }
        }
        return ok && csv.finish(why);
    };
    return SaveReplacing(path, write, reason);
}

} // namespace tarvello
