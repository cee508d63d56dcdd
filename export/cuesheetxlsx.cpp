/*
 * Writes the cue sheet as an xlsx workbook through libxlsxwriter: a "Musikfolge" sheet with a
 * header block and one table row per rights holder, a "Werke" sheet with each work's cue count and
 * length, and a "Nicht als Musik" sheet only when audio was left off. Sheet wraps a worksheet and
 * feeds each written text's length to a Widths, so column widths can be set only after all rows of
 * that sheet are written. Lengths are stored as fractions of a day under an "[h]:mm:ss" format so
 * that they stay times when summed.
 */
#include "export/cuesheetexport.h"

#include "cuesheet/csvrows.h"
#include "cuesheet/productionheader.h"
#include "cuesheet/workfields.h"
#include "export/xlsxfile.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace tarvello {

namespace {

/// Column widths in character units: the longest text of each column plus a margin, within limits.
class Widths
{
public:
    explicit Widths(int columns) : fChars(size_t(columns), 0) {}
    void fit(int column, const QString &text, bool bold = false)
    {
        // A bold text counts one character more; a bold "Gesellschaft" (12 characters) counts as
        // 13.
        fChars[size_t(column)] = std::max(fChars[size_t(column)], int(text.size()) + (bold ? 1 : 0));
    }
    // Two characters of margin, clamped to 5..60: a widest text of 13 gives 15, an unused column
    // 5, a text of 80 characters 60.
    double width(int column) const { return std::clamp(fChars[size_t(column)] + 2, 5, 60); }

private:
    std::vector<int> fChars;
};

class Sheet
{
public:
    Sheet(lxw_worksheet *sheet, Widths &widths) : fSheet(sheet), fWidths(widths) {}
    void text(int row, int column, const QString &value, lxw_format *format = nullptr, bool fits = true)
    {
        // An empty text without a format writes nothing; captions always pass a format, so their
        // cells are written even when empty.
        if (value.isEmpty() && !format)
            return;
        const QByteArray utf8 = ExportCellText(value).toUtf8(); // a NUL would end the C string
        worksheet_write_string(fSheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), format);
        // Texts written with fits false leave the column's width alone.
        if (fits)
            fWidths.fit(column, value, format != nullptr);
    }
    /// A number; shown is how it reads in the cell (for the width).
    void number(int row, int column, double value, lxw_format *format = nullptr, const QString &shown = {})
    {
        worksheet_write_number(fSheet, lxw_row_t(row), lxw_col_t(column), value, format);
        // Durations pass "00:00:00" as shown, since the day fraction's digits would give a width
        // unrelated to the time the cell displays.
        fWidths.fit(column, shown.isEmpty() ? QString::number(value) : shown);
    }
    lxw_worksheet *sheet() const { return fSheet; }

private:
    lxw_worksheet *fSheet;
    Widths &fWidths;
};

struct Formats
{
    lxw_format *bold;
    lxw_format *heading;
    lxw_format *caption;
    lxw_format *duration; ///< a length in days shown as hours:minutes:seconds, so that sums stay times
    lxw_format *share;

    explicit Formats(lxw_workbook *book)
        : bold(workbook_add_format(book)), heading(workbook_add_format(book)),
          caption(workbook_add_format(book)), duration(workbook_add_format(book)),
          share(workbook_add_format(book))
    {
        format_set_bold(bold);
        format_set_bold(heading);
        format_set_font_size(heading, 14);
        format_set_bold(caption);
        format_set_bottom(caption, LXW_BORDER_THIN);
        format_set_bg_color(caption, 0xE8ECF0);
        // "[h]" lets hours run past 24 instead of wrapping at a day.
        format_set_num_format(duration, "[h]:mm:ss");
        format_set_num_format(share, "0.00");
    }
};

// Divides seconds into the day fractions spreadsheets use for times: 90 seconds gives 90 / 86400 ≈
// 0.00104, displayed as 0:01:30.
constexpr double kSecondsPerDay = 86400;

// The table's columns in the order of CueSheetHolderCaptions(): one row per rights holder, the cue's
// columns repeated on each.
enum Column {
    kNo,
    kWork,
    kClip,
    kRole,
    kName,
    kSociety,
    kIpi,
    kShare,
    kIswc,
    kIsrc,
    kLabel,
    kCatalogueNo,
    kUsage,
    kIn,
    kOut,
    kLength,
    kReel,
    kColumns
};

