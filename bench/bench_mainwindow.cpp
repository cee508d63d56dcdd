// Times the main window's two commands on a large EDL: "Öffnen EDL" (read, clean-up, listing into the
// listing box) and "Rechnen TC" (cue table into the list view), offscreen. Budget: both together within 2 s
// for 100,000 events.
//
//   bench_mainwindow [EVENTS [EDL]]   without EDL, an EDL of EVENTS events (default 100000) is generated

#include "bench/edlgen.h"
#include "bench/localendpoints.h"
#include "common/scriptedprompts.h"
#include "edl/cuetable.h"
#include "windows/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tarvello::bench::UseLocalEndpoints();
    QApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.edl"));
    if (argc <= 2) {
        QFile file(path);
        const QByteArray edl = tarvello::bench::GenerateEdl(events, tarvello::bench::EdlShape::Normal);
        if (!file.open(QIODevice::WriteOnly) || file.write(edl) != edl.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    ScriptedPrompts prompts;
    MainWindow form(
        prompts, [](const QUrl &) { return true; }, QLocale::c());
    form.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    form.openEdlFile(path);
    while (form.backgroundJobRunning()) // large EDLs open on the worker's thread
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // lay out and paint the listing once
    const qint64 openMs = clock.restart();
    form.computeCueTable();
    while (form.backgroundJobRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // lay out and paint the cue table once
    const qint64 computeMs = clock.elapsed();

    std::printf("events in EDL:     %d\n", events);
    std::printf("listed events:     %lld\n", qint64(form.listing().size()));
    std::printf("cue rows:          %d\n", form.cueTable().rowCount());
    std::printf("open (Oeffnen EDL): %lld ms\n", openMs);
    std::printf("compute (Rechnen TC): %lld ms\n", computeMs);
    std::printf("total:             %lld ms (budget 2000 ms)\n", openMs + computeMs);
    for (const QString &box : prompts.messages + prompts.errors)
        std::printf("box: %s\n", qPrintable(box));
    return openMs + computeMs <= 2000 && prompts.messages.isEmpty() && prompts.errors.isEmpty() ? 0 : 1;
}
