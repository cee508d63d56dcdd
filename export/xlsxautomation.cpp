/*
 * Implements the automation object tree of the workbook server, dispatching each get, call and put
 * by member name compared without regard to case. XlsxApplication owns an AppModel, and
 * Workbooks.Add creates a WorkbookModel holding one SheetModel. Each object handed out holds
 * shared pointers to the models it works on, so objects made later see what earlier ones recorded.
 * Gets and calls only navigate, returning child objects for a sheet, a cell, a whole row or
 * column, or a font, while puts record values and formatting into the SheetModel. A bad name,
 * argument count, type or index throws Error instead of returning.
 */
#include "base/errors.h"
#include "export/xlsxmodel.h"

#include <xlsxwriter.h>

// The automation objects of the workbook server: Application, Workbooks, Workbook, Worksheets, Range
// and Font, each recording what it is told into the model of xlsxmodel.h.

namespace tarvello::xlsx {

namespace {

// Member names match case-insensitively, so "cells" and "Cells" reach the same branch.
bool is(const QString &member, const char *name)
{
    return member.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void unknownName(const QString &member)
{
    throw Error(QStringLiteral("Unknown name: ") + member);
}

// The count is checked before the type: a missing argument reports the wrong number of parameters,
// and a present non-numeric one reports a type mismatch.
qint32 numberArg(const AutoArgs &args, qsizetype i)
{
    if (i >= args.size())
        throw Error(QStringLiteral("Invalid number of parameters"));
    if (!args[i].isNumber())
        throw Error(QStringLiteral("Type mismatch"));
    return args[i].number;
}

// Only a string is rejected; any other value type, booleans included, is taken by its number.
qint32 numberValue(const AutoValue &value)
{
    if (value.type == VarType::BStr)
        throw Error(QStringLiteral("Type mismatch"));
    return value.number;
}

void expectArgs(const AutoArgs &args, qsizetype count)
{
    if (args.size() != count)
        throw Error(QStringLiteral("Invalid number of parameters"));
}

// Indexes are 1-based as the automation interface counts them, so 0 or a row past kMaxRows is
// refused; checkedColumn does the same against kMaxColumns.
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
    // The length counts UTF-16 units. An apostrophe is allowed inside the name, as in "a'b", but
    // not at either end.
    if (name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\''))
        return false;
    for (const QChar c : name)
        if (QStringView(u"[]:*?/\\").contains(c))
            return false;
    return true;
}

// Font of a range. It has no readable members, and each put records one property for the range it
// was made with, so Cells(1,1).Font and Rows(1).Font write to different slots.
class FontObject : public AutomationObject
{
public:
    FontObject(std::shared_ptr<SheetModel> sheet, RangeRef range) : fSheet(std::move(sheet)), fRange(range) {}

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &) override
    {
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &) override
    {
        unknownName(member);
    }
    void put(const QString &member, const AutoArgs &indexArgs, const AutoValue &value) override
    {
        expectArgs(indexArgs, 0);
        if (is(member, "Bold")) {
            // Any nonzero value is stored as 1.
            fSheet->add(fRange, Property::Bold, numberValue(value) != 0 ? 1 : 0);
        } else if (is(member, "Color")) {
            // The value is accepted unchanged from 0 through 0xFFFFFF, and a negative number is
            // refused.
            const qint32 bgr = numberValue(value);
            if (bgr < 0 || bgr > 0xFFFFFF)
                throw Error(QStringLiteral("Unable to set the Color property of the Font class"));
            fSheet->add(fRange, Property::Color, bgr);
        } else if (is(member, "Name")) {
            if (value.type != VarType::BStr)
                throw Error(QStringLiteral("Type mismatch"));
            // The number passed here is ignored: SheetModel::add replaces it with the index of the
            // text in the sheet's font names.
            fSheet->add(fRange, Property::FontName, 0, value.text);
        } else {
            unknownName(member);
        }
    }

private:
    std::shared_ptr<SheetModel> fSheet;
    RangeRef fRange;
};

