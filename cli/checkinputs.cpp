/*
 * Holds the input checks shared by the commands built on the check. The --fps text is validated
 * into a rate from 1 to 1000, and the file list is screened for one file named twice.
 * --music-tracks values are split into patterns. After the check, warnings tell when --sequence or
 * --music-tracks chose nothing, and RequireEventLines rejects a file read as an EDL that gave no
 * event lines. Refusals before reading are UsageError; the missing event lines are an Error.
 */
#include "cli/checkinputs.h"

#include "base/errors.h"
#include "check/edlcheck.h"
#include "check/timelinecheck.h"
#include "cli/output.h"
#include "cli/usageerror.h"
#include "edl/timecode.h"

#include <QFile>

#include <sys/stat.h>
#include <vector>

namespace tarvello::cli {

double CheckFrameRateOption(const QString &given, const QLocale &locale)
{
    // A rate as this program writes it ("29.97 DF") is read as its number.
    const QString text = WithoutDropFrameMark(given);
    // A text that is empty once the mark is removed counts as no value at all.
    if (text.isEmpty())
        throw UsageError{QStringLiteral("--fps braucht einen Wert")};
    double rate = 0;
    // ReadFrameRate's Error becomes a UsageError that quotes the text as given, mark included, and
    // names the locale's decimal separator. The range test below is written in negated form, so a
    // NaN fails it too.
    try {
        rate = ReadFrameRate(text, locale);
    } catch (const Error &) {
        throw UsageError{QStringLiteral("--fps: \"%1\" ist keine Zahl (Dezimaltrennzeichen: \"%2\")")
                             .arg(given, locale.decimalPoint())};
    }
    // Below one frame a second the timecodes have no frames to count (the cue table divides by the rate's
    // whole part).
    if (!(rate >= 1 && rate <= 1000))
        throw UsageError{QStringLiteral("--fps muss mindestens 1 und h\u00F6chstens 1000 sein: ") + given};
    return rate;
}

void RefuseRepeatedFiles(const QStringList &paths)
{
    struct Seen
    {
        dev_t device;
        ino_t inode;
        qsizetype index;
    };
    // Each path is compared with all earlier ones. The first clash found names the earlier path
    // first.
    std::vector<Seen> seen;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        struct stat info;
        // stat follows links, so a link and its target share device and inode. A path stat cannot
        // look at is skipped and not remembered.
        if (::stat(QFile::encodeName(paths[i]).constData(), &info) != 0)
            continue;
        for (const Seen &earlier : seen) {
            if (earlier.device == info.st_dev && earlier.inode == info.st_ino)
                throw UsageError{QStringLiteral("dieselbe Datei ist zweimal angegeben: %1 und %2")
                                     .arg(paths[earlier.index], paths[i])};
        }
        seen.push_back({info.st_dev, info.st_ino, i});
    }
}

void WarnUnusedSequenceChoice(const TimelineChoice &choice, const QList<MusicTimeline> &timelines,
                              std::FILE *err)
{
    if (choice.sequence.isEmpty())
        return;
    // One timeline with several sequences or projects is enough to stay silent.
    for (const MusicTimeline &timeline : timelines)
        if (!timeline.sequences.isEmpty())
            return;
    write(err,
          QStringLiteral("tarvello-cli: --sequence \"%1\" nicht angewandt: keine der Dateien enthält mehrere "
                         "Sequenzen oder Projekte\n")
              .arg(choice.sequence));
}

void AddMusicTrackPatterns(const QString &value, TimelineChoice *choice)
{
    // Comparing the count before and after shows a value that added nothing, such as ",," or " ".
    const qsizetype before = choice->musicTracks.size();
    for (const QString &pattern : value.split(u','))
        if (!pattern.trimmed().isEmpty())
            choice->musicTracks.append(pattern.trimmed());
    if (choice->musicTracks.size() == before)
        throw UsageError{QStringLiteral("--music-tracks braucht mindestens ein Spurmuster")};
}

void WarnUnusedMusicTracks(const TimelineChoice &choice, const QList<MusicTimeline> &timelines,
                           std::FILE *err)
{
    if (choice.musicTracks.isEmpty())
        return;
    // Only a timeline whose format is "protools" counts as a session text with tracks.
    for (const MusicTimeline &timeline : timelines)
        if (timeline.format == u"protools")
            return;
    write(err, QStringLiteral("tarvello-cli: --music-tracks nicht angewandt: keine der Dateien ist ein "
                              "Session-Text mit Spuren\n"));
}

void RequireEventLines(const QString &file, qsizetype events)
{
    // Only exactly zero events is refused.
    if (events == 0)
        throw Error(QStringLiteral("\"%1\": keine Ereigniszeilen gefunden; ist es eine EDL?").arg(file));
}

void RequireEventLines(const CheckReport &report)
{
    // A timeline without clips is still a timeline; only a file read as an EDL must have event lines.
    for (qsizetype i = 0; i < report.files.size(); ++i)
        if (CheckedFileFormat(report, i) == u"edl")
            RequireEventLines(report.files[i].file, report.files[i].events);
}

} // namespace tarvello::cli
