#pragma once

#include <QDialog>

class Prompts;
class QTabWidget;
class TImageList;

/// The update-and-contact dialog: page 0 "Software Update", page 1 "Nachricht senden".
class TForm3 : public QDialog
{
    Q_OBJECT

public:
    TForm3(const TImageList &icons, Prompts &prompts, QWidget *parent = nullptr);

    /// Selects the page (0 update, 1 message) and shows the dialog modally.
    void ShowModalOnPage(int pageIndex);

    QTabWidget *PageControl1 = nullptr;
};