/// The header block: the production, the header's filled fields, the EDLs and the rate. Returns the
/// next free row.
int writeHeader(Sheet &sheet, const CueSheet &cueSheet, const Formats &f)
{
    // Long texts may run into the empty cells beside them, so they set no width.
    int row = 0;
    // The header's texts pass fits false so they do not widen the table's columns below.
    sheet.text(row++, 0, QStringLiteral("Musikfolge"), f.heading, false);
    const auto line = [&](const QString &caption, const QString &value) {
        sheet.text(row, 0, caption, f.bold, false);
        sheet.text(row++, 1, value, nullptr, false);
    };
    line(QStringLiteral("Produktion"), cueSheet.production);
    for (const QString &key : ProductionHeaderKeys()) {
        const QString value = ProductionHeaderValue(cueSheet.header, key).trimmed();
        if (key != u"production" && !value.isEmpty())
            line(ProductionHeaderCaption(key), value);
    }
    for (const QString &reel : cueSheet.reels)
        line(QStringLiteral("EDL"), reel);
    if (!cueSheet.fps.isEmpty())
        line(QStringLiteral("Bildrate"), cueSheet.fps + QStringLiteral(" fps"));
    // The extra row leaves one blank line between the header block and the table's captions.
    return row + 1;
}

void writeCue(Sheet &sheet, int row, const CueSheetRow &cue, const RightsHolder *party, const Formats &f)
{
    const SharedWorkInfo::Reader held = cue.work.read();
    const WorkInfo &work = *held;
    // The cue's own columns are written again on each of its holder rows, so every row reads on
    // its own when filtered or sorted.
    sheet.number(row, kNo, cue.number);
    sheet.text(row, kWork, WorkTitleOf(work));
    sheet.text(row, kClip, cue.cue.clip.isEmpty() ? cue.cue.workName : cue.cue.clip);
    if (party) {
        sheet.text(row, kRole, PartyRoleCode(party->role));
        sheet.text(row, kName, party->name);
        sheet.text(row, kSociety, party->society);
        sheet.text(row, kIpi, party->ipi);
        // The share is optional; only a set share is written, as a number, with ShareText's form
        // used for the width.
        if (party->share)
            sheet.number(row, kShare, *party->share, f.share, ShareText(party->share));
    }
    sheet.text(row, kIswc, work.iswc);
    sheet.text(row, kIsrc, work.isrc);
    sheet.text(row, kLabel, work.label);
    sheet.text(row, kCatalogueNo, work.catalogueNo);
    sheet.text(row, kUsage, MusicUsageKey(cue.usage));
    sheet.text(row, kIn, cue.cue.inText());
    sheet.text(row, kOut, cue.cue.outText());
    sheet.number(row, kLength, double(cue.cue.secondsBegun()) / kSecondsPerDay, f.duration,
                 QStringLiteral("00:00:00"));
    sheet.text(row, kReel, cue.cue.reel);
}

/// The second sheet: each work's cues and length, then the length of all music.
void writeWorks(lxw_workbook *book, const CueSheet &cueSheet, const Formats &f)
{
    // A sheet of its own with its own Widths, so its widths do not mix with the main table's
    // columns.
    lxw_worksheet *ws = workbook_add_worksheet(book, "Werke");
    const QStringList workCaptions{QStringLiteral("Werk"), QStringLiteral("Clip"), QStringLiteral("ISWC"),
                                   QStringLiteral("Cues"), QStringLiteral("Gesamtl\u00E4nge")};
    Widths widths(int(workCaptions.size()));
    Sheet sheet(ws, widths);
    for (int c = 0; c < workCaptions.size(); ++c)
        sheet.text(0, c, workCaptions[c], f.caption);
    int row = 1;
    // The total adds up the per-work seconds written above, so it matches the sum of the
    // "Gesamtlänge" column.
    qint64 seconds = 0;
    for (const CueSheetWork &work : cueSheet.works) {
        const SharedWorkInfo::Reader info = work.info.read();
        sheet.text(row, 0, WorkTitleOf(*info));
        sheet.text(row, 1, work.workName);
        sheet.text(row, 2, info->iswc);
        sheet.number(row, 3, work.cues);
        sheet.number(row++, 4, double(work.seconds) / kSecondsPerDay, f.duration, QStringLiteral("00:00:00"));
        seconds += work.seconds;
    }
    sheet.text(row, 0, QStringLiteral("Musik gesamt"), f.bold);
    sheet.number(row, 4, double(seconds) / kSecondsPerDay, f.duration, QStringLiteral("00:00:00"));
    for (int c = 0; c < workCaptions.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.width(c), nullptr);
    // Keeps the caption row visible while scrolling.
    worksheet_freeze_panes(ws, 1, 0);
}

