#include "app/singleinstance.h"
#include "base/allocator.h"
#include "widgets/fonts.h"
#include "widgets/headlessprompts.h"
#include "widgets/iconlist.h"
#include "widgets/prompts.h"
#include "widgets/theme.h"
#include "widgets/translations.h"
#include "windows/aboutbox.h"
#include "windows/helpwindow.h"
#include "windows/mainwindow.h"
#include "windows/updatecontactdialog.h"
#include "windows/warrantywindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    tarvello::ReturnLargeBlocksToSystem();
    QApplication app(argc, argv);
    // Fonts and Qt's German texts before the first widget: the windows lay out with the bundled faces,
    // and stock dialogs and buttons are built in German.
    tarvello::LoadBundledFonts();
    InstallQtGermanTranslations();
    ApplyAquaLightSlate(app);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    QApplication::setApplicationVersion(QStringLiteral("3.4.0"));
    // The installed desktop file's name (without ".desktop"), the component id of the metainfo: desktops
    // match the window to its entry and icon through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("test.tarvello_music.tarvello"));
    QApplication::setWindowIcon(IconList::windowIcon());

    std::unique_ptr<Prompts> prompts;
    if (qEnvironmentVariableIntValue("TARVELLO_HEADLESS_PROMPTS") == 1)
        prompts = std::make_unique<HeadlessPrompts>();
    else
        prompts = std::make_unique<DialogPrompts>();

    // One running copy per executable file name; the lock lives as long as this process.
    tarvello::InstanceLock instanceLock;
    const QString exeName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (instanceLock.acquire(tarvello::InstanceLock::defaultRuntimeDir(), exeName) ==
        tarvello::InstanceLock::Outcome::AlreadyRunning) {
        prompts->message(nullptr, QStringLiteral("Das Programm ist bereits gestartet!!"));
        return 0;
    }

    MainWindow mainWindow(*prompts);
    WarrantyWindow warrantyWindow(mainWindow.icons, &mainWindow);
    HelpWindow helpWindow(mainWindow.icons, &mainWindow);
    AboutBox aboutBox(mainWindow.icons, &mainWindow);
    UpdateContactDialog updateDialog(mainWindow.icons, *prompts, &mainWindow);
    mainWindow.setSecondaryWindows(&warrantyWindow, &helpWindow, &aboutBox, &updateDialog);
    // Closing the main window (or "Beenden") ends the program: the secondary windows are hidden then, so
    // it is the last window, and the event loop stops.
    QApplication::setQuitOnLastWindowClosed(true);
    mainWindow.show();

    // `tarvello FILE.edl` opens the file as "Öffnen EDL" does after its dialog, once the window is up.
    const QStringList args = app.arguments().mid(1);
    const auto file =
        std::find_if(args.begin(), args.end(), [](const QString &a) { return !a.startsWith(u'-'); });
    if (file != args.end()) {
        const QString path = *file;
        QTimer::singleShot(0, &mainWindow, [&mainWindow, path] { mainWindow.openEdlFile(path); });
    }
    // For checks of an installed or unpacked program: end with status 0 once the main window is on
    // screen and the file named on the command line has been opened (zero timers run in order).
    if (qEnvironmentVariableIntValue("TARVELLO_QUIT_AFTER_SHOW") == 1) {
        QTimer::singleShot(0, &mainWindow, [&mainWindow] {
            std::fprintf(stderr, "main window shown: %s, %lld music events listed\n",
                         qPrintable(mainWindow.windowTitle()),
                         static_cast<long long>(mainWindow.listing().size()));
            QCoreApplication::exit(mainWindow.isVisible() ? 0 : 1);
        });
    }
    return app.exec();
}
