#include "timeline/edltimeline.h"

#include "base/errors.h"
#include "edl/edlfile.h"
#include "timeline/edltextlines.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace tarvello {

namespace {

// Audio tracks as EDLs write them: "A", "A2", "AA", "A12", "AA/V", "A2/V"; "B" is picture and first audio.
bool isAudioTrack(QStringView track)
{
    if (track.compare(u"B", Qt::CaseInsensitive) == 0)
        return true;
    for (QStringView part : track.split(u'/'))
        if (!part.isEmpty() && (part.front() == u'A' || part.front() == u'a'))
            return true;
    return false;
}

bool isBlackReel(QStringView reel)
{
    return reel.compare(u"BL", Qt::CaseInsensitive) == 0 || reel.compare(u"BLK", Qt::CaseInsensitive) == 0 ||
           reel.compare(u"BLACK", Qt::CaseInsensitive) == 0;
}

// Frames of a dissolve or wipe as the line it goes to writes it: "D 030", "W001 015"; 0 for a cut or key.
qint64 transitionFrames(QStringView transition)
{
    const QList<QStringView> parts = transition.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 2)
        return 0;
    const QChar kind = parts.front().front().toUpper();
    if (kind != u'D' && kind != u'W')
        return 0;
    bool ok = false;
    const qint64 frames = parts.back().toLongLong(&ok);
    return ok && frames > 0 ? frames : 0;
}

bool usesSemicolon(const QString &timecode)
{
    return timecode.size() == 11 && timecode[8] == u';';
}

struct Name
{
    QString text;
    int line = 0;
    UseNameSource source = UseNameSource::ClipName;
};

// The name of a comment, with the lines that go on with a wrapped name joined (JoinedName).
Name nameOf(const EdlEvent &event, const EdlComment *comment, UseNameSource source)
{
    return Name{JoinedName(event, *comment), comment->line, source};
}

std::optional<Name> lineName(const EdlEvent &event, int lineIndex)
{
    struct Candidate
    {
        EdlCommentKind kind;
        UseNameSource source;
    };
    QList<Candidate> order;
    if (lineIndex > 0) {
        order.append({EdlCommentKind::ToClipName, UseNameSource::ToClipName});
        // From black, some systems name the clip it goes to with FROM CLIP NAME.
        if (isBlackReel(event.lines.first().reel))
            order.append({EdlCommentKind::FromClipName, UseNameSource::ClipName});
    } else {
        order = {{EdlCommentKind::FromClipName, UseNameSource::ClipName},
                 {EdlCommentKind::SourceFile, UseNameSource::SourceFile},
                 {EdlCommentKind::ToClipName, UseNameSource::ToClipName}};
    }
    // The first name that is an audio file's; else the first name there is (an unnamed use).
    std::optional<Name> first;
    for (const Candidate &candidate : order) {
        const EdlComment *c = event.firstComment(candidate.kind);
        if (!c)
            continue;
        Name name = nameOf(event, c, candidate.source);
        if (HasAudioExtension(name.text))
            return name;
        if (!first)
            first = std::move(name);
    }
    return first;
}

/// A use with the name, kind and title of a line of the event; its line is 0 when the line has no name.
MusicUse namedUse(const EdlEvent &event, int lineIndex)
{
    MusicUse use;
    if (const std::optional<Name> name = lineName(event, lineIndex)) {
        use.clip = name->text;
        use.line = name->line;
        use.nameSource = name->source;
    }
    qsizetype audioLength = 0;
    if (HasAudioExtension(use.clip, &audioLength)) {
        use.kind = UseKind::Music;
        use.workName = audioLength == use.clip.size() ? use.clip : use.clip.left(audioLength);
    } else {
        use.kind = UseKind::Unnamed;
        use.workName = use.clip;
    }
    return use;
}

/// A timecode as the tolerant reader takes it ("01:00:05:00", any separator before the frames) in eight
/// bytes; an EDL's ranges wait in these until the rate is known.
class PackedTimecode
{
public:
    static constexpr qsizetype kLength = 11;

    PackedTimecode() = default;
    explicit PackedTimecode(QStringView timecode)
    {
        if (timecode.size() != kLength)
            return;
        for (qsizetype i = 0; i < kLength; ++i) {
            if (i == 2 || i == 5 || i == 8)
                continue;
            const char16_t c = timecode[i].unicode();
            if (c < u'0' || c > u'9')
                return;
        }
        const auto two = [&](qsizetype at) {
            return quint8((timecode[at].unicode() - u'0') * 10 + timecode[at + 1].unicode() - u'0');
        };
        fFields = {two(0), two(3), two(6), two(9)};
        fSeparator = timecode[8].unicode();
    }

