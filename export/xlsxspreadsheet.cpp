#include "export/xlsxspreadsheet.h"

#include "conversion/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <sys/stat.h>
#include <vector>

namespace tarvello {

namespace {

const int kMaxRows = 1048576;
const int kMaxColumns = 16384;
/// The most characters a workbook cell holds (UTF-16 units, as spreadsheet programs count them).
const qsizetype kMaxCellText = 32767;

// ---- the in-memory application -------------------------------------------------------------------

/// The cells a range object stands for.
struct RangeRef
{
    enum Kind { All, Column, Row, Cell } kind = All;
    int row = 0;    ///< 1-based, for Row and Cell
    int column = 0; ///< 1-based, for Column and Cell

};

enum class Property { Bold, Color, FontName, Align, Width };

/// One property set on a range; where ranges overlap, the setting made later (higher order) wins.
struct Setting
{
    int order;
    Property property;
    qint32 number = 0;
    QString text;
};

using Settings = std::vector<Setting>;

struct SheetModel
{
    QString name;
    std::map<std::pair<int, int>, AutoValue> cells; ///< (row, column), 1-based

    // Settings filed by the range they were made on, so that a cell's formatting is found without
    // looking at every other cell's.
    Settings onAll;
    std::map<int, Settings> onColumn;
    std::map<int, Settings> onRow;
    std::map<std::pair<int, int>, Settings> onCell;
    int made = 0;

