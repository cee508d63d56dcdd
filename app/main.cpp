#include "app/prompts.h"
#include "app/unit1.h"
#include "info/about.h"
#include "info/info.h"
#include "info/unit4.h"
#include "online/unit3.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    DialogPrompts prompts;
    TForm1 Form1(prompts);
    TForm4 Form4(Form1.ImageList1, &Form1);
    TTForm2 TForm2(Form1.ImageList1, &Form1);
    TAboutBox AboutBox(Form1.ImageList1, &Form1);
    TForm3 Form3(Form1.ImageList1, prompts, &Form1);
    Form1.setSecondaryWindows(&Form4, &TForm2, &AboutBox, &Form3);
    Form1.show();
    return app.exec();
}
