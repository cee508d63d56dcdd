#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class TImageList;

/// The warranty window "Garantiebestimmungen": the warranty terms in a read-only text box and an OK
/// button. It has no title-bar buttons, and neither Enter nor Escape in the text closes it.
class TForm4 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm4(const TImageList &icons, QWidget *parent = nullptr);

    /// The twenty lines of the warranty text, as Memo1 holds them.
    static QStringList WarrantyLines();

    QWidget *Panel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QWidget *Panel2 = nullptr;
    QPushButton *BitBtn3 = nullptr;

    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createMemo();
    void createButtons();
    void fitTextToBox();
};
