#include "check/edlcheck.h"

#include "base/errors.h"
#include "check/cleanuptrace.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"
#include "edl/musicpattern.h"
#include "edl/timecode.h"
#include "timeline/edlreader.h"
#include "timeline/edltimeline.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace tarvello {

namespace {

/// Where the lines of a text start, to turn a position into a 1-based line number.
class LineIndex
{
public:
    explicit LineIndex(QStringView text)
    {
        fStarts.push_back(0);
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (text[i] == u'\r' || text[i] == u'\n')
                fStarts.push_back(i + 1);
        }
    }
    int lineOf(qsizetype position) const
    {
        return int(std::upper_bound(fStarts.begin(), fStarts.end(), position) - fStarts.begin());
    }
    qsizetype startOf(int line) const { return fStarts[size_t(line - 1)]; }

private:
    std::vector<qsizetype> fStarts;
};

/// One listed cue, traced back to the EDL's lines.
struct ListedCue
{
    int timecodeLine = 0; ///< line of the record-in timecode (the event line)
    int titleLine = 0; ///< line of the title's first non-blank character
    int titleLastLine = 0;
    qsizetype titleStart = 0; ///< position of that character in the text as read
    qsizetype titleLast = 0; ///< position of the title's last character
    QString title; ///< as listed, without the blanks before it
};

/// Per event line: which event, which line of it; per comment line: its event and comment.
struct LineOwner
{
    int event = -1;
    int eventLine = -1; ///< index in the event's lines when this is an event line
    int comment = -1; ///< index in the event's comments when this is a comment line
};

