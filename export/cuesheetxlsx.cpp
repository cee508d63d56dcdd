#include "export/cuesheetexport.h"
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
        fChars[size_t(column)] = std::max(fChars[size_t(column)], int(text.size()) + (bold ? 1 : 0));
    }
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
        if (value.isEmpty() && !format)
            return;
        const QByteArray utf8 = value.toUtf8();
        worksheet_write_string(fSheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), format);
        if (fits)
            fWidths.fit(column, value, format != nullptr);
    }
    void number(int row, int column, int value, lxw_format *format = nullptr)
    {
        worksheet_write_number(fSheet, lxw_row_t(row), lxw_col_t(column), value, format);
        fWidths.fit(column, QString::number(value));
    }

private:
    lxw_worksheet *fSheet;
    Widths &fWidths;
};

/// Writes the workbook to fileName; returns the error text, empty on success.
QString writeWorkbook(const CueSheet &cueSheet, const QByteArray &fileName)
{
    lxw_workbook *book = workbook_new(fileName.constData());
    if (!book)
        return QStringLiteral("Out of memory");
    lxw_worksheet *ws = workbook_add_worksheet(book, "Musikfolge");
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *heading = workbook_add_format(book);
    format_set_bold(heading);
    format_set_font_size(heading, 14);
    lxw_format *caption = workbook_add_format(book);
    format_set_bold(caption);
    format_set_bottom(caption, LXW_BORDER_THIN);
    format_set_bg_color(caption, 0xE8ECF0);

    const QStringList captions = CueSheetColumnCaptions();
    const int lengthColumn = int(captions.size()) - 1;
    Widths widths(int(captions.size()));
    Sheet sheet(ws, widths);

    // Header block; its long texts may run into the empty cells beside them, so they set no width.
    int row = 0;
    sheet.text(row++, 0, QStringLiteral("Musikfolge"), heading, false);
    sheet.text(row, 0, QStringLiteral("Produktion"), bold, false);
    sheet.text(row++, 1, cueSheet.production, nullptr, false);
    for (const QString &reel : cueSheet.reels) {
        sheet.text(row, 0, QStringLiteral("EDL"), bold, false);
        sheet.text(row++, 1, reel, nullptr, false);
    }
    ++row;

    const int captionRow = row;
    for (int c = 0; c < captions.size(); ++c)
        sheet.text(row, c, captions[c], caption);
    ++row;
    for (const CueSheetRow &cue : cueSheet.rows) {
        const QStringList cells = CueSheetRowCells(cue);
        sheet.number(row, 0, cue.number);
        for (int c = 1; c < cells.size(); ++c)
            sheet.text(row, c, cells[c]);
        ++row;
    }
    ++row;

    // Totals per work, aligned with the table: count under "Nr.", title under "Titel", length under "Länge".
    sheet.text(row++, 0, QStringLiteral("Summen je Werk"), heading, false);
    const QStringList workCaptions = CueSheetWorkCaptions();
    sheet.text(row, 0, workCaptions[1], caption);
    sheet.text(row, 1, workCaptions[0], caption);
    for (int c = 2; c < lengthColumn; ++c)
        sheet.text(row, c, QString(), caption);
    sheet.text(row++, lengthColumn, workCaptions[2], caption);
    for (const CueSheetWork &work : cueSheet.works) {
        sheet.number(row, 0, work.cues);
        sheet.text(row, 1, work.title);
        sheet.text(row++, lengthColumn, work.length);
    }

    for (int c = 0; c < captions.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths.width(c), nullptr);
    worksheet_freeze_panes(ws, lxw_row_t(captionRow + 1), 0);
    worksheet_set_landscape(ws);
    worksheet_set_paper(ws, 9); // A4
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_repeat_rows(ws, lxw_row_t(captionRow), lxw_row_t(captionRow));

    return CloseWorkbook(book);
}

} // namespace

bool SaveCueSheetAsXlsx(const CueSheet &sheet, const QString &path, QString *reason)
{
    const auto write = [&](const QString &temporaryPath, QString *why) {
        const QString failed = writeWorkbook(sheet, QFile::encodeName(temporaryPath));
        if (!failed.isEmpty() && why)
            *why = failed;
        return failed.isEmpty();
    };
    return WriteFileReplacing(path, write, reason);
}

} // namespace tarvello
