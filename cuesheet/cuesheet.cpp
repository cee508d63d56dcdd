/*
 * Builds music cue sheets from an edit: one row per cue with its works data, totals per work, and
 * the cells and warnings that the output is made of. On the timeline path, inputsOf walks each
 * reel's cue spans, numbers works over all reels and hands each cue to a callback together with
 * its work's running total. CueSheetInputsOf only collects those cues, while BuildCueSheetOf turns
 * them straight into rows and looks up the works data at each work's first cue. BuildCueSheet does
 * the same from inputs collected before. Works data is held as SharedWorkInfo, so rows of one work
 * can share one lookup result.
 */
#include "cuesheet/cuesheet.h"

#include "cuesheet/filingchecks.h"
#include "timeline/edltimeline.h"
#include "timeline/musiccues.h"
#include "timeline/workkey.h"
#include "timeline/worknumbers.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <utility>

namespace tarvello {

namespace {

/// A total of seconds as minutes:seconds (minutes not wrapped at the hour) when withoutFrames, else as
/// HH:MM:SS.
QString TotalLengthText(qint64 seconds, bool withoutFrames)
{
    // With frames the total is HH:MM:SS: 3725 seconds gives "01:02:05".
    if (withoutFrames)
        return MinutesSecondsText(seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

} // namespace

QStringList CueSheetColumnCaptions()
{
    return {QStringLiteral("Nr."),        QStringLiteral("Titel"),  QStringLiteral("Komponist"),
            QStringLiteral("Texter"),     QStringLiteral("Verlag"), QStringLiteral("Label/Library"),
            QStringLiteral("Katalognr."), QStringLiteral("ISRC"),   QStringLiteral("Nutzung"),
            QStringLiteral("In"),         QStringLiteral("Out"),    QStringLiteral("L\u00E4nge")};
}

QStringList CueSheetRowCells(const CueSheetRow &row)
{
    const SharedWorkInfo::Reader work = row.work.read();
    return {QString::number(row.number),
            row.cue.workName,
            work->composer,
            work->lyricist,
            work->publisher,
            work->label,
            work->catalogueNo,
            work->isrc,
            MusicUsageKey(row.usage),
            row.cue.inText(),
            row.cue.outText(),
            row.cue.lengthText()};
}

QStringList CueSheetWorkCaptions()
{
    return {QStringLiteral("Titel"), QStringLiteral("Cues"), QStringLiteral("Gesamtl\u00E4nge")};
}

namespace {

/// The works data lookup finds for title, with that title; the title alone when it finds nothing.
SharedWorkInfo infoOf(const QString &title, const WorkLookup &lookup)
{
    // An empty lookup counts as finding nothing. Found data takes the cue's title as workName, so
    // the row shows the title as it was used.
    std::optional<WorkInfo> found = lookup ? lookup(title) : std::nullopt;
    if (!found)
        return SharedWorkInfo(title);
    found->workName = title;
    return SharedWorkInfo(std::move(*found));
}

CueSheetRow rowOf(CueSheetInput &&cue, int number, SharedWorkInfo work)
{
    CueSheetRow row;
    row.number = number;
    row.work = std::move(work);
    // A held pointer of null leaves the usage Unspecified; otherwise the row starts with the
    // work's default usage.
    const WorkInfo *held = row.work.data();
    row.usage = held ? held->defaultUsage : MusicUsage::Unspecified;
    row.cue = std::move(cue);
    return row;
}

void fillInWorks(QList<CueSheetWork> &works, const WorkLookup &lookup)
{
    for (CueSheetWork &work : works)
        work.info = infoOf(work.workName, lookup);
}

} // namespace

CueSheet BuildCueSheet(const QString &production, const QStringList &reels, QList<CueSheetInput> cues,
                       QList<CueSheetWork> works, const WorkLookup &lookup)
{
    // The cues and works are taken over.
    CueSheet sheet{production, reels, {}, std::move(works), QString(), {}, {}};
    sheet.rows.reserve(cues.size());
    for (CueSheetInput &cue : cues) {
        SharedWorkInfo info = infoOf(cue.workName, lookup);
        // Rows are numbered from 1 in the order of the cues.
        sheet.rows.append(rowOf(std::move(cue), int(sheet.rows.size()) + 1, std::move(info)));
    }
    // The cues were moved from; assigning an empty list frees their storage now.
    cues = {};
    // The works get lookups of their own here; they are not shared with the rows.
    fillInWorks(sheet.works, lookup);
    return sheet;
}

namespace {

/// The inputs of the timelines' cue sheet with each cue handed to take as it is made, with its work's
/// total counted so far (reserve is told how many more are coming, a reel at a time), instead of
/// collected in the inputs.
template <typename Reserve, typename Take>
CueSheetInputs inputsOf(const QList<MusicTimeline> &timelines, bool withoutFrames, Reserve reserve, Take take)
{
    CueSheetInputs inputs;
    for (const MusicTimeline &timeline : timelines) {
        // The production is the first non-blank timeline title; when there is none, it is the
        // first timeline's file name without its extensions.
        if (!timeline.title.trimmed().isEmpty()) {
            inputs.production = timeline.title.trimmed();
            break;
        }
    }
    if (inputs.production.isEmpty() && !timelines.isEmpty())
        inputs.production = QFileInfo(timelines.first().file).completeBaseName();
    // The totals per work (as TotalsPerTitle counts them) are added up from the same cues, in the order
    // their works first play.
    WorkNumbers numbers;           // the works by WorkKey, over all reels
    std::vector<qsizetype> workAt; // per work number, its index in inputs.works
    for (const MusicTimeline &timeline : timelines) {
        const QString reel = QFileInfo(timeline.file).fileName();
        inputs.reels.append(reel);
        const std::vector<CueSpan> cues = JoinUsesIntoCueSpans(timeline, numbers);
        reserve(qsizetype(cues.size()));
        // The reel's new works first, so that the list of works is sized once a reel.
        qsizetype works = inputs.works.size();
        // Sized per reel to the number of works numbered so far; -1 marks a work without an index
        // yet.
        workAt.resize(size_t(numbers.size()), -1);
        // The first pass gives the reel's new works their indices in the order they first play, so
        // the list can be reserved once. The second pass then appends each new work exactly when
        // its index equals the current size.
        for (const CueSpan &cue : cues) {
            if (workAt[size_t(cue.work)] < 0)
                workAt[size_t(cue.work)] = works++;
        }
        // Capacity grows by at least half, so that reels with a few new works each do not
        // reallocate every time.
        if (inputs.works.capacity() < works)
            inputs.works.reserve(std::max(works, inputs.works.size() * 3 / 2));
        for (const CueSpan &cue : cues) {
            const MusicUse &first = timeline.uses[cue.firstUse];
            CueSheetInput input{first.workName.trimmed(),
                                cue.record,
                                timeline.rate,
                                withoutFrames,
                                reel,
                                first.clip.trimmed(),
                                MediaFileOf(first, timeline.file)};
            const qsizetype work = workAt[size_t(cue.work)];
            // True only at a work's first cue, because the indices were handed out in the same
            // order in which this pass meets the cues.
            if (work == inputs.works.size())
                inputs.works.append({input.workName, 0, 0, withoutFrames, WorkInfo{}});
            CueSheetWork &total = inputs.works[work];
            ++total.cues;
            total.seconds += input.secondsBegun();
            // take sees the total with this cue already counted, so cues is 1 at a work's first
            // cue.
            take(total, std::move(input));
        }
    }
    inputs.fps = RatesText(timelines);
    return inputs;
}

} // namespace

CueSheetInputs CueSheetInputsOf(const QList<MusicTimeline> &timelines, bool withoutFrames)
{
    QList<CueSheetInput> cues;
    CueSheetInputs inputs = inputsOf(
        timelines, withoutFrames,
        [&](qsizetype more) {
            // Room for the reel's cues at once.
            if (cues.capacity() < cues.size() + more)
                cues.reserve(std::max(cues.size() + more, cues.size() * 3 / 2));
        },
        [&](CueSheetWork &, CueSheetInput &&cue) { cues.append(std::move(cue)); });
    inputs.cues = std::move(cues);
    return inputs;
}

CueSheet BuildCueSheetOf(QList<MusicTimeline> timelines, bool withoutFrames, const WorkLookup &lookup)
{
    CueSheet sheet;
    CueSheetInputs inputs = inputsOf(
        timelines, withoutFrames,
        [&](qsizetype more) {
            // Same growth rule as for the collected cues: at least the reel's cues, at least half
            // again.
            if (sheet.rows.capacity() < sheet.rows.size() + more)
                sheet.rows.reserve(std::max(sheet.rows.size() + more, sheet.rows.size() * 3 / 2));
        },
        [&](CueSheetWork &work, CueSheetInput &&cue) {
            // The work's data is looked up at its first cue and shared by its rows of the same title.
            if (work.cues == 1)
                work.info = infoOf(work.workName, lookup);
            // A cue of the same work whose title is spelt differently gets a lookup of its own, so
            // that its row shows its own title.
            SharedWorkInfo info = cue.workName == work.workName ? work.info : infoOf(cue.workName, lookup);
            sheet.rows.append(rowOf(std::move(cue), int(sheet.rows.size()) + 1, std::move(info)));
        });
    // The timelines were taken by value; clearing them frees their uses once the rows are built.
    timelines = {};
    sheet.production = inputs.production;
    sheet.reels = inputs.reels;
    sheet.works = std::move(inputs.works);
    sheet.fps = inputs.fps;
    return sheet;
}

QString MediaFileOf(const MusicUse &use, const QString &timelineFile)
{
    const QString path = use.mediaPath.trimmed();
    // Empty and absolute paths, and any path holding a backslash, are returned as they are. A
    // relative path is resolved against the timeline file's folder and cleaned: "audio/a.wav"
    // beside "/p/reel1.edl" gives "/p/audio/a.wav".
    if (path.isEmpty() || QDir::isAbsolutePath(path) || path.contains(u'\\'))
        return path;
    return QDir::cleanPath(QFileInfo(timelineFile).absoluteDir().filePath(path));
}

QString CueSheetWork::lengthText() const
{
    return TotalLengthText(seconds, withoutFrames);
}

QString TotalMusicLengthText(const CueSheet &sheet)
{
    qint64 seconds = 0;
    bool hours = false;
    for (const CueSheetWork &work : sheet.works) {
        seconds += work.seconds;
        // One work with frames is enough for the total to be shown as HH:MM:SS.
        hours = hours || !work.withoutFrames;
    }
    return TotalLengthText(seconds, !hours);
}

QStringList CueSheetHolderCaptions()
{
    return {QStringLiteral("Nr."),
            QStringLiteral("Werk"),
            QStringLiteral("Clip"),
            QStringLiteral("Rolle"),
            QStringLiteral("Name"),
            QStringLiteral("Gesellschaft"),
            QStringLiteral("IPI"),
            QStringLiteral("Anteil"),
            QStringLiteral("ISWC"),
            QStringLiteral("ISRC"),
            QStringLiteral("Label/Library"),
            QStringLiteral("Katalognr."),
            QStringLiteral("Nutzung"),
            QStringLiteral("In"),
            QStringLiteral("Out"),
            QStringLiteral("L\u00E4nge"),
            QStringLiteral("EDL")};
}

QList<QStringList> CueSheetHolderRows(const CueSheetRow &row)
{
    const SharedWorkInfo::Reader held = row.work.read();
    const WorkInfo &work = *held;
    const auto line = [&](const RightsHolder *party) {
        return QStringList{QString::number(row.number),
                           WorkTitleOf(work),
                           row.cue.clip.isEmpty() ? row.cue.workName : row.cue.clip,
                           party ? PartyRoleCode(party->role) : QString(),
                           party ? party->name : QString(),
                           party ? party->society : QString(),
                           party ? party->ipi : QString(),
                           party ? ShareText(party->share) : QString(),
                           work.iswc,
                           work.isrc,
                           work.label,
                           work.catalogueNo,
                           MusicUsageKey(row.usage),
                           row.cue.inText(),
                           row.cue.outText(),
                           row.cue.lengthText(),
                           row.cue.reel};
    };
    const QList<RightsHolder> parties = SheetParties(work);
    // A work without parties still gives one line, with the party columns left empty.
    if (parties.isEmpty())
        return {line(nullptr)};
    QList<QStringList> lines;
    for (const RightsHolder &party : parties)
        lines.append(line(&party));
    return lines;
}

QStringList CueSheetWarnings(const CueSheet &sheet)
{
    QStringList lines = TimelineWarningTextsWithFile(sheet.warnings);
    // Work warnings are listed once per work.
    for (const CueSheetWork &total : sheet.works) {
        const SharedWorkInfo::Reader work = total.info.read();
        for (const FilingWarning &warning : WorkFilingWarnings(*work))
            lines.append(QStringLiteral("%1: %2").arg(WorkTitleOf(*work), FilingWarningText(warning)));
    }
    for (const CueSheetRow &row : sheet.rows) {
        const SharedWorkInfo::Reader work = row.work.read();
        const QList<FilingWarning> ofWork = WorkFilingWarnings(*work);
        // A cue warning that is also a warning of its work is left out, so a problem of the work
        // is not repeated for every cue.
        for (const FilingWarning &warning : CueFilingWarnings(*work, row.usage)) {
            if (!ofWork.contains(warning))
                lines.append(QStringLiteral("Cue %1 (%2): %3")
                                 .arg(row.number)
                                 .arg(WorkTitleOf(*work), FilingWarningText(warning)));
        }
    }
    return lines;
}

} // namespace tarvello