QString trimmedTitle(QStringView group)
{
    qsizetype b = 0;
    while (b < group.size() && group[b] == u' ')
        ++b;
    return group.sliced(b).toString();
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

/// The line a listed title of one event line should come from: the "from" clip name for the event's first
/// line, the "to" clip name (else the "from" one) for the lines a transition goes to. A title from any
/// other line, a source file among them, is a finding even where the corrected list takes that line.
const EdlComment *listedNameOf(const EdlEvent &event, int lineIndex)
{
    const EdlComment *name = nullptr;
    if (lineIndex > 0)
        name = event.firstComment(EdlCommentKind::ToClipName);
    if (!name)
        name = event.firstComment(EdlCommentKind::FromClipName);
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
    const QString extension = nameUpToExtension.sliced(nameUpToExtension.lastIndexOf(u'.') + 1).toString().toUpper();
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
    return timecode.mid(9, 2).toInt();
}

class FileCheck
{
public:
    FileCheck(const EdlSource &source, std::optional<double> frameRate, bool withoutFrames, CheckReport &report)
        : fSource(source), fWithoutFrames(withoutFrames), fReport(report), fDoc(ReadEdlTolerantly(source.text)),
          fLines(source.text)
    {
        fTimeline = EdlTimelineOf(fDoc, source.file, frameRate, &fUseEventLines);
        fRate = frameRate.value_or(fTimeline.rate.fps());
    }

    void run()
    {
        indexLines();
        const bool traced = traceListing();
        checkFrameRate();
        for (int e = 0; e < fDoc.events.size(); ++e)
            checkEvent(e, traced);
        checkUses();
        fReport.files.append({fSource.file, int(fDoc.events.size()), fListedCount, fDoc.title.trimmed(),
                              fTimeline.rate.text(), fTimeline.warnings});
        fReport.timelines.append(std::move(fTimeline));
    }

private:
    void indexLines()
    {
        fOwners.assign(size_t(fDoc.lineCount + 2), LineOwner{});
        for (int e = 0; e < fDoc.events.size(); ++e) {
            const EdlEvent &event = fDoc.events[e];
            for (int l = 0; l < event.lines.size(); ++l)
                fOwners[size_t(event.lines[l].line)] = {e, l, -1};
            for (int c = 0; c < event.comments.size(); ++c)
                fOwners[size_t(event.comments[c].line)] = {e, -1, c};
        }
        // Lines the reader passes over (an M2 speed line, a blank line) belong to the event they stand
        // in: from its first event line up to the next event's first line.
        for (int e = 0; e < fDoc.events.size(); ++e) {
            const int end = e + 1 < fDoc.events.size() ? fDoc.events[e + 1].firstLine() : fDoc.lineCount + 1;
            for (int line = fDoc.events[e].firstLine() + 1; line < end; ++line) {
                if (fOwners[size_t(line)].event < 0)
                    fOwners[size_t(line)].event = e;
            }
        }
    }

    /// Lists the EDL as the open command does and traces every listed cue back to the lines it came from.
    /// False when the trace could not follow the listing (then only the listing's size is known).
    bool traceListing()
    {
        // The traced clean-up makes the same text as CleanEdlText (the fuzz target and the tests hold it to
        // that), so the listing is made from the trace's text: one clean-up and one copy of the text less.
        CleanupTrace trace = TraceCleanup(fSource.text);
        EventListingResult listing = BuildEventListingFromText(trace.cleaned);
        fListedCount = int(listing.lines.size());
        // Each traced line must be the listing's line of the same number.
        qsizetype listed = 0;
        bool sameLines = true;
        const QStringView text(trace.cleaned);
        qsizetype from = 0;
        while (auto m = FindMusicMatch(MusicPattern::Listing, text, from)) {
            from = m->whole.end;
            const QString line = FormatListingLine(m->group(text, 3), m->group(text, 4), m->group(text, 5));
            if (listed >= listing.lines.size() || line != listing.lines[listed]) {
                sameLines = false;
                break;
            }
            ++listed;
            const TextSpan title = m->groups[4];
            qsizetype first = title.begin;
            while (first < title.end - 1 && text[first] == u' ')
                ++first;
            ListedCue cue;
            cue.timecodeLine = fLines.lineOf(trace.originOf(m->groups[2].begin));
            cue.titleStart = trace.originOf(first);
            cue.titleLast = trace.originOf(title.end - 1);
            cue.titleLine = fLines.lineOf(cue.titleStart);
            cue.titleLastLine = fLines.lineOf(cue.titleLast);
            cue.title = trimmedTitle(m->group(text, 5));
            fCues.append(cue);
        }
        if (!sameLines || listed != listing.lines.size()) {
            fCues.clear();
            return false;
        }
        listing = {};
        trace.cleaned = QString(); // the cues below need only what was removed
        for (int i = 0; i < fCues.size(); ++i) {
            fCueOfEventLine.insert(fCues[i].timecodeLine, i);
            for (int l = fCues[i].titleLine; l <= fCues[i].titleLastLine; ++l)
                fLinesInTitles.insert(l, true);
        }
        for (int i = 0; i < fCues.size(); ++i)
            checkCue(fCues[i], trace);
        return true;
    }

    QString eventNumberAt(int line) const
    {
        const LineOwner &o = fOwners[size_t(line)];
        return o.event < 0 ? QString() : fDoc.events[o.event].number;
    }

    /// The clip name as it stands on a line: a comment's value, else the whole line trimmed.
    QString clipAt(int line) const
    {
        const LineOwner &o = fOwners[size_t(line)];
        if (o.event >= 0 && o.comment >= 0)
            return fDoc.events[o.event].comments[o.comment].value;
        return lineText(line).trimmed().toString();
    }

    QStringView lineText(int line) const
    {
        const qsizetype start = fLines.startOf(line);
        qsizetype end = start;
        const QString &t = fSource.text;
        while (end < t.size() && t[end] != u'\r' && t[end] != u'\n')
            ++end;
        return QStringView(t).mid(start, end - start);
    }

    void add(QStringView kind, const QString &event, int line, const QString &clip, std::optional<QString> listed)
    {
        fFindings.push_back({line, Finding{kind.toString(), fSource.file, event, line, clip, std::move(listed)}});
    }

    void checkCue(const ListedCue &cue, const CleanupTrace &trace)
    {
        const LineOwner &timecodeOwner = fOwners[size_t(cue.timecodeLine)];
        const LineOwner &titleOwner = fOwners[size_t(cue.titleLine)];
        const QString event = eventNumberAt(cue.timecodeLine);
        const QString clip = clipAt(cue.titleLine);
        const auto report = [&](QStringView kind) { add(kind, event, cue.titleLine, clip, cue.title); };

        if (titleOwner.event != timecodeOwner.event) {
            report(FindingKind::NameFromOtherEvent);
        } else if (timecodeOwner.event >= 0) {
            const EdlComment *own = listedNameOf(fDoc.events[timecodeOwner.event], timecodeOwner.eventLine);
            if (!own || own->line != cue.titleLine)
                report(FindingKind::NameFromOtherLine);
        }
        if (cue.titleLastLine != cue.titleLine)
            report(FindingKind::MergedLines);

        // Text cut out of the title (the joining of lines aside), or cut away right before it ("AUD").
        bool removed = false;
        for (qsizetype p = cue.titleStart; p <= cue.titleLast && !removed; ++p)
            removed = trace.removedBy[size_t(p)] != 0 && trace.removedBy[size_t(p)] != kJoinDeletion;
        const qsizetype lineStart = fLines.startOf(cue.titleLine);
        for (qsizetype p = cue.titleStart - 1; p >= lineStart && trace.removedBy[size_t(p)] != 0 && !removed; --p)
            removed = trace.removedBy[size_t(p)] >= 6;
        if (removed)
            report(FindingKind::TextRemoved);

        // Kept characters of the clip name before the title's start: the title is only the name's tail.
        if (titleOwner.comment >= 0) {
            const QStringView line = lineText(cue.titleLine);
            const qsizetype colon = line.indexOf(u':');
            qsizetype valueStart = colon < 0 ? line.indexOf(u'*') + 1 : colon + 1;
            while (valueStart < line.size() && (line[valueStart] == u' ' || line[valueStart] == u'\t'))
                ++valueStart;
            bool cut = false;
            for (qsizetype p = lineStart + valueStart; p < cue.titleStart && !cut; ++p)
                cut = trace.removedBy[size_t(p)] == 0 && fSource.text[p] != u' ';
            if (cut)
                report(FindingKind::NameCut);
        }
        if (!HasAudioExtension(cue.title))
            report(FindingKind::NotAudio);
    }

    void checkFrameRate()
    {
        const bool dropRate = isDropFrameRate(fRate);
        // Mode lines and events both stand in the order of their lines, so the event after a mode line
        // is found by moving on from the one after the previous mode line. A mode line between the two
        // lines of a dissolve belongs to that dissolve.
        qsizetype next = 0;
        for (const EdlFrameCodeMode &mode : fDoc.frameCodeModes) {
            while (next < fDoc.events.size() && fDoc.events[next].firstLine() <= mode.line)
                ++next;
            if (!mode.dropFrame || dropRate)
                continue;
            qsizetype owner = next;
            if (next > 0 && fDoc.events[next - 1].lines.last().line > mode.line)
                owner = next - 1;
            add(FindingKind::FrameRateMismatch, owner < fDoc.events.size() ? fDoc.events[owner].number : QString(),
                mode.line, QString(), std::nullopt);
        }
    }

    void checkEvent(int e, bool traced)
    {
        const EdlEvent &event = fDoc.events[e];
        for (int l = 0; l < event.lines.size(); ++l) {
            const EdlEventLine &line = event.lines[l];
            const int cueIndex = fCueOfEventLine.value(line.line, -1);
            const std::optional<QString> listed =
                cueIndex < 0 ? std::nullopt : std::optional<QString>(fCues[cueIndex].title);
            const EdlComment *name = clipNameOf(event, l);
            for (const QString *tc : {&line.sourceIn, &line.sourceOut, &line.recordIn, &line.recordOut}) {
                if (framesField(*tc) >= fRate) {
                    add(FindingKind::FrameRateMismatch, event.number, line.line, name ? name->value : QString(),
                        listed);
                    break;
                }
            }
            if (timecodeBefore(line.recordOut, line.recordIn))
                add(FindingKind::RecordOutBeforeIn, event.number, line.line, name ? name->value : QString(), listed);
            qsizetype audioLength = 0;
            if (!name || !HasAudioExtension(name->value, &audioLength))
                continue;
            // A cut whose name went into another event's title is reported there. A transition's lines
            // share their comments, so one line's name in a title says nothing about the other line.
            const bool nameInTitle = event.lines.size() == 1 && fLinesInTitles.contains(name->line);
            if (!traced || cueIndex >= 0 || nameInTitle)
                continue;
            const QString title = name->value.left(audioLength);
            QStringView kind = FindingKind::SkippedOther;
            if (!isListedExtension(title))
                kind = FindingKind::SkippedExtension;
            else if (hasSmallLetters(title))
                kind = FindingKind::SkippedSmallLetters;
            add(kind, event.number, name->line, name->value, std::nullopt);
        }
    }

    /// The corrected list from the timeline's music uses (a use of no length plays nothing), and a finding
    /// for each audio event whose name has no audio extension.
    void checkUses()
    {
        const TimelineRate &rate = fTimeline.rate;
        for (qsizetype u = 0; u < fTimeline.uses.size(); ++u) {
            const MusicUse &use = fTimeline.uses[u];
            if (use.kind == UseKind::Unnamed) {
                const int cueIndex = fCueOfEventLine.value(fUseEventLines[u], -1);
                add(FindingKind::NameWithoutExtension, use.event, use.line, use.clip,
                    cueIndex < 0 ? std::nullopt : std::optional<QString>(fCues[cueIndex].title));
                continue;
            }
            if (use.kind != UseKind::Music || use.out <= use.in)
                continue;
            fReport.corrected.append({fSource.file, use.event, use.line, FrameToTimecodeLabel(use.in, rate),
                                      FrameToTimecodeLabel(use.out, rate),
                                      RealLengthText(use.out - use.in, rate, fWithoutFrames), use.title});
        }
        fUseEventLines = {};
    }

public:
    /// The findings in the order of their lines (stable, so the kinds of one line keep their order).
    QList<Finding> findings()
    {
        std::stable_sort(fFindings.begin(), fFindings.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<Finding> out;
        for (auto &f : fFindings)
            out.append(std::move(f.second));
        return out;
    }

private:
    const EdlSource &fSource;
    double fRate = 25;
    bool fWithoutFrames;
    CheckReport &fReport;
    EdlDocument fDoc;
    LineIndex fLines;
    MusicTimeline fTimeline;
    QList<int> fUseEventLines; ///< per use of the timeline, the line of its event line
    std::vector<LineOwner> fOwners;
    QList<ListedCue> fCues;
    QHash<int, int> fCueOfEventLine;
    QHash<int, bool> fLinesInTitles;
    std::vector<std::pair<int, Finding>> fFindings;
    int fListedCount = 0;
};

} // namespace

int CheckReport::events() const
{
    int n = 0;
    for (const CheckedFile &f : files)
        n += f.events;
    return n;
}

int CheckReport::listed() const
{
    int n = 0;
    for (const CheckedFile &f : files)
        n += f.listed;
    return n;
}

QString CheckReport::fps() const
{
    return RatesText(timelines);
}

double CheckedFrameRate(const QString &text, const QLocale &locale)
{
    const double rate = ReadFrameRate(text, locale);
    if (rate == 0)
        throw Error(QStringLiteral("'' is not a valid floating point value"));
    if (std::floor(rate) == 0)
        throw Error(QStringLiteral("Division by zero"));
    return rate;
}

CheckReport CheckEdls(const QList<EdlSource> &sources, const QString &frameRateText, bool withoutFrames,
                      const QLocale &locale)
{
    std::optional<double> rate;
    if (!frameRateText.isEmpty())
        rate = CheckedFrameRate(frameRateText, locale);
    CheckReport report;
    report.withoutFrames = withoutFrames;
    for (const EdlSource &source : sources) {
        FileCheck check(source, rate, withoutFrames, report);
        check.run();
        report.findings.append(check.findings());
    }
    report.totals = TotalsPerTitle(report.timelines, withoutFrames);
    return report;
}

CheckReport CheckEdlFiles(const QStringList &paths, const QString &frameRateText, bool withoutFrames,
                          const QLocale &locale)
{
    if (!frameRateText.isEmpty())
        CheckedFrameRate(frameRateText, locale); // a bad frame rate is told before any file is read
    QList<EdlSource> sources;
    for (const QString &path : paths) {
        const QByteArray bytes = ReadEdlBytes(path);
        try {
            sources.append({path, DecodeEdlText(bytes)});
        } catch (const Error &e) { // the reader's message does not say which of the files it was
            throw Error(QStringLiteral("\"%1\": %2").arg(path, e.message()));
        }
    }
    return CheckEdls(sources, frameRateText, withoutFrames, locale);
}

} // namespace tarvello
