#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class IconList;

/// The warranty window "Garantiebestimmungen": the warranty terms in a read-only text box and an OK
/// button. It has no title-bar buttons, and neither Enter nor Escape in the text closes it.
class WarrantyWindow : public QDialog
{
    Q_OBJECT

public:
    explicit WarrantyWindow(const IconList &icons, QWidget *parent = nullptr);

    /// The twenty lines of the warranty text, as textBox holds them.
    static QStringList warrantyLines();

    QWidget *textPanel = nullptr;
    QPlainTextEdit *textBox = nullptr;
    QWidget *buttonPanel = nullptr;
    QPushButton *okButton = nullptr;

    void okClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createTextBox();
    void createButtons();
    void fitTextToBox();
};
