#pragma once

#include "widgets/prompts.h"

#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

/// Prompts for tests: file dialogs answer from queues (an empty answer is a cancel; an exhausted queue
/// cancels too), and every dialog or box shown is recorded in `shown` as "kind: text", in order.
class ScriptedPrompts : public Prompts
{
public:
    QQueue<QString> openAnswers;
    QQueue<QString> saveAnswers;
    QStringList shown;         ///< "open: <initial>|<filter>", "save: ...", "message: ...", "error: ..."
    QStringList messages;      ///< texts of plain boxes
    QStringList errors;        ///< texts of error boxes
    QQueue<int> chooseAnswers; ///< button indexes for choose(); -1 (box closed) when empty
    QQueue<int> itemAnswers;   ///< item indexes for chooseItem(); -1 (cancelled) when empty
    /// Runs while a withdrawable question is up, before its answer is taken: what happens meanwhile.
    std::function<void()> whileAsked;
    QQueue<QString> rowAnswers; ///< for chooseRow(): the first cell of the row to choose; none there cancels
    QList<QList<QStringList>> rowLists; ///< the rows each chooseRow() offered

    QString openFileName(QWidget *, const QString &initialPath, const QString &filter) override
    {
        shown << QStringLiteral("open: %1|%2").arg(initialPath, filter);
        return openAnswers.isEmpty() ? QString() : openAnswers.dequeue();
    }
    QString saveFileName(QWidget *, const QString &initialPath, const QString &filter) override
    {
        shown << QStringLiteral("save: %1|%2").arg(initialPath, filter);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.dequeue();
    }
    void message(QWidget *, const QString &text) override
    {
        shown << QStringLiteral("message: ") + text;
        messages << text;
    }
    void error(QWidget *, const QString &text) override
    {
        shown << QStringLiteral("error: ") + text;
        errors << text;
    }
    int choose(QWidget *, const QString &text, const QStringList &buttons) override
    {
        shown << QStringLiteral("choose: ") + text + u'|' + buttons.join(u'|');
        return chooseAnswers.isEmpty() ? -1 : chooseAnswers.dequeue();
    }
    /// Recorded as choose() is; a question already withdrawn is not asked, one withdrawn while it is up
    /// (by whileAsked) is recorded as "withdrawn: <text>" at that moment and answers -1, leaving the
    /// scripted answer.
    int chooseUnlessWithdrawn(QWidget *, const QString &text, const QStringList &buttons,
                              const QuestionWithdrawal &withdrawal) override
    {
        if (withdrawal.isWithdrawn())
            return -1;
        shown << QStringLiteral("choose: ") + text + u'|' + buttons.join(u'|');
        QObject whileUp;
        QObject::connect(&withdrawal, &QuestionWithdrawal::withdrawn, &whileUp,
                         [this, text] { shown << QStringLiteral("withdrawn: ") + text; });
        if (whileAsked)
            whileAsked();
        if (withdrawal.isWithdrawn())
            return -1;
        return chooseAnswers.isEmpty() ? -1 : chooseAnswers.dequeue();
    }
    int chooseItem(QWidget *, const QString &text, const QStringList &items) override
    {
        shown << QStringLiteral("list: ") + text + u'|' + items.join(u'|');
        return itemAnswers.isEmpty() ? -1 : itemAnswers.dequeue();
    }
    int chooseRow(QWidget *, const QString &, const QString &text, const QStringList &,
                  const QList<QStringList> &rows, int) override
    {
        shown << QStringLiteral("rows: ") + text;
        rowLists << rows;
        const QString answer = rowAnswers.isEmpty() ? QString() : rowAnswers.dequeue();
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (!answer.isEmpty() && rows[i].value(0) == answer)
                return int(i);
        return -1;
    }
};