class RangeObject : public AutomationObject
{
public:
    RangeObject(std::shared_ptr<SheetModel> sheet, RangeRef range) : fSheet(std::move(sheet)), fRange(range)
    {
    }

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args) override
    {
        // Without an index, Columns and Rows return the same range again. With one, they pick a
        // single column or row, and only out of the whole sheet, so Cells(1,1).Columns(2) is
        // refused; Columns(3) gives {Column, 0, 3}.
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
    // A call is resolved exactly as a property get, so Columns(3) works either way.
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const AutoArgs &indexArgs, const AutoValue &value) override
    {
        expectArgs(indexArgs, 0);
        if (is(member, "ColumnWidth")) {
            const qint32 width = numberValue(value);
            if (width < 0 || width > 255)
                throw Error(QStringLiteral("Unable to set the ColumnWidth property of the Range class"));
            // Width belongs to columns, so the range is widened: a cell sets its own column, a row
            // sets every column, and a column or the whole sheet stays as it is.
            RangeRef columns = fRange;
            if (columns.kind == RangeRef::Cell)
                columns = {RangeRef::Column, 0, fRange.column};
            else if (columns.kind == RangeRef::Row)
                columns = {RangeRef::All, 0, 0};
            fSheet->add(columns, Property::Width, width);
        } else if (is(member, "HorizontalAlignment")) {
            const qint32 alignment = numberValue(value);
            // Only values that alignmentFor knows are recorded, so the writer can later
            // dereference its result without checking.
            if (!alignmentFor(alignment))
                throw Error(
                    QStringLiteral("Unable to set the HorizontalAlignment property of the Range class"));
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

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args) override
    {
        // A sheet's Columns and Rows are those of a RangeObject over the whole sheet, which is the
        // default RangeRef.
        if (is(member, "Columns") || is(member, "Rows"))
            return RangeObject(fSheet, {}).get(member, args);
        if (is(member, "Cells")) {
            expectArgs(args, 2);
            const RangeRef cell{RangeRef::Cell, checkedRow(numberArg(args, 0)),
                                checkedColumn(numberArg(args, 1))};
            return std::make_shared<RangeObject>(fSheet, cell);
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const AutoArgs &indexArgs, const AutoValue &value) override
    {
        if (is(member, "Name")) {
            expectArgs(indexArgs, 0);
            // Validation runs before the uniqueness check, so an invalid name is reported as
            // invalid even when it is also taken.
            if (value.type != VarType::BStr || !validSheetName(value.text))
                throw Error(QStringLiteral("You typed an invalid name for a sheet or chart"));
            // The name is compared without case against the workbook's other sheets, so renaming a
            // sheet to its own name in other letters passes.
            for (const auto &other : fBook->sheets)
                if (other != fSheet && other->name.compare(value.text, Qt::CaseInsensitive) == 0)
                    throw Error(QStringLiteral("That name is already taken"));
            fSheet->name = value.text;
        } else if (is(member, "Cells")) {
            expectArgs(indexArgs, 2);
            const int r = checkedRow(numberArg(indexArgs, 0));
            const int c = checkedColumn(numberArg(indexArgs, 1));
            // Assigning creates the row and cell if needed and keeps any formatting recorded there
            // earlier.
            Cell &cell = fSheet->cell(r, c);
            cell.hasValue = true;
            cell.value = value;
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

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args) override
    {
        if (is(member, "WorkSheets") || is(member, "Sheets")) {
            expectArgs(args, 1);
            // A string selects a sheet by name without regard to case; anything else must be a
            // number and is taken as a 1-based position.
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
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const AutoArgs &, const AutoValue &) override { unknownName(member); }

private:
    std::shared_ptr<WorkbookModel> fBook;
};

class WorkbooksObject : public AutomationObject
{
public:
    explicit WorkbooksObject(std::shared_ptr<AppModel> app) : fApp(std::move(app)) {}

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args) override
    {
        if (is(member, "Add")) {
            // The only template the program knows is the workbook with one worksheet (-4167).
            if (args.size() > 1 || (args.size() == 1 && numberArg(args, 0) != -4167))
                throw Error(QStringLiteral("Add method of Workbooks class failed"));
            auto book = std::make_shared<WorkbookModel>();
            auto sheet = std::make_shared<SheetModel>();
            // The counter lives in AppModel and never resets, so the second Add of one application
            // names its sheet "Tabelle2".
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
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const AutoArgs &, const AutoValue &) override { unknownName(member); }

    // Shared by Workbooks.Item(i) and the application's Workbooks(i) shortcut. The index i is
    // 1-based, so 1 is the workbook of the first Add.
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

    std::shared_ptr<AutomationObject> get(const QString &member, const AutoArgs &args) override
    {
        if (is(member, "Workbooks")) {
            if (args.isEmpty())
                return std::make_shared<WorkbooksObject>(fApp);
            expectArgs(args, 1);
            return WorkbooksObject::item(*fApp, numberArg(args, 0));
        }
        unknownName(member);
    }
    std::shared_ptr<AutomationObject> call(const QString &member, const AutoArgs &args) override
    {
        return get(member, args);
    }
    void put(const QString &member, const AutoArgs &indexArgs, const AutoValue &value) override
    {
        if (!is(member, "Visible"))
            unknownName(member);
        expectArgs(indexArgs, 0);
        // Only recorded; any nonzero value means visible.
        fApp->visible = numberValue(value) != 0;
    }

private:
    std::shared_ptr<AppModel> fApp;
};

} // namespace

// Two numbering schemes lead to one libxlsxwriter alignment: 1 to 8, and the negative constants.
// Values 1, 5 and 7 have no negative form, and -4108 and 3 both give centred.
std::optional<int> alignmentFor(qint32 value)
{
    switch (value) {
    case 1:
        return LXW_ALIGN_NONE; // general
    case 2:
    case -4131:
        return LXW_ALIGN_LEFT;
    case 3:
    case -4108:
        return LXW_ALIGN_CENTER;
    case 4:
    case -4152:
        return LXW_ALIGN_RIGHT;
    case 5:
        return LXW_ALIGN_FILL;
    case 6:
    case -4130:
        return LXW_ALIGN_JUSTIFY;
    case 7:
        return LXW_ALIGN_CENTER_ACROSS;
    case 8:
    case -4117:
        return LXW_ALIGN_DISTRIBUTED;
    default:
        return std::nullopt;
    }
}

std::shared_ptr<AutomationObject> NewApplication()
{
    return std::make_shared<XlsxApplication>();
}

std::shared_ptr<AppModel> ApplicationModel(const AutomationObject *application)
{
    // The dynamic_cast limits this to objects made by NewApplication. The returned pointer shares
    // the model, so the model outlives the application object.
    const auto *app = dynamic_cast<const XlsxApplication *>(application);
    return app ? app->model() : nullptr;
}

} // namespace tarvello::xlsx