    /// The timecode written into buffer as it was read; an empty view for text that was no timecode.
    QStringView label(char16_t (&buffer)[kLength]) const
    {
        if (fSeparator == 0)
            return {};
        for (int f = 0; f < 4; ++f) {
            buffer[3 * f] = char16_t(u'0' + fFields[size_t(f)] / 10);
            buffer[3 * f + 1] = char16_t(u'0' + fFields[size_t(f)] % 10);
        }
        buffer[2] = buffer[5] = u':';
        buffer[8] = fSeparator;
        return QStringView(buffer, kLength);
    }

private:
    std::array<quint8, 4> fFields{};
    char16_t fSeparator = 0; ///< 0: no timecode
};

/// Makes the uses of events as they come; their ranges are turned into frames at the end, when the rate is
/// known (an FCM line or a ';' may come after the first events).
class TimelineBuilder
{
public:
    void addEvent(const EdlEvent &event)
    {
        ++fEvents;
        const EdlComment *sourceFile = event.firstComment(EdlCommentKind::SourceFile);
        const QString mediaPath = sourceFile ? JoinedName(event, *sourceFile) : QString();
        MusicUse names[2];
        bool named[2] = {false, false};
        for (int l = 0; l < event.lines.size(); ++l) {
            const EdlEventLine &line = event.lines[l];
            if (fSemicolonLine == 0 && (usesSemicolon(line.recordIn) || usesSemicolon(line.recordOut)))
                fSemicolonLine = line.line;
            if (!isAudioTrack(line.track) || isBlackReel(line.reel))
                continue;
            Pending range{PackedTimecode(line.recordIn), PackedTimecode(line.recordOut), {}, 0, line.line};
            // The line a dissolve or wipe comes from plays on under it until it ends.
            if (l + 1 < event.lines.size()) {
                const EdlEventLine &next = event.lines[l + 1];
                range.transition = transitionFrames(next.transition);
                if (range.transition > 0)
                    range.nextIn = PackedTimecode(next.recordIn);
            }
            // A line's name depends only on whether it is the event's first line: each is read once,
            // however many lines an event has (a wrapped name is joined anew on every reading).
            const int which = l > 0 ? 1 : 0;
            if (!named[which]) {
                named[which] = true;
                names[which] = namedUse(event, l);
            }
            MusicUse use = names[which];
            if (use.line == 0)
                use.line = line.line;
            use.mediaPath = mediaPath;
            use.track = line.track;
            use.event = event.number;
            fUses.append(std::move(use));
            fRanges.push_back(std::move(range));
        }
    }

