#pragma once

// The in-memory model behind the workbook automation objects: what the automation calls of
// XlsxSpreadsheetServer record, and what the file writer reads. Shared by xlsxautomation.cpp (the
// automation objects) and xlsxspreadsheet.cpp (the .xlsx writer and the server).

#include "export/automation.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tarvello::xlsx {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
/// The most characters a workbook cell holds (UTF-16 units, as spreadsheet programs count them).
inline constexpr qsizetype kMaxCellText = 32767;

/// The cells a range object stands for.
struct RangeRef
{
    enum Kind { All, Column, Row, Cell } kind = All;
    int row = 0;    ///< 1-based, for Row and Cell
    int column = 0; ///< 1-based, for Column and Cell
};

enum class Property { Bold, Color, FontName, Align, Width };
constexpr int kPropertyCount = 5;

/// The last setting of one property on one range: later settings of it on the same range replace it,
/// and where ranges overlap the setting made later (higher order) wins, so nothing else needs keeping.
struct Slot
{
    int order = -1;    ///< -1: never set on this range
    qint32 number = 0; ///< the value; for FontName the index of the name in SheetModel::fontNames
};

/// The settings made on one range, one slot per property.
struct RangeSettings
{
    Slot properties[kPropertyCount];

    const Slot &operator[](Property p) const { return properties[int(p)]; }
    Slot &operator[](Property p) { return properties[int(p)]; }
};

struct Cell
{
    int column = 0;
    bool hasValue = false; ///< a cell may be formatted without a value; only cells with one are written
    AutoValue value;
    RangeSettings settings;
};

/// A row's own settings and its cells, ordered by column.
struct Row
{
    int number = 0;
    bool hasSettings = false;
    RangeSettings settings;
    std::vector<Cell> cells;
};

/// Finds the entry with the given number in a vector ordered by it, inserting an empty one where it
/// belongs when there is none. Rows and cells usually come in order, so the end is tried first.
template <typename Entry, typename Number, typename Make>
Entry &findOrInsert(std::vector<Entry> &entries, int n, Number number, Make make)
{
    if (entries.empty() || number(entries.back()) < n) {
        entries.push_back(make(n));
        return entries.back();
    }
    if (number(entries.back()) == n)
        return entries.back();
    const auto it = std::lower_bound(entries.begin(), entries.end(), n,
                                     [&](const Entry &e, int value) { return number(e) < value; });
    if (it != entries.end() && number(*it) == n)
        return *it;
    return *entries.insert(it, make(n));
}

struct SheetModel
{
    QString name;
    RangeSettings onAll;
    std::map<int, RangeSettings> onColumn;
    std::vector<Row> rows; ///< ordered by row number, only rows with cells or settings
    QStringList fontNames; ///< distinct font names set on the sheet
    int made = 0;

    Row &row(int r)
    {
        return findOrInsert(
            rows, r, [](const Row &row) { return row.number; },
            [](int n) {
                Row row;
                row.number = n;
                return row;
            });
    }

    Cell &cell(int r, int c)
    {
        return findOrInsert(
            row(r).cells, c, [](const Cell &cell) { return cell.column; },
            [](int n) {
                Cell cell;
                cell.column = n;
                return cell;
            });
    }

    void add(const RangeRef &range, Property property, qint32 number, const QString &text = {})
    {
        if (property == Property::FontName) {
            number = qint32(fontNames.indexOf(text));
            if (number < 0) {
                number = qint32(fontNames.size());
                fontNames.append(text);
            }
        }
        RangeSettings *settings = nullptr;
        switch (range.kind) {
        case RangeRef::All:
            settings = &onAll;
            break;
        case RangeRef::Column:
            settings = &onColumn[range.column];
            break;
        case RangeRef::Row: {
            Row &target = row(range.row);
            target.hasSettings = true;
            settings = &target.settings;
            break;
        }
        case RangeRef::Cell:
            settings = &cell(range.row, range.column).settings;
            break;
        }
        (*settings)[property] = Slot{made++, number};
    }
};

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

/// Maps a HorizontalAlignment value to libxlsxwriter's alignment; nullopt for one it does not know.
std::optional<int> alignmentFor(qint32 value);

/// A new application object ("Excel.Application") with an empty model.
std::shared_ptr<AutomationObject> NewApplication();

/// The model of an application object made by NewApplication; nullptr for any other object.
std::shared_ptr<AppModel> ApplicationModel(const AutomationObject *application);

} // namespace tarvello::xlsx