/// The third sheet, when the sheet leaves audio out: one row per stretch, with its reason.
void writeNotMusic(lxw_workbook *book, const CueSheet &cueSheet, const Formats &f)
{
    if (cueSheet.notMusic.isEmpty())
        return;
    lxw_worksheet *ws = workbook_add_worksheet(book, "Nicht als Musik");
    const QStringList captions = NotMusicCaptions();
    Widths widths(int(captions.size()));
    Sheet sheet(ws, widths);
    for (int c = 0; c < captions.size(); ++c)
        sheet.text(0, c, captions[c], f.caption);
    int row = 1;
    for (const NotMusicUse &use : cueSheet.notMusic) {
        const QStringList cells = NotMusicCells(use);
        for (int c = 0; c < cells.size(); ++c) {
            // Index 4 of NotMusicCells is the length, written as a duration number instead of its
            // text.
            if (c == 4)
                sheet.number(row, c, double(use.seconds) / kSecondsPerDay, f.duration,
                             QStringLiteral("00:00:00"));
            else
                sheet.text(row, c, cells[c]);
        }
        ++row;
    }
    for (int c = 0; c < captions.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.width(c), nullptr);
    worksheet_freeze_panes(ws, 1, 0);
}

/// Writes the workbook to fileName; returns the error text, empty on success.
QString writeWorkbook(const CueSheet &cueSheet, const QByteArray &fileName)
{
    // workbook_new gives null when the workbook cannot be created; nothing else is written then.
    lxw_workbook *book = workbook_new(fileName.constData());
    if (!book)
        return QStringLiteral("Die Arbeitsmappe l\u00E4sst sich nicht anlegen");
    lxw_worksheet *ws = workbook_add_worksheet(book, "Musikfolge");
    const Formats f(book);
    Widths widths(kColumns);
    Sheet sheet(ws, widths);

    int row = writeHeader(sheet, cueSheet, f);
    // The caption row is kept for freezing the panes, the autofilter and the rows repeated on each
    // printed page.
    const int captionRow = row;
    const QStringList names = CueSheetHolderCaptions();
    for (int c = 0; c < kColumns; ++c)
        sheet.text(row, c, names[c], f.caption);
    ++row;
    for (const CueSheetRow &cue : cueSheet.rows) {
        // A cue without rights holders still gets one row with the holder columns blank; otherwise
        // it gets one row per holder.
        const QList<RightsHolder> parties = SheetParties(cue.work);
        if (parties.isEmpty())
            writeCue(sheet, row++, cue, nullptr, f);
        for (const RightsHolder &party : parties)
            writeCue(sheet, row++, cue, &party, f);
    }
    writeWorks(book, cueSheet, f);
    writeNotMusic(book, cueSheet, f);

    // Widths are set only now, after every row has been measured.
    for (int c = 0; c < kColumns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.width(c), nullptr);
    worksheet_freeze_panes(ws, lxw_row_t(captionRow + 1), 0);
    // The filter runs from the caption row to the last written row; with no cues that is the
    // caption row alone.
    worksheet_autofilter(ws, lxw_row_t(captionRow), 0, lxw_row_t(std::max(captionRow, row - 1)),
                         kColumns - 1);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9); // A4
    // One page wide, with 0 letting the height run over as many pages as needed.
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, lxw_row_t(captionRow), lxw_row_t(captionRow));

    return CloseWorkbook(book);
}

} // namespace

bool SaveCueSheetAsXlsx(const CueSheet &sheet, const QString &path, QString *reason)
{
    // The error text goes to why only when a pointer was given; success is an empty error text.
    const auto write = [&](const QString &temporaryPath, QString *why) {
        // QFile::encodeName gives the path in the local 8-bit encoding the C library expects.
        const QString failed = writeWorkbook(sheet, QFile::encodeName(temporaryPath));
        if (!failed.isEmpty() && why)
            *why = failed;
        return failed.isEmpty();
    };
    return WriteFileReplacing(path, write, reason);
}

} // namespace tarvello
