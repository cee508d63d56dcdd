// Renders every window of the program to PNG files for review. Each entry of renderSteps() is one picture:
// it brings the windows into the state to show and names the widget to grab. Windows are added by adding
// entries.

#include "common/scriptedprompts.h"
#include "cuesheet/workscatalogue.h"
#include "edl/cuetable.h"
#include "export/cuesheetexport.h"
#include "widgets/fonts.h"
#include "widgets/iconlist.h"
#include "widgets/statusbar.h"
#include "widgets/theme.h"
#include "widgets/translations.h"
#include "windows/aboutbox.h"
#include "windows/checkreportwindow.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetproduction.h"
#include "windows/cuesheettracks.h"
#include "windows/cuesheetwindow.h"
#include "windows/helpwindow.h"
#include "windows/mainwindow.h"
#include "windows/newsticker.h"
#include "windows/updatecontactdialog.h"
#include "windows/warrantywindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTreeView>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

/// The program's windows as main.cpp creates them, with scripted dialogs and no browser.
struct Windows
{
    ScriptedPrompts prompts;
    MainWindow mainWindow{prompts, [](const QUrl &) { return true; }, QLocale::system()};
    WarrantyWindow warrantyWindow{mainWindow.icons, &mainWindow};
    HelpWindow helpWindow{mainWindow.icons, &mainWindow};
    AboutBox aboutBox{mainWindow.icons, &mainWindow};
    UpdateContactDialog updateDialog{mainWindow.icons, prompts, &mainWindow};
    QString outputDir; ///< where the pictures go; steps may put a file of their own beside them

    Windows() { mainWindow.setSecondaryWindows(&warrantyWindow, &helpWindow, &aboutBox, &updateDialog); }
};

/// The status bar's clock at one fixed moment, so that two renderings can be compared pixel by pixel.
void freezeClock(Windows &w)
{
    w.mainWindow.tickTimer->stop();
    const QLocale locale = QLocale::system();
    w.mainWindow.panelBar->setPanelText(0, tarvello::ClockDateText(locale, QDate(2026, 12, 13)));
    w.mainWindow.panelBar->setPanelText(1, tarvello::ClockTimeText(locale, QTime(13, 40, 0)));
}

