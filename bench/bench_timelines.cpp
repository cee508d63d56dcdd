// Time and peak memory of reading a timeline of 10,000 clips in each format (xmeml, FCPXML,
// OpenTimelineIO). Each file is read in a child process, whose growth of the peak resident set while
// reading is compared with the file's size. Budget: at most 0.5 s and 3 times the file's size.
//
//   bench_timelines [CLIPS]          generates the three files in a temporary folder and reads each
//   bench_timelines --read FILE      (child) reads FILE once, prints time and memory

#include "timeline/musiccues.h"
#include "timeline/timelinefile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Needed by posix_spawn below, which hands the child this process's environment.
extern char **environ;

namespace {

// Reads the peak resident set (VmHWM, a value such as "51234 kB") from /proc/self/status and
// returns its number in kilobytes; it returns 0 when the file cannot be opened or has no such
// line.
qint64 peakKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// Alternating music and dialogue clips on two audio tracks, each clip 100 frames at 25 fps; every
// fourth clip names a new file, the others refer to one given before, as editing systems write them.
QByteArray xmeml(int clips)
{
    // Clips alternate between the two tracks: even numbers go on the first track, odd numbers on
    // the second. Clip c spans frames c*100 to c*100+100. Every third clip is an interview; the
    // rest are songs named after file c/4.
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">\n"
        "<sequence "
        "id=\"sequence-1\">\n<name>Bench</name>\n<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>\n"
        "<media>\n<audio>\n";
    for (int track = 0; track < 2; ++track) {
        out += "<track>\n";
        for (int c = track; c < clips; c += 2) {
            const QByteArray n = QByteArray::number(c);
            const QByteArray file = QByteArray::number(c / 4);
            const QByteArray name = c % 3 == 0 ? "Interview " + n + ".mov" : "Song " + file + ".wav";
            out += "<clipitem id=\"clipitem-" + n +
                   "\" premiereChannelType=\"stereo\">\n<masterclipid>masterclip-" + file +
                   "</masterclipid>\n<name>" + name +
                   "</name>\n<enabled>TRUE</enabled>\n<duration>1000</duration>\n"
                   "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>\n<start>" +
                   QByteArray::number(c * 100) + "</start>\n<end>" + QByteArray::number(c * 100 + 100) +
                   "</end>\n<in>0</in>\n<out>100</out>\n";
            // Only the first two clips of each group of four (c % 4 of 0 or 1, one on each track)
            // write the full file element; clips 2 and 3 refer back to it by id alone.
            if (c % 4 < 2)
                out += "<file id=\"file-" + file + "\">\n<name>" + name +
                       "</name>\n<pathurl>file://localhost/D%3a/media/" +
                       QByteArray(name).replace(" ", "%20") +
                       "</pathurl>\n<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>\n"
                       "<duration>1000</duration>\n<media><audio><channelcount>2</channelcount></audio></"
                       "media>\n</file>\n";
            else
                out += "<file id=\"file-" + file + "\"/>\n";
            out += "<sourcetrack><mediatype>audio</mediatype><trackindex>1</trackindex></sourcetrack>\n"
                   "<link><linkclipref>clipitem-" +
                   n +
                   "</linkclipref><mediatype>audio</mediatype><trackindex>1</trackindex></link>\n"
                   "</clipitem>\n";
        }
        out += "<enabled>TRUE</enabled>\n</track>\n";
    }
    // Frame 90000 at timebase 25 is the one hour given by the string 01:00:00:00.
    out += "</audio>\n</media>\n<timecode><rate><timebase>25</timebase></rate><string>01:00:00:00</string>"
           "<frame>90000</frame></timecode>\n</sequence>\n</xmeml>\n";
    return out;
}

// One asset serves each group of four clips, plus one extra, giving clips / 4 + 1 assets. The
// frame duration 100/2500s is 1/25 s.
QByteArray fcpxml(int clips)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE fcpxml>\n<fcpxml "
                     "version=\"1.10\">\n<resources>\n"
                     "<format id=\"r1\" name=\"FFVideoFormat1080p25\" frameDuration=\"100/2500s\" "
                     "width=\"1920\" height=\"1080\"/>\n";
    for (int a = 0; a < clips / 4 + 1; ++a) {
        const QByteArray n = QByteArray::number(a);
        // Each uid and sig is made unique by appending the asset number padded to four digits.
        out += "<asset id=\"a" + n + "\" name=\"Song " + n + "\" uid=\"6F2C0C1E3A5B4D7E8F9A0B1C2D3E" +
               n.rightJustified(4, '0') +
               "\" start=\"0s\" duration=\"40s\" hasAudio=\"1\" audioSources=\"1\" audioChannels=\"2\" "
               "audioRate=\"48000\">\n"
               "<media-rep kind=\"original-media\" sig=\"6F2C0C1E3A5B4D7E8F9A0B1C2D3E" +
               n.rightJustified(4, '0') + "\" src=\"file:///Volumes/Media/Song%20" + n +
               ".wav\"/>\n<metadata>\n"
               "<md key=\"com.apple.proapps.mio.ingestDate\" value=\"2024-05-02 10:11:12 "
               "+0200\"/>\n</metadata>\n</asset>\n";
    }
    out += "</resources>\n<library>\n<event name=\"Bench\">\n<project name=\"Bench\">\n"
           "<sequence format=\"r1\" tcStart=\"3600s\" tcFormat=\"NDF\" audioLayout=\"stereo\" "
           "audioRate=\"48k\">\n<spine>\n";
    // The spine holds clips / 2 asset-clips, and each one carries a connected dialogue clip on
    // lane -1, so clips clips are written in all. The offsets step by 8 s (c = 2 gives 3608s) for
    // 4-second clips, leaving 4-second gaps between them.
    for (int c = 0; c < clips; c += 2) {
        const QByteArray n = QByteArray::number(c / 4);
        out += "<asset-clip ref=\"a" + n + "\" offset=\"" + QByteArray::number(3600 + c * 4) +
               "s\" name=\"Song " + n +
               "\" start=\"0s\" duration=\"4s\" format=\"r1\" tcFormat=\"NDF\" audioRole=\"music\" "
               "modDate=\"2024-05-02 10:11:12 +0200\">\n<conform-rate scaleEnabled=\"0\"/>\n<adjust-volume "
               "amount=\"-6dB\"/>\n"
               "<audio-channel-source srcCh=\"1, 2\" role=\"music.music-1\"/>\n"
               "<asset-clip ref=\"a" +
               n + "\" lane=\"-1\" offset=\"1s\" name=\"Song " + n +
               " B\" duration=\"2s\" format=\"r1\" tcFormat=\"NDF\" audioRole=\"dialogue\"/>\n"
               "<marker start=\"1s\" duration=\"1/25s\" value=\"M\"/>\n</asset-clip>\n";
    }
    out += "</spine>\n</sequence>\n</project>\n</event>\n</library>\n</fcpxml>\n";
    return out;
}

