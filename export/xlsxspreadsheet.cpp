#include "export/xlsxspreadsheet.h"

#include "base/errors.h"
#include "export/xlsxfile.h"
#include "export/xlsxmodel.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace tarvello {

using namespace xlsx;

namespace {

// ---- writing the .xlsx file ----------------------------------------------------------------------

/// The formatting that applies to a set of cells; unset parts (-1, alignment 0) keep the workbook's
/// defaults. Plain numbers, so that telling styles apart costs no text.
struct Style
{
    int bold = -1;
    qint32 colorBgr = -1;
    int font = -1;        ///< index in Formats' font names
    qint32 alignment = 0; ///< the HorizontalAlignment value as set (never 0 once set)

    bool empty() const { return bold < 0 && colorBgr < 0 && font < 0 && alignment == 0; }
    auto operator<=>(const Style &) const = default;
};

/// The setting of one property that wins among the ranges a cell belongs to: the one made last.
const Slot *winning(std::initializer_list<const RangeSettings *> ranges, Property property)
{
    const Slot *best = nullptr;
    for (const RangeSettings *range : ranges) {
        if (!range)
            continue;
        const Slot &slot = (*range)[property];
        if (slot.order >= 0 && (!best || slot.order > best->order))
            best = &slot;
    }
    return best;
}

/// The style of the cells that all the ranges share; fonts maps the sheet's font names to Formats' ones.
Style styleOf(std::initializer_list<const RangeSettings *> ranges, const std::vector<int> &fonts)
{
    Style style;
    if (const Slot *s = winning(ranges, Property::Bold))
        style.bold = s->number != 0 ? 1 : 0;
    if (const Slot *s = winning(ranges, Property::Color))
        style.colorBgr = s->number;
    if (const Slot *s = winning(ranges, Property::FontName))
        style.font = fonts[size_t(s->number)];
    if (const Slot *s = winning(ranges, Property::Align))
        style.alignment = s->number;
    return style;
}

[[noreturn]] void writeFailed(const QString &path, const QString &reason)
{
    throw Error(
        QStringLiteral("Die Arbeitsmappe \"%1\" konnte nicht geschrieben werden: %2").arg(path, reason));
}

/// One libxlsxwriter format per distinct style, made when a style is first used.
class Formats
{
public:
    Formats(lxw_workbook *book, QString shownPath) : fBook(book), fShownPath(std::move(shownPath)) {}

    /// The number under which a font name is known to the workbook's formats.
    int font(const QString &name)
    {
        qsizetype i = fFontNames.indexOf(name);
        if (i < 0) {
            i = fFontNames.size();
            fFontNames.append(name);
            fFontNamesUtf8.append(name.toUtf8());
        }
        return int(i);
    }

