// The choice of one row out of many, narrowed by a search field.

#include "widgets/searchlistdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds the label, the search field, the list and the buttons, and fills the list with one item
// per entry of rows, in order. It then connects typing, selection changes and double clicks so
// that OK's enabled state always follows the current choice.
SearchListDialog::SearchListDialog(const QString &title, const QString &text, const QStringList &headers,
                                   const QList<QStringList> &rows, int searchedColumns, QWidget *parent)
    : QDialog(parent), fSearchedColumns(searchedColumns)
{
    setWindowTitle(title);
    textLabel = new QLabel(text, this);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    searchEdit = new QLineEdit(this);
    searchEdit->setPlaceholderText(QStringLiteral("Suchen \u2026"));
    searchEdit->setClearButtonEnabled(true);
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels(headers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setTextElideMode(Qt::ElideRight);
    QList<QTreeWidgetItem *> items;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        auto *item = new QTreeWidgetItem(rows[row]);
        // Each item keeps its index in rows under Qt::UserRole in column 0, so chosenRow() reads
        // that index from the item itself and not from the item's place in the list.
        item->setData(0, Qt::UserRole, int(row));
        // Tooltips give each cell in full wherever its column elides the text on the right.
        for (int column = 0; column < rows[row].size(); ++column)
            item->setToolTip(column, rows[row][column]);
        items.append(item);
    }
    list->addTopLevelItems(items);
    list->header()->setStretchLastSection(false);
    // Column 0 takes all the spare width and every later column fits its contents, so a long first
    // column is elided and the short columns stay readable.
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < headers.size(); ++column)
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    okButton->setText(QStringLiteral("OK"));
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    cancelButton->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(searchEdit, &QLineEdit::textChanged, this, &SearchListDialog::search);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &SearchListDialog::showOkState);
    // In single selection, setting the current item also selects it, so accept() closes the dialog
    // with the double-clicked row as chosenRow().
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        list->setCurrentItem(item);
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textLabel);
    layout->addWidget(searchEdit);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    resize(640, 480);
    searchEdit->setFocus();
    // No row is selected yet, so OK starts out disabled.
    showOkState();
}

void SearchListDialog::search(const QString &text)
{
    const QString wanted = text.trimmed();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = list->topLevelItem(row);
        // Text that is empty or only spaces shows every row. Otherwise a row stays only if one of
        // its first fSearchedColumns columns contains the text; with fSearchedColumns 0 such text
        // hides every row.
        bool found = wanted.isEmpty();
        for (int column = 0; column < fSearchedColumns && !found; ++column)
            found = item->text(column).contains(wanted, Qt::CaseInsensitive);
        item->setHidden(!found);
        // A row that is hidden loses its selection, so OK cannot accept a row the user no longer
        // sees.
        if (!found && item->isSelected())
            item->setSelected(false);
    }
    showOkState();
}

int SearchListDialog::shownRowCount() const
{
    int shown = 0;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        shown += list->topLevelItem(row)->isHidden() ? 0 : 1;
    return shown;
}

int SearchListDialog::chosenRow() const
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // A selected row hidden by the search counts as no choice.
    if (selected.isEmpty() || selected.first()->isHidden())
        return -1;
    return selected.first()->data(0, Qt::UserRole).toInt();
}

void SearchListDialog::showOkState()
{
    okButton->setEnabled(chosenRow() >= 0);
}
