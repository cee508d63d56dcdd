/*
 * Reads FCPXML bytes into an FcpxmlDocument in one forward pass over the XML. The scan walks
 * library, event and project elements, collects formats, assets and compound or multicam media
 * from resources, and turns the chosen project's sequence spine into a tree of nodes. Storyline
 * elements are recognised by name through a fixed table, auditions collapse to their first pick,
 * and a clip's channel roles and time map are gathered while its children are read. Formats are
 * kept by id until the scan ends, so the sequence's frame duration is found whether its format
 * comes before or after it.
 */
#include "timeline/fcpxmldocument.h"

#include "timeline/mediaurl.h"
#include "timeline/stringpool.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinexml.h"

#include <QFileInfo>

#include <algorithm>

namespace tarvello {

namespace {

// Built once on first use as a function-local static; readItems looks each child's element name up
// here, and a name not found is tried as an audition, a timeMap or a channel source, else skipped.
const QHash<QString, FcpxmlKind> &kindsByName()
{
    static const QHash<QString, FcpxmlKind> kinds{
        {QStringLiteral("asset-clip"), FcpxmlKind::AssetClip},
        {QStringLiteral("clip"), FcpxmlKind::Clip},
        {QStringLiteral("audio"), FcpxmlKind::Audio},
        {QStringLiteral("video"), FcpxmlKind::Video},
        {QStringLiteral("ref-clip"), FcpxmlKind::RefClip},
        {QStringLiteral("sync-clip"), FcpxmlKind::SyncClip},
        {QStringLiteral("mc-clip"), FcpxmlKind::McClip},
        {QStringLiteral("gap"), FcpxmlKind::Gap},
        {QStringLiteral("transition"), FcpxmlKind::Transition},
        {QStringLiteral("spine"), FcpxmlKind::Spine},
        {QStringLiteral("title"), FcpxmlKind::Title},
        {QStringLiteral("mc-source"), FcpxmlKind::McSource},
    };
    return kinds;
}

/// How much a role says about music: a music role says most, one of the user's own (judged by the name)
/// less, dialogue and effects least. A clip whose channels carry several roles is heard as the most musical.
int musicRank(const QString &role)
{
    // Music ranks 2, None 1, NotMusic 0, so a role of the user's own such as "Score" outranks
    // "dialogue", and "music.score" outranks both.
    switch (FcpxmlAudioRole(role)) {
    case AudioRole::Music:
        return 2;
    case AudioRole::None:
        return 1;
    case AudioRole::NotMusic:
        return 0;
    }
    return 0;
}

/// The roles of a clip's audio channels as they are read.
struct ChannelRoles
{
    // any says the clip has channel sources at all, anyEnabled that one of them plays; readNode
    // marks a clip silent only when the first holds and the second does not.
    bool any = false;
    bool anyEnabled = false;
    QString role;

    void add(const QString &channelRole, bool enabled)
    {
        any = true;
        if (!enabled)
            return;
        anyEnabled = true;
        // Disabled channels never give the role. The first non-empty role is taken, and a later
        // one only when it ranks strictly higher, so on a tie the earlier channel keeps it:
        // "effects" (0) then "music.score" (2) ends as "music.score".
        if (!channelRole.isEmpty() && (role.isEmpty() || musicRank(channelRole) > musicRank(role)))
            role = channelRole;
    }
};

// read() releases the XML and moves the document out, so each reader serves a single call.
class DocumentReader
{
public:
    DocumentReader(const QString &file, QByteArray bytes, const QString &project)
        : fXml(file, std::move(bytes)), fBaseDir(QFileInfo(file).absolutePath()), fWanted(project)
    {
    }

    FcpxmlDocument read();

private:
    void scan();
    void readProject();
    void readResources();
    void readMedia(const QString &id);
    QList<FcpxmlNode> readItems(ChannelRoles *channels = nullptr, FcpxmlTimeMap *timeMap = nullptr);
    std::optional<FcpxmlNode> readAudition();
    void readTimeMap(FcpxmlTimeMap &timeMap);
    FcpxmlNode readNode(FcpxmlKind kind);
    FcpxmlTime time(const QString &text) const;

