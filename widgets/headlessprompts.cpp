/*
 * Answers every prompt without showing a window. File dialogs return an empty path, as if
 * cancelled. Messages, errors and questions are each written as one line to standard error, and
 * questions take their first choice.
 */
#include "widgets/headlessprompts.h"

#include <cstdio>

static void writeLine(const char *kind, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", kind, text.toUtf8().constData());
    std::fflush(stderr);
}

QString HeadlessPrompts::openFileName(QWidget *, const QString &, const QString &)
{
    return {};
}

QString HeadlessPrompts::saveFileName(QWidget *, const QString &, const QString &)
{
    return {};
}

void HeadlessPrompts::message(QWidget *, const QString &text)
{
    writeLine("message", text);
}

void HeadlessPrompts::error(QWidget *, const QString &text)
{
    writeLine("error", text);
}

int HeadlessPrompts::choose(QWidget *, const QString &text, const QStringList &buttons)
{
    writeLine("question", text + QStringLiteral(" [") + buttons.join(QStringLiteral(" | ")) + u']');
    // With no buttons there is no first one, so -1 reports the box as closed without a choice.
    return buttons.isEmpty() ? -1 : 0;
}

int HeadlessPrompts::chooseUnlessWithdrawn(QWidget *parent, const QString &text, const QStringList &buttons,
                                           const QuestionWithdrawal &withdrawal)
{
    // A question withdrawn before the call returns -1 and writes nothing. Since choose() answers
    // at once, a later withdrawal has nothing left to close.
    return withdrawal.isWithdrawn() ? -1 : choose(parent, text, buttons);
}

int HeadlessPrompts::chooseItem(QWidget *, const QString &text, const QStringList &items)
{
    writeLine("question", text + QStringLiteral(" [") + items.join(QStringLiteral(" | ")) + u']');
    return items.isEmpty() ? -1 : 0;
}
