#include "timeline/fcpxmlreader.h"

#include "timeline/fcpxmltime.h"
#include "timeline/timelinereading.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <memory>

namespace tarvello {

namespace {

enum class Kind { AssetClip, Clip, Audio, Video, RefClip, SyncClip, McClip, Gap, Transition, Spine, Title, McSource };

const QHash<QString, Kind> &kindsByName()
{
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("asset-clip"), Kind::AssetClip}, {QStringLiteral("clip"), Kind::Clip},
        {QStringLiteral("audio"), Kind::Audio},          {QStringLiteral("video"), Kind::Video},
        {QStringLiteral("ref-clip"), Kind::RefClip},     {QStringLiteral("sync-clip"), Kind::SyncClip},
        {QStringLiteral("mc-clip"), Kind::McClip},       {QStringLiteral("gap"), Kind::Gap},
        {QStringLiteral("transition"), Kind::Transition}, {QStringLiteral("spine"), Kind::Spine},
        {QStringLiteral("title"), Kind::Title},          {QStringLiteral("mc-source"), Kind::McSource},
    };
    return kinds;
}

using Time = FcpxmlTime;

/// Which of a clip's sources play: srcEnable "all" (or none given), "audio" or "video".
enum class Sources : quint8 { All, Audio, Video };

/// What few clips have, apart so that the others stay small: a split edit (the audio's start, in the clip's
/// time as its start, and its duration, when not the picture's) and a retimed clip's time map.
struct NodeTiming
{
    std::optional<Time> audioStart, audioDuration;
    FcpxmlTimeMap timeMap;
};

/// One element of a storyline with the attributes that place it.
struct Node
{
    Kind kind = Kind::Gap;
    Sources sources = Sources::All;
    QString name;
    QString ref;       ///< asset or media id; the angle of an mc-source
    QString role;      ///< audioRole (role on an audio element)
    int lane = 0;
    Time offset, start, duration;
    bool hasDuration = false;
    std::shared_ptr<const NodeTiming> timing; ///< split edit and time map; none for most clips
    bool enabled = true;
    int line = 0;
    QList<Node> children;
};

struct Asset
{
    QString name;
    QString path;
    bool hasAudio = true;
};

/// A compound clip (its sequence's spine) or a multicam clip (its angles by id).
struct Media
{
    QList<Node> spine;
    QHash<QString, QList<Node>> angles;
};

/// Where a storyline's items go: record seconds of item time T are a + T (through the time maps of the
/// retimed clips around them, if any), kept inside [low, high) frames.
struct Place
{
    Fraction a;
    std::shared_ptr<const FcpxmlRetime> retime;
    qint64 low = -kMaxTimelineFrames;
    qint64 high = kMaxTimelineFrames;
    QString track;
    QString role;          ///< the role the nearest enclosing clip gives, when the item has none
    QString containerName; ///< the name of the clip whose content this is

    Fraction record(const Fraction &time, qint64 &steps) const
    {
        return retime ? retime->record(a + time, steps) : a + time;
    }
};

AudioRole audioRole(const QString &role)
{
    const QString main = role.section(u'.', 0, 0).trimmed();
    if (main.isEmpty())
        return AudioRole::None;
    if (main.compare(QLatin1String("music"), Qt::CaseInsensitive) == 0)
        return AudioRole::Music;
    if (main.compare(QLatin1String("dialogue"), Qt::CaseInsensitive) == 0
        || main.compare(QLatin1String("effects"), Qt::CaseInsensitive) == 0)
        return AudioRole::NotMusic;
    return AudioRole::None;
}

class FcpxmlReader
{
public:
    FcpxmlReader(const QString &file, QByteArray bytes)
        : fXml(file, std::move(bytes)), fBaseDir(QFileInfo(file).absolutePath())
    {
    }

    MusicTimeline read();

private:
    void scan();
    void readResources();
    void readMedia(const QString &id);
    void readProject();
    QList<Node> readItems(QString *sourceRole = nullptr, FcpxmlTimeMap *timeMap = nullptr);
    void readTimeMap(FcpxmlTimeMap &timeMap);
    Node readNode(Kind kind);
    Time time(const QString &text) const;

