#include "timeline/fcpxmlreader.h"

#include "timeline/clipnaming.h"
#include "timeline/fcpxmldocument.h"
#include "timeline/fcpxmltime.h"
#include "timeline/fraction.h"
#include "timeline/musictimeline.h"
#include "timeline/placement.h"
#include "timeline/stringpool.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinelimits.h"
#include "timeline/timelinetelling.h"

#include <QSet>

#include <algorithm>
#include <memory>

namespace tarvello {

namespace {

using Kind = FcpxmlKind;
using Node = FcpxmlNode;
using Sources = FcpxmlSources;

/// Where a storyline's items go: their times placed in record seconds (through the time maps of the
/// retimed clips around them, if any), with what the clips around them say about their sound.
struct Place
{
    Placement placement; ///< in seconds; its scale stays 1 (a retime goes through the time maps)
    std::shared_ptr<const FcpxmlRetime> retime;
    QString track;
    QString role;          ///< the role the nearest enclosing clip gives, when the item has none
    QString heardRole;     ///< the role of the enclosing clip's channels (or multicam angle), which wins
    QString containerName; ///< the name of the clip whose content this is
    bool silent = false;   ///< the enclosing clip's audio channels are all switched off

    Fraction record(const Fraction &time, qint64 &steps) const
    {
        const Fraction placed = placement.record(time);
        return retime ? retime->record(placed, steps) : placed;
    }
};

/// Kinds of element that bring sound of their own or hold it: a fault in their times loses music.
bool carriesSound(Kind kind)
{
    switch (kind) {
    case Kind::AssetClip:
    case Kind::Audio:
    case Kind::Clip:
    case Kind::SyncClip:
    case Kind::RefClip:
    case Kind::McClip:
        return true;
    default:
        return false;
    }
}

class Placer
{
public:
    Placer(const QString &file, FcpxmlDocument document) : fFile(file), fDocument(std::move(document)) {}

    MusicTimeline place();

private:
    void placeItems(const QList<Node> &items, const Place &content, const Place &connected, int depth);
    void placeNode(const Node &node, const Node *before, const Node *after, const Place &place, int depth);
    void addUse(const Node &node, const QString &name, const FcpxmlAsset &asset, const QString &role,
                const Place &place, qint64 in, qint64 out);
    /// Tells a warning about a clip, once for its line and the group of its kind (a compound clip placed
    /// twice is told once).
    void note(TimelineWarning::Kind kind, const Node &node, const QString &name, const QString &label = {},
              bool music = false);
    [[noreturn]] void fail(const QString &what) const { ThrowTimelineError(fFile, what, fLine); }
    qint64 frames(const Fraction &seconds) const
    {
        return RecordFrame(seconds, fFramesPerSecond, fFile, fLine);
    }

