#pragma once

#include <QTableView>

/// A table whose first columns stay where they are when it scrolls right (a second view over the same
/// model, laid over the left edge and sharing the selection), and one of whose columns takes the width
/// the others leave free. The cue-sheet window shows its cues in it: number and title stay in sight
/// while the user reads the works data to the right.
class FrozenColumnsTable : public QTableView
{
    Q_OBJECT

public:
    /// frozenColumns: how many columns from the left stay; stretched: the column that takes the free
    /// width, never narrower than it was when the model was set.
    FrozenColumnsTable(QAbstractItemModel *model, int frozenColumns, int stretched,
                       QWidget *parent = nullptr);

    /// The view of the frozen columns.
    QTableView *frozenView() const { return fFrozen; }
    /// Sets a column's width in both views; the stretched column keeps it as its least width.
    void setColumnWidthOf(int column, int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    /// Hides the columns right of the frozen ones in the frozen view and gives it the main view's widths.
    void showFrozenColumns();
    void placeFrozenView();
    void fitStretchedColumn();
    int frozenWidth() const;

    QTableView *fFrozen;
    int fFrozenColumns;
    int fStretched;
    int fLeastStretchedWidth = 0;
    bool fFitting = false;
};