QByteArray otio(int clips)
{
    // A RationalTime at 25 fps, so value 90000 is one hour.
    const auto time = [](int value) {
        return "{\"OTIO_SCHEMA\": \"RationalTime.1\", \"rate\": 25.0, \"value\": " +
               QByteArray::number(value) + ".0}";
    };
    const auto range = [&](int start, int duration) {
        return "{\"OTIO_SCHEMA\": \"TimeRange.1\", \"duration\": " + time(duration) +
               ", \"start_time\": " + time(start) + "}";
    };
    // The global start time of 90000 frames puts the timeline at 01:00:00:00, as in the xmeml
    // file.
    QByteArray out =
        "{\"OTIO_SCHEMA\": \"Timeline.1\", \"metadata\": {}, \"name\": \"Bench\", \"global_start_time\": " +
        time(90000) +
        ", \"tracks\": {\"OTIO_SCHEMA\": \"Stack.1\", \"metadata\": {}, \"name\": \"tracks\", "
        "\"source_range\": null, \"effects\": [], \"markers\": [], \"enabled\": true, \"children\": [";
    for (int track = 0; track < 2; ++track) {
        out += QByteArray(track ? ", " : "") +
               "{\"OTIO_SCHEMA\": \"Track.1\", \"metadata\": {}, \"name\": \"A" +
               QByteArray::number(track + 1) +
               "\", \"source_range\": null, \"effects\": [], \"markers\": [], "
               "\"enabled\": true, \"kind\": \"Audio\", \"children\": [";
        // The same alternation as in xmeml: each track takes every second clip, starting at its
        // own index. c > track is false only for a track's first clip, so every other clip is
        // preceded by a comma.
        for (int c = track; c < clips; c += 2) {
            const QByteArray n = QByteArray::number(c / 4);
            out +=
                QByteArray(c > track ? ", " : "") +
                "{\"OTIO_SCHEMA\": \"Clip.2\", \"metadata\": {\"fcp_xml\": {\"@id\": "
                "\"clipitem-" +
                QByteArray::number(c) + "\", \"enabled\": \"TRUE\"}}, \"name\": \"Song " + n +
                ".wav\", \"source_range\": " + range(0, 100) +
                ", \"effects\": [], \"markers\": [], \"enabled\": true, "
                "\"media_references\": {\"DEFAULT_MEDIA\": {\"OTIO_SCHEMA\": \"ExternalReference.1\", "
                "\"metadata\": {}, "
                "\"name\": \"Song " +
                n + ".wav\", \"available_range\": " + range(0, 1000) +
                ", \"available_image_bounds\": null, \"target_url\": \"file://localhost/D%3a/media/Song%20" +
                n + ".wav\"}}, \"active_media_reference_key\": \"DEFAULT_MEDIA\"}";
        }
        out += "]}";
    }
    out += "]}}\n";
    return out;
}