    QString fFile;
    FcpxmlDocument fDocument;
    Fraction fFramesPerSecond{25};
    qint64 fStart = 0; ///< the frame the sequence starts at (its tcStart)
    int fLine = 0;     ///< the line of the item being placed, for errors
    qsizetype fVisited = 0;
    qint64 fTimeMapSteps = 0;         ///< points of time maps looked at, against kMaxTimeMapSteps
    QSet<std::pair<int, int>> fNoted; ///< (group, line): a compound clip placed twice is told once
    StringPool fPool;
    MusicTimeline fTimeline;
};

MusicTimeline Placer::place()
{
    fTimeline.file = fFile;
    fTimeline.format = QStringLiteral("fcpxml");
    fTimeline.title = fDocument.projectName;
    if (fDocument.projects.size() > 1) {
        fTimeline.sequences = fDocument.projects;
        TimelineWarning warning;
        warning.kind = TimelineWarning::Kind::SeveralProjects;
        warning.names = fDocument.projects;
        warning.label = fDocument.projectName;
        TellTimelineWarning(fTimeline, std::move(warning));
    }
    if (fDocument.frameDuration) {
        fLine = fDocument.formatLine;
        fFramesPerSecond = Fraction(fDocument.frameDuration->den, fDocument.frameDuration->num);
        if (fFramesPerSecond.den > 1'000'000 || Fraction(1000) < fFramesPerSecond)
            fail(QStringLiteral("Bildrate außerhalb von 0 bis 1000"));
        fTimeline.rate.numerator = qint64(fFramesPerSecond.num);
        fTimeline.rate.denominator = qint64(fFramesPerSecond.den);
    } else {
        TimelineWarning warning;
        warning.kind = TimelineWarning::Kind::FcpxmlNoFrameRate;
        TellTimelineWarning(fTimeline, std::move(warning));
    }
    fTimeline.rate.dropFrame = fDocument.dropFrame && fTimeline.rate.denominator == 1001 &&
                               (fTimeline.rate.numerator == 30000 || fTimeline.rate.numerator == 60000);
    Place top;
    top.track = QStringLiteral("A1");
    fTimeline.uses.reserve(std::min(fDocument.clips, kMaxTimelineUses));
    try {
        fStart = frames(fDocument.tcStart.fraction());
        placeItems(fDocument.spine, top, top, 0);
    } catch (const Fraction::TimeOverflow &) {
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    }
    return std::move(fTimeline);
}

void Placer::placeItems(const QList<Node> &items, const Place &content, const Place &connected, int depth)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Node &node = items[i];
        fLine = node.line;
        // Compound clips placed many times over multiply the items: every item counts.
        if (++fVisited > kMaxTimelineUses)
            fail(QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
        const Node *before = i > 0 ? &items[i - 1] : nullptr;
        const Node *after = i + 1 < items.size() ? &items[i + 1] : nullptr;
        placeNode(node, before, after, node.lane == 0 ? content : connected, depth);
    }
}

void Placer::placeNode(const Node &node, const Node *before, const Node *after, const Place &place, int depth)
{
    if (!node.enabled || node.kind == Kind::Transition || node.kind == Kind::McSource)
        return;
    fLine = node.line;
    if (depth > kMaxTimelineNesting)
        fail(QStringLiteral("Clips zu tief verschachtelt"));

    // The item's range in record time; the time maps of retimed clips around it change where it stands,
    // its own time map only what of its source plays there.
    const auto record = [&](const Fraction &time) {
        const Fraction recorded = place.record(time, fTimeMapSteps);
        if (fTimeMapSteps > kMaxTimeMapSteps)
            fail(QStringLiteral("zu viele Punkte in Tempo\u00E4nderungen (timeMap)"));
        return recorded;
    };
    Fraction recordIn = record(node.offset.fraction());
    Fraction recordOut = record(node.offset.fraction() + node.duration.fraction());
    bool reversed = node.duration.num < 0;
    // A split edit (audioStart in the item's own time, audioDuration): the audio counts, not the picture.
    if (node.timing && (node.timing->audioStart || node.timing->audioDuration)) {
        Fraction audioStart = node.offset.fraction();
        if (node.timing->audioStart)
            audioStart = audioStart + node.timing->audioStart->fraction() - node.start.fraction();
        recordIn = record(audioStart);
        if (node.timing->audioDuration) {
            recordOut = record(audioStart + node.timing->audioDuration->fraction());
            reversed = reversed || node.timing->audioDuration->num < 0;
        }
    }
    // Inside a clip played backwards the item's end comes first: it plays over the same range.
    if (place.retime && recordOut < recordIn && !reversed)
        std::swap(recordIn, recordOut);
    reversed = reversed || recordOut < recordIn;
    // A transition beside the item: the outgoing item plays to its end, the incoming one from its start.
    if (before && before->kind == Kind::Transition && before->enabled)
        recordIn = std::min(recordIn, record(before->offset.fraction()));
    if (after && after->kind == Kind::Transition && after->enabled)
        recordOut = std::max(recordOut, record(after->offset.fraction() + after->duration.fraction()));
    const FrameRange range = place.placement.clip({frames(recordIn), frames(recordOut)});
    const qint64 in = range.in;
    const qint64 out = range.out;
    const bool audioWanted = node.sources == Sources::All || node.sources == Sources::Audio;
    if (reversed && carriesSound(node.kind) && audioWanted && !place.silent)
        note(TimelineWarning::Kind::FcpxmlClipReversed, node, node.name);

    // The item's children: its content (lane 0) is cut to the item's range, connected items on other
    // lanes are not. Their offsets are in the item's own time, which starts at its start; in a retimed
    // item, in its source's time, which its time map turns into its own.
    Place content = place;
    const Fraction shift = node.offset.fraction() - node.start.fraction();
    const bool retimed = node.timing && !node.timing->timeMap.isEmpty();
    content.placement = place.placement.nested(shift);
    if (retimed) {
        // The content's times go through the time map first; the shift applies to the clip time it gives.
        content.retime = std::make_shared<const FcpxmlRetime>(
            FcpxmlRetime{&node.timing->timeMap, content.placement.offset, place.retime});
        content.placement.offset = Fraction(0);
    }
    if (!node.role.isEmpty())
        content.role = node.role;
    if (!node.channelRole.isEmpty())
        content.heardRole = node.channelRole;
    content.silent = place.silent || node.silent || !audioWanted;
    if (node.lane != 0 && place.track == QLatin1String("A1"))
        content.track = fPool(QStringLiteral("A%1").arg(1 + std::abs(node.lane)));
    if (node.kind == Kind::Clip || node.kind == Kind::SyncClip)
        content.containerName = node.name;
    Place connected = content;
    connected.placement.window = place.placement.window;
    connected.role = place.role;
    connected.heardRole = place.heardRole;
    connected.containerName = place.containerName;
    connected.silent = place.silent;
    if (node.hasDuration || reversed) {
        content.placement.window = {in, reversed ? in : out};
    }
    if (retimed && node.timing->timeMap.runsBackwards()) {
        if (carriesSound(node.kind) && !content.silent)
            note(TimelineWarning::Kind::FcpxmlTimeMapBackwards, node, node.name);
        content.placement.window.out =
            content.placement.window.in; // its content stands nowhere; the clip's own range stays
    }
    // The role heard: the channels around it (a multicam's angle, a clip's channels), then its own
    // channels, then its own role, then the role of the clip around it.
    const auto heardRole = [&] {
        if (!place.heardRole.isEmpty())
            return place.heardRole;
        if (!node.channelRole.isEmpty())
            return node.channelRole;
        return node.role.isEmpty() ? place.role : node.role;
    };
    const bool heard = audioWanted && !place.silent && !node.silent && !reversed;
    const auto missing = [&](const QString &name) {
        note(TimelineWarning::Kind::FcpxmlMissingReference, node, name, node.ref);
    };

    switch (node.kind) {
    case Kind::AssetClip:
        if (!heard)
            break;
        if (const auto asset = fDocument.assets.constFind(node.ref); asset == fDocument.assets.constEnd())
            missing(node.name);
        else if (asset->hasAudio)
            addUse(node, node.name.isEmpty() ? asset->name : node.name, *asset, heardRole(), content, in,
                   out);
        break;
    case Kind::Audio:
        if (!heard)
            break;
        if (const auto asset = fDocument.assets.constFind(node.ref); asset == fDocument.assets.constEnd())
            missing(place.containerName.isEmpty() ? node.name : place.containerName);
        else
            addUse(node, place.containerName.isEmpty() ? asset->name : place.containerName, *asset,
                   heardRole(), content, in, out);
        break;
    case Kind::RefClip:
        if (depth > kMaxTimelineCompositionDepth)
            fail(QStringLiteral("zusammengesetzte Clips zu tief verschachtelt"));
        if (!heard)
            break;
        if (const auto media = fDocument.media.constFind(node.ref); media == fDocument.media.constEnd()) {
            missing(node.name);
        } else {
            Place inside = content;
            inside.containerName.clear();
            placeItems(media->spine, inside, inside, depth + 1);
        }
        break;
    case Kind::McClip:
        if (depth > kMaxTimelineCompositionDepth)
            fail(QStringLiteral("zusammengesetzte Clips zu tief verschachtelt"));
        if (!heard)
            break;
        if (const auto media = fDocument.media.constFind(node.ref); media == fDocument.media.constEnd()) {
            missing(node.name);
        } else {
            // The audio angle: the source that gives audio ("audio" or "all"); its role sources are the
            // roles heard.
            for (const Node &source : node.children) {
                if (source.kind != Kind::McSource ||
                    (source.sources != Sources::All && source.sources != Sources::Audio))
                    continue;
                Place inside = content;
                inside.containerName.clear();
                inside.silent = inside.silent || source.silent;
                if (!source.channelRole.isEmpty())
                    inside.heardRole = source.channelRole;
                placeItems(media->angles.value(source.ref), inside, inside, depth + 1);
                fLine = node.line;
                break;
            }
        }
        break;
    default:
        break;
    }
    placeItems(node.children, content, connected, depth + 1);
}

void Placer::addUse(const Node &node, const QString &name, const FcpxmlAsset &asset, const QString &role,
                    const Place &place, qint64 in, qint64 out)
{
    if (out <= in)
        return;
    // A use before the sequence's start is never heard: from its start on, or not at all.
    if (in < fStart) {
        const QString start = FrameToTimecodeLabel(fStart, fTimeline.rate);
        if (out <= fStart) {
            note(TimelineWarning::Kind::FcpxmlClipBeforeStart, node, name, start);
            return;
        }
        note(TimelineWarning::Kind::FcpxmlClipPartlyBeforeStart, node, name, start);
        in = fStart;
    }
    MusicUse use;
    const AudioRole audioRole = FcpxmlAudioRole(role);
    NameTimelineUse(use, name, asset.path, audioRole);
    if (audioRole == AudioRole::None && !role.trimmed().isEmpty())
        note(TimelineWarning::Kind::FcpxmlRoleByExtension, node, name, role.section(u'.', 0, 0).trimmed(),
             use.kind == UseKind::Music);
    use.track = place.track;
    use.event = QString::number(fTimeline.uses.size() + 1);
    use.line = node.line;
    use.record.in = in;
    use.record.out = out;
    fTimeline.uses.append(std::move(use));
}

void Placer::note(TimelineWarning::Kind kind, const Node &node, const QString &name, const QString &label,
                  bool music)
{
    TimelineWarning warning =
        ClipWarning(kind, name.isEmpty() ? QStringLiteral("(ohne Namen)") : name, node.line);
    warning.label = label;
    warning.music = music;
    const std::pair<int, int> told{int(warning.group()), node.line};
    if (fNoted.contains(told))
        return;
    fNoted.insert(told);
    TellTimelineWarning(fTimeline, std::move(warning));
}

} // namespace

MusicTimeline ReadFcpxmlTimeline(const QString &file, QByteArray bytes, const QString &project)
{
    return Placer(file, ReadFcpxmlDocument(file, std::move(bytes), project)).place();
}

} // namespace tarvello
