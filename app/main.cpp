#include "app/headlessprompts.h"
#include "app/imagelist.h"
#include "app/prompts.h"
#include "app/singleinstance.h"
#include "app/theme.h"
#include "app/unit1.h"
#include "info/about.h"
#include "info/info.h"
#include "info/unit4.h"
#include "online/unit3.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAquaLightSlate(app);
    QApplication::setApplicationName(QStringLiteral("Tarvello"));
    QApplication::setApplicationVersion(QStringLiteral("3.4.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("tarvello"));
    QApplication::setWindowIcon(TImageList::windowIcon());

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

    TForm1 Form1(*prompts);
    TForm4 Form4(Form1.ImageList1, &Form1);
    TTForm2 TForm2(Form1.ImageList1, &Form1);
    TAboutBox AboutBox(Form1.ImageList1, &Form1);
    TForm3 Form3(Form1.ImageList1, *prompts, &Form1);
    Form1.setSecondaryWindows(&Form4, &TForm2, &AboutBox, &Form3);
    // Closing the main window (or "Beenden") ends the program: the secondary windows are hidden then, so
    // it is the last window, and the event loop stops.
    QApplication::setQuitOnLastWindowClosed(true);
    Form1.show();

    // `tarvello FILE.edl` opens the file as "Öffnen EDL" does after its dialog, once the window is up.
    const QStringList args = app.arguments().mid(1);
    const auto file =
        std::find_if(args.begin(), args.end(), [](const QString &a) { return !a.startsWith(u'-'); });
    if (file != args.end()) {
        const QString path = *file;
        QTimer::singleShot(0, &Form1, [&Form1, path] { Form1.OpenEdlFile(path); });
    }
    return app.exec();
}
