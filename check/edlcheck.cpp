#include "check/edlcheck.h"

#include "base/errors.h"
#include "check/eventplaces.h"
#include "check/listedcues.h"
#include "edl/edlfile.h"
#include "edl/timecode.h"
#include "timeline/edlreader.h"
#include "timeline/edltextlines.h"
#include "timeline/edltimeline.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tarvello {

namespace {

/// Findings are told by line; on one line in the order of the steps that found them (the listed cues, the
/// frame-code modes, the events, the music uses), within a step in the order it found them.
struct FindingOrder
{
    int line = 0;
    int step = 0;
    qint64 sequence = 0;
    auto operator<=>(const FindingOrder &) const = default;
};

enum FindingStep { CueStep, ModeStep, EventStep, UseStep };

/// The kind's identifier without a string of its own: the identifiers are constants.
QString kindText(QStringView kind)
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(kind.utf16()), kind.size());
}

/// The clip name that belongs to one event line: the "from" name for the first line of an event, the
/// "to" name for the lines a transition goes to; the source file when the event names no clip.
const EdlComment *clipNameOf(const EdlEvent &event, int lineIndex)
{
    const EdlComment *name = nullptr;
    if (lineIndex > 0)
        name = event.firstComment(EdlCommentKind::ToClipName);
    if (!name)
        name = event.firstComment(EdlCommentKind::FromClipName);
    if (!name)
        name = event.firstComment(EdlCommentKind::SourceFile);
    return name;
}

/// True when timecode a stands before b; both have the reader's form "HH:MM:SS:FF" (any separator
/// before the frames), so comparing the digits field by field is comparing the times at any rate.
bool timecodeBefore(QStringView a, QStringView b)
{
    for (qsizetype at : {0, 3, 6, 9}) {
        const int order = a.mid(at, 2).compare(b.mid(at, 2));
        if (order != 0)
            return order < 0;
    }
    return false;
}

bool isListedExtension(QStringView nameUpToExtension)
{
    const QString extension =
        nameUpToExtension.sliced(nameUpToExtension.lastIndexOf(u'.') + 1).toString().toUpper();
    return extension == u"MP3" || extension == u"WAV" || extension == u"M4A" || extension == u"AIFF";
}

bool hasSmallLetters(QStringView s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLower(); });
}

bool isDropFrameRate(double rate)
{
    return std::abs(rate - 29.97) < 0.01 || std::abs(rate - 59.94) < 0.01;
}

int framesField(const QString &timecode)
{
    const auto digit = [&](qsizetype at) {
        return at < timecode.size() && timecode[at] >= u'0' && timecode[at] <= u'9';
    };
    if (digit(9) && digit(10)) // as nearly always: read without a copy of the two characters
        return (timecode[9].unicode() - u'0') * 10 + (timecode[10].unicode() - u'0');
    return timecode.mid(9, 2).toInt();
}

/// The check of one EDL. The listing is traced first; then the tolerant reader's events come one at a time
/// (with the music timeline read from them) and each is checked as it comes, keeping only where its lines
/// are; the listed cues are checked last against those places.
class FileCheck
{
public:
    FileCheck(const QString &file, EdlTextLines lines, std::optional<double> frameRate, bool withoutFrames,
              CheckReport &report)
        : fFile(file), fLines(std::move(lines)), fGivenRate(frameRate), fWithoutFrames(withoutFrames),
          fReport(report), fPlaces(fLines)
    {
    }

    void run()
    {
        traceListing();
        EdlTimelineReader reader(fFile, {fGivenRate, [&](const EdlEvent &event) {
                                             fPlaces.add(event);
                                             checkEvent(event);
                                         }});
        fLines.forEachRun(kEdlReadLines, [&](QStringView run) { reader.read(run); });
        EdlTimelineRead read = reader.finish();
        fTimeline = std::move(read.timeline);
        fUseEventLines = std::move(read.eventLines);
        const EdlDocument &doc = read.document;
        fPlaces.setLineCount(doc.lineCount);
        fRate = fGivenRate.value_or(fTimeline.rate.fps());
        for (PendingRateFinding &pending : fPendingRate) {
            if (pending.frames >= fRate) {
                fFindingOrder.push_back(pending.order);
                fFindings.push_back(std::move(pending.finding));
            }
        }
        fPendingRate = decltype(fPendingRate)();
        for (qsizetype i = 0; i < fListed.size(); ++i)
            checkCue(fListed[i], i);
        checkFrameRate(doc.frameCodeModes);
        // The rest needs no text: let go of it before the corrected rows are made.
        fLines.clear();
        fListed.clearTitleLines();
        const int events = int(fPlaces.events());
        checkUses();
        fReport.files.append(
            {fFile, events, fListedCount, doc.title.trimmed(), fTimeline.rate.text(), fTimeline.warnings});
        fReport.timelines.append(std::move(fTimeline));
    }

private:
    /// Lists the EDL as the open command does and traces every listed cue back to the lines it came from.
    void traceListing()
    {
        fListed.trace(fLines);
        fListedCount = int(fListed.size());
    }