    lxw_format *get(const Style &style)
    {
        if (style.empty())
            return nullptr;
        if (fLast && style == fLastStyle) // neighbouring cells mostly share their style
            return fLast;
        lxw_format *&format = fFormats[style];
        if (!format)
            format = make(style);
        fLastStyle = style;
        fLast = format;
        return format;
    }

private:
    lxw_format *make(const Style &style)
    {
        lxw_format *format = workbook_add_format(fBook);
        if (!format)
            writeFailed(fShownPath, QStringLiteral("Out of memory"));
        if (style.bold > 0)
            format_set_bold(format);
        if (style.colorBgr >= 0) {
            const qint32 bgr = style.colorBgr;
            const lxw_color_t rgb = lxw_color_t(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
            format_set_font_color(format, rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb);
        }
        if (style.font >= 0)
            format_set_font_name(format, fFontNamesUtf8[style.font].constData());
        if (style.alignment != 0)
            format_set_align(format, uint8_t(*alignmentFor(style.alignment)));
        return format;
    }

    lxw_workbook *fBook;
    QString fShownPath;
    std::map<Style, lxw_format *> fFormats;
    Style fLastStyle;
    lxw_format *fLast = nullptr;
    QStringList fFontNames;
    QList<QByteArray> fFontNamesUtf8; ///< kept for the formats that point at them
};

const RangeSettings *columnSettings(const SheetModel &sheet, int column)
{
    const auto it = sheet.onColumn.find(column);
    return it == sheet.onColumn.end() ? nullptr : &it->second;
}

/// The width of a column (0: of columns no setting names).
double widthOf(const SheetModel &sheet, int column)
{
    const Slot *s = winning({&sheet.onAll, columnSettings(sheet, column)}, Property::Width);
    return s ? double(s->number) : LXW_DEF_COL_WIDTH;
}

/// The text as UTF-8 in buffer, which is reused from cell to cell; plain ASCII is copied as it is.
const char *utf8(const QString &text, QByteArray &buffer)
{
    const qsizetype size = text.size();
    buffer.resize(size);
    char *out = buffer.data();
    const QChar *in = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = in[i].unicode();
        if (u >= 0x80) {
            buffer = text.toUtf8();
            break;
        }
        out[i] = char(u);
    }
    return buffer.constData();
}

/// A cell's name as spreadsheet programs show it: (2, 4) is "D2".
QString cellName(int row, int column)
{
    QString letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

/// Text cut to what one cell holds, never between the two halves of a surrogate pair.
QString fittedCellText(const QString &text)
{
    if (text.size() <= kMaxCellText)
        return text;
    qsizetype end = kMaxCellText;
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.first(end);
}

/// Throws the library's reason for a failed call as the workbook's write error.
void check(lxw_error error, const QString &shownPath)
{
    if (error != LXW_NO_ERROR)
        writeFailed(shownPath, QString::fromUtf8(lxw_strerror(error)));
}

/// Writes one sheet; the names of cells whose text had to be cut are added to *cut. Throws Error when
/// the library refuses a call.
void writeSheet(lxw_worksheet *ws, const SheetModel &sheet, Formats &formats, const QString &shownPath,
                QStringList *cut)
{
    std::vector<int> fonts;
    for (const QString &name : sheet.fontNames)
        fonts.push_back(formats.font(name));

    // Columns: those a setting names or a cell uses get their own entry; the runs between them carry
    // the whole sheet's style when there is one, so that cells typed later look the same. Nothing is
    // written beyond the last such column: a style reaching the sheet's last column makes some
    // spreadsheet programs warn that the sheet was not loaded completely.
    std::set<int> named;
    for (const auto &[column, settings] : sheet.onColumn)
        named.insert(column);
    for (const Row &row : sheet.rows)
        for (const Cell &cell : row.cells)
            if (cell.hasValue)
                named.insert(cell.column);
    const Style sheetStyle = styleOf({&sheet.onAll}, fonts);
    const double sheetWidth = widthOf(sheet, 0);
    const bool fillGaps = !sheetStyle.empty() || sheetWidth != LXW_DEF_COL_WIDTH;
    int next = 1;
    auto gap = [&](int upTo) {
        if (fillGaps && next <= upTo)
            check(worksheet_set_column(ws, lxw_col_t(next - 1), lxw_col_t(upTo - 1), sheetWidth,
                                       formats.get(sheetStyle)),
                  shownPath);
    };
    for (const int column : named) {
        gap(column - 1);
        const Style style = styleOf({&sheet.onAll, columnSettings(sheet, column)}, fonts);
        check(worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), widthOf(sheet, column),
                                   formats.get(style)),
              shownPath);
        next = column + 1;
    }

    // Rows go out in order, each row's own style before its cells: the workbook is written in
    // constant-memory mode, which keeps only the current row.
    QByteArray text;
    for (const Row &row : sheet.rows) {
        const auto r = lxw_row_t(row.number - 1);
        if (row.hasSettings)
            check(worksheet_set_row(ws, r, LXW_DEF_ROW_HEIGHT,
                                    formats.get(styleOf({&sheet.onAll, &row.settings}, fonts))),
                  shownPath);
        for (const Cell &cell : row.cells) {
            if (!cell.hasValue)
                continue;
            lxw_format *format = formats.get(styleOf(
                {&sheet.onAll, &row.settings, columnSettings(sheet, cell.column), &cell.settings}, fonts));
            const auto c = lxw_col_t(cell.column - 1);
            const AutoValue &value = cell.value;
            lxw_error error;
            if (value.type == VarType::BStr) {
                if (value.text.size() > kMaxCellText) {
                    cut->append(cellName(row.number, cell.column));
                    error = worksheet_write_string(ws, r, c, utf8(fittedCellText(value.text), text), format);
                } else {
                    error = worksheet_write_string(ws, r, c, utf8(value.text, text), format);
                }
            } else if (value.type == VarType::Bool) {
                error = worksheet_write_boolean(ws, r, c, value.number, format);
            } else {
                error = worksheet_write_number(ws, r, c, value.number, format);
            }
            check(error, shownPath);
        }
    }
}