// Child mode: reads one file and exits with 0 within the budget or 1 over it.
int readChild(const QString &path)
{
    const qint64 before = peakKilobytes();
    rusage startUsage{};
    getrusage(RUSAGE_SELF, &startUsage);
    const qint64 startCpuMs = (startUsage.ru_utime.tv_sec + startUsage.ru_stime.tv_sec) * 1000 +
                              (startUsage.ru_utime.tv_usec + startUsage.ru_stime.tv_usec) / 1000;
    QElapsedTimer clock;
    clock.start();
    const tarvello::MusicTimeline timeline = tarvello::ReadTimelineFile(path);
    const qint64 ms = clock.elapsed();
    // VmHWM only ever rises, so the difference is how far reading pushed the peak above what
    // start-up had already reached.
    const qint64 grown = peakKilobytes() - before;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double size = double(QFile(path).size()) / 1024.0;
    // Processor time used by the read alone: the usage now minus the usage taken before it.
    const qint64 cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000 - startCpuMs;
    std::printf(
        "  %-7s %7.0f KB, %6lld uses, %5lld cues: wall %4lld ms, processor %4lld ms, peak grew %6lld KB = "
        "%.2f x the file\n",
        qPrintable(timeline.format), size, qlonglong(timeline.uses.size()),
        qlonglong(tarvello::JoinUsesIntoCues(timeline).size()), ms, cpuMs, grown, double(grown) / size);
    // Processor time, not wall time, against the budget: on a shared machine the wall clock says more
    // about the neighbours than about the reader.
    return cpuMs <= 500 && double(grown) <= 3 * size ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each file is read in its own child process, because a process's peak never falls; in one
    // process, a later reader's growth would hide behind an earlier reader's peak.
    if (argc == 3 && QByteArray(argv[1]) == "--read")
        return readChild(QString::fromLocal8Bit(argv[2]));
    const int clips = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    std::printf("Reading timelines of %d clips (budget 500 ms, 3 x the file):\n", clips);
    // The children write to the same standard output. Flushing here puts the header ahead of their
    // lines when output is buffered to a file or pipe.
    std::fflush(stdout);
    int failures = 0;
    // All three files are generated in this parent before any child starts, so the parent's memory
    // does not count towards any child's peak.
    const QList<std::pair<QString, QByteArray>> files{
        {QStringLiteral("bench.xml"), xmeml(clips)},
        {QStringLiteral("bench.fcpxml"), fcpxml(clips)},
        {QStringLiteral("bench.otio"), otio(clips)},
    };
    for (const auto &[name, bytes] : files) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
        file.close();
        const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
        const QByteArray target = path.toLocal8Bit();
        char *args[] = {const_cast<char *>(self.constData()), const_cast<char *>("--read"),
                        const_cast<char *>(target.constData()), nullptr};
        pid_t pid = 0;
        // No file actions are given, so the child inherits standard output and its result line
        // appears directly.
        if (posix_spawn(&pid, args[0], nullptr, nullptr, args, environ) != 0)
            return 2;
        int status = 0;
        waitpid(pid, &status, 0);
        // Counts every child that exited non-zero or was ended by a signal; exit code 2 is
        // reserved for a file or spawn that failed before any reading.
        failures += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::printf(failures ? "over budget\n" : "within budget\n");
    return failures ? 1 : 0;
}
