#include "app/unit1.h"

#include "app/prompts.h"

TForm1::TForm1(Prompts &prompts, QWidget *parent) : QMainWindow(parent), fPrompts(prompts)
{
    setWindowTitle(QStringLiteral("Tarvello v.3.4"));
}

void TForm1::setSecondaryWindows(TForm4 *form4, TTForm2 *form2, TAboutBox *aboutBox, TForm3 *form3)
{
    fForm4 = form4;
    fForm2 = form2;
    fAboutBox = aboutBox;
    fForm3 = form3;
}