    TimelineXml fXml;
    QString fBaseDir;
    QString fWanted;
    bool fHaveProject = false;
    QHash<QString, std::pair<Fraction, int>> fFrameDurations; ///< by format id, with its line
    QString fFormat;
    StringPool fPool;
    FcpxmlDocument fDocument;
};

FcpxmlDocument DocumentReader::read()
{
    // Any other root element fails before anything is scanned.
    if (fXml.root() != QLatin1String("fcpxml"))
        fXml.fail(QStringLiteral("keine FCPXML-Zeitleiste"));
    while (fXml.nextChild())
        scan();
    // The XML's line is a qint64; clamping keeps it within the document's int.
    fDocument.lastLine = int(std::min<qint64>(fXml.line(), INT_MAX));
    // projects holds every project met, including those skipped, so the error lists them all; with
    // none at all the generic "no project" error below is thrown instead.
    if (!fHaveProject && !fWanted.isEmpty() && !fDocument.projects.isEmpty()) {
        QStringList quoted;
        for (const QString &name : std::as_const(fDocument.projects))
            quoted.append(u'"' + name + u'"');
        ThrowTimelineError(fXml.file(), QStringLiteral("kein Projekt \"%1\"; die Datei enthält %2")
                                            .arg(fWanted, quoted.join(QStringLiteral(", "))));
    }
    if (!fHaveProject)
        ThrowTimelineError(fXml.file(), QStringLiteral("kein Projekt mit einer Sequenz"), fDocument.lastLine);
    // The bytes are no longer needed once every element has been scanned.
    fXml.release();
    const auto format = fFrameDurations.constFind(fFormat);
    // A format missing from the table, or one whose frame duration has a numerator of zero or
    // less, leaves frameDuration empty and formatLine at 0.
    if (format != fFrameDurations.constEnd() && format->first.num > 0) {
        fDocument.frameDuration = format->first;
        fDocument.formatLine = format->second;
    }
    return std::move(fDocument);
}

void DocumentReader::scan()
{
    // Library and event are entered recursively so the projects and resources inside them are
    // found; any other element is skipped whole.
    const QStringView name = fXml.name();
    if (name == QLatin1String("resources")) {
        readResources();
    } else if (name == QLatin1String("project")) {
        readProject();
    } else if (name == QLatin1String("library") || name == QLatin1String("event")) {
        while (fXml.nextChild())
            scan();
    } else {
        fXml.skip();
    }
}

// Every project is listed; only the one read has its resources (FCPXML 1.2 to 1.5 keeps them inside the
// project, where another project may use the same ids) and its sequence read.
void DocumentReader::readProject()
{
    const QString name = fXml.attribute("name");
    fDocument.projects.append(name);
    // Once one project has been read, or when a name was asked for and this is not it, the project
    // is only listed.
    if (fHaveProject || (!fWanted.isEmpty() && name != fWanted)) {
        fXml.skip();
        return;
    }
    while (fXml.nextChild()) {
        // Resources inside a project go into the same tables as the file's own, so an id read here
        // replaces one read earlier.
        if (fXml.name() == QLatin1String("resources")) {
            readResources();
            continue;
        }
        // Only a project's first sequence is read; later ones are skipped.
        if (fXml.name() != QLatin1String("sequence") || fHaveProject) {
            fXml.skip();
            continue;
        }
        fHaveProject = true;
        fDocument.projectName = name;
        fFormat = fXml.attribute("format");
        // Only the exact text "DF" counts as drop-frame.
        fDocument.dropFrame = fXml.attribute("tcFormat") == QLatin1String("DF");
        fDocument.tcStart = time(fXml.attribute("tcStart"));
        while (fXml.nextChild()) {
            if (fXml.name() == QLatin1String("spine"))
                fDocument.spine += readItems();
            else
                fXml.skip();
        }
    }
}

void DocumentReader::readResources()
{
    while (fXml.nextChild()) {
        const QStringView name = fXml.name();
        const QString id = fXml.attribute("id");
        if (name == QLatin1String("format")) {
            if (fXml.hasAttribute("frameDuration"))
                fFrameDurations.insert(id,
                                       {time(fXml.attribute("frameDuration")).fraction(), int(fXml.line())});
            fXml.skip();
        } else if (name == QLatin1String("asset")) {
            FcpxmlAsset asset;
            asset.name = fXml.attribute("name");
            asset.path = MediaPathFromUrl(fXml.attribute("src"), fBaseDir);
            // A file with a picture and no hasAudio has none (FCPXML leaves out what is "0"); one that says
            // neither is taken as sound.
            asset.hasAudio = fXml.hasAttribute("hasAudio") ? fXml.attribute("hasAudio") != QLatin1String("0")
                                                           : fXml.attribute("hasVideo") != QLatin1String("1");
            while (fXml.nextChild()) {
                // A media-rep fills the path only when src gave none, and a proxy rep never does;
                // once a path is set, later reps are ignored.
                if (fXml.name() == QLatin1String("media-rep") && asset.path.isEmpty() &&
                    fXml.attribute("kind") != QLatin1String("proxy-media"))
                    asset.path = MediaPathFromUrl(fXml.attribute("src"), fBaseDir);
                fXml.skip();
            }
            fDocument.assets.insert(id, asset);
        } else if (name == QLatin1String("media")) {
            readMedia(id);
        } else {
            fXml.skip();
        }
    }
}

// A compound clip's spine and a multicam's angles go into one FcpxmlMedia stored under the
// resource id.
void DocumentReader::readMedia(const QString &id)
{
    FcpxmlMedia media;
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
                    // A repeated angle id replaces the items read for it before.
                    media.angles.insert(angle, readItems());
                } else {
                    fXml.skip();
                }
            }
        } else {
            fXml.skip();
        }
    }
    fDocument.media.insert(id, std::move(media));
}

