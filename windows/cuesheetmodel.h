#pragma once

#include "cuesheet/cuesheet.h"
#include "cuesheet/workscatalogue.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QStyledItemDelegate>

#include <functional>

// The tables of the cue-sheet window: the cues with their works data and usage, and the totals per work
// with the work's default usage. Works data are edited here and handed to a WorkEditor, which stores them
// (the window's catalogue); the usage chosen for a cue is handed to onUsageChosen (the window keeps it in
// the production document).

/// Stores a value the user typed for a work; returns false when it could not be stored (the cell then
/// keeps its old value).
using WorkEditor = std::function<bool(const QString &title, tarvello::WorkField field, const QString &value)>;

/// One row per cue in the columns of CueSheetColumnCaptions(). Works fields (composer to ISRC) are
/// editable when a WorkEditor is set and change every row of that title; the usage (EditRole: the
/// MusicUsage as int) is chosen per cue, and cues whose usage nobody chose follow their work's default.
/// A cue its filing checks warn about shows a warning sign in its number cell, the warnings as tool tip.
class CueSheetModel : public QAbstractTableModel
{
public:
    enum Column {
        Number,
        Title,
        Composer,
        Lyricist,
        Publisher,
        Label,
        CatalogueNo,
        Isrc,
        Usage,
        In,
        Out,
        Length,
        ColumnCount
    };

    using QAbstractTableModel::QAbstractTableModel;

    /// usageChosen: per row, whether its usage is the cue's own (else it follows the work's default).
    void setRows(QList<tarvello::CueSheetRow> rows, QList<bool> usageChosen = {});
    const QList<tarvello::CueSheetRow> &rows() const { return fRows; }
    /// nullptr makes the works fields read-only.
    void setWorkEditor(WorkEditor editor) { fEditor = std::move(editor); }
    /// Replaces the works data of every row of info's title; rows whose usage was not chosen take its
    /// default usage.
    void setWork(const tarvello::WorkInfo &info);
    /// Where each stored value of a work came from, shown as the cell's tool tip (by WorkKey).
    void setFieldNotes(const QString &title, const QMap<tarvello::WorkField, QString> &notes);

    /// Called after the user chose a cue's usage.
    std::function<void(int row, tarvello::MusicUsage usage)> onUsageChosen;
    /// The filing warnings of a row (its work's and its usage's).
    QStringList warnings(int row) const;

    /// The works field shown in column, or nullopt for a column without one.
    static std::optional<tarvello::WorkField> fieldOf(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<tarvello::CueSheetRow> fRows;
    QList<bool> fUsageChosen;
    QHash<QString, QMap<tarvello::WorkField, QString>> fNotes;
    WorkEditor fEditor;
};

/// The totals per work: "Titel", "Cues", "Gesamtlänge" and the work's default usage ("Standard-Nutzung",
/// EditRole: MusicUsage as int), which is stored through the WorkEditor and handed to onDefaultUsage.
class WorkTotalsModel : public QAbstractTableModel
{
public:
    enum Column { Title, Cues, Length, DefaultUsage, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setWorks(QList<tarvello::CueSheetWork> works, QList<tarvello::MusicUsage> defaults);
    const QList<tarvello::CueSheetWork> &works() const { return fWorks; }
    void setWorkEditor(WorkEditor editor) { fEditor = std::move(editor); }
    /// Called after a default usage was stored.
    std::function<void(const QString &title, tarvello::MusicUsage usage)> onDefaultUsage;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<tarvello::CueSheetWork> fWorks;
    QList<tarvello::MusicUsage> fDefaults;
    WorkEditor fEditor;
};

/// Shows a usage cell as a drop-down box and edits it with a combo box of every usage.
class UsageDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    /// The label a choice shows: the code and its German words ("BI – Hintergrund, instrumental"),
    /// "(keine Angabe)" for Unspecified.
    static QString choiceText(tarvello::MusicUsage usage);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
