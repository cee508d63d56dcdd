/*
 * Three Qt pieces for the cue-sheet window. CueSheetModel shows one row per cue with its work data
 * and usage. WorkTotalsModel shows one row per work with its totals and default usage.
 * UsageDelegate draws usage cells as drop-down boxes and edits them. A change to a work field or
 * default usage goes first to the fEditor callback and reaches the model only if that call accepts
 * it. Cue rows are matched to a work by WorkKey of the title, so one edit reaches every cue of
 * that work. setRows and setWorks replace all contents with a model reset.
 */
#include "windows/cuesheetmodel.h"

#include "cuesheet/filingchecks.h"
#include "timeline/workkey.h"
#include "widgets/showntext.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>

using tarvello::MusicUsage;
using tarvello::WorkField;
using tarvello::WorkInfo;

namespace {

// Maps a field to the matching string member. DefaultUsage holds no text, so it gets null; callers
// only pass fields from fieldOf, which are all string fields.
QString *fieldIn(WorkInfo &info, WorkField field)
{
    switch (field) {
    case WorkField::Composer:
        return &info.composer;
    case WorkField::Lyricist:
        return &info.lyricist;
    case WorkField::Publisher:
        return &info.publisher;
    case WorkField::Label:
        return &info.label;
    case WorkField::CatalogueNo:
        return &info.catalogueNo;
    case WorkField::Isrc:
        return &info.isrc;
    case WorkField::Notes:
        return &info.notes;
    case WorkField::Title:
        return &info.title;
    case WorkField::Iswc:
        return &info.iswc;
    case WorkField::DefaultUsage:
        break;
    }
    return nullptr;
}

MusicUsage usageOf(const QVariant &value)
{
    // Any number that matches no entry of AllMusicUsages ends up as Unspecified.
    const int n = value.toInt();
    const QList<MusicUsage> all = tarvello::AllMusicUsages();
    for (MusicUsage usage : all)
        if (int(usage) == n)
            return usage;
    return MusicUsage::Unspecified;
}

} // namespace

// ---- CueSheetModel

void CueSheetModel::setRows(QList<tarvello::CueSheetRow> rows, QList<bool> usageChosen)
{
    beginResetModel();
    fRows = std::move(rows);
    fUsageChosen = std::move(usageChosen);
    // The chosen flags are resized to the row count: missing entries become false and extra
    // entries are dropped, so fUsageChosen[r] is valid for every row.
    fUsageChosen.resize(fRows.size(), false);
    // Notes belong to the old rows, so setFieldNotes must be called again after each setRows.
    fNotes.clear();
    endResetModel();
}

void CueSheetModel::setWork(const WorkInfo &info)
{
    const QString key = tarvello::WorkKey(info.workName);
    // Every row whose cue title has the same WorkKey as info.workName takes the new work data, so
    // one edit updates all cues of that work.
    for (qsizetype r = 0; r < fRows.size(); ++r) {
        tarvello::CueSheetRow &row = fRows[r];
        if (tarvello::WorkKey(row.cue.workName) != key)
            continue;
        const QString title = row.work.workName(); // read without making the row's own copy first
        row.work = info;
        // The row keeps its own title text; only the other fields come from info.
        row.work->workName = title;
        // A usage the user picked in a row is kept; only unchosen rows follow the work's default
        // usage.
        if (!fUsageChosen[r])
            row.usage = info.defaultUsage;
        // The range starts at Number so that the warning icon, which depends on work and usage, is
        // redrawn too.
        emit dataChanged(index(int(r), Number), index(int(r), Usage));
    }
}

QStringList CueSheetModel::warnings(int row) const
{
    // A row outside the range has no warnings, so the Number cell shows no icon.
    if (row < 0 || row >= fRows.size())
        return {};
    return tarvello::FilingWarningTexts(tarvello::CueFilingWarnings(fRows[row].work, fRows[row].usage));
}

