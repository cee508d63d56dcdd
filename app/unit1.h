#pragma once

#include "app/imagelist.h"

#include <QMainWindow>

class Prompts;
class TForm4;
class TTForm2;
class TAboutBox;
class TForm3;

/// The main window "Tarvello v.3.4".
class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    explicit TForm1(Prompts &prompts, QWidget *parent = nullptr);

    /// The secondary windows that the menu shows; created after this window, in start-up order.
    void setSecondaryWindows(TForm4 *form4, TTForm2 *form2, TAboutBox *aboutBox, TForm3 *form3);

    TImageList ImageList1;

private:
    Prompts &fPrompts;
    TForm4 *fForm4 = nullptr;
    TTForm2 *fForm2 = nullptr;
    TAboutBox *fAboutBox = nullptr;
    TForm3 *fForm3 = nullptr;
};
