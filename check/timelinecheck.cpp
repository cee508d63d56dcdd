#include "check/timelinecheck.h"

#include "timeline/edltimeline.h"
#include "timeline/timelinefile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace tarvello {

namespace {

Finding finding(QStringView kind, const QString &file, const MusicUse &use)
{
    return Finding{kind.toString(), file, use.event, use.line, use.clip, std::nullopt};
}

/// Whether a media file exists, each path looked at once.
class MediaFiles
{
public:
    bool exists(const QString &path)
    {
        auto found = fExists.constFind(path);
        if (found == fExists.constEnd())
            found = fExists.insert(path, QFileInfo::exists(path));
        return *found;
    }

private:
    QHash<QString, bool> fExists;
};

} // namespace

void CheckTimeline(MusicTimeline timeline, std::optional<double> fps, bool withoutFrames, CheckReport &report)
{
    const QString &file = timeline.file;
    const TimelineRate &rate = timeline.rate;
    QList<TimelineWarning> warnings = timeline.warnings;
    if (fps) {
        // The timeline's clips stand at its own rate; a different rate asked for is told, not used.
        const std::optional<TimelineRate> asked = TimelineRate::fromFps(*fps);
        if (asked && (asked->numerator != rate.numerator || asked->denominator != rate.denominator)) {
            TimelineWarning warning;
            warning.kind = TimelineWarning::Kind::RateAskedDiffers;
            warning.file = file;
            warning.label = rate.text();
            warning.otherLabel = asked->text();
            warnings.append(std::move(warning));
        }
    }
    // The warnings about a clip or the choice of edit are told as those; the rest are about the rate.
    for (const TimelineWarning &warning : std::as_const(warnings)) {
        if (warning.group() == TimelineWarning::Group::Rate)
            report.findings.append({QString::fromUtf16(FindingKind::FrameRateMismatch), file, QString(), 0,
                                    QString(), std::nullopt});
    }

    MediaFiles media;
    QSet<std::pair<QString, QString>> missingTold; // (clip id, path): a stereo clip's tracks are one clip
    // A clip of a nested sequence used twice stands once in the file: it is told once.
    QSet<std::pair<QString, int>> unnamedTold;
    const qsizetype firstClipFinding = report.findings.size();
    for (const TimelineWarning &warning : timeline.warnings) {
        const char16_t *kind = nullptr;
        switch (warning.group()) {
        case TimelineWarning::Group::ClipNotPlaced:
            kind = FindingKind::ClipNotPlaced;
            break;
        case TimelineWarning::Group::ClipBeforeStart:
            kind = FindingKind::ClipBeforeStart;
            break;
        case TimelineWarning::Group::RoleByExtension:
            kind = FindingKind::RoleByExtension;
            break;
        case TimelineWarning::Group::SeveralEdits: // told with the file's warnings, not about a clip
        case TimelineWarning::Group::MusicTracks:
        case TimelineWarning::Group::Rate:
            continue;
        }
        report.findings.append(
            {QString::fromUtf16(kind), file, warning.event, warning.line, warning.clip, std::nullopt});
    }
    for (const MusicUse &use : timeline.uses) {
        // Only music has its tags read from its file; production sound and effects may be anywhere.
        if (use.kind == UseKind::Music && !use.mediaPath.isEmpty() && !media.exists(use.mediaPath)) {
            const std::pair<QString, QString> clip{use.event, use.mediaPath};
            if (!missingTold.contains(clip)) {
                missingTold.insert(clip);
                report.findings.append(finding(FindingKind::MediaMissing, file, use));
            }
        }
        if (use.kind == UseKind::Unnamed) {
            if (!unnamedTold.contains({use.event, use.line})) {
                unnamedTold.insert({use.event, use.line});
                report.findings.append(finding(FindingKind::NameWithoutExtension, file, use));
            }
            continue;
        }
        if (use.kind != UseKind::Music || use.record.isEmpty())
            continue;
        report.corrected.append({file, use.event, use.line, FrameToTimecodeLabel(use.record.in, rate),
                                 FrameToTimecodeLabel(use.record.out, rate),
                                 RealLengthText(use.record.frames(), rate, withoutFrames), use.workName});
    }
    // The uses come in the order of the flattened edit; the report reads down the file.
    std::stable_sort(report.findings.begin() + firstClipFinding, report.findings.end(),
                     [](const Finding &a, const Finding &b) { return a.line < b.line; });
    report.files.append({file, int(timeline.events), 0, timeline.title.trimmed(), rate.text(), warnings});
    report.timelines.append(std::move(timeline));
}

QString CheckedFileFormat(const CheckReport &report, qsizetype file)
{
    if (file < report.timelines.size() && !report.timelines[file].format.isEmpty())
        return report.timelines[file].format;
    return QStringLiteral("edl");
}

CheckReport CheckFiles(const QStringList &paths, const QString &frameRateText, bool withoutFrames,
                       const QLocale &locale, const TimelineChoice &choice)
{
    const std::optional<double> fps = GivenFrameRate(frameRateText, locale); // before any file is read
    CheckReport report;
    report.withoutFrames = withoutFrames;
    for (const QString &path : paths) {
        if (TimelineFormatOfFile(path) != TimelineFormat::Other) {
            CheckTimeline(ReadTimelineFile(path, choice), fps, withoutFrames, report);
            continue;
        }
        // One EDL at a time: its text is let go of before the next file is read.
        CheckEdlFile(path, fps, withoutFrames, report);
    }
    report.totals = TotalsPerTitle(report.timelines, withoutFrames);
    return report;
}

} // namespace tarvello