/// Lets the event loop run until the report or cue sheet asked for has its check, which runs on the main
/// window's worker thread.
void waitForCheck(MainWindow &window)
{
    QDeadlineTimer deadline(60000);
    while (window.waitingForCheck() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

QWidget *showHelpPage(Windows &w, int page)
{
    w.helpWindow.pages->setCurrentIndex(page);
    w.helpWindow.show();
    return &w.helpWindow;
}

struct RenderStep
{
    const char *name;                        ///< file name without ".png"
    std::function<QWidget *(Windows &)> run; ///< prepares the state; returns the widget to render
    const char *helpPicture = nullptr;       ///< also a picture of the help (resources/help), under this name
};

/// The widest picture a help page shows: its text column.
constexpr int kHelpPictureWidth = 740;

/// A picture for the help: scaled down to the page's text column and reduced to a palette of 256
/// colours, which keeps a window's picture at a few dozen kilobytes.
bool saveHelpPicture(const QImage &grabbed, const QString &file)
{
    QImage image = grabbed.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(1.0);
    if (image.width() > kHelpPictureWidth)
        image = image.scaledToWidth(kHelpPictureWidth, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QImageWriter writer(file, "png");
    writer.setQuality(0); // the strongest compression
    return writer.write(image);
}

/// Lets the event loop run until the timeline being read is shown.
void waitForTimeline(MainWindow &window)
{
    QDeadlineTimer deadline(60000);
    while (window.readingTimeline() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
}

QString examplePath()
{
    return QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl");
}

/// The folder the pictures' EDLs are copied to: the cue sheet writes its production document beside
/// its EDL, and the pictures show that path, so neither the source tree nor its location appear.
QString gWorkFolder;

QString testData(const char *name)
{
    const QString source = QStringLiteral(TARVELLO_SOURCE_DIR "/tests/data/") + QLatin1String(name);
    const QString copy = QDir(gWorkFolder).filePath(QFileInfo(source).fileName());
    if (!QFileInfo::exists(copy) && !QFile::copy(source, copy))
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return copy;
}

/// Works data for the cue sheet's pictures, typed into the catalogue the windows use.
void fillCatalogue(const QString &path)
{
    tarvello::WorksCatalogue catalogue(path);
    using tarvello::WorkField;
    const struct
    {
        const char *title;
        WorkField field;
        const char *value;
    } values[] = {
        {"SUNRISE THEME.MP3", WorkField::Composer, "Lena Hartmann"},
        {"SUNRISE THEME.MP3", WorkField::Publisher, "Nordklang Musikverlag"},
        {"SUNRISE THEME.MP3", WorkField::Label, "Nordklang Library"},
        {"SUNRISE THEME.MP3", WorkField::CatalogueNo, "NKL 0417"},
        {"SUNRISE THEME.MP3", WorkField::Isrc, "DEX641700012"},
        {"SUNRISE THEME.MP3", WorkField::DefaultUsage, "titles"},
        {"CLAUDIA.WAV", WorkField::Composer, "J\u00F6rg M\u00FCller"},
        {"CLAUDIA.WAV", WorkField::Lyricist, "Anna Sch\u00E4fer"},
        {"CLAUDIA.WAV", WorkField::Publisher, "Edition S\u00FCdwind"},
        {"CLAUDIA.WAV", WorkField::DefaultUsage, "VI"},
    };
    for (const auto &v : values)
        catalogue.setTypedValue(QLatin1String(v.title), v.field, QString::fromUtf8(v.value));
    // Rights holders with society, IPI and shares, as the editor beside the cue table shows them.
    catalogue.setParties(QStringLiteral("SUNRISE THEME.MP3"),
                         {{tarvello::PartyRole::Composer, QStringLiteral("Lena Hartmann"),
                           QStringLiteral("GEMA"), QStringLiteral("00123456789"), 50.0},
                          {tarvello::PartyRole::Publisher, QStringLiteral("Nordklang Musikverlag"),
                           QStringLiteral("GEMA"), QStringLiteral("00234567891"), 50.0}});
    catalogue.setTypedValue(QStringLiteral("SUNRISE THEME.MP3"), WorkField::Iswc,
                            QStringLiteral("T-034.524.680-1"));
}

std::vector<RenderStep> renderSteps()
{
    return {
        {"mainwindow-start", [](Windows &w) { return &w.mainWindow; }},
        {"mainwindow-opened",
         [](Windows &w) {
             w.mainWindow.openEdlFile(examplePath());
             return &w.mainWindow;
         }},
        {"mainwindow-computed",
         [](Windows &w) {
             w.mainWindow.computeCueTable();
             return &w.mainWindow;
         }},
        {"mainwindow-computed-with-frames",
         [](Windows &w) {
             w.mainWindow.frameModeCheck->click();
             w.mainWindow.computeCueTable();
             w.mainWindow.cueView->setCurrentIndex(w.mainWindow.cueTable().index(0, 0));
             return &w.mainWindow;
         }},
        {"mainwindow-underscores",
         [](Windows &w) {
             // Underscores, commas and the grid line under each row must all be visible.
             w.mainWindow.openEdlFile(testData("underscore-titles.edl"));
             w.mainWindow.computeCueTable();
             return &w.mainWindow;
         }},
        {"mainwindow-ticker",
         [](Windows &w) {
             // No internet: the default news text, scrolled in for 300 ticks of the clock timer.
             bool reachable = false;
             w.mainWindow.probeFinished(nullptr, reachable);
             for (int tick = 0; tick < 300; ++tick)
                 w.mainWindow.tick();
             return &w.mainWindow;
         }},
        {"mainwindow-menu",
         [](Windows &w) {
             // The drop-down menu as a window of its own.
             w.mainWindow.mainMenu->popup(w.mainWindow.mapToGlobal(QPoint(0, 20)));
             QWidget *menu = w.mainWindow.mainMenu;
             return menu;
         }},
        {"help-top",
         [](Windows &w) {
             w.helpWindow.scrollBox->verticalScrollBar()->setValue(0);
             w.helpWindow.show();
             return &w.helpWindow;
         }},
        {"help-bottom",
         [](Windows &w) {
             w.helpWindow.show();
             QScrollBar *bar = w.helpWindow.scrollBox->verticalScrollBar();
             bar->setValue(bar->maximum());
             return &w.helpWindow;
         }},
        {"warranty",
         [](Windows &w) {
             w.warrantyWindow.show();
             return &w.warrantyWindow;
         }},
        {"about",
         [](Windows &w) {
             w.aboutBox.show();
             return &w.aboutBox;
         }},
        // The update-and-contact dialog is laid out without going on screen: activating it would start
        // its connectivity probe (a closed local port here), which would bring up the offline box.
        {"update-page",
         [](Windows &w) {
             w.updateDialog.setAttribute(Qt::WA_DontShowOnScreen);
             w.updateDialog.show();
             w.updateDialog.pages->setCurrentIndex(0);
             w.updateDialog.updatePageShown();
             w.updateDialog.versionLabel->setText(QStringLiteral("Ihre Version Tarvello  3.4.0"));
             w.updateDialog.versionLabel->adjustSize();
             w.updateDialog.versionBox->setPlainText(
                 QStringLiteral("Neue Version 3.4.1 gefunden\nKlicken Sie auf Update"));
             w.updateDialog.checkButton->hide();
             w.updateDialog.updateButton->show();
             w.updateDialog.updateButton->setEnabled(true);
             return &w.updateDialog;
         }},
        {"message-page",
         [](Windows &w) {
             w.updateDialog.pages->setCurrentIndex(1);
             w.updateDialog.messagePageShown();
             w.updateDialog.addressEdit->setText(QStringLiteral("musik@produktion.test"));
             w.updateDialog.subjectEdit->setText(QStringLiteral("Frage zur Cue-Liste"));
             w.updateDialog.messageEdit->setPlainText(
                 QStringLiteral("Hallo,\nbeim Export fehlt ein Titel.\nGr\u00FC\u00DFe"));
             return &w.updateDialog;
         }},
        {"checkreport-eleven-line",
         [](Windows &w) {
             w.mainWindow.openEdlFile(testData("eleven-line-example.edl"));
             w.mainWindow.showCheckReport(); // waits for the background check
             waitForCheck(w.mainWindow);
             return static_cast<QWidget *>(w.mainWindow.checkReportWindow());
         }},
        {"mainwindow-check-indicator",
         [](Windows &w) {
             w.mainWindow.computeCueTable();
             w.mainWindow.showCheckReport();
             waitForCheck(w.mainWindow);
             w.mainWindow.checkReportWindow()->hide();
             return &w.mainWindow;
         }},
        {"checkreport-eleven-line-corrected",
         [](Windows &w) {
             w.mainWindow.showCheckReport();
             waitForCheck(w.mainWindow);
             w.mainWindow.checkReportWindow()->tabs->setCurrentIndex(1);
             return static_cast<QWidget *>(w.mainWindow.checkReportWindow());
         }},
        {"cuesheet-eleven-line",
         [](Windows &w) {
             w.mainWindow.showCueSheet();
             waitForCheck(w.mainWindow);
             // The same sheet as PDF, for a look at its pages (pdftoppm renders them).
             QString reason;
             if (!tarvello::SaveCueSheetAsPdf(
                     w.mainWindow.cueSheetWindow()->sheet(),
                     QDir(w.outputDir).filePath(QStringLiteral("cuesheet-eleven-line.pdf")), &reason))
                 std::fprintf(stderr, "PDF not saved: %s\n", qPrintable(reason));
             // At the size of a small laptop screen, the first cue selected: its rights holders and
             // Hinweise beside the table.
             CueSheetWindow *sheet = w.mainWindow.cueSheetWindow();
             sheet->resize(1280, 800);
             sheet->cueView->setCurrentIndex(sheet->cueModel->index(0, CueSheetModel::Title));
             return static_cast<QWidget *>(sheet);
         }},
        {"checkreport-corpus-dialogue-reel",
         [](Windows &w) {
             w.mainWindow.openEdlFile(testData("corpus/dialogue-reel-aif-mp3.edl"));
             w.mainWindow.showCheckReport();
             waitForCheck(w.mainWindow);
             w.mainWindow.checkReportWindow()->tabs->setCurrentIndex(0);
             return static_cast<QWidget *>(w.mainWindow.checkReportWindow());
         }},
        {"checkreport-corpus-tv-music-totals",
         [](Windows &w) {
             w.mainWindow.openEdlFile(testData("corpus/tv-music-list-lf.edl"));
             w.mainWindow.showCheckReport();
             waitForCheck(w.mainWindow);
             w.mainWindow.checkReportWindow()->tabs->setCurrentIndex(2);
             return static_cast<QWidget *>(w.mainWindow.checkReportWindow());
         }},
        {"cuesheet-corpus-tv-music",
         [](Windows &w) {
             w.mainWindow.showCueSheet();
             waitForCheck(w.mainWindow);
             return static_cast<QWidget *>(w.mainWindow.cueSheetWindow());
         }},
        // The pictures of the help's pages, at sizes whose text stays readable once scaled to the page.
        {"help-checkreport-findings",
         [](Windows &w) {
             w.mainWindow.openEdlFile(testData("eleven-line-example.edl"));
             w.mainWindow.computeCueTable();
             w.mainWindow.showCheckReport();
             waitForCheck(w.mainWindow);
             QWidget *report = w.mainWindow.checkReportWindow();
             report->resize(760, 330);
             w.mainWindow.checkReportWindow()->tabs->setCurrentIndex(0);
             return report;
         },
         "checkreport-findings"},
        {"help-checkreport-corrected",
         [](Windows &w) {
             w.mainWindow.showCheckReport();
             waitForCheck(w.mainWindow);
             QWidget *report = w.mainWindow.checkReportWindow();
             report->resize(760, 330);
             w.mainWindow.checkReportWindow()->tabs->setCurrentIndex(1);
             return report;
         },
         "checkreport-corrected"},
        {"help-cuesheet",
         [](Windows &w) {
             w.mainWindow.showCueSheet();
             waitForCheck(w.mainWindow);
             CueSheetWindow *sheet = w.mainWindow.cueSheetWindow();
             sheet->resize(1120, 700);
             sheet->cueView->setCurrentIndex(sheet->cueModel->index(0, CueSheetModel::Title));
             return static_cast<QWidget *>(sheet);
         },
         "cuesheet"},
        {"help-timeline-menu",
         [](Windows &w) {
             w.mainWindow.mainMenu->popup(w.mainWindow.mapToGlobal(QPoint(0, 20)));
             w.mainWindow.mainMenu->setActiveAction(w.mainWindow.openTimelineAction);
             QWidget *menu = w.mainWindow.mainMenu;
             return menu;
         },
         "timeline-menu"},
        {"help-timeline-sheet",
         [](Windows &w) {
             w.mainWindow.mainMenu->hide();
             w.mainWindow.openTimelineFile(testData("timelines/premiere_example.xml"));
             waitForTimeline(w.mainWindow);
             CueSheetWindow *sheet = w.mainWindow.cueSheetWindow();
             sheet->resize(1120, 700);
             sheet->cueView->setCurrentIndex(sheet->cueModel->index(0, CueSheetModel::Title));
             return static_cast<QWidget *>(sheet);
         },
         "timeline-sheet"},
        // A session text's cue sheet with the chooser of its music tracks open.
        {"cuesheet-session-music-tracks",
         [](Windows &w) {
             w.mainWindow.openTimelineFile(
                 testData("timelines/SessionText_FPPFinal_23-976fps_DefaultExportOptions_PT2020.3.txt"));
             waitForTimeline(w.mainWindow);
             CueSheetWindow *sheet = w.mainWindow.cueSheetWindow();
             sheet->musicTracksButton->click();
             return static_cast<QWidget *>(sheet->productionPart->musicTrackDialog);
         }},
        // A typed rate of five characters shows whole in the frame-rate box.
        {"mainwindow-rate-typed",
         [](Windows &w) {
             w.mainWindow.frameRateBox->setEditText(QStringLiteral("29,97"));
             return &w.mainWindow;
         }},
        // The help's pages as the user sees them.
        {"help-page-checkreport", [](Windows &w) { return showHelpPage(w, 1); }},
        {"help-page-cuesheet", [](Windows &w) { return showHelpPage(w, 2); }},
        {"help-page-timeline", [](Windows &w) { return showHelpPage(w, 3); }},
    };
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // As main.cpp starts the program: bundled fonts, Qt's German texts, the theme.
    tarvello::LoadBundledFonts();
    InstallQtGermanTranslations();
    ApplyAquaLightSlate(app);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    // With --help-pictures HELPDIR the pictures of the help's pages are also written there.
    if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--help-pictures") == 0)) {
        std::fprintf(stderr, "usage: tarvello-screenshots DIR [--help-pictures HELPDIR]\n");
        return 2;
    }
    const QString helpDir = argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }

    // The cue sheet's works catalogue is a temporary one: rendering never touches the user's data.
    QTemporaryDir dataDir;
    const QString catalogue = dataDir.filePath(QStringLiteral("works.sqlite"));
    gWorkFolder = dataDir.path();
    qputenv("TARVELLO_CATALOGUE", catalogue.toLocal8Bit());
    try {
        fillCatalogue(catalogue);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "cannot fill the catalogue: %s\n", e.what());
        return 1;
    }

    Windows windows;
    windows.outputDir = dir.path();
    windows.mainWindow.show();
    int failures = 0;
    for (const RenderStep &step : renderSteps()) {
        QWidget *widget = step.run(windows);
        freezeClock(windows);
        // The findings check runs in the background after each open and compute: the picture shows its
        // outcome, not "Prüfe …".
        QThreadPool::globalInstance()->waitForDone(60000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString file = dir.filePath(QString::fromLatin1(step.name) + QStringLiteral(".png"));
        if (!widget || !widget->grab().save(file)) {
            std::fprintf(stderr, "failed: %s\n", step.name);
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(file));
        if (step.helpPicture && !helpDir.isEmpty()) {
            const QString help =
                QDir(helpDir).filePath(QString::fromLatin1(step.helpPicture) + QStringLiteral(".png"));
            if (!saveHelpPicture(widget->grab().toImage(), help)) {
                std::fprintf(stderr, "failed: %s\n", qPrintable(help));
                ++failures;
            }
        }
        if (widget != &windows.mainWindow && widget->isVisible())
            widget->hide();
    }
    // A dialog or box that came up while rendering means a step did not reach the state it meant to show.
    for (const QString &box : windows.prompts.shown) {
        std::fprintf(stderr, "unexpected box: %s\n", qPrintable(box));
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}
