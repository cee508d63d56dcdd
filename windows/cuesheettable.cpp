// A table whose first columns stay in sight when it scrolls right, and one of whose columns takes the
// free width.

#include "windows/cuesheettable.h"

#include <QHeaderView>
#include <QScrollBar>

// The frozen view is a child QTableView on the same model and selection model, so a selection
// shows in both. It takes no focus, so keys stay with the main view. Both views scroll per pixel
// so their vertical scroll values can be copied one to one.
FrozenColumnsTable::FrozenColumnsTable(QAbstractItemModel *model, int frozenColumns, int stretched,
                                       QWidget *parent)
    : QTableView(parent), fFrozen(new QTableView(this)), fFrozenColumns(frozenColumns), fStretched(stretched)
{
    setModel(model);
    setHorizontalScrollMode(ScrollPerPixel);
    fFrozen->setModel(model);
    fFrozen->setSelectionModel(selectionModel());
    fFrozen->setFocusPolicy(Qt::NoFocus);
    fFrozen->verticalHeader()->hide();
    fFrozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fFrozen->setVerticalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    fFrozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    // The main viewport is stacked under the frozen view, so the overlay paints over the left
    // columns.
    viewport()->stackUnder(fFrozen);
    showFrozenColumns();

    // A main-view resize is copied to the frozen view for frozen columns. Any column other than
    // the stretched one refits the stretched column, and the overlay is placed again because its
    // width may have changed.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < fFrozenColumns)
            fFrozen->setColumnWidth(column, width);
        if (column != fStretched)
            fitStretchedColumn();
        placeFrozenView();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { fFrozen->setRowHeight(row, height); });
    // The two vertical scroll bars follow each other; QScrollBar emits valueChanged only on a real
    // change, so the pair does not loop.
    connect(fFrozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fFrozen->verticalScrollBar(),
            &QScrollBar::setValue);
    // After a model reset the hidden columns, widths and copied settings are applied again.
    connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnsTable::showFrozenColumns);
    // A menu asked for over the frozen columns is the table's own.
    fFrozen->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is mapped from the frozen viewport through global coordinates into the main
    // viewport before the main view emits the request.
    connect(fFrozen, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        emit customContextMenuRequested(
            viewport()->mapFromGlobal(fFrozen->viewport()->mapToGlobal(position)));
    });
    fFrozen->show();
}

// A width given to the stretched column becomes its least width. Example: setting it to 200 with a
// viewport of 900 and others at 600 gives 300; with others at 800 it stays at 200.
void FrozenColumnsTable::setColumnWidthOf(int column, int width)
{
    if (column == fStretched)
        fLeastStretchedWidth = width;
    setColumnWidth(column, width);
    fitStretchedColumn();
}

void FrozenColumnsTable::showFrozenColumns()
{
    // Settings are copied from the main view on each call, so settings changed after construction
    // reach the overlay at the next model reset.
    fFrozen->setEditTriggers(editTriggers());
    fFrozen->setSelectionBehavior(selectionBehavior());
    fFrozen->setSelectionMode(selectionMode());
    fFrozen->setWordWrap(wordWrap());
    fFrozen->setTextElideMode(textElideMode());
    fFrozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    const int columns = model()->columnCount();
    for (int column = 0; column < columns; ++column) {
        fFrozen->setColumnHidden(column, column >= fFrozenColumns);
        if (column < fFrozenColumns)
            fFrozen->setColumnWidth(column, columnWidth(column));
    }
    placeFrozenView();
}

int FrozenColumnsTable::frozenWidth() const
{
    int width = 0;
    for (int column = 0; column < fFrozenColumns; ++column)
        width += columnWidth(column);
    return width;
}

void FrozenColumnsTable::placeFrozenView()
{
    fFrozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // The overlay starts after the vertical header and frame and is as wide as the frozen columns.
    // Its height covers the horizontal header plus the viewport, so its own header lies over the
    // main one.
    fFrozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth(),
                         viewport()->height() + horizontalHeader()->height());
}

void FrozenColumnsTable::fitStretchedColumn()
{
    // setColumnWidth below emits sectionResized, whose handler calls this again; fFitting stops
    // that recursion. A stretched index outside the model's columns, such as -1, turns fitting
    // off.
    if (fFitting || fStretched < 0 || fStretched >= model()->columnCount())
        return;
    fFitting = true;
    int others = 0;
    for (int column = 0; column < model()->columnCount(); ++column)
        if (column != fStretched && !isColumnHidden(column))
            others += columnWidth(column);
    // Example: viewport 1000, visible other columns 700 and least width 250 give the stretched
    // column 300; with others at 900 it gets 250.
    setColumnWidth(fStretched, std::max(fLeastStretchedWidth, viewport()->width() - others));
    fFitting = false;
}

void FrozenColumnsTable::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so the viewport has its new size before the column is fitted.
    QTableView::resizeEvent(event);
    fitStretchedColumn();
    placeFrozenView();
}

void FrozenColumnsTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenView();
}

QModelIndex FrozenColumnsTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // Moving left, a cell that would go under the frozen columns scrolls out from under them.
    if (cursorAction == MoveLeft && current.column() >= fFrozenColumns &&
        visualRect(current).topLeft().x() < frozenWidth()) {
        // Scrolls left by the overlap. Example: frozen width 250, cell at x 180, scroll value 400
        // gives 400 + 180 - 250 = 330.
        const int value = horizontalScrollBar()->value() + visualRect(current).topLeft().x() - frozenWidth();
        horizontalScrollBar()->setValue(value);
    }
    return current;
}

void FrozenColumnsTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // The frozen columns are always in sight: the table scrolls only for the others (and for rows).
    if (index.column() >= fFrozenColumns) {
        QTableView::scrollTo(index, hint);
    } else {
        // For a frozen column the base scroll may still move rows, but the horizontal position is
        // put back.
        const int horizontal = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(horizontal);
    }
}