    void placeItems(const QList<Node> &items, const Place &content, const Place &connected, int depth);
    void placeNode(const Node &node, const Node *before, const Node *after, const Place &place, int depth);
    void addUse(const Node &node, const QString &name, const Asset &asset, const QString &role, const Place &place,
                qint64 in, qint64 out);
    qint64 frames(const Fraction &seconds) const
    {
        return CheckedFrames(fXml.file(), (seconds * fFramesPerSecond).rounded());
    }

    TimelineXml fXml;
    QString fBaseDir;
    QHash<QString, Fraction> fFrameDurations;
    QHash<QString, Asset> fAssets;
    QHash<QString, Media> fMedia;
    bool fHaveProject = false;
    QString fProjectName;
    QString fFormat;
    bool fDropFrame = false;
    QList<Node> fSpine;
    Fraction fFramesPerSecond{25};
    qsizetype fVisited = 0;
    qint64 fTimeMapSteps = 0; ///< points of time maps looked at, against kMaxTimeMapSteps
    qsizetype fClips = 0; ///< elements that can give a use, to size the list of uses once
    StringPool fPool;
    MusicTimeline fTimeline;
};

MusicTimeline FcpxmlReader::read()
{
    if (fXml.root() != QLatin1String("fcpxml"))
        fXml.fail(QStringLiteral("keine FCPXML-Zeitleiste"));
    while (fXml.nextChild())
        scan();
    if (!fHaveProject)
        ThrowTimelineError(fXml.file(), QStringLiteral("kein Projekt mit einer Sequenz"));
    fXml.release();
    fTimeline.file = fXml.file();
    fTimeline.format = QStringLiteral("fcpxml");
    fTimeline.title = fProjectName;
    const auto frameDuration = fFrameDurations.constFind(fFormat);
    if (frameDuration != fFrameDurations.constEnd() && frameDuration->num > 0) {
        fFramesPerSecond = Fraction(frameDuration->den, frameDuration->num);
        if (fFramesPerSecond.den > 1'000'000 || Fraction(1000) < fFramesPerSecond)
            ThrowTimelineError(fXml.file(), QStringLiteral("Bildrate außerhalb von 0 bis 1000"));
        fTimeline.rate.numerator = qint64(fFramesPerSecond.num);
        fTimeline.rate.denominator = qint64(fFramesPerSecond.den);
    } else {
        fTimeline.warnings.append(QStringLiteral("Das Format der Sequenz nennt keine Bildrate; gerechnet mit 25."));
    }
    fTimeline.rate.dropFrame = fDropFrame && fTimeline.rate.denominator == 1001
                               && (fTimeline.rate.numerator == 30000 || fTimeline.rate.numerator == 60000);
    Place top;
    top.track = QStringLiteral("A1");
    fTimeline.uses.reserve(std::min(fClips, kMaxTimelineUses));
    try {
        placeItems(fSpine, top, top, 0);
    } catch (const Fraction::TimeOverflow &) {
        ThrowTimelineError(fXml.file(), QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    }
    return std::move(fTimeline);
}

void FcpxmlReader::scan()
{
    const QStringView name = fXml.name();
    if (name == QLatin1String("resources")) {
        readResources();
    } else if (name == QLatin1String("project")) {
        if (fHaveProject) {
            fXml.skip();
            return;
        }
        fProjectName = fXml.attribute("name");
        readProject();
    } else if (name == QLatin1String("library") || name == QLatin1String("event")) {
        while (fXml.nextChild())
            scan();
    } else {
        fXml.skip();
    }
}

void FcpxmlReader::readResources()
{
    while (fXml.nextChild()) {
        const QStringView name = fXml.name();
        const QString id = fXml.attribute("id");
        if (name == QLatin1String("format")) {
            if (fXml.hasAttribute("frameDuration"))
                fFrameDurations.insert(id, time(fXml.attribute("frameDuration")).fraction());
            fXml.skip();
        } else if (name == QLatin1String("asset")) {
            Asset asset;
            asset.name = fXml.attribute("name");
            asset.path = MediaPathFromUrl(fXml.attribute("src"), fBaseDir);
            asset.hasAudio = fXml.attribute("hasAudio") != QLatin1String("0");
            while (fXml.nextChild()) {
                if (fXml.name() == QLatin1String("media-rep") && asset.path.isEmpty()
                    && fXml.attribute("kind") != QLatin1String("proxy-media"))
                    asset.path = MediaPathFromUrl(fXml.attribute("src"), fBaseDir);
                fXml.skip();
            }
            fAssets.insert(id, asset);
        } else if (name == QLatin1String("media")) {
            readMedia(id);
        } else {
            fXml.skip();
        }
    }
}

void FcpxmlReader::readMedia(const QString &id)
{
    Media media;
    while (fXml.nextChild()) {
        if (fXml.name() == QLatin1String("sequence")) {
            while (fXml.nextChild()) {
                if (fXml.name() == QLatin1String("spine"))
                    media.spine = readItems();
                else
                    fXml.skip();
            }
        } else if (fXml.name() == QLatin1String("multicam")) {
            while (fXml.nextChild()) {
                if (fXml.name() == QLatin1String("mc-angle")) {
                    const QString angle = fXml.attribute("angleID");
                    media.angles.insert(angle, readItems());
                } else {
                    fXml.skip();
                }
            }
        } else {
            fXml.skip();
        }
    }
    fMedia.insert(id, std::move(media));
}

void FcpxmlReader::readProject()
{
    while (fXml.nextChild()) {
        if (fXml.name() != QLatin1String("sequence") || fHaveProject) {
            fXml.skip();
            continue;
        }
        fHaveProject = true;
        fFormat = fXml.attribute("format");
        fDropFrame = fXml.attribute("tcFormat") == QLatin1String("DF");
        while (fXml.nextChild()) {
            if (fXml.name() == QLatin1String("spine"))
                fSpine += readItems();
            else
                fXml.skip();
        }
    }
}

// The storyline items among the current element's children. The role of its first audio channel or role
// source goes to *sourceRole (where a clip gives its role there, not in audioRole), its time map to *timeMap.
QList<Node> FcpxmlReader::readItems(QString *sourceRole, FcpxmlTimeMap *timeMap)
{
    QList<Node> items;
    while (fXml.nextChild()) {
        const auto kind = kindsByName().constFind(fXml.name().toString());
        if (kind != kindsByName().constEnd()) {
            items.append(readNode(*kind));
            continue;
        }
        if (timeMap && fXml.name() == QLatin1String("timeMap")) {
            readTimeMap(*timeMap);
            continue;
        }
        if (sourceRole && sourceRole->isEmpty()
            && (fXml.name() == QLatin1String("audio-channel-source") || fXml.name() == QLatin1String("audio-role-source"))
            && fXml.attribute("active") != QLatin1String("0"))
            *sourceRole = fPool(fXml.attribute("role"));
        fXml.skip(); // markers, filters, keywords, metadata, conform-rate (its speed is in the time map), ...
    }
    return items;
}

void FcpxmlReader::readTimeMap(FcpxmlTimeMap &timeMap)
{
    while (fXml.nextChild()) {
        if (fXml.name() == QLatin1String("timept"))
            timeMap.add(time(fXml.attribute("time")), time(fXml.attribute("value")));
        fXml.skip();
    }
}

Node FcpxmlReader::readNode(Kind kind)
{
    Node node;
    node.kind = kind;
    node.line = int(std::min<qint64>(fXml.line(), INT_MAX));
    if (kind == Kind::AssetClip || kind == Kind::Audio)
        ++fClips;
    node.name = fXml.attribute("name");
    node.ref = fPool(fXml.attribute(kind == Kind::McSource ? "angleID" : "ref"));
    node.role = fPool(fXml.attribute(kind == Kind::Audio ? "role" : "audioRole"));
    const QString sources = fXml.attribute("srcEnable");
    node.sources = sources == QLatin1String("audio")   ? Sources::Audio
                   : sources == QLatin1String("video") ? Sources::Video
                                                       : Sources::All;
    node.enabled = fXml.attribute("enabled") != QLatin1String("0");
    if (fXml.hasAttribute("lane"))
        node.lane = int(std::clamp<qint64>(fXml.integer(fXml.attribute("lane")), -1000, 1000));
    node.offset = time(fXml.attribute("offset"));
    node.start = time(fXml.attribute("start"));
    node.hasDuration = fXml.hasAttribute("duration");
    node.duration = time(fXml.attribute("duration"));
    NodeTiming timing;
    if (fXml.hasAttribute("audioStart"))
        timing.audioStart = time(fXml.attribute("audioStart"));
    if (fXml.hasAttribute("audioDuration"))
        timing.audioDuration = time(fXml.attribute("audioDuration"));
    QString sourceRole;
    node.children = readItems(&sourceRole, &timing.timeMap);
    if (timing.audioStart || timing.audioDuration || !timing.timeMap.isEmpty())
        node.timing = std::make_shared<const NodeTiming>(std::move(timing));
    if (node.role.isEmpty())
        node.role = sourceRole;
    return node;
}

// "1001/30000s", "3600s", "10.5s"; empty is 0.
Time FcpxmlReader::time(const QString &text) const
{
    const std::optional<Time> parsed = ParseFcpxmlTime(text);
    if (!parsed)
        fXml.fail(QStringLiteral("\"%1\" ist keine Zeitangabe").arg(text.left(40)));
    return *parsed;
}

void FcpxmlReader::placeItems(const QList<Node> &items, const Place &content, const Place &connected, int depth)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Compound clips placed many times over multiply the items: every item counts.
        if (++fVisited > kMaxTimelineUses)
            ThrowTimelineError(fXml.file(), QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
        const Node &node = items[i];
        const Node *before = i > 0 ? &items[i - 1] : nullptr;
        const Node *after = i + 1 < items.size() ? &items[i + 1] : nullptr;
        placeNode(node, before, after, node.lane == 0 ? content : connected, depth);
    }
}

