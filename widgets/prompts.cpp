/*
 * Implements the prompt interface with Qt's modal dialogs, each run with exec() so the call blocks
 * until answered. It also holds the shared pieces: the default chooseRow(), which flattens rows
 * into a chooseItem() list; the full-stop rule for error text; and RunCommand(), which turns any
 * exception from a command into one error box.
 */
#include "widgets/prompts.h"

#include "base/errors.h"
#include "widgets/searchlistdialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

QString DialogPrompts::openFileName(QWidget *parent, const QString &initialPath, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, QString(), initialPath, filter);
}

QString DialogPrompts::saveFileName(QWidget *parent, const QString &initialPath, const QString &filter)
{
    return QFileDialog::getSaveFileName(parent, QString(), initialPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

static void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QStringLiteral("Tarvello"), text, QMessageBox::Ok, parent);
    box.exec();
}

void DialogPrompts::message(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::NoIcon, text);
}

void DialogPrompts::error(QWidget *parent, const QString &text)
{
    showBox(parent, QMessageBox::Critical, text);
}

static int chooseInBox(QWidget *parent, const QString &text, const QStringList &buttons,
                       const QuestionWithdrawal *withdrawal)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tarvello"), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton *> added;
    // Every button gets the same role, so the answer comes from which button was clicked, not from
    // the role.
    for (const QString &caption : buttons)
        added << box.addButton(caption, QMessageBox::AcceptRole);
    if (!added.isEmpty())
        box.setDefaultButton(static_cast<QPushButton *>(added.first()));
    bool withdrawn = false;
    if (withdrawal) {
        // Checked before connecting, so a question withdrawn earlier is never shown; a withdrawal
        // during exec() goes through the lambda instead.
        if (withdrawal->isWithdrawn())
            return -1;
        QObject::connect(withdrawal, &QuestionWithdrawal::withdrawn, &box, [&box, &withdrawn] {
            withdrawn = true;
            box.reject(); // the answer is "withdrawn", whatever the box returns
        });
    }
    box.exec();
    // indexOf gives the clicked button's position, which is its caption's position in buttons, and
    // -1 when none of the added buttons was clicked.
    return withdrawn ? -1 : static_cast<int>(added.indexOf(box.clickedButton()));
}

int DialogPrompts::choose(QWidget *parent, const QString &text, const QStringList &buttons)
{
    return chooseInBox(parent, text, buttons, nullptr);
}

int DialogPrompts::chooseUnlessWithdrawn(QWidget *parent, const QString &text, const QStringList &buttons,
                                         const QuestionWithdrawal &withdrawal)
{
    return chooseInBox(parent, text, buttons, &withdrawal);
}

int DialogPrompts::chooseItem(QWidget *parent, const QString &text, const QStringList &items)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Tarvello"));
    dialog.setLabelText(text);
    dialog.setComboBoxItems(items);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The choice is found again by its text, so among duplicate items the first equal one is
    // returned; text matching no item gives -1.
    return int(items.indexOf(dialog.textValue()));
}

int Prompts::chooseRow(QWidget *parent, const QString &, const QString &text, const QStringList &,
                       const QList<QStringList> &rows, int)
{
    QStringList items;
    // Cells are joined with a spaced en dash; the title, headers and searched columns play no part
    // in this plain list.
    for (const QStringList &row : rows)
        items.append(row.join(QStringLiteral(" \u2013 ")));
    return chooseItem(parent, text, items);
}

int DialogPrompts::chooseRow(QWidget *parent, const QString &title, const QString &text,
                             const QStringList &headers, const QList<QStringList> &rows, int searchedColumns)
{
    SearchListDialog dialog(title, text, headers, rows, searchedColumns, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenRow() : -1;
}

QString WithFullStop(const QString &message)
{
    // Compares code units: digits and letters lie above '.', so "404 Not Found" gains a period,
    // while '!', ')' and a space lie below it and gain none.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void RunCommand(Prompts &prompts, QWidget *parent, const std::function<void()> &command)
{
    QString failure;
    // Handlers run from most to least specific: the program's own Error gives its message, and
    // bad_alloc gets a fixed text before the general std::exception branch can take it.
    try {
        command();
        return;
    } catch (const tarvello::Error &e) {
        failure = e.message();
    } catch (const std::bad_alloc &) {
        failure = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    prompts.error(parent, WithFullStop(failure));
}
