// Time of a cue sheet from a DAW session's text export of 10,000 clips on 100 stereo music tracks, through
// the command line's cuesheet road (tarvello-cli cuesheet SESSION.txt), in a child process whose
// processor time is measured. Budget: 0.3 s.
//
//   bench_protools [CLIPS]

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Needed by posix_spawn below, which hands the child this process's environment.
extern char **environ;

namespace {

// The clips are split evenly over these tracks: perTrack is clips / kTracks, so with a count that
// is not a multiple of 100 the remainder is named in the clip list but placed on no track.
constexpr int kTracks = 100;

// Turns a frame count from the session start into HH:MM:SS:FF at 25 fps, shifted by 90000 frames
// (one hour). Example: frame 1525 becomes 91525, giving 91525 / 90000 = 1, 91525 / 1500 % 60 = 1,
// 91525 / 25 % 60 = 1 and 91525 % 25 = 0, so "01:01:01:00". The hours are not wrapped at 24.
QByteArray timecode(qint64 frame)
{
    // 25 fps from 01:00:00:00
    frame += 90000;
    return QByteArray::number(frame / 90000).rightJustified(2, '0') + ':' +
           QByteArray::number(frame / 1500 % 60).rightJustified(2, '0') + ':' +
           QByteArray::number(frame / 25 % 60).rightJustified(2, '0') + ':' +
           QByteArray::number(frame % 25).rightJustified(2, '0');
}

// Each track's clips are 4 s pieces of recordings ("Cue 7-03.L" of "Cue 7.wav"), with a crossfade of
// 5 frames between every second pair and a fade out after, on both channels, as a session export writes.
QByteArray session(int clips)
{
    // The header's 25 Frame format and 01:00:00:00 start match the arithmetic in timecode().
    QByteArray out = "SESSION NAME:\tBench\nSAMPLE RATE:\t48000.000000\nBIT DEPTH:\t24-bit\n"
                     "SESSION START TIMECODE:\t01:00:00:00\nTIMECODE FORMAT:\t25 Frame\n\n\n"
                     "O N L I N E  C L I P S  I N  S E S S I O N\nCLIP NAME\tSource File\n";
    const int perTrack = clips / kTracks;
    for (int c = 0; c < clips; ++c) {
        // Every clip is listed twice, once per channel, as .L with [1] and .R with [2]. Its source
        // file is "Cue c/4.wav", so four clips in a row share one file.
        const QByteArray clip =
            "Cue " + QByteArray::number(c / 4) + '-' + QByteArray::number(c % 4 + 1).rightJustified(2, '0');
        for (const char *channel : {"L", "R"})
            out += clip + '.' + channel + "\tCue " + QByteArray::number(c / 4) + ".wav\t[" +
                   (channel[0] == 'L' ? "1" : "2") + "]\n";
    }
    out += "\n\nT R A C K  L I S T I N G\n";
    for (int t = 0; t < kTracks; ++t) {
        out += "TRACK NAME:\tMusic " + QByteArray::number(t + 1) +
               " (Stereo)\nCOMMENTS:\t\nUSER DELAY:\t0 Samples\nSTATE: \nPLUG-INS: \n"
               "CHANNEL \tEVENT   \tCLIP NAME                     \tSTART TIME    \tEND TIME      \t"
               "DURATION      \tSTATE\n";
        for (int channel = 1; channel <= 2; ++channel) {
            // Event numbers start again at 1 for each channel of each track.
            int event = 0;
            for (int i = 0; i < perTrack; ++i) {
                const int c = t * perTrack + i;
                // Clips sit on a 100-frame grid, and each track is shifted by 7 frames. Example:
                // track 1, i = 0 gives the clip at 7..107, then a cross fade at 107..112; i = 1
                // gives the clip at 107..207 and a fade out at 207..217.
                const qint64 in = qint64(i) * 100 + t * 7;
                const QByteArray clip = "Cue " + QByteArray::number(c / 4) + '-' +
                                        QByteArray::number(c % 4 + 1).rightJustified(2, '0') +
                                        (channel == 1 ? ".L" : ".R");
                const auto row = [&](const QByteArray &name, qint64 from, qint64 to) {
                    out += QByteArray::number(channel) + "       \t" + QByteArray::number(++event) + "\t" +
                           name + "\t   " + timecode(from) + "\t   " + timecode(to) + "\t   " +
                           timecode(to - from - 90000) + "\tUnmuted\n";
                };
                row(clip, in, in + 100);
                if (i % 2 == 0)
                    row("(cross fade)", in + 100, in + 105);
                else
                    row("(fade out)", in + 100, in + 110);
            }
            out += "\n\n";
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    const int clips = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("session.txt"));
    const QByteArray bytes = session(clips);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 2;
    file.close();
    const QByteArray target = path.toLocal8Bit();
    // The catalogue path lies in the empty temporary folder, so the run starts with no works
    // already catalogued.
    const QByteArray catalogue = dir.filePath(QStringLiteral("works.sqlite")).toLocal8Bit();
    char *args[] = {const_cast<char *>(TARVELLO_CLI_EXE),      const_cast<char *>("cuesheet"),
                    const_cast<char *>(target.constData()),    const_cast<char *>("--catalogue"),
                    const_cast<char *>(catalogue.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray sheet = dir.filePath(QStringLiteral("sheet.txt")).toLocal8Bit();
    // The cue sheet goes to a file so its lines can be counted afterwards; standard error is
    // discarded so messages do not mix with the result line.
    posix_spawn_file_actions_addopen(&actions, 1, sheet.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args, environ) != 0)
        return 2;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const qint64 ms = clock.elapsed();
    // User plus system time of the child alone, taken from the rusage that wait4 returns, in
    // milliseconds.
    const qint64 cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    QFile written(QString::fromLocal8Bit(sheet));
    // The number of "Cue " occurrences in the written sheet; a run with none counts as failed even
    // if it exited with 0.
    const qsizetype rows = written.open(QIODevice::ReadOnly) ? written.readAll().count("Cue ") : 0;
    const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && rows > 0;
    std::printf("tarvello-cli cuesheet, session text of %d clips on %d tracks (%.0f KB), %lld lines naming a "
                "cue's work: wall %lld ms, processor %lld ms (budget 300 ms)%s\n",
                clips, kTracks, double(bytes.size()) / 1024.0, qlonglong(rows), qlonglong(ms),
                qlonglong(cpuMs), ran ? "" : ", the command failed");
    // Processor time, not wall time, against the budget: on a shared machine the wall clock says more
    // about the neighbours than about the command.
    return ran && cpuMs <= 300 ? 0 : 1;
}
