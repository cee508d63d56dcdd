#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

/// A modal choice of one row out of many: `text` above a search field and a list of rows in columns.
/// Typing keeps the rows in which one of the first `searchedColumns` columns holds the typed text
/// (case-insensitive). "OK" is enabled while a shown row is selected; a double click chooses a row too;
/// "Abbrechen" chooses none.
class SearchListDialog : public QDialog
{
    Q_OBJECT

public:
    SearchListDialog(const QString &title, const QString &text, const QStringList &headers,
                     const QList<QStringList> &rows, int searchedColumns, QWidget *parent = nullptr);

    /// The index in rows of the row chosen; -1 when none is selected.
    int chosenRow() const;
    /// The number of rows the search leaves shown.
    int shownRowCount() const;
    /// Shows the rows whose searched columns hold text.
    void search(const QString &text);

    QLabel *textLabel = nullptr;
    QLineEdit *searchEdit = nullptr;
    QTreeWidget *list = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

private:
    void showOkState();

    int fSearchedColumns;
};