void CueSheetModel::setFieldNotes(const QString &title, const QMap<WorkField, QString> &notes)
{
    // Notes are keyed by the work key; a second call for the same work replaces its earlier notes.
    fNotes.insert(tarvello::WorkKey(title), notes);
}

// Only these six columns map to work fields that can be edited; every other column gives nullopt.
std::optional<WorkField> CueSheetModel::fieldOf(int column)
{
    switch (column) {
    case Composer:
        return WorkField::Composer;
    case Lyricist:
        return WorkField::Lyricist;
    case Publisher:
        return WorkField::Publisher;
    case Label:
        return WorkField::Label;
    case CatalogueNo:
        return WorkField::CatalogueNo;
    case Isrc:
        return WorkField::Isrc;
    default:
        return std::nullopt;
    }
}

int CueSheetModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no rows.
    return parent.isValid() ? 0 : int(fRows.size());
}

int CueSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CueSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= fRows.size())
        return {};
    const tarvello::CueSheetRow &row = fRows[index.row()];
    // The usage's edit value is its enum number, which UsageDelegate and usageOf convert back.
    if (index.column() == Usage && role == Qt::EditRole)
        return int(row.usage);
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // value() gives an empty string for a column that CueSheetRowCells does not fill.
        const QString text = tarvello::CueSheetRowCells(row).value(index.column());
        return role == Qt::DisplayRole ? ShownLine(text) : text;
    }
    // The Number column carries the filing warnings: a warning icon, plus a tooltip with one
    // warning per line.
    if (index.column() == Number && (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
        const QStringList found = warnings(index.row());
        if (found.isEmpty())
            return {};
        if (role == Qt::ToolTipRole)
            return found.join(u'\n');
        return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
    }
    if (role == Qt::ToolTipRole) {
        if (const auto field = fieldOf(index.column()))
            return fNotes.value(tarvello::WorkKey(row.cue.workName)).value(*field);
        if (index.column() == Title)
            return ShownLine(row.cue.workName);
    }
    return {};
}

bool CueSheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= fRows.size())
        return false;
    if (index.column() == Usage) {
        // Marking the usage as chosen keeps it when a later setWork changes the work's default
        // usage.
        fRows[index.row()].usage = usageOf(value);
        fUsageChosen[index.row()] = true;
        emit dataChanged(this->index(index.row(), Number), index);
        // The callback runs after the row is updated and the change has been signalled.
        if (onUsageChosen)
            onUsageChosen(index.row(), fRows[index.row()].usage);
        return true;
    }
    const auto field = fieldOf(index.column());
    if (!field || !fEditor)
        return false;
    // Input is trimmed; if it equals the current value, it is accepted without calling fEditor.
    const QString text = value.toString().trimmed();
    WorkInfo info = fRows[index.row()].work;
    if (*fieldIn(info, *field) == text)
        return true;
    // If fEditor refuses the change, the model stays as it was and the edit fails.
    if (!fEditor(fRows[index.row()].cue.workName, *field, text))
        return false;
    *fieldIn(info, *field) = text;
    // The title is set to the cue's own title, so setWork's key matches this row and every other
    // cue of the same work.
    info.workName = fRows[index.row()].cue.workName;
    setWork(info); // the default usage is unchanged, so no cue's usage moves
    return true;
}

Qt::ItemFlags CueSheetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Usage is always editable; the work-field columns are editable only when an editor callback
    // is set.
    if (index.column() == Usage || (fEditor && fieldOf(index.column())))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant CueSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tarvello::CueSheetColumnCaptions().value(section);
    return {};
}

// ---- WorkTotalsModel

void WorkTotalsModel::setWorks(QList<tarvello::CueSheetWork> works, QList<MusicUsage> defaults)
{
    beginResetModel();
    fWorks = std::move(works);
    fDefaults = std::move(defaults);
    // Defaults are resized to the number of works; missing entries become Unspecified.
    fDefaults.resize(fWorks.size(), MusicUsage::Unspecified);
    endResetModel();
}

int WorkTotalsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(fWorks.size());
}

int WorkTotalsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WorkTotalsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= fWorks.size())
        return {};
    const tarvello::CueSheetWork &work = fWorks[index.row()];
    if (index.column() == DefaultUsage && role == Qt::EditRole)
        return int(fDefaults[index.row()]);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (index.column()) {
    case Title:
        return ShownLine(work.workName);
    case Cues:
        return work.cues;
    case Length:
        return work.lengthText();
    case DefaultUsage:
        // Unspecified shows as an empty cell rather than as its choice text.
        return fDefaults[index.row()] == MusicUsage::Unspecified
                   ? QString()
                   : UsageDelegate::choiceText(fDefaults[index.row()]);
    }
    return {};
}

bool WorkTotalsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != DefaultUsage || role != Qt::EditRole || !fEditor ||
        index.row() >= fWorks.size())
        return false;
    const MusicUsage usage = usageOf(value);
    const QString &title = fWorks[index.row()].workName;
    // Choosing the same default again is accepted without calling fEditor.
    if (usage == fDefaults[index.row()])
        return true;
    // The editor receives the usage as its key text, the form the work data stores.
    if (!fEditor(title, WorkField::DefaultUsage, tarvello::MusicUsageKey(usage)))
        return false;
    fDefaults[index.row()] = usage;
    // Only this cell is refreshed here; cue rows learn of the new default through onDefaultUsage.
    emit dataChanged(index, index);
    if (onDefaultUsage)
        onDefaultUsage(title, usage);
    return true;
}

Qt::ItemFlags WorkTotalsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == DefaultUsage && fEditor)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant WorkTotalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // This column has its own caption; the others take theirs from CueSheetWorkCaptions.
    if (section == DefaultUsage)
        return QStringLiteral("Standard-Nutzung");
    return tarvello::CueSheetWorkCaptions().value(section);
}

// ---- UsageDelegate

QString UsageDelegate::choiceText(MusicUsage usage)
{
    if (usage == MusicUsage::Unspecified)
        return QStringLiteral("(keine Angabe)");
    // Each choice reads as the usage's key, a dash, then its label.
    return tarvello::MusicUsageKey(usage) + QStringLiteral(" \u2013 ") + tarvello::MusicUsageLabel(usage);
}

void UsageDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    // Cells that cannot be edited are drawn as plain text.
    if (!(index.flags() & Qt::ItemIsEditable)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // An editable usage is drawn as the drop-down box it opens, so the choice is visible in the table.
    QStyleOptionComboBox box;
    // The box is inset by one pixel on each side so neighbouring boxes do not touch.
    box.rect = option.rect.adjusted(1, 1, -1, -1);
    box.state = option.state | QStyle::State_Enabled;
    box.palette = option.palette;
    box.fontMetrics = option.fontMetrics;
    const MusicUsage usage = usageOf(index.data(Qt::EditRole));
    box.currentText = usage == MusicUsage::Unspecified ? QString() : choiceText(usage);
    // The view's own style is used when there is one, so the box matches the table.
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, option.widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, option.widget);
}

QWidget *UsageDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    // Every usage, including Unspecified, is offered, with its enum number stored as the item
    // data.
    for (MusicUsage usage : tarvello::AllMusicUsages())
        box->addItem(choiceText(usage), int(usage));
    // A choice is taken as soon as it is made, without leaving the cell first.
    connect(box, &QComboBox::activated, this, [this, box] {
        // createEditor is const, but emitting the delegate's signals needs a non-const object.
        emit const_cast<UsageDelegate *>(this)->commitData(box);
        emit const_cast<UsageDelegate *>(this)->closeEditor(box);
    });
    return box;
}

void UsageDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    // findData returns -1 for a value not in the list; std::max turns that into the first item.
    box->setCurrentIndex(std::max(0, box->findData(index.data(Qt::EditRole).toInt())));
}

void UsageDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The stored number goes back to the model, whose setData turns it into a usage with usageOf.
    model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
}