    void add(const RangeRef &range, Property property, qint32 number, const QString &text = {})
    {
        const Setting setting{made++, property, number, text};
        switch (range.kind) {
        case RangeRef::All: onAll.push_back(setting); break;
        case RangeRef::Column: onColumn[range.column].push_back(setting); break;
        case RangeRef::Row: onRow[range.row].push_back(setting); break;
        case RangeRef::Cell: onCell[{range.row, range.column}].push_back(setting); break;
        }
    }
};

template <typename Map, typename Key>
const Settings *filed(const Map &map, const Key &key)
{
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

struct WorkbookModel
{
    std::vector<std::shared_ptr<SheetModel>> sheets;
};

struct AppModel
{
    bool visible = false;
    std::vector<std::shared_ptr<WorkbookModel>> workbooks;
    int sheetsMade = 0;
};

bool is(const QString &member, const char *name)
{
    return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void unknownName(const QString &member)
{
    throw Error(QStringLiteral("Unknown name: ") + member);
}

qint32 numberArg(const QList<AutoValue> &args, qsizetype i)
{
    if (i >= args.size())
        throw Error(QStringLiteral("Invalid number of parameters"));
    if (!args[i].isNumber())
        throw Error(QStringLiteral("Type mismatch"));
    return args[i].number;
}

qint32 numberValue(const AutoValue &value)
{
    if (value.type == VarType::BStr)
        throw Error(QStringLiteral("Type mismatch"));
    return value.number;
}

void expectArgs(const QList<AutoValue> &args, qsizetype count)
{
    if (args.size() != count)
        throw Error(QStringLiteral("Invalid number of parameters"));
}

int checkedRow(qint32 r)
{
    if (r < 1 || r > kMaxRows)
        throw Error(QStringLiteral("Invalid index"));
    return r;
}

int checkedColumn(qint32 c)
{
    if (c < 1 || c > kMaxColumns)
        throw Error(QStringLiteral("Invalid index"));
    return c;
}

/// Sheet names as the spreadsheet program accepts them: 1-31 characters, none of []:*?/\, no
/// apostrophe at either end.
bool validSheetName(const QString &name)
{
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (const QChar c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            return false;
    return true;
}

class FontObject : public AutomationObject
{
public:
    FontObject(std::shared_ptr<SheetModel> sheet, RangeRef range) : fSheet(std::move(sheet)), fRange(range) {}

    std::shared_ptr<AutomationObject> get(const QString &member, const QList<AutoValue> &) override
    {
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const QList<AutoValue> &) override
    {
        unknownName(member);
    }
    void put(const QString &member, const QList<AutoValue> &indexArgs, const AutoValue &value) override
    {
        expectArgs(indexArgs, 0);
        if (is(member, "Bold")) {
            fSheet->add(fRange, Property::Bold, numberValue(value) != 0 ? 1 : 0);
        } else if (is(member, "Color")) {
            const qint32 bgr = numberValue(value);
            if (bgr < 0 || bgr > 0xFFFFFF)
                throw Error(QStringLiteral("Unable to set the Color property of the Font class"));
            fSheet->add(fRange, Property::Color, bgr);
        } else if (is(member, "Name")) {
            if (value.type != VarType::BStr)
                throw Error(QStringLiteral("Type mismatch"));
            fSheet->add(fRange, Property::FontName, 0, value.text);
        } else {
            unknownName(member);
        }
    }

private:
    std::shared_ptr<SheetModel> fSheet;
    RangeRef fRange;
};

/// Maps a HorizontalAlignment value to libxlsxwriter's alignment; nullopt for one it does not know.
std::optional<int> alignmentFor(qint32 value)
{
    switch (value) {
    case 1: return LXW_ALIGN_NONE; // general
    case 2: case -4131: return LXW_ALIGN_LEFT;
    case 3: case -4108: return LXW_ALIGN_CENTER;
    case 4: case -4152: return LXW_ALIGN_RIGHT;
    case 5: return LXW_ALIGN_FILL;
    case 6: case -4130: return LXW_ALIGN_JUSTIFY;
    case 7: return LXW_ALIGN_CENTER_ACROSS;
    case 8: case -4117: return LXW_ALIGN_DISTRIBUTED;
    default: return std::nullopt;
    }
}

class RangeObject : public AutomationObject
{
public:
    RangeObject(std::shared_ptr<SheetModel> sheet, RangeRef range) : fSheet(std::move(sheet)), fRange(range) {}

    std::shared_ptr<AutomationObject> get(const QString &member, const QList<AutoValue> &args) override
    {
        if (is(member, "Columns") || is(member, "Rows")) {
            const bool columns = is(member, "Columns");
            if (args.isEmpty())
                return std::make_shared<RangeObject>(fSheet, fRange);
            expectArgs(args, 1);
            if (fRange.kind != RangeRef::All)
                throw Error(QStringLiteral("Invalid index"));
            RangeRef part;
            if (columns)
                part = {RangeRef::Column, 0, checkedColumn(numberArg(args, 0))};
            else
                part = {RangeRef::Row, checkedRow(numberArg(args, 0)), 0};
            return std::make_shared<RangeObject>(fSheet, part);
        }
        if (is(member, "Font")) {
            expectArgs(args, 0);
            return std::make_shared<FontObject>(fSheet, fRange);
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const QList<AutoValue> &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const QList<AutoValue> &indexArgs, const AutoValue &value) override
    {
        expectArgs(indexArgs, 0);
        if (is(member, "ColumnWidth")) {
            const qint32 width = numberValue(value);
            if (width < 0 || width > 255)
                throw Error(QStringLiteral("Unable to set the ColumnWidth property of the Range class"));
            RangeRef columns = fRange;
            if (columns.kind == RangeRef::Cell)
                columns = {RangeRef::Column, 0, fRange.column};
            else if (columns.kind == RangeRef::Row)
                columns = {RangeRef::All, 0, 0};
            fSheet->add(columns, Property::Width, width);
        } else if (is(member, "HorizontalAlignment")) {
            const qint32 alignment = numberValue(value);
            if (!alignmentFor(alignment))
                throw Error(QStringLiteral("Unable to set the HorizontalAlignment property of the Range class"));
            fSheet->add(fRange, Property::Align, alignment);
        } else {
            unknownName(member);
        }
    }

private:
    std::shared_ptr<SheetModel> fSheet;
    RangeRef fRange;
};

class SheetObject : public AutomationObject
{
public:
    SheetObject(std::shared_ptr<WorkbookModel> book, std::shared_ptr<SheetModel> sheet)
        : fBook(std::move(book)), fSheet(std::move(sheet))
    {
    }

    std::shared_ptr<AutomationObject> get(const QString &member, const QList<AutoValue> &args) override
    {
        if (is(member, "Columns") || is(member, "Rows"))
            return RangeObject(fSheet, {}).get(member, args);
        if (is(member, "Cells")) {
            expectArgs(args, 2);
            const RangeRef cell{RangeRef::Cell, checkedRow(numberArg(args, 0)), checkedColumn(numberArg(args, 1))};
            return std::make_shared<RangeObject>(fSheet, cell);
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const QList<AutoValue> &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const QList<AutoValue> &indexArgs, const AutoValue &value) override
    {
        if (is(member, "Name")) {
            expectArgs(indexArgs, 0);
            if (value.type != VarType::BStr || !validSheetName(value.text))
                throw Error(QStringLiteral("You typed an invalid name for a sheet or chart"));
            for (const auto &other : fBook->sheets)
                if (other != fSheet && other->name.compare(value.text, Qt::CaseInsensitive) == 0)
                    throw Error(QStringLiteral("That name is already taken"));
            fSheet->name = value.text;
        } else if (is(member, "Cells")) {
            expectArgs(indexArgs, 2);
            const int r = checkedRow(numberArg(indexArgs, 0));
            const int c = checkedColumn(numberArg(indexArgs, 1));
            fSheet->cells[{r, c}] = value;
        } else {
            unknownName(member);
        }
    }

private:
    std::shared_ptr<WorkbookModel> fBook;
    std::shared_ptr<SheetModel> fSheet;
};

class WorkbookObject : public AutomationObject
{
public:
    explicit WorkbookObject(std::shared_ptr<WorkbookModel> book) : fBook(std::move(book)) {}

    std::shared_ptr<AutomationObject> get(const QString &member, const QList<AutoValue> &args) override
    {
        if (is(member, "WorkSheets") || is(member, "Sheets")) {
            expectArgs(args, 1);
            if (args[0].type == VarType::BStr) {
                for (const auto &sheet : fBook->sheets)
                    if (sheet->name.compare(args[0].text, Qt::CaseInsensitive) == 0)
                        return std::make_shared<SheetObject>(fBook, sheet);
                throw Error(QStringLiteral("Invalid index"));
            }
            const qint32 i = numberArg(args, 0);
            if (i < 1 || i > qint32(fBook->sheets.size()))
                throw Error(QStringLiteral("Invalid index"));
            return std::make_shared<SheetObject>(fBook, fBook->sheets[size_t(i - 1)]);
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const QList<AutoValue> &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const QList<AutoValue> &, const AutoValue &) override
    {
        unknownName(member);
    }

private:
    std::shared_ptr<WorkbookModel> fBook;
};

class WorkbooksObject : public AutomationObject
{
public:
    explicit WorkbooksObject(std::shared_ptr<AppModel> app) : fApp(std::move(app)) {}

    std::shared_ptr<AutomationObject> get(const QString &member, const QList<AutoValue> &args) override
    {
        if (is(member, "Add")) {
            // The only template the program knows is the workbook with one worksheet (-4167).
            if (args.size() > 1 || (args.size() == 1 && numberArg(args, 0) != -4167))
                throw Error(QStringLiteral("Add method of Workbooks class failed"));
            auto book = std::make_shared<WorkbookModel>();
            auto sheet = std::make_shared<SheetModel>();
            sheet->name = QStringLiteral("Tabelle%1").arg(++fApp->sheetsMade);
            book->sheets.push_back(sheet);
            fApp->workbooks.push_back(book);
            return std::make_shared<WorkbookObject>(book);
        }
        if (is(member, "Item")) {
            expectArgs(args, 1);
            return item(*fApp, numberArg(args, 0));
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const QList<AutoValue> &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const QList<AutoValue> &, const AutoValue &) override
    {
        unknownName(member);
    }

    static std::shared_ptr<AutomationObject> item(const AppModel &app, qint32 i)
    {
        if (i < 1 || i > qint32(app.workbooks.size()))
            throw Error(QStringLiteral("Invalid index"));
        return std::make_shared<WorkbookObject>(app.workbooks[size_t(i - 1)]);
    }

private:
    std::shared_ptr<AppModel> fApp;
};

class XlsxApplication : public AutomationObject
{
public:
    XlsxApplication() : fApp(std::make_shared<AppModel>()) {}

    const std::shared_ptr<AppModel> &model() const { return fApp; }

    std::shared_ptr<AutomationObject> get(const QString &member, const QList<AutoValue> &args) override
    {
        if (is(member, "Workbooks")) {
            if (args.isEmpty())
                return std::make_shared<WorkbooksObject>(fApp);
            expectArgs(args, 1);
            return WorkbooksObject::item(*fApp, numberArg(args, 0));
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const QList<AutoValue> &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const QList<AutoValue> &indexArgs, const AutoValue &value) override
    {
        if (!is(member, "Visible"))
            unknownName(member);
        expectArgs(indexArgs, 0);
        fApp->visible = numberValue(value) != 0;
    }

private:
    std::shared_ptr<AppModel> fApp;
};

// ---- writing the .xlsx file ----------------------------------------------------------------------

/// The formatting that applies to a set of cells; unset parts keep the workbook's defaults.
struct Style
{
    std::optional<bool> bold;
    std::optional<qint32> colorBgr;
    std::optional<QString> fontName;
    std::optional<qint32> alignment;

    bool empty() const { return !bold && !colorBgr && !fontName && !alignment; }
    /// Tells styles apart without building text: formats are looked up once a cell.
    auto key() const
    {
        return std::make_tuple(bold ? int(*bold) : -1, colorBgr ? *colorBgr : -1, alignment ? *alignment : 0,
                               fontName ? 1 : 0, fontName ? *fontName : QString());
    }
};

/// The settings of several ranges that share a cell, in the order they were made.
std::vector<const Setting *> merged(std::initializer_list<const Settings *> lists)
{
    std::vector<const Setting *> all;
    for (const Settings *list : lists)
        if (list)
            for (const Setting &s : *list)
                all.push_back(&s);
    std::sort(all.begin(), all.end(), [](const Setting *a, const Setting *b) { return a->order < b->order; });
    return all;
}

Style styleOf(std::initializer_list<const Settings *> lists)
{
    Style style;
    for (const Setting *setting : merged(lists)) {
        const Setting &s = *setting;
        switch (s.property) {
        case Property::Bold: style.bold = s.number != 0; break;
        case Property::Color: style.colorBgr = s.number; break;
        case Property::FontName: style.fontName = s.text; break;
        case Property::Align: style.alignment = s.number; break;
        case Property::Width: break;
        }
    }
    return style;
}

[[noreturn]] void writeFailed(const QString &path, const QString &reason)
{
    throw Error(QStringLiteral("Die Arbeitsmappe \"%1\" konnte nicht geschrieben werden: %2").arg(path, reason));
}

/// One libxlsxwriter format per distinct style.
class Formats
{
public:
    Formats(lxw_workbook *book, QString shownPath) : fBook(book), fShownPath(std::move(shownPath)) {}

    lxw_format *get(const Style &style)
    {
        if (style.empty())
            return nullptr;
        const auto key = style.key();
        if (auto it = fFormats.find(key); it != fFormats.end())
            return it->second;
        lxw_format *format = workbook_add_format(fBook);
        if (!format)
            writeFailed(fShownPath, QStringLiteral("Out of memory"));
        if (style.bold && *style.bold)
            format_set_bold(format);
        if (style.colorBgr) {
            const qint32 bgr = *style.colorBgr;
            const lxw_color_t rgb = lxw_color_t(((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
            format_set_font_color(format, rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb);
        }
        if (style.fontName) {
            fKeep.push_back(style.fontName->toUtf8());
            format_set_font_name(format, fKeep.back().constData());
        }
        if (style.alignment)
            format_set_align(format, uint8_t(*alignmentFor(*style.alignment)));
        fFormats[key] = format;
        return format;
    }

private:
    lxw_workbook *fBook;
    QString fShownPath;
    std::map<decltype(Style().key()), lxw_format *> fFormats;
    std::vector<QByteArray> fKeep;
};

/// The width of a column (0: of columns no setting names).
double widthOf(const SheetModel &sheet, int column)
{
    double width = LXW_DEF_COL_WIDTH;
    for (const Setting *s : merged({&sheet.onAll, filed(sheet.onColumn, column)}))
        if (s->property == Property::Width)
            width = s->number;
    return width;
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
    // Columns: those a setting names or a cell uses get their own entry; the runs between them carry
    // the whole sheet's style when there is one, so that cells typed later look the same. Nothing is
    // written beyond the last such column: a style reaching the sheet's last column makes some
    // spreadsheet programs warn that the sheet was not loaded completely.
    std::set<int> named;
    for (const auto &[column, settings] : sheet.onColumn)
        named.insert(column);
    for (const auto &[at, value] : sheet.cells)
        named.insert(at.second);
    const Style sheetStyle = styleOf({&sheet.onAll});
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
        const Style style = styleOf({&sheet.onAll, filed(sheet.onColumn, column)});
        check(worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), widthOf(sheet, column),
                                   formats.get(style)),
              shownPath);
        next = column + 1;
    }

    // Rows go out in order, each row's own style before its cells: the workbook is written in
    // constant-memory mode, which keeps only the current row.
    auto rowSetting = sheet.onRow.begin();
    const auto styleRowsUpTo = [&](int row) {
        for (; rowSetting != sheet.onRow.end() && rowSetting->first <= row; ++rowSetting) {
            const Style style = styleOf({&sheet.onAll, &rowSetting->second});
            check(worksheet_set_row(ws, lxw_row_t(rowSetting->first - 1), LXW_DEF_ROW_HEIGHT, formats.get(style)),
                  shownPath);
        }
    };
    for (const auto &[at, value] : sheet.cells) {
        const auto [r, c] = at;
        styleRowsUpTo(r);
        lxw_format *format = formats.get(styleOf(
            {&sheet.onAll, filed(sheet.onRow, r), filed(sheet.onColumn, c), filed(sheet.onCell, at)}));
        const auto row = lxw_row_t(r - 1);
        const auto col = lxw_col_t(c - 1);
        lxw_error error;
        if (value.type == VarType::BStr) {
            const QString text = fittedCellText(value.text);
            if (text.size() < value.text.size())
                cut->append(cellName(r, c));
            error = worksheet_write_string(ws, row, col, text.toUtf8().constData(), format);
        } else if (value.type == VarType::Bool) {
            error = worksheet_write_boolean(ws, row, col, value.number, format);
        } else {
            error = worksheet_write_number(ws, row, col, value.number, format);
        }
        check(error, shownPath);
    }
    styleRowsUpTo(kMaxRows);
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
    errno = 0;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
        QString reason = QString::fromUtf8(lxw_strerror(error));
        if (errno != 0)
            reason += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno)) + u')';
        writeFailed(shownPath, reason);
    }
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
    const QFileInfo info(path);
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        writeFailed(path, temporary.errorString());
    temporary.setAutoRemove(false);
    temporary.close();
    const QString temporaryPath = temporary.fileName();
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(temporaryPath).constData(), 0666 & ~mask);
    QStringList cut;
    try {
        cut = writeWorkbook(book, temporaryPath, path);
    } catch (...) {
        QFile::remove(temporaryPath);
        throw;
    }
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporaryPath);
        writeFailed(path, reason);
    }
    return cut;
}

} // namespace

QString WorkbookNotOpenedMessage(const QString &path)
{
    return QStringLiteral("Kein Programm zum \u00D6ffnen der Arbeitsmappe gefunden. Sie wurde unter \"%1\" gespeichert")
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
    return std::make_shared<XlsxApplication>();
}

void XlsxSpreadsheetServer::release(std::shared_ptr<AutomationObject> app)
{
    fSavedPaths.clear();
    const auto *application = dynamic_cast<const XlsxApplication *>(app.get());
    if (!application)
        throw Error(QStringLiteral("Not an application of this server"));
    const std::shared_ptr<AppModel> model = application->model();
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
        throw Error(QStringLiteral("Kein Ordner für die Arbeitsmappe unter \"%1\": %2").arg(fTempBase, folder.errorString()));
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
