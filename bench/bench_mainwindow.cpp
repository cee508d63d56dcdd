// Times the main window's two commands on a large EDL: "Öffnen EDL" (read, clean-up, listing into the
// listing box) and "Rechnen TC" (cue table into the list view), offscreen. Budget: both together within 2 s
// for 100,000 events.
//
//   bench_mainwindow [EVENTS [EDL]]   without EDL, an EDL of EVENTS events (default 100000) is generated

#include "app/prompts.h"
#include "app/unit1.h"
#include "conversion/cuetable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>

namespace {

class SilentPrompts : public Prompts
{
public:
    QString openFileName(QWidget *, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &) override { return {}; }
    void message(QWidget *, const QString &text) override { shown << text; }
    void error(QWidget *, const QString &text) override { shown << text; }
    QStringList shown;
};

QString timecode(qint64 frames)
{
    const qint64 f = frames % 25, s = frames / 25;
    return QString::asprintf("%02lld:%02lld:%02lld:%02lld", (s / 3600) % 100, (s / 60) % 60, s % 60, f);
}

/// An EDL in the editing system's layout: every fourth event a video clip, the others music clips with the
/// listed extensions, each event line followed by its clip-name comment.
QByteArray generateEdl(int events)
{
    static const char *const kExtensions[] = {"MP3", "WAV", "M4A", "AIFF", "NEW"};
    QByteArray edl = "TITLE: BENCH\r\nFCM: NON-DROP FRAME\r\n\r\n";
    edl.reserve(qsizetype(events) * 130);
    qint64 record = 90000;
    for (int i = 0; i < events; ++i) {
        const qint64 length = 50 + (i * 37) % 900;
        const bool video = i % 4 == 3;
        edl += QString::asprintf("%03d  CLIP%04d %s    C        ", (i + 1) % 1000, i % 10000, video ? "V " : "A3")
                   .toLatin1();
        edl += (timecode(1000 + i) + u' ' + timecode(1000 + i + length) + u' ' + timecode(record) + u' '
                + timecode(record + length) + QStringLiteral("\r\n"))
                   .toLatin1();
        edl += video ? QString::asprintf("* FROM CLIP NAME:  INTERVIEW %d.MOV\r\n", i).toLatin1()
                     : QString::asprintf("* FROM CLIP NAME:  SONG %d TAKE %d.%s\r\n", i, i % 7, kExtensions[i % 5])
                           .toLatin1();
        record += length;
    }
    return edl;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;

    QTemporaryDir dir;
    QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.edl"));
    if (argc <= 2) {
        QFile file(path);
        const QByteArray edl = generateEdl(events);
        if (!file.open(QIODevice::WriteOnly) || file.write(edl) != edl.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }

    SilentPrompts prompts;
    TForm1 form(prompts, [](const QUrl &) { return true; }, QLocale::c());
    form.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    form.OpenEdlFile(path);
    QCoreApplication::processEvents(); // lay out and paint the listing once
    const qint64 openMs = clock.restart();
    form.Button5Click();
    QCoreApplication::processEvents(); // lay out and paint the cue table once
    const qint64 computeMs = clock.elapsed();

    std::printf("events in EDL:     %d\n", events);
    std::printf("listed events:     %lld\n", qint64(form.eventListing().size()));
    std::printf("cue rows:          %d\n", form.cueTable().rowCount());
    std::printf("open (Oeffnen EDL): %lld ms\n", openMs);
    std::printf("compute (Rechnen TC): %lld ms\n", computeMs);
    std::printf("total:             %lld ms (budget 2000 ms)\n", openMs + computeMs);
    for (const QString &box : prompts.shown)
        std::printf("box: %s\n", qPrintable(box));
    return openMs + computeMs <= 2000 && prompts.shown.isEmpty() ? 0 : 1;
}
