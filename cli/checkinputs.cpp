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
    double rate = 0;
    try {
        rate = ReadFrameRate(text, locale);
    } catch (const Error &e) {
        throw UsageError{QStringLiteral("--fps: ") + e.message()};
    }
    if (!(rate > 0 && rate <= 1000))
        throw UsageError{QStringLiteral("--fps must be above 0 and at most 1000: ") + given};
    try {
        return CheckedFrameRate(text, locale);
    } catch (const Error &e) {
        throw UsageError{QStringLiteral("--fps: ") + e.message()};
    }
}

void RefuseRepeatedFiles(const QStringList &paths)
{
    struct Seen
    {
        dev_t device;
        ino_t inode;
        qsizetype index;
    };
    std::vector<Seen> seen;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        struct stat info;
        if (::stat(QFile::encodeName(paths[i]).constData(), &info) != 0)
            continue;
        for (const Seen &earlier : seen) {
            if (earlier.device == info.st_dev && earlier.inode == info.st_ino)
                throw UsageError{QStringLiteral("the same file is given twice: %1 and %2")
                                     .arg(paths[earlier.index], paths[i])};
        }
        seen.push_back({info.st_dev, info.st_ino, i});
    }
}

void WarnUnusedSequenceChoice(const TimelineChoice &choice, const QList<MusicTimeline> &timelines, std::FILE *err)
{
    if (choice.sequence.isEmpty())
        return;
    for (const MusicTimeline &timeline : timelines)
        if (!timeline.sequences.isEmpty())
            return;
    write(err, QStringLiteral("tarvello-cli: --sequence \"%1\" nicht angewandt: keine der Dateien enthält mehrere "
                              "Sequenzen oder Projekte\n")
                   .arg(choice.sequence));
}

void RequireEventLines(const QString &file, qsizetype events)
{
    if (events == 0)
        throw Error(QStringLiteral("\"%1\": no event lines found; is it an EDL?").arg(file));
}

void RequireEventLines(const CheckReport &report)
{
    // A timeline without clips is still a timeline; only a file read as an EDL must have event lines.
    for (qsizetype i = 0; i < report.files.size(); ++i)
        if (CheckedFileFormat(report, i) == u"edl")
            RequireEventLines(report.files[i].file, report.files[i].events);
}

} // namespace tarvello::cli