void FcpxmlReader::placeNode(const Node &node, const Node *before, const Node *after, const Place &place, int depth)
{
    if (!node.enabled || node.kind == Kind::Transition || node.kind == Kind::McSource)
        return;
    if (depth > kMaxTimelineNesting)
        ThrowTimelineError(fXml.file(), QStringLiteral("Clips zu tief verschachtelt"));

    // The item's range in record time; the time maps of retimed clips around it change where it stands,
    // its own time map only what of its source plays there.
    const auto record = [&](const Fraction &time) {
        const Fraction recorded = place.record(time, fTimeMapSteps);
        if (fTimeMapSteps > kMaxTimeMapSteps)
            ThrowTimelineError(fXml.file(), QStringLiteral("zu viele Punkte in Tempo\u00E4nderungen (timeMap)"));
        return recorded;
    };
    Fraction recordIn = record(node.offset.fraction());
    Fraction recordOut = record(node.offset.fraction() + node.duration.fraction());
    // A split edit (audioStart in the item's own time, audioDuration): the audio counts, not the picture.
    if (node.timing && (node.timing->audioStart || node.timing->audioDuration)) {
        Fraction audioStart = node.offset.fraction();
        if (node.timing->audioStart)
            audioStart = audioStart + node.timing->audioStart->fraction() - node.start.fraction();
        recordIn = record(audioStart);
        if (node.timing->audioDuration)
            recordOut = record(audioStart + node.timing->audioDuration->fraction());
    }
    // A transition beside the item: the outgoing item plays to its end, the incoming one from its start.
    if (before && before->kind == Kind::Transition && before->enabled)
        recordIn = std::min(recordIn, record(before->offset.fraction()));
    if (after && after->kind == Kind::Transition && after->enabled)
        recordOut = std::max(recordOut, record(after->offset.fraction() + after->duration.fraction()));
    const qint64 in = std::max(place.low, frames(recordIn));
    const qint64 out = std::min(place.high, frames(recordOut));

    // The item's children: its content (lane 0) is cut to the item's range, connected items on other
    // lanes are not. Their offsets are in the item's own time, which starts at its start; in a retimed
    // item, in its source's time, which its time map turns into its own.
    Place content = place;
    const Fraction shift = node.offset.fraction() - node.start.fraction();
    if (!node.timing || node.timing->timeMap.isEmpty()) {
        content.a = place.a + shift;
    } else {
        content.retime =
            std::make_shared<const FcpxmlRetime>(FcpxmlRetime{&node.timing->timeMap, place.a + shift, place.retime});
        content.a = Fraction(0);
    }
    if (!node.role.isEmpty())
        content.role = node.role;
    if (node.lane != 0 && place.track == QLatin1String("A1"))
        content.track = fPool(QStringLiteral("A%1").arg(1 + std::abs(node.lane)));
    if (node.kind == Kind::Clip || node.kind == Kind::SyncClip)
        content.containerName = node.name;
    Place connected = content;
    connected.low = place.low;
    connected.high = place.high;
    connected.role = place.role;
    connected.containerName = place.containerName;
    if (node.hasDuration) {
        content.low = in;
        content.high = out;
    }
    const QString role = node.role.isEmpty() ? place.role : node.role;
    const bool audioWanted = node.sources != Sources::Video;

    switch (node.kind) {
    case Kind::AssetClip:
        if (const auto asset = fAssets.constFind(node.ref); audioWanted && asset != fAssets.constEnd() && asset->hasAudio)
            addUse(node, node.name.isEmpty() ? asset->name : node.name, *asset, role, content, in, out);
        break;
    case Kind::Audio:
        if (const auto asset = fAssets.constFind(node.ref); asset != fAssets.constEnd())
            addUse(node, place.containerName.isEmpty() ? asset->name : place.containerName, *asset, role, content, in,
                   out);
        break;
    case Kind::RefClip:
        if (depth > kMaxTimelineCompositionDepth)
            ThrowTimelineError(fXml.file(), QStringLiteral("zusammengesetzte Clips zu tief verschachtelt"));
        if (const auto media = fMedia.constFind(node.ref); audioWanted && media != fMedia.constEnd()) {
            Place inside = content;
            inside.containerName.clear();
            placeItems(media->spine, inside, inside, depth + 1);
        }
        break;
    case Kind::McClip:
        if (depth > kMaxTimelineCompositionDepth)
            ThrowTimelineError(fXml.file(), QStringLiteral("zusammengesetzte Clips zu tief verschachtelt"));
        if (const auto media = fMedia.constFind(node.ref); media != fMedia.constEnd()) {
            // The active audio angle: the source that gives audio ("audio" or "all").
            for (const Node &source : node.children) {
                if (source.kind != Kind::McSource || source.sources == Sources::Video)
                    continue;
                Place inside = content;
                inside.containerName.clear();
                placeItems(media->angles.value(source.ref), inside, inside, depth + 1);
                break;
            }
        }
        break;
    default:
        break;
    }
    placeItems(node.children, content, connected, depth + 1);
}

void FcpxmlReader::addUse(const Node &node, const QString &name, const Asset &asset, const QString &role,
                          const Place &place, qint64 in, qint64 out)
{
    if (out <= in)
        return;
    MusicUse use;
    NameTimelineUse(use, name, asset.path, audioRole(role));
    use.track = place.track;
    use.event = QString::number(fTimeline.uses.size() + 1);
    use.line = node.line;
    use.in = in;
    use.out = out;
    fTimeline.uses.append(std::move(use));
}

} // namespace

MusicTimeline ReadFcpxmlTimeline(const QString &file, QByteArray bytes, [[maybe_unused]] const QString &project)
{
    return FcpxmlReader(file, std::move(bytes)).read();
}

} // namespace tarvello