// The storyline items among the current element's children. The roles of its audio channels or role
// sources go to *channels, its time map to *timeMap. An audition stands for the pick it plays.
QList<FcpxmlNode> DocumentReader::readItems(ChannelRoles *channels, FcpxmlTimeMap *timeMap)
{
    QList<FcpxmlNode> items;
    while (fXml.nextChild()) {
        const QStringView name = fXml.name();
        const auto kind = kindsByName().constFind(name.toString());
        // Known kinds are matched first, so an element in the table is always read as a node, even
        // where channels or a time map are being collected.
        if (kind != kindsByName().constEnd()) {
            items.append(readNode(*kind));
            continue;
        }
        if (name == QLatin1String("audition")) {
            // An audition with no storyline item adds nothing.
            if (std::optional<FcpxmlNode> pick = readAudition())
                items.append(std::move(*pick));
            continue;
        }
        // A timeMap is taken only when readNode passes a target; inside a spine or an angle it is
        // skipped like any other element.
        if (timeMap && name == QLatin1String("timeMap")) {
            readTimeMap(*timeMap);
            continue;
        }
        // "enabled" switches a channel off; "active" does not (Final Cut Pro writes active="0" on the
        // sources of a sync clip's storyline whose sound plays).
        if (channels &&
            (name == QLatin1String("audio-channel-source") || name == QLatin1String("audio-role-source")))
            channels->add(fPool(fXml.attribute("role")), fXml.attribute("enabled") != QLatin1String("0"));
        fXml.skip(); // markers, filters, keywords, metadata, conform-rate (its speed is in the time map), ...
    }
    return items;
}

// An audition's first item is its pick, the one in the cut; it stands where the audition stands.
std::optional<FcpxmlNode> DocumentReader::readAudition()
{
    const FcpxmlTime offset = time(fXml.attribute("offset"));
    // Lanes are clamped to ±1000, the same range readNode uses.
    const int lane = fXml.hasAttribute("lane")
                         ? int(std::clamp<qint64>(fXml.integer(fXml.attribute("lane")), -1000, 1000))
                         : 0;
    QList<FcpxmlNode> picks = readItems();
    if (picks.isEmpty())
        return std::nullopt;
    FcpxmlNode pick = std::move(picks.first());
    // The pick's own offset and lane are overwritten by the audition's, so it stands in the parent
    // storyline where the audition does.
    pick.offset = offset;
    pick.lane = lane;
    return pick;
}