    MusicTimeline finish(const EdlDocument &doc, const QString &file, std::optional<double> fps,
                         QList<int> &eventLines)
    {
        MusicTimeline timeline;
        timeline.file = file;
        timeline.format = QStringLiteral("edl");
        timeline.title = doc.title.trimmed();
        timeline.events = fEvents;

        int dropLine = 0; // the first FCM line saying DROP FRAME, else the first event line writing ';'
        for (const EdlFrameCodeMode &mode : doc.frameCodeModes) {
            if (mode.dropFrame) {
                dropLine = mode.line;
                break;
            }
        }
        if (dropLine == 0)
            dropLine = fSemicolonLine;
        const bool dropFrame = dropLine > 0;
        if (fps) {
            timeline.rate = TimelineRate::fromFps(*fps, dropFrame).value_or(TimelineRate{});
            if (dropFrame && !timeline.rate.dropFrame) {
                TimelineWarning warning;
                warning.kind = TimelineWarning::Kind::EdlDropFrameAtRate;
                warning.file = file;
                warning.line = dropLine;
                warning.label = timeline.rate.text();
                timeline.warnings.append(std::move(warning));
            }
        } else if (dropFrame) {
            timeline.rate = *TimelineRate::fromFps(29.97, true);
        }

        // Uses whose timecodes the rate cannot read are left out of the timeline but kept, each with its
        // timecodes as written, and told together: none is lost without a word.
        const auto frameOf = [&](const PackedTimecode &packed) -> std::optional<qint64> {
            char16_t label[PackedTimecode::kLength];
            return TimecodeLabelToFrame(packed.label(label), timeline.rate);
        };
        const auto labelOf = [](const PackedTimecode &packed) {
            char16_t label[PackedTimecode::kLength];
            return packed.label(label).toString();
        };
        // The uses are kept where they are, those whose timecodes the rate cannot read taken out: a long
        // EDL's uses are never held twice.
        qsizetype kept = 0;
        for (size_t u = 0; u < fRanges.size(); ++u) {
            const Pending &range = fRanges[u];
            const std::optional<qint64> in = frameOf(range.in);
            const std::optional<qint64> out = frameOf(range.out);
            MusicUse &use = fUses[qsizetype(u)];
            if (!in || !out) {
                timeline.unreadable.append(
                    {std::move(use), labelOf(range.in), labelOf(range.out), range.line});
                continue;
            }
            use.record.in = *in;
            use.record.out = std::max(*in, *out);
            if (range.transition > 0) {
                char16_t label[PackedTimecode::kLength];
                if (const auto nextIn = TimecodeLabelToFrame(range.nextIn.label(label), timeline.rate))
                    use.record.out = std::max(use.record.out, *nextIn + range.transition);
            }
            if (kept != qsizetype(u))
                fUses[kept] = std::move(use);
            ++kept;
            eventLines.append(range.line);
        }
        if (!timeline.unreadable.isEmpty())
            timeline.warnings.append(UnreadableUsesWarning(timeline));
        fUses.resize(kept);
        timeline.uses = std::move(fUses);
        fUses = {};
        fRanges = decltype(fRanges)();
        return timeline;
    }

private:
    struct Pending
    {
        PackedTimecode in, out; ///< record in and out as written
        PackedTimecode nextIn;  ///< record in of the line a transition goes to
        qint64 transition = 0;
        int line = 0; ///< the event line
    };
    QList<MusicUse> fUses;
    std::vector<Pending> fRanges;
    int fSemicolonLine = 0;
    qsizetype fEvents = 0;
};

} // namespace

EdlTimelineRead ReadEdlTimeline(const QString &file, QStringView text, const EdlTimelineOptions &options)
{
    EdlTimelineReader reader(file, options);
    reader.read(text);
    return reader.finish();
}

struct EdlTimelineReader::State
{
    QString file;
    std::optional<double> fps;
    TimelineBuilder builder;
    std::unique_ptr<EdlTolerantReader> reader;
};

EdlTimelineReader::EdlTimelineReader(const QString &file, EdlTimelineOptions options)
    : fState(new State{file, options.fps, {}, nullptr})
{
    // Event by event, as the tolerant reader hands them over.
    State *state = fState.get();
    state->reader = std::make_unique<EdlTolerantReader>(
        [state, eventRead = std::move(options.eventRead)](const EdlEvent &event) {
            state->builder.addEvent(event);
            if (eventRead)
                eventRead(event);
        });
}

EdlTimelineReader::~EdlTimelineReader() = default;

void EdlTimelineReader::read(QStringView lines)
{
    fState->reader->read(lines);
}

EdlTimelineRead EdlTimelineReader::finish()
{
    EdlTimelineRead read;
    read.document = fState->reader->finish();
    read.timeline = fState->builder.finish(read.document, fState->file, fState->fps, read.eventLines);
    return read;
}

MusicTimeline ReadEdlTimelineFile(const QString &path, std::optional<double> fps)
{
    // The file is held as its bytes and decoded a block of lines at a time, not as one decoded text.
    const EdlTextLines lines = EdlTextLines::fromFile(path);
    EdlTimelineReader reader(path, {fps, nullptr});
    lines.forEachRun(kEdlReadLines, [&](QStringView run) { reader.read(run); });
    return reader.finish().timeline;
}

TimelineWarning UnreadableUsesWarning(const MusicTimeline &timeline)
{
    TimelineWarning warning;
    warning.kind = TimelineWarning::Kind::EdlUnreadableTimecodes;
    warning.file = timeline.file;
    warning.label = timeline.rate.text();
    for (const UnreadableUse &unreadable : timeline.unreadable) {
        warning.lines.append(unreadable.eventLine);
        warning.names.append(unreadable.use.event);
    }
    return warning;
}

QString RatesText(const QList<MusicTimeline> &timelines)
{
    QStringList texts;
    for (const MusicTimeline &timeline : timelines) {
        const QString text = timeline.rate.text();
        if (!texts.contains(text))
            texts.append(text);
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace tarvello