    void add(FindingStep step, qint64 sequence, QStringView kind, const QString &event, int line,
             const QString &clip, std::optional<QString> listed)
    {
        fFindingOrder.push_back(FindingOrder{line, step, sequence});
        fFindings.push_back(Finding{kindText(kind), fFile, event, line, clip, std::move(listed)});
    }

    void checkCue(const ListedCue &cue, qsizetype index)
    {
        const LineOwner timecodeOwner = fPlaces.ownerOf(cue.timecodeLine);
        const LineOwner titleOwner = fPlaces.ownerOf(cue.titleLine);
        // A long EDL may give a finding for most of its cues: their strings are the timeline's where they
        // are the same text, not a copy each.
        QString event = fPlaces.eventNumber(timecodeOwner.event);
        if (const MusicUse *use = firstUseOf(timecodeOwner.event); use && use->event == event)
            event = use->event;
        QString clip = fPlaces.clipAt(cue.titleLine, titleOwner);
        QString listed = cue.title;
        for (const MusicUse *use = firstUseOf(titleOwner.event); use;
             use = nextUseOf(use, titleOwner.event)) {
            if (use->line != cue.titleLine)
                continue;
            // The use's name is this line's, with a name the editing system wrapped joined: it is told whole.
            if (!clip.isEmpty() && use->clip.startsWith(clip))
                clip = use->clip;
            if (use->workName == listed)
                listed = use->workName;
            break;
        }
        const auto report = [&](QStringView kind) {
            add(CueStep, index, kind, event, cue.titleLine, clip, listed);
        };

        if (titleOwner.event != timecodeOwner.event) {
            report(FindingKind::NameFromOtherEvent);
        } else if (timecodeOwner.event >= 0) {
            // The listed title of an event line should come from the "from" clip name for the event's first
            // line, the "to" clip name (else the "from" one) for the lines a transition goes to. A title from
            // any other line, a source file among them, is a finding even where the corrected list takes it.
            const EventPlaces::Span &span = fPlaces.span(timecodeOwner.event);
            const int own = timecodeOwner.eventLine > 0 && span.toLine > 0 ? span.toLine : span.fromLine;
            if (own == 0 || own != cue.titleLine)
                report(FindingKind::NameFromOtherLine);
        }
        if (cue.titleLastLine != cue.titleLine)
            report(FindingKind::MergedLines);
        if (cue.textRemoved)
            report(FindingKind::TextRemoved);
        if (titleOwner.comment && cue.nameCut)
            report(FindingKind::NameCut);
        if (!HasAudioExtension(cue.title))
            report(FindingKind::NotAudio);
    }

    void checkFrameRate(const QList<EdlFrameCodeMode> &modes)
    {
        const bool dropRate = isDropFrameRate(fRate);
        // Mode lines and events both stand in the order of their lines, so the event after a mode line
        // is found by moving on from the one after the previous mode line. A mode line between the two
        // lines of a dissolve belongs to that dissolve.
        const qsizetype events = fPlaces.events();
        qsizetype next = 0;
        for (qsizetype i = 0; i < modes.size(); ++i) {
            const EdlFrameCodeMode &mode = modes[i];
            while (next < events && fPlaces.span(next).firstLine <= mode.line)
                ++next;
            if (!mode.dropFrame || dropRate)
                continue;
            qsizetype owner = next;
            if (next > 0 && fPlaces.span(next - 1).lastEventLine > mode.line)
                owner = next - 1;
            add(ModeStep, i, FindingKind::FrameRateMismatch,
                fPlaces.eventNumber(owner < events ? int(owner) : -1), mode.line, QString(), std::nullopt);
        }
    }

