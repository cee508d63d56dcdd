#pragma once

#include "cuesheet/cuesheet.h"

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/// The rights holders and the ISWC of one work, as the cue-sheet window edits them: a table of role (in
/// German words), name, society (the common societies or any text), IPI name number and share in
/// percent, with the sum of the shares below it (marked when it is not 100 % within 0.01). Every change
/// of a row, an added or a removed row is handed to onParties at once with the whole list; rows without
/// a name are not handed on. The ISWC goes to onIswc when its field is left.
class CueSheetPartiesEditor : public QWidget
{
    Q_OBJECT

public:
    enum Column { Role, Name, Society, Ipi, Share, ColumnCount };

    explicit CueSheetPartiesEditor(QWidget *parent = nullptr);

    /// Shows the work of a cue (title: the clip the catalogue knows it by; "" for none). Read-only when
    /// not editable.
    void setWork(const QString &title, const tarvello::WorkInfo &work, bool editable);
    QString title() const { return fTitle; }

    /// The rows as rights holders, rows without a name left out. ok is cleared when a share is no number.
    QList<tarvello::RightsHolder> parties(bool *ok = nullptr) const;
    /// The sum of the shares of all rows.
    double shareSum() const;
    /// Whether the sum is shown as wrong (some share given and the sum not 100 % within 0.01).
    bool sumIsOff() const;

    /// Appends an empty row (a composer) and starts editing its name.
    void addRow();
    /// Removes the selected row.
    void removeSelectedRow();

    /// Stores the list; returns false when it was not stored (the table keeps what the user typed).
    std::function<bool(const QString &title, const QList<tarvello::RightsHolder> &parties)> onParties;
    /// Stores the ISWC; returns false when it was not stored.
    std::function<bool(const QString &title, const QString &iswc)> onIswc;

    QLabel *workLabel = nullptr;
    QLineEdit *iswcEdit = nullptr;
    QTableWidget *table = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QLabel *sumLabel = nullptr;

private:
    void insertRow(int row, const tarvello::RightsHolder &party);
    /// Hands the rows to onParties and shows the new sum.
    void changed();
    void showSum();

    QString fTitle;
    QString fStoredIswc;
    bool fEditable = false;
    bool fFilling = false;
};