/// Writes the workbook into the file `path`; errors name `shownPath`, the file the user asked for.
/// Returns the names of the cells whose text was cut to kMaxCellText.
QStringList writeWorkbook(const WorkbookModel &book, const QString &path, const QString &shownPath)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // rows are written as they come instead of kept until the end
    lxw_workbook *workbook = workbook_new_opt(fileName.constData(), &options);
    if (!workbook)
        writeFailed(shownPath, QStringLiteral("Out of memory"));
    QStringList cut;
    try {
        Formats formats(workbook, shownPath);
        for (const auto &sheet : book.sheets) {
            const QByteArray name = sheet->name.toUtf8();
            lxw_worksheet *ws = workbook_add_worksheet(workbook, name.constData());
            if (!ws)
                writeFailed(shownPath, QStringLiteral("invalid sheet name \"%1\"").arg(sheet->name));
            writeSheet(ws, *sheet, formats, shownPath, &cut);
        }
    } catch (...) {
        workbook_close(workbook); // frees it; the file it may leave is incomplete
        QFile::remove(path);
        throw;
    }
    if (const QString reason = CloseWorkbook(workbook); !reason.isEmpty())
        writeFailed(shownPath, reason);
    return cut;
}

/// What the user learns when cells were cut; empty when none was.
QString cutNotice(const QString &path, const QStringList &cut)
{
    if (cut.isEmpty())
        return {};
    const qsizetype shown = 10;
    QString cells = cut.mid(0, shown).join(QStringLiteral(", "));
    if (cut.size() > shown)
        cells += QStringLiteral(" und %1 weitere").arg(cut.size() - shown);
    return QStringLiteral("Die Arbeitsmappe \"%1\" wurde gespeichert, aber eine Zelle fasst h\u00F6chstens "
                          "%2 Zeichen: der Text wurde gek\u00FCrzt in %3")
        .arg(path)
        .arg(kMaxCellText)
        .arg(cells);
}

/// Writes the workbook beside path under a temporary name and renames it into place. Returns the
/// names of the cells whose text was cut.
QStringList writeWorkbookReplacing(const WorkbookModel &book, const QString &path)
{
    QStringList cut;
    QString reason;
    const auto write = [&](const QString &temporaryPath, QString *) {
        cut = writeWorkbook(book, temporaryPath, path);
        return true;
    };
    if (!WriteFileReplacing(path, write, &reason))
        writeFailed(path, reason);
    return cut;
}

} // namespace

QString WorkbookNotOpenedMessage(const QString &path)
{
    return QStringLiteral(
               "Kein Programm zum \u00D6ffnen der Arbeitsmappe gefunden. Sie wurde unter \"%1\" gespeichert")
        .arg(path);
}

XlsxSpreadsheetServer::XlsxSpreadsheetServer(Opener opener, QString tempBase)
    : fOpener(std::move(opener)), fTempBase(std::move(tempBase))
{
}

XlsxSpreadsheetServer XlsxSpreadsheetServer::writingTo(QString path)
{
    XlsxSpreadsheetServer server(nullptr);
    server.fOutputPath = std::move(path);
    return server;
}

std::shared_ptr<AutomationObject> XlsxSpreadsheetServer::create(const QString &progId)
{
    if (progId.compare(QStringLiteral("Excel.Application"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("Invalid class string"));
    return NewApplication();
}

void XlsxSpreadsheetServer::release(std::shared_ptr<AutomationObject> app)
{
    fSavedPaths.clear();
    const std::shared_ptr<AppModel> model = ApplicationModel(app.get());
    if (!model)
        throw Error(QStringLiteral("Not an application of this server"));
    app.reset();
    if (model->workbooks.empty())
        return;

    if (!fOutputPath.isEmpty()) {
        const QStringList cut = writeWorkbookReplacing(*model->workbooks.front(), fOutputPath);
        fSavedPaths << fOutputPath;
        if (!cut.isEmpty())
            throw Error(cutNotice(fOutputPath, cut));
        return;
    }

    QTemporaryDir folder(QDir(fTempBase).filePath(QStringLiteral("tarvello-XXXXXX")));
    if (!folder.isValid())
        throw Error(QStringLiteral("Kein Ordner für die Arbeitsmappe unter \"%1\": %2")
                        .arg(fTempBase, folder.errorString()));
    folder.setAutoRemove(false); // the spreadsheet program reads the files after this command has ended
    QStringList problems; // a cut cell is no reason to keep the workbook from the user: told at the end
    for (size_t i = 0; i < model->workbooks.size(); ++i) {
        const QString path = folder.filePath(QStringLiteral("Mappe%1.xlsx").arg(i + 1));
        const QString notice = cutNotice(path, writeWorkbook(*model->workbooks[i], path, path));
        if (!notice.isEmpty())
            problems << notice;
        // Read-only, so that the spreadsheet program treats it like a new workbook: saving asks for a
        // place instead of writing the user's work into a temporary folder.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
        fSavedPaths << path;
    }
    if (model->visible) {
        for (const QString &path : std::as_const(fSavedPaths)) {
            if (!fOpener || !fOpener(path)) {
                problems.prepend(WorkbookNotOpenedMessage(path));
                break;
            }
        }
    }
    if (!problems.isEmpty())
        throw Error(problems.join(u'\n'));
}

} // namespace tarvello
