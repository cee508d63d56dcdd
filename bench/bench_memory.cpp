// Peak memory and time of a very large EDL (default 200 MB): "tarvello-cli cues" and the main window's
// open, compute and the second clean-up of a cancelled open dialog, each in a child process whose peak
// resident set size comes from wait4(). Budget: from 64 MB on, the window's peak stays under three times
// the file's size.
//
//   bench_memory [MEGABYTES]       generates the EDL (half music events) in a temporary folder
//   bench_memory --window EDL      (child) opens and computes EDL in the main window, offscreen

#include "bench/edlgen.h"
#include "bench/localendpoints.h"
#include "common/scriptedprompts.h"
#include "edl/cuetable.h"
#include "windows/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

QElapsedTimer stageClock;

void printMemory(const char *stage)
{
    const qint64 ms = stageClock.restart();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return;
    QByteArray rss, hwm;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            rss = line.mid(6).trimmed();
        else if (line.startsWith("VmHWM:"))
            hwm = line.mid(6).trimmed();
    }
    std::printf("  window %s: %lld ms, resident %s, peak so far %s\n", stage, ms, rss.constData(),
                hwm.constData());
}

int windowChild(int argc, char **argv, const QString &path)
{
    QApplication app(argc, argv);
    ScriptedPrompts prompts;
    MainWindow form(
        prompts, [](const QUrl &) { return true; }, QLocale::c());
    form.show();
    QCoreApplication::processEvents();
    // The longest time the event loop did not come round: how long the window was frozen at most.
    QElapsedTimer sinceBeat;
    qint64 longestGap = 0;
    QTimer heartbeat;
    heartbeat.setInterval(20);
    QObject::connect(&heartbeat, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceBeat.restart()); });
    sinceBeat.start();
    heartbeat.start();
    stageClock.start();
    form.openEdlFile(path);
    while (form.backgroundJobRunning()) // large EDLs open on the worker's thread
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    printMemory("after open");
    form.computeCueTable();
    while (form.backgroundJobRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    printMemory("after compute");
    form.openEdl(); // no answer queued: the dialog is cancelled and the held text cleaned once more
    while (form.backgroundJobRunning())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    printMemory("after a cancelled open dialog");
    longestGap = std::max(longestGap, sinceBeat.elapsed());
    std::printf("  window: longest time without an event-loop turn %lld ms\n", longestGap);
    std::printf("  window: %lld listed, %d cue rows, %lld error boxes%s%s\n", qint64(form.listing().size()),
                form.cueTable().rowCount(), qint64(prompts.errors.size()),
                prompts.errors.isEmpty() ? "" : ": ", qPrintable(prompts.errors.join(u" | ")));
    return 0;
}

struct ChildResult
{
    int status = -1;
    long maxRssKb = 0;
    qint64 ms = 0;
};

ChildResult runChild(const QList<QByteArray> &args, const char *stdoutPath)
{
    std::vector<char *> argv;
    for (const QByteArray &a : args)
        argv.push_back(const_cast<char *>(a.constData()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath)
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ChildResult result;
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror("posix_spawn");
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    rusage usage{};
    int status = 0;
    wait4(pid, &status, 0, &usage);
    result.ms = clock.elapsed();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.maxRssKb = usage.ru_maxrss;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tarvello::bench::UseLocalEndpoints();
    if (argc == 3 && QByteArray(argv[1]) == "--window")
        return windowChild(argc, argv, QString::fromLocal8Bit(argv[2]));

    const int megabytes = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.edl"));
    {
        const qint64 perEvent =
            tarvello::bench::GenerateEdl(1000, tarvello::bench::EdlShape::Normal).size() / 1000;
        const QByteArray edl = tarvello::bench::GenerateEdl(int(qint64(megabytes) * 1024 * 1024 / perEvent),
                                                            tarvello::bench::EdlShape::Normal);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(edl) != edl.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double fileMb = double(QFileInfo(path).size()) / (1024 * 1024);
    std::printf("EDL: %.1f MB\n", fileMb);

    const QByteArray edl = QFile::encodeName(path);
    const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("out.txt")));
    bool ok = true;
    const struct
    {
        const char *name;
        QList<QByteArray> args;
    } runs[] = {
        {"tarvello-cli cues", {TARVELLO_CLI_EXE, "cues", edl}},
        {"window open, compute, cancelled open", {QByteArray(argv[0]), "--window", edl}},
    };
    for (const auto &run : runs) {
        const ChildResult r = runChild(run.args, run.name[0] == 't' ? out.constData() : nullptr);
        const double peakMb = double(r.maxRssKb) / 1024;
        // The budget is for large EDLs: below 64 MB the window's own start-up memory and the findings
        // check outweigh the EDL.
        const bool budgeted = run.name[0] == 'w' && fileMb >= 64;
        const bool within = r.status == 0 && (!budgeted || peakMb < 3 * fileMb);
        ok = ok && within;
        std::printf("%-37s exit %d, %lld ms, peak RSS %.0f MB = %.1f x file%s %s\n", run.name, r.status, r.ms,
                    peakMb, peakMb / fileMb, budgeted ? " (budget under 3 x)" : "", within ? "ok" : "OVER");
    }
    return ok ? 0 : 1;
}