void DocumentReader::readTimeMap(FcpxmlTimeMap &timeMap)
{
    while (fXml.nextChild()) {
        if (fXml.name() == QLatin1String("timept"))
            timeMap.add(time(fXml.attribute("time")), time(fXml.attribute("value")));
        fXml.skip();
    }
}

FcpxmlNode DocumentReader::readNode(FcpxmlKind kind)
{
    FcpxmlNode node;
    node.kind = kind;
    node.line = int(std::min<qint64>(fXml.line(), INT_MAX));
    // Only asset clips and audio elements are counted; the placer uses the count to reserve its
    // list of uses.
    if (kind == FcpxmlKind::AssetClip || kind == FcpxmlKind::Audio)
        ++fDocument.clips;
    node.name = fXml.attribute("name");
    // Role and ref strings repeat across many clips, so the pool keeps equal texts shared.
    node.ref = fPool(fXml.attribute(kind == FcpxmlKind::McSource ? "angleID" : "ref"));
    node.role = fPool(fXml.attribute(kind == FcpxmlKind::Audio ? "role" : "audioRole"));
    const QString sources = fXml.attribute("srcEnable");
    // An absent or unknown srcEnable counts as All.
    node.sources = sources == QLatin1String("audio")   ? FcpxmlSources::Audio
                   : sources == QLatin1String("video") ? FcpxmlSources::Video
                   : sources == QLatin1String("none")  ? FcpxmlSources::None
                                                       : FcpxmlSources::All;
    node.enabled = fXml.attribute("enabled") != QLatin1String("0");
    if (fXml.hasAttribute("lane"))
        node.lane = int(std::clamp<qint64>(fXml.integer(fXml.attribute("lane")), -1000, 1000));
    node.offset = time(fXml.attribute("offset"));
    node.start = time(fXml.attribute("start"));
    // Kept apart because an absent duration parses as an empty time, which is 0.
    node.hasDuration = fXml.hasAttribute("duration");
    node.duration = time(fXml.attribute("duration"));
    FcpxmlNodeTiming timing;
    if (fXml.hasAttribute("audioStart"))
        timing.audioStart = time(fXml.attribute("audioStart"));
    if (fXml.hasAttribute("audioDuration"))
        timing.audioDuration = time(fXml.attribute("audioDuration"));
    ChannelRoles channels;
    // The children are read with this node's own channel collector and time map, so nested clips'
    // channels do not reach this node.
    node.children = readItems(&channels, &timing.timeMap);
    // Timing is allocated only for a split edit or a retime; for other clips the pointer stays
    // null.
    if (timing.audioStart || timing.audioDuration || !timing.timeMap.isEmpty())
        node.timing = std::make_shared<const FcpxmlNodeTiming>(std::move(timing));
    node.channelRole = channels.role;
    // A clip without any channel sources is not silent; only one whose sources are all disabled
    // is.
    node.silent = channels.any && !channels.anyEnabled;
    return node;
}

// "1001/30000s", "3600s", "10.5s"; empty is 0.
FcpxmlTime DocumentReader::time(const QString &text) const
{
    const std::optional<FcpxmlTime> parsed = ParseFcpxmlTime(text);
    if (!parsed)
        fXml.fail(QStringLiteral("\"%1\" ist keine Zeitangabe").arg(text.left(40)));
    return *parsed;
}

} // namespace

AudioRole FcpxmlAudioRole(const QString &role)
{
    // Only the part before the first dot counts, trimmed and compared without case: "Music.Score"
    // is Music, "dialogue-2" is None.
    const QString main = role.section(u'.', 0, 0).trimmed();
    if (main.isEmpty())
        return AudioRole::None;
    if (main.compare(QLatin1String("music"), Qt::CaseInsensitive) == 0)
        return AudioRole::Music;
    if (main.compare(QLatin1String("dialogue"), Qt::CaseInsensitive) == 0 ||
        main.compare(QLatin1String("effects"), Qt::CaseInsensitive) == 0)
        return AudioRole::NotMusic;
    return AudioRole::None;
}

FcpxmlDocument ReadFcpxmlDocument(const QString &file, QByteArray bytes, const QString &project)
{
    return DocumentReader(file, std::move(bytes), project).read();
}

} // namespace tarvello
