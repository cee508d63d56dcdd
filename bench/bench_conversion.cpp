// Times read + clean + listing + cue table on generated EDLs, in process and through tarvello-cli,
// and reports the CLI's peak memory; then times the commands check --json, export --xlsx and
// export --txt --html through tarvello-cli on the 10,000- and 100,000-event EDLs.
// Usage: bench_conversion [path-to-tarvello-cli]
//        bench_conversion --generate EVENTS normal|pathological FILE   (writes one generated EDL)

#include "bench/edlgen.h"
#include "edl/cleanup.h"
#include "edl/cuetable.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace tarvello;

namespace {

double medianMs(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// One open-and-compute in process; returns the number of cue rows.
qsizetype convert(const QString &path)
{
    const EventListingResult listed = ListEdlFile(path);
    return ComputeCueTable(listed.lines, QStringLiteral("25"), true, QLocale::c()).rows.size();
}

struct CliRun
{
    double ms;
    long peakKb;
    int status;
};

/// Runs tarvello-cli with the arguments, its standard output thrown away; wall time and peak memory.
CliRun runCli(const QByteArray &cli, QList<QByteArray> arguments)
{
    QElapsedTimer timer;
    timer.start();
    // posix_spawn does not copy this process's memory, so the child's peak is its own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    QByteArray program(cli);
    std::vector<char *> args{program.data()};
    for (QByteArray &a : arguments)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, cli.constData(), &actions, nullptr, args.data(), environ) != 0)
        return {0, 0, -1};
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {double(timer.nsecsElapsed()) / 1e6, usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

/// The median of three runs, with the peak of the last.
CliRun medianCliRun(const QByteArray &cli, const QList<QByteArray> &arguments)
{
    std::vector<double> samples;
    CliRun run{0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        run = runCli(cli, arguments);
        samples.push_back(run.ms);
    }
    run.ms = medianMs(samples);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--generate") { // --generate EVENTS normal|pathological FILE
        QFile out(QString::fromLocal8Bit(argv[4]));
        const auto shape =
            QByteArray(argv[3]) == "pathological" ? bench::EdlShape::Pathological : bench::EdlShape::Normal;
        return out.open(QIODevice::WriteOnly) && out.write(bench::GenerateEdl(atoi(argv[2]), shape)) > 0 ? 0
                                                                                                         : 1;
    }
    const QByteArray cli = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QTemporaryDir dir;
    struct Case
    {
        bench::EdlShape shape;
        int events;
        QString path;
        double mb;
        CliRun cli{0, 0, 0};
    };
    std::vector<Case> cases;
    for (const auto shape : {bench::EdlShape::Normal, bench::EdlShape::Pathological}) {
        for (const int events : {1000, 10000, 100000}) {
            const QByteArray edl = bench::GenerateEdl(events, shape);
            const QString path = dir.filePath(QStringLiteral("bench-%1-%2.edl").arg(int(shape)).arg(events));
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(edl) != edl.size())
                return 1;
            cases.push_back({shape, events, path, double(edl.size()) / (1 << 20)});
        }
    }
    // The CLI runs come first, while this process is still small: a spawned child shares this
    // process's memory until it executes the CLI, and that would count towards the child's peak.
    struct CommandRun
    {
        const char *name;
        const Case *edl;
        CliRun run;
    };
    std::vector<CommandRun> commands;
    if (!cli.isEmpty()) {
        for (Case &c : cases)
            c.cli = medianCliRun(cli, {"cues", QFile::encodeName(c.path)});
        const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("out")));
        for (const Case &c : cases) {
            if (c.events < 10000)
                continue;
            const QByteArray edl = QFile::encodeName(c.path);
            commands.push_back({"check --json", &c, medianCliRun(cli, {"check", "--json", edl})});
            commands.push_back(
                {"export --xlsx", &c, medianCliRun(cli, {"export", edl, "--xlsx", out + ".xlsx"})});
            commands.push_back(
                {"export --txt --html", &c,
                 medianCliRun(cli, {"export", edl, "--txt", out + ".txt", "--html", out + ".html"})});
        }
    }
    std::printf("%-13s %8s %9s %10s %12s %10s %10s %9s\n", "shape", "events", "size MB", "rows",
                "in-process ms", "cli ms", "peak MB", "peak/size");
    for (const Case &c : cases) {
        std::vector<double> samples;
        qsizetype rows = 0;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            rows = convert(c.path);
            samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::printf("%-13s %8d %9.1f %10lld %12.1f %10.1f %10.1f %9.1f\n",
                    c.shape == bench::EdlShape::Normal ? "normal" : "pathological", c.events, c.mb,
                    static_cast<long long>(rows), medianMs(samples), c.cli.ms, c.cli.peakKb / 1024.0,
                    c.cli.peakKb / 1024.0 / c.mb);
    }
    if (!commands.empty()) {
        std::printf("\n%-20s %-13s %8s %10s %10s %9s %7s\n", "command", "shape", "events", "cli ms",
                    "peak MB", "peak/size", "status");
        for (const CommandRun &c : commands)
            std::printf("%-20s %-13s %8d %10.1f %10.1f %9.1f %7d\n", c.name,
                        c.edl->shape == bench::EdlShape::Normal ? "normal" : "pathological", c.edl->events,
                        c.run.ms, c.run.peakKb / 1024.0, c.run.peakKb / 1024.0 / c.edl->mb, c.run.status);
    }
    return 0;
}