    void checkEvent(const EdlEvent &event)
    {
        const EdlComment *clipComment = nullptr;
        QString clip;
        bool audio = false;
        QStringView skipped; // the kind of finding when the line is an audio event the listing left out
        for (int l = 0; l < event.lines.size(); ++l) {
            const EdlEventLine &line = event.lines[l];
            const int cueIndex = fListed.cueOfEventLine(line.line);
            const std::optional<QString> listed =
                cueIndex < 0 ? std::nullopt : std::optional<QString>(fListed[cueIndex].title);
            const EdlComment *name = clipNameOf(event, l);
            // A name the editing system wrapped over several lines is read whole, as the timeline reads it;
            // the lines after the first share one name, so it is joined once however many there are.
            if (l == 0 || name != clipComment) {
                clipComment = name;
                clip = name ? JoinedName(event, *name) : QString();
                qsizetype audioLength = 0;
                audio = name && HasAudioExtension(clip, &audioLength);
                skipped = FindingKind::SkippedOther;
                if (audio && !isListedExtension(QStringView(clip).first(audioLength)))
                    skipped = FindingKind::SkippedExtension;
                else if (audio && hasSmallLetters(QStringView(clip).first(audioLength)))
                    skipped = FindingKind::SkippedSmallLetters;
            }
            // The rate may only be known at the end of the EDL (its FCM lines and timecodes tell it): a line
            // whose frames could be too many for it waits for it.
            int frames = 0;
            for (const QString *tc : {&line.sourceIn, &line.sourceOut, &line.recordIn, &line.recordOut})
                frames = std::max(frames, framesField(*tc));
            if (frames >= fGivenRate.value_or(kLowestDefaultRate)) {
                fPendingRate.push_back({frames,
                                        {line.line, EventStep, ++fEventSequence},
                                        Finding{kindText(FindingKind::FrameRateMismatch), fFile, event.number,
                                                line.line, clip, listed}});
            }
            if (timecodeBefore(line.recordOut, line.recordIn))
                add(EventStep, ++fEventSequence, FindingKind::RecordOutBeforeIn, event.number, line.line,
                    clip, listed);
            if (!audio)
                continue;
            // A cut whose name went into another event's title is reported there. A transition's lines
            // share their comments, so one line's name in a title says nothing about the other line.
            const bool nameInTitle = event.lines.size() == 1 && fListed.inListedTitle(name->line);
            if (cueIndex >= 0 || nameInTitle)
                continue;
            add(EventStep, ++fEventSequence, skipped, event.number, name->line, clip, std::nullopt);
        }
    }

    /// The first music use of the timeline that comes from an event (by its place among the events), or
    /// nullptr; nextUseOf gives the event's next one.
    const MusicUse *firstUseOf(int event) const
    {
        if (event < 0)
            return nullptr;
        const auto begin = fUseEventLines.cbegin();
        const auto at = std::lower_bound(begin, fUseEventLines.cend(), fPlaces.span(event).firstLine);
        return useAt(at - begin, event);
    }
    const MusicUse *nextUseOf(const MusicUse *use, int event) const
    {
        return useAt(use - fTimeline.uses.constData() + 1, event);
    }
    const MusicUse *useAt(qsizetype u, int event) const
    {
        if (u >= fUseEventLines.size() || fUseEventLines[u] > fPlaces.span(event).lastEventLine)
            return nullptr;
        return &fTimeline.uses[u];
    }

    /// The corrected list from the timeline's music uses (a use of no length plays nothing), and a finding
    /// for each audio event whose name has no audio extension.
    void checkUses()
    {
        qsizetype rows = 0;
        for (qsizetype u = 0; u < fTimeline.uses.size(); ++u) {
            const MusicUse &use = fTimeline.uses[u];
            if (use.kind == UseKind::Unnamed) {
                const int cueIndex = fListed.cueOfEventLine(fUseEventLines[u]);
                add(UseStep, u, FindingKind::NameWithoutExtension, use.event, use.line, use.clip,
                    cueIndex < 0 ? std::nullopt : std::optional<QString>(fListed[cueIndex].title));
            } else if (use.kind == UseKind::Music && !use.record.isEmpty()) {
                ++rows;
            }
        }
        // The listed cues and the events' places are done with: let go of them before the rows are made.
        fUseEventLines = {};
        fListed.clear();
        fPlaces.clear();

        const TimelineRate &rate = fTimeline.rate;
        fReport.corrected.reserve(fReport.corrected.size() + rows);
        QHash<qint64, QString> lengths;
        for (const MusicUse &use : std::as_const(fTimeline.uses)) {
            if (use.kind != UseKind::Music || use.record.isEmpty())
                continue;
            // Lengths repeat: one string for each.
            const qint64 frames = use.record.frames();
            const qint64 lengthKey = fWithoutFrames ? SecondsBegun(frames, rate) : frames;
            auto length = lengths.constFind(lengthKey);
            if (length == lengths.constEnd())
                length = lengths.insert(lengthKey, RealLengthText(frames, rate, fWithoutFrames));
            fReport.corrected.append({fFile, use.event, use.line, FrameToTimecodeLabel(use.record.in, rate),
                                      FrameToTimecodeLabel(use.record.out, rate), *length, use.workName});
        }
    }

public:
    /// The findings in the order of their lines.
    /// Moves the findings, in the order of their lines, to the end of the report's.
    void moveFindingsTo(QList<Finding> &findings)
    {
        // The findings are put in order where they stand, so a long EDL's findings are held only once.
        std::vector<qsizetype> order(fFindingOrder.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return fFindingOrder[size_t(a)] < fFindingOrder[size_t(b)];
        });
        fFindingOrder = decltype(fFindingOrder)();
        for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
            // Follow the cycle from start: position p takes the finding at order[p].
            qsizetype p = start;
            while (order[size_t(p)] != start && order[size_t(p)] >= 0) {
                const qsizetype from = order[size_t(p)];
                std::swap(fFindings[p], fFindings[from]);
                order[size_t(p)] = -1;
                p = from;
            }
            order[size_t(p)] = -1;
        }
        if (findings.isEmpty()) {
            findings = std::move(fFindings); // the first file's list becomes the report's: no copy
            return;
        }
        findings.reserve(findings.size() + fFindings.size());
        for (Finding &finding : fFindings)
            findings.append(std::move(finding));
        fFindings = QList<Finding>();
    }

