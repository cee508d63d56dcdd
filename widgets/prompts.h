#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

/// A question's reason that can go away while the question is up (a transfer it asks about ends): the
/// asker withdraws it, and the box closes as if closed without a choice.
class QuestionWithdrawal : public QObject
{
    Q_OBJECT

public:
    void withdraw()
    {
        if (fWithdrawn)
            return;
        fWithdrawn = true;
        emit withdrawn();
    }
    bool isWithdrawn() const { return fWithdrawn; }

signals:
    void withdrawn();

private:
    bool fWithdrawn = false;
};

/// Every file dialog and message box of the program goes through this interface, so tests answer them
/// from a script while the real program shows Qt dialogs (DialogPrompts).
class Prompts
{
public:
    virtual ~Prompts() = default;

    /// File-open dialog. `filter` is in Qt's form ("EDL (*.edl)"). Returns the chosen path, or an empty
    /// string when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &initialPath, const QString &filter) = 0;

    /// File-save dialog without overwrite question and without default suffix. Empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &initialPath, const QString &filter) = 0;

    /// Plain box: modal, caption "Tarvello", one OK button, no icon.
    virtual void message(QWidget *parent, const QString &text) = 0;

    /// Default error display: as message() but with the error icon; the text is shown as given
    /// (callers pass it through WithFullStop).
    virtual void error(QWidget *parent, const QString &text) = 0;

    /// Modal box captioned "Tarvello" with `text` and one button per caption in `buttons`, left to right,
    /// the first one the default. Returns the index of the button chosen, -1 when the box was closed
    /// without one.
    virtual int choose(QWidget *parent, const QString &text, const QStringList &buttons) = 0;

    /// As choose(), but the box closes by itself, returning -1, once `withdrawal` is withdrawn (at once
    /// when it already is).
    virtual int chooseUnlessWithdrawn(QWidget *parent, const QString &text, const QStringList &buttons,
                                      const QuestionWithdrawal &withdrawal) = 0;

    /// Modal list captioned "Tarvello" with `text` above `items`, the first one selected, and the buttons
    /// "OK" and "Abbrechen". Returns the index of the item chosen, -1 when cancelled.
    virtual int chooseItem(QWidget *parent, const QString &text, const QStringList &items) = 0;

    /// Modal choice of one of many rows, captioned `title`: `text` above a search field and the rows in
    /// columns under `headers`; the search keeps the rows in which one of the first `searchedColumns`
    /// columns holds the typed text (case-insensitive). "OK" (enabled once a row is selected; a double
    /// click chooses too) and "Abbrechen". Returns the index in `rows` of the row chosen, -1 when
    /// cancelled. By default the rows go to chooseItem, their cells joined.
    virtual int chooseRow(QWidget *parent, const QString &title, const QString &text,
                          const QStringList &headers, const QList<QStringList> &rows, int searchedColumns);
};

/// The real dialogs: QFileDialog and QMessageBox.
class DialogPrompts : public Prompts
{
public:
    QString openFileName(QWidget *parent, const QString &initialPath, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &initialPath, const QString &filter) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    int choose(QWidget *parent, const QString &text, const QStringList &buttons) override;
    int chooseUnlessWithdrawn(QWidget *parent, const QString &text, const QStringList &buttons,
                              const QuestionWithdrawal &withdrawal) override;
    int chooseItem(QWidget *parent, const QString &text, const QStringList &items) override;
    int chooseRow(QWidget *parent, const QString &title, const QString &text, const QStringList &headers,
                  const QList<QStringList> &rows, int searchedColumns) override;
};

/// The error display's full-stop rule: a period is added when the last character's code is above that
/// of the period. "HTTP/1.1 404 Not Found" gets one; "Division by zero." and "abc!" do not.
QString WithFullStop(const QString &message);

/// Runs one command handler; any exception it throws ends the command and goes to the default error
/// display, so no exception ever crosses the event loop.
void RunCommand(Prompts &prompts, QWidget *parent, const std::function<void()> &command);
