// Renders every window of the program to PNG files for review. Each entry of renderSteps() is one picture:
// it brings the windows into the state to show and names the widget to grab. Windows are added by adding
// entries.

#include "app/imagelist.h"
#include "app/theme.h"
#include "app/unit1.h"
#include "common/scriptedprompts.h"
#include "info/about.h"
#include "info/info.h"
#include "info/unit4.h"
#include "online/unit3.h"

#include "conversion/cuetable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeView>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

/// The program's windows as main.cpp creates them, with scripted dialogs and no browser.
struct Windows {
    ScriptedPrompts prompts;
    TForm1 Form1{prompts, [](const QUrl &) { return true; }, QLocale::system()};
    TForm4 Form4{Form1.ImageList1, &Form1};
    TTForm2 TForm2{Form1.ImageList1, &Form1};
    TAboutBox AboutBox{Form1.ImageList1, &Form1};
    TForm3 Form3{Form1.ImageList1, prompts, &Form1};

    Windows() { Form1.setSecondaryWindows(&Form4, &TForm2, &AboutBox, &Form3); }
};

struct RenderStep {
    const char *name;                        ///< file name without ".png"
    std::function<QWidget *(Windows &)> run; ///< prepares the state; returns the widget to render
};

QString examplePath()
{
    return QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl");
}

std::vector<RenderStep> renderSteps()
{
    return {
        {"mainwindow-start", [](Windows &w) { return &w.Form1; }},
        {"mainwindow-opened",
         [](Windows &w) {
             w.Form1.OpenEdlFile(examplePath());
             return &w.Form1;
         }},
        {"mainwindow-computed",
         [](Windows &w) {
             w.Form1.Button5Click();
             return &w.Form1;
         }},
        {"mainwindow-computed-with-frames",
         [](Windows &w) {
             w.Form1.CheckBox1->click();
             w.Form1.Button5Click();
             w.Form1.ListView1->setCurrentIndex(w.Form1.cueTable().index(0, 0));
             return &w.Form1;
         }},
        {"mainwindow-ticker",
         [](Windows &w) {
             // No internet: the default news text, scrolled in for 300 ticks of the clock timer.
             bool reachable = false;
             w.Form1.thrOnResult(nullptr, reachable);
             for (int tick = 0; tick < 300; ++tick)
                 w.Form1.Timer1Timer();
             return &w.Form1;
         }},
        {"mainwindow-menu",
         [](Windows &w) {
             // The drop-down menu as a window of its own.
             w.Form1.MainMenu1->popup(w.Form1.mapToGlobal(QPoint(0, 20)));
             QWidget *menu = w.Form1.MainMenu1;
             return menu;
         }},
        {"help-top",
         [](Windows &w) {
             w.TForm2.JvScrollBox1->verticalScrollBar()->setValue(0);
             w.TForm2.show();
             return &w.TForm2;
         }},
        {"help-bottom",
         [](Windows &w) {
             w.TForm2.show();
             QScrollBar *bar = w.TForm2.JvScrollBox1->verticalScrollBar();
             bar->setValue(bar->maximum());
             return &w.TForm2;
         }},
        {"warranty",
         [](Windows &w) {
             w.Form4.show();
             return &w.Form4;
         }},
        {"about",
         [](Windows &w) {
             w.AboutBox.show();
             return &w.AboutBox;
         }},
        // The update-and-contact dialog is laid out without going on screen: activating it would start
        // its connectivity probe (a closed local port here), which would bring up the offline box.
        {"update-page",
         [](Windows &w) {
             w.Form3.setAttribute(Qt::WA_DontShowOnScreen);
             w.Form3.show();
             w.Form3.PageControl1->setCurrentIndex(0);
             w.Form3.TabSheet2Show();
             w.Form3.Label1->setText(QStringLiteral("Ihre Version Tarvello  3.4.0"));
             w.Form3.Label1->adjustSize();
             w.Form3.Memo1->setPlainText(QStringLiteral("Neue Version 3.4.1 gefunden\nKlicken Sie auf Update"));
             w.Form3.Button3->hide();
             w.Form3.Button4->show();
             w.Form3.Button4->setEnabled(true);
             return &w.Form3;
         }},
        {"message-page",
         [](Windows &w) {
             w.Form3.PageControl1->setCurrentIndex(1);
             w.Form3.TabSheet1Show();
             w.Form3.Edit1->setText(QStringLiteral("musik@produktion.test"));
             w.Form3.Edit2->setText(QStringLiteral("Frage zur Cue-Liste"));
             w.Form3.Memo2->setPlainText(QStringLiteral("Hallo,\nbeim Export fehlt ein Titel.\nGr\u00FC\u00DFe"));
             return &w.Form3;
         }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAquaLightSlate(app);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvello-screenshots DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    Windows windows;
    windows.Form1.show();
    int failures = 0;
    for (const RenderStep &step : renderSteps()) {
        QWidget *widget = step.run(windows);
        QCoreApplication::processEvents();
        const QString file = dir.filePath(QString::fromLatin1(step.name) + QStringLiteral(".png"));
        if (!widget || !widget->grab().save(file)) {
            std::fprintf(stderr, "failed: %s\n", step.name);
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(file));
        if (widget != &windows.Form1 && widget->isVisible())
            widget->hide();
    }
    // A dialog or box that came up while rendering means a step did not reach the state it meant to show.
    for (const QString &box : windows.prompts.shown) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(box));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