private:
    /// The rate an EDL is read at when none is given is 25 or 29.97: frames below 25 fit either.
    static constexpr double kLowestDefaultRate = 25;

    struct PendingRateFinding
    {
        int frames = 0; ///< the most frames of the line's timecodes
        FindingOrder order;
        Finding finding;
    };

    QString fFile;
    EdlTextLines fLines;
    std::optional<double> fGivenRate;
    double fRate = 25;
    bool fWithoutFrames;
    CheckReport &fReport;
    EventPlaces fPlaces;
    MusicTimeline fTimeline;
    QList<int> fUseEventLines; ///< per use of the timeline, the line of its event line
    ListedCues fListed;
    std::vector<PendingRateFinding> fPendingRate;
    qint64 fEventSequence = 0;
    QList<Finding> fFindings;
    std::vector<FindingOrder> fFindingOrder; ///< of each finding
    int fListedCount = 0;
};

} // namespace

double CheckedFrameRate(const QString &text, const QLocale &locale)
{
    const double rate = ReadFrameRate(text, locale);
    if (rate == 0)
        throw Error(QStringLiteral("'' is not a valid floating point value"));
    if (std::floor(rate) == 0)
        throw Error(QStringLiteral("Division by zero"));
    return rate;
}

QString WithoutDropFrameMark(const QString &frameRateText)
{
    QString text = frameRateText.trimmed();
    for (QLatin1StringView mark : {QLatin1StringView(" NDF"), QLatin1StringView(" DF")}) {
        if (text.endsWith(mark, Qt::CaseInsensitive)) {
            text.chop(mark.size());
            return text.trimmed();
        }
    }
    return text;
}

QString StoredFrameRateNumber(const QString &stored)
{
    return WithoutDropFrameMark(stored).replace(u',', u'.');
}

QString UsableStoredFrameRate(const QString &stored)
{
    const QString rate = StoredFrameRateNumber(stored);
    try {
        GivenFrameRate(rate, QLocale::c());
    } catch (const Error &) {
        return QString();
    }
    return rate;
}

std::optional<double> GivenFrameRate(const QString &frameRateText, const QLocale &locale)
{
    if (frameRateText.isEmpty())
        return std::nullopt;
    return CheckedFrameRate(WithoutDropFrameMark(frameRateText), locale);
}

CheckReport CheckEdls(const QList<EdlSource> &sources, const QString &frameRateText, bool withoutFrames,
                      const QLocale &locale)
{
    const std::optional<double> rate = GivenFrameRate(frameRateText, locale);
    CheckReport report;
    report.withoutFrames = withoutFrames;
    for (const EdlSource &source : sources) {
        FileCheck check(source.file, EdlTextLines::fromText(source.text), rate, withoutFrames, report);
        check.run();
        check.moveFindingsTo(report.findings);
    }
    report.totals = TotalsPerTitle(report.timelines, withoutFrames);
    return report;
}

void CheckEdlFile(const QString &path, std::optional<double> rate, bool withoutFrames, CheckReport &report)
{
    // Held as the file's bytes and decoded a block at a time.
    FileCheck check(path, EdlTextLines::fromFile(path), rate, withoutFrames, report);
    check.run();
    check.moveFindingsTo(report.findings);
}

CheckReport CheckEdlFiles(const QStringList &paths, const QString &frameRateText, bool withoutFrames,
                          const QLocale &locale)
{
    const std::optional<double> rate = GivenFrameRate(frameRateText, locale); // before any file is read
    CheckReport report;
    report.withoutFrames = withoutFrames;
    for (const QString &path : paths)
        CheckEdlFile(path, rate, withoutFrames, report); // one at a time: a file's text goes before the next
    report.totals = TotalsPerTitle(report.timelines, withoutFrames);
    return report;
}

} // namespace tarvello
