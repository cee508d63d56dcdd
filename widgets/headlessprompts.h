#pragma once

#include "widgets/prompts.h"

/// Prompts for unattended runs (TARVELLO_HEADLESS_PROMPTS=1): every box is written to standard error as
/// "message: text" or "error: text" and answered at once; file dialogs are cancelled.
class HeadlessPrompts : public Prompts
{
public:
    QString openFileName(QWidget *parent, const QString &initialPath, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &initialPath, const QString &filter) override;
    void message(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    /// Writes the question with its buttons and takes the first button.
    int choose(QWidget *parent, const QString &text, const QStringList &buttons) override;
    /// As choose(); a question already withdrawn is not asked.
    int chooseUnlessWithdrawn(QWidget *parent, const QString &text, const QStringList &buttons,
                              const QuestionWithdrawal &withdrawal) override;
    /// Writes the question with its items and takes the first item.
    int chooseItem(QWidget *parent, const QString &text, const QStringList &items) override;
};
