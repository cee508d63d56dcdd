/*
 * Reads an xmeml file in two passes. First scan and the read methods walk the whole tree once,
 * filing sequences and media files by id (the first definition of an id wins, later mentions only
 * refer to it), keeping top-level sequence ids in file order and counting clips. Then the bytes
 * are released, and place walks the chosen sequence's enabled audio tracks. It descends into
 * nested sequences through a composed Placement and appends one MusicUse per playable clip. During
 * placing fSequences is only read, so the item addresses that fTold keeps stay valid.
 */
#include "timeline/xmemlreader.h"

#include "timeline/clipnaming.h"
#include "timeline/fraction.h"
#include "timeline/mediaurl.h"
#include "timeline/musictimeline.h"
#include "timeline/placement.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinelimits.h"
#include "timeline/timelinetelling.h"
#include "timeline/timelinexml.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <optional>

namespace tarvello {

namespace {

struct Item
{
    // Transition items are never placed; they only lend their start or end to the clips beside
    // them.
    bool transition = false;
    QString id;
    QString name;
    bool enabled = true;
    // -1 marks a bound the file did not give; place derives missing bounds from neighbouring
    // transitions or from the in/out length.
    qint64 start = -1, end = -1, in = -1, out = -1;
    std::optional<TimelineRate> rate; ///< the clip's own rate (of in / out)
    QString fileId;
    // Set when the clip places a nested sequence; then place descends into that sequence instead
    // of making a use.
    QString sequenceId;
    qint64 line = 0;
};

struct Track
{
    QList<Item> items;
    bool enabled = true;
};

struct Sequence
{
    QString name;
    std::optional<TimelineRate> rate;
    bool dropFrame = false;
    // Preferred over startLabel when both are given.
    std::optional<qint64> startFrame;
    QString startLabel;
    // Only audio tracks are kept; video tracks are scanned for their definitions alone.
    QList<Track> audio;
};

struct MediaFile
{
    QString name;
    QString path;
};

/// Where a sequence's frames go on the record, and the track its audio plays on (the nested sequence's
/// audio plays on the track of the clip that places it).
struct SequencePlace
{
    Placement placement;
    QString track;
};

class XmemlReader
{
public:
    XmemlReader(const QString &file, QByteArray bytes, const QString &wanted)
        : fXml(file, std::move(bytes)), fBaseDir(QFileInfo(file).absolutePath()), fWanted(wanted)
    {
    }

    MusicTimeline read();

private:
    void scan();
    QString readSequence();
    std::optional<TimelineRate> readRate();
    void readTimecode(Sequence &sequence);
    void readMedia(Sequence &sequence);
    Track readTrack();
    Item readClip(bool transition);
    QString readFile();
    void place(const Sequence &sequence, const TimelineRate &rate, const SequencePlace &where, int depth);
    qint64 frames(const Fraction &time) const { return RecordFrame(time, Fraction(1), fXml.file()); }
    QStringList sequenceNames() const;
    /// Tells a clip that cannot be placed, once for the item (a nested sequence may be placed twice).
    void notPlaced(const Item &item, TimelineWarning warning);

    TimelineXml fXml;
    QString fBaseDir;
    QString fWanted; ///< the sequence asked for by name, "" for the first
    QHash<QString, Sequence> fSequences;
    QHash<QString, MediaFile> fFiles;
    QStringList fTopLevel; ///< ids of the sequences outside any other, in the file's order
    // Mirrors fTopLevel so each id is listed once.
    QSet<QString> fTopLevelIds;
    QSet<const Item *> fTold; ///< clips told as not placed (a nested sequence placed twice tells once)
    // Numbers sequences without an id attribute as "#1", "#2" ...
    int fAnonymous = 0;
    int fSequenceLevel = 0; ///< sequences being read around the cursor
    // Counts every item visited during placing, at every depth and including transitions and
    // disabled clips, against kMaxTimelineUses.
    qsizetype fVisited = 0;
    qsizetype fClips = 0; ///< clips on audio tracks, to size the list of uses once
    MusicTimeline fTimeline;
};

// "TRUE" in any case or "1"; anything else, the empty text included, is false.
bool isTrue(const QString &text)
{
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

MusicTimeline XmemlReader::read()
{
    if (fXml.root() != QLatin1String("xmeml"))
        fXml.fail(QStringLiteral("keine xmeml-Zeitleiste"));
    while (fXml.nextChild())
        scan();
    // Only a sequence with child elements ever becomes top level, so a file of bare references
    // fails here too.
    if (fTopLevel.isEmpty())
        ThrowTimelineError(fXml.file(), QStringLiteral("keine Sequenz"));
    // Placing needs only the parsed structures; the file name stays available for errors.
    fXml.release();
    fTimeline.file = fXml.file();
    // The index chosen is into sequenceNames(), which runs parallel to fTopLevel.
    const qsizetype chosen = ChooseTimelineEdit(fTimeline, fXml.file(), sequenceNames(), fWanted);
    const Sequence &main = fSequences[fTopLevel[chosen]];
    if (!main.rate)
        ThrowTimelineError(fXml.file(), QStringLiteral("Sequenz ohne Bildrate"));
    fTimeline.format = QStringLiteral("xmeml");
    fTimeline.title = main.name;
    fTimeline.rate = *main.rate;
    // Drop frame only for 30000/1001 and 60000/1001: timebase 30 with ntsc and display format DF
    // drops frames, while timebase 25 with DF does not.
    fTimeline.rate.dropFrame = main.dropFrame && main.rate->denominator == 1001 &&
                               (main.rate->numerator == 30000 || main.rate->numerator == 60000);
    qint64 start = 0;
    // A label that does not parse as timecode leaves the start at 0.
    if (main.startFrame)
        start = *main.startFrame;
    else if (!main.startLabel.isEmpty())
        start = TimecodeLabelToFrame(main.startLabel, fTimeline.rate).value_or(0);
    SequencePlace top;
    // Every record time is offset by the start: with a start frame of 90000, a clip starting at 0
    // lands on record frame 90000.
    top.placement.offset = Fraction(start);
    // The clip count is an upper bound of top-level uses; nesting may add more, so the list may
    // still grow.
    fTimeline.uses.reserve(std::min(fClips, kMaxTimelineUses));
    try {
        place(main, *main.rate, top, 0);
    } catch (const Fraction::TimeOverflow &) {
        ThrowTimelineError(fXml.file(), QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    }
    return std::move(fTimeline);
}

// The sequences outside any other by name; one without a name by its id, and a name given twice with the
// id after it, so that each can be asked for.
QStringList XmemlReader::sequenceNames() const
{
    // Top-level ids are all defined.
    const auto nameOf = [this](const QString &id) { return fSequences.constFind(id)->name.trimmed(); };
    // Counts how often each trimmed name occurs, to tell which names need their id.
    QHash<QString, int> uses;
    for (const QString &id : fTopLevel)
        ++uses[nameOf(id)];
    QStringList names;
    for (const QString &id : fTopLevel) {
        const QString name = nameOf(id);
        // An id made up for a sequence without one is shown by its position in the list: the third
        // sequence is "Sequenz 3", whatever number its id carries. Two sequences named "Main" with
        // ids s1 and s2 become "Main (s1)" and "Main (s2)".
        const QString shownId = id.startsWith(u'#') ? QStringLiteral("Sequenz %1").arg(names.size() + 1) : id;
        if (name.isEmpty())
            names.append(shownId);
        else if (uses[name] > 1)
            names.append(QStringLiteral("%1 (%2)").arg(name, shownId));
        else
            names.append(name);
    }
    return names;
}

void XmemlReader::notPlaced(const Item &item, TimelineWarning warning)
{
    // A nested sequence placed twice visits the same Item, so its warning is told only the first
    // time.
    if (fTold.contains(&item))
        return;
    fTold.insert(&item);
    TellTimelineWarning(fTimeline, std::move(warning));
}

// Anything outside a sequence: projects, bins and master clips may hold sequences and file definitions.
void XmemlReader::scan()
{
    // A sequence is top level only when no other sequence is being read around it; readMedia and
    // readClip call scan too, and sequences they reach count as nested.
    if (fXml.name() == QLatin1String("sequence")) {
        const bool topLevel = fSequenceLevel == 0;
        const QString id = readSequence();
        // A project's bins hold each sequence once; a reference by id again is no other sequence.
        if (topLevel && fSequences.contains(id) && !fTopLevelIds.contains(id)) {
            fTopLevelIds.insert(id);
            fTopLevel.append(id);
        }
    } else if (fXml.name() == QLatin1String("file")) {
        readFile();
    } else {
        // Projects, bins and any other elements are searched through for sequences and files.
        while (fXml.nextChild())
            scan();
    }
}

QString XmemlReader::readSequence()
{
    QString id = fXml.attribute("id");
    // Sequences without an id still get a distinct key, so they are never merged.
    if (id.isEmpty())
        id = QStringLiteral("#%1").arg(++fAnonymous);
    Sequence sequence;
    // A sequence element with no child elements is a reference to one defined elsewhere.
    bool defined = false;
    // Raised while reading the children, so sequences inside this one are not taken as top level.
    ++fSequenceLevel;
    while (fXml.nextChild()) {
        defined = true;
        const QStringView name = fXml.name();
        if (name == QLatin1String("name"))
            sequence.name = fXml.text();
        else if (name == QLatin1String("rate"))
            sequence.rate = readRate();
        else if (name == QLatin1String("timecode"))
            readTimecode(sequence);
        else if (name == QLatin1String("media"))
            readMedia(sequence);
        else
            fXml.skip();
    }
    --fSequenceLevel;
    // A sequence given once is referred to later by its id alone (<sequence id="sequence-2"/>).
    if (defined && !fSequences.contains(id))
        fSequences.insert(id, std::move(sequence));
    return id;
}

std::optional<TimelineRate> XmemlReader::readRate()
{
    qint64 timebase = 0;
    bool ntsc = false;
    while (fXml.nextChild()) {
        if (fXml.name() == QLatin1String("timebase"))
            timebase = fXml.integerText();
        else if (fXml.name() == QLatin1String("ntsc"))
            ntsc = isTrue(fXml.text());
        else
            fXml.skip();
    }
    // A missing timebase stays 0 and is refused here, so a rate element always yields a rate or
    // throws.
    if (timebase <= 0 || timebase > 1000)
        fXml.fail(QStringLiteral("Bildrate %1 außerhalb von 1 bis 1000").arg(timebase));
    TimelineRate rate;
    // ntsc scales by 1000/1001: timebase 24 gives 24000/1001.
    rate.numerator = ntsc ? timebase * 1000 : timebase;
    rate.denominator = ntsc ? 1001 : 1;
    return rate;
}

void XmemlReader::readTimecode(Sequence &sequence)
{
    // A child given twice overwrites the earlier value.
    while (fXml.nextChild()) {
        const QStringView name = fXml.name();
        if (name == QLatin1String("frame"))
            sequence.startFrame = fXml.integerText();
        else if (name == QLatin1String("string"))
            sequence.startLabel = fXml.text();
        else if (name == QLatin1String("displayformat"))
            sequence.dropFrame = fXml.text().compare(QLatin1String("DF"), Qt::CaseInsensitive) == 0;
        else
            fXml.skip();
    }
}

void XmemlReader::readMedia(Sequence &sequence)
{
    // Anything under media other than audio goes through scan, which files its definitions and
    // skips the rest.
    while (fXml.nextChild()) {
        if (fXml.name() != QLatin1String("audio")) {
            scan(); // video tracks define files and nested sequences the audio tracks refer to
            continue;
        }
        // Tracks are appended in file order; their index gives the names A1, A2 ... at the top
        // level.
        while (fXml.nextChild()) {
            if (fXml.name() == QLatin1String("track"))
                sequence.audio.append(readTrack());
            else
                fXml.skip();
        }
    }
}

Track XmemlReader::readTrack()
{
    Track track;
    while (fXml.nextChild()) {
        const QStringView name = fXml.name();
        if (name == QLatin1String("clipitem")) {
            track.items.append(readClip(false));
            // Only clip items are counted toward the size reserved for uses.
            ++fClips;
        } else if (name == QLatin1String("transitionitem"))
            track.items.append(readClip(true));
        else if (name == QLatin1String("enabled"))
            track.enabled = isTrue(fXml.text());
        else
            fXml.skip();
    }
    return track;
}

Item XmemlReader::readClip(bool transition)
{
    Item item;
    item.transition = transition;
    // The line of the clip's start tag, used in its warnings.
    item.line = fXml.line();
    item.id = fXml.attribute("id");
    while (fXml.nextChild()) {
        const QStringView name = fXml.name();
        if (name == QLatin1String("name"))
            item.name = fXml.text();
        else if (name == QLatin1String("enabled"))
            item.enabled = isTrue(fXml.text());
        else if (name == QLatin1String("start"))
            item.start = fXml.integerText();
        else if (name == QLatin1String("end"))
            item.end = fXml.integerText();
        else if (name == QLatin1String("in"))
            item.in = fXml.integerText();
        else if (name == QLatin1String("out"))
            item.out = fXml.integerText();
        else if (name == QLatin1String("rate"))
            item.rate = readRate();
        else if (name == QLatin1String("file"))
            item.fileId = readFile();
        else if (name == QLatin1String("sequence"))
            item.sequenceId = readSequence();
        else
            scan();
    }
    return item;
}

QString XmemlReader::readFile()
{
    // The id may be empty; files without one are then filed, and referred to, under the empty id.
    const QString id = fXml.attribute("id");
    MediaFile media;
    bool defined = false;
    while (fXml.nextChild()) {
        defined = true;
        if (fXml.name() == QLatin1String("name"))
            media.name = fXml.text();
        else if (fXml.name() == QLatin1String("pathurl"))
            media.path = MediaPathFromUrl(fXml.text(), fBaseDir);
        else
            fXml.skip();
    }
    // A later definition of the same id is ignored, but the id is still returned to the referring
    // clip.
    if (defined && !fFiles.contains(id))
        fFiles.insert(id, media);
    return id;
}

void XmemlReader::place(const Sequence &sequence, const TimelineRate &rate, const SequencePlace &where,
                        int depth)
{
    // Bounds recursion through nested sequences, which may refer to each other.
    if (depth > kMaxTimelineCompositionDepth)
        ThrowTimelineError(fXml.file(), QStringLiteral("Sequenzen zu tief verschachtelt"));
    for (qsizetype t = 0; t < sequence.audio.size(); ++t) {
        const Track &track = sequence.audio[t];
        if (!track.enabled)
            continue;
        // Top-level tracks are named A1, A2 ... by index; inside a nested sequence every track
        // plays on the track of the clip that placed it.
        const QString trackName = depth == 0 ? QStringLiteral("A%1").arg(t + 1) : where.track;
        for (qsizetype i = 0; i < track.items.size(); ++i) {
            // Nested sequences placed many times over multiply the items: every item counts.
            if (++fVisited > kMaxTimelineUses)
                ThrowTimelineError(fXml.file(), QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
            const Item &item = track.items[i];
            if (item.transition || !item.enabled)
                continue;
            // -1 beside a transition: the outgoing clip plays to the transition's end, the incoming
            // one from its start.
            qint64 start = item.start;
            qint64 end = item.end;
            // With a transition from 100 to 120 before it, a clip without a start starts at 100;
            // an end of -1 before a transition takes the transition's end.
            if (start < 0 && i > 0 && track.items[i - 1].transition)
                start = track.items[i - 1].start;
            if (end < 0 && i + 1 < track.items.size() && track.items[i + 1].transition)
                end = track.items[i + 1].end;
            // The source length is known only when in and out are both given and out is not before
            // in.
            const qint64 length = item.in >= 0 && item.out >= item.in ? item.out - item.in : -1;
            // With end 200, in 10 and out 60, a missing start becomes 150; a missing end is found
            // the same way from the start.
            if (start < 0 && end >= 0 && length >= 0)
                start = end - length;
            if (end < 0 && start >= 0 && length >= 0)
                end = start + length;
            const MediaFile media = fFiles.value(item.fileId);
            // A clip without a name takes its file's name; an unknown file id gives an empty
            // MediaFile.
            const QString name = item.name.isEmpty() ? media.name : item.name;
            const auto clipWarning = [&](TimelineWarning::Kind kind) {
                return ClipWarning(kind, name, int(std::min<qint64>(item.line, INT_MAX)), item.id);
            };
            if (start >= 0 && end >= 0 && end < start) {
                TimelineWarning warning = clipWarning(TimelineWarning::Kind::ClipEndsBeforeStart);
                warning.from = start;
                warning.to = end;
                notPlaced(item, std::move(warning));
                continue;
            }
            if (start < 0 || end < 0) {
                notPlaced(item, clipWarning(TimelineWarning::Kind::ClipWithoutBounds));
                continue;
            }
            if (end == start)
                continue; // a clip of no length plays nothing
            const Placement &placement = where.placement;
            // Both ends go through the placement to record frames and are clipped to the
            // placement's window, so a nested clip is cut to the range of the clip that placed its
            // sequence.
            const FrameRange range = placement.clip(
                {frames(placement.record(Fraction(start))), frames(placement.record(Fraction(end)))});
            // Nothing of the clip falls inside the window.
            if (range.isEmpty())
                continue;

            if (!item.sequenceId.isEmpty()) {
                const auto nested = fSequences.constFind(item.sequenceId);
                if (nested == fSequences.constEnd()) {
                    TimelineWarning warning = clipWarning(TimelineWarning::Kind::ClipMissingSequence);
                    warning.label = item.sequenceId;
                    notPlaced(item, std::move(warning));
                    continue;
                }
                // Inner frame t sits at start + (t - in) * (this rate / inner rate) of this sequence.
                const TimelineRate &here = rate;
                // The clip's own rate wins over the nested sequence's, and this sequence's rate is
                // the last resort.
                const TimelineRate inner = item.rate ? *item.rate : nested->rate.value_or(here);
                const Fraction scale =
                    Fraction(here.numerator * inner.denominator, here.denominator * inner.numerator);
                SequencePlace innerPlacement;
                // With this rate 25, an inner rate 50, start 1000 and in 100, the scale is 1/2 and
                // the offset 950: inner frame 100 lands on 1000 and 200 on 1050. A negative in is
                // taken as 0.
                innerPlacement.placement =
                    placement.nested(Fraction(start) - Fraction(std::max<qint64>(0, item.in)) * scale, scale);
                // Inner clips play only within the record range of the clip that places them.
                innerPlacement.placement.window = range;
                innerPlacement.track = trackName;
                place(*nested, nested->rate.value_or(inner), innerPlacement, depth + 1);
                continue;
            }
            MusicUse use;
            // Offline media has a file name and no path: its name still tells what the clip plays.
            NameTimelineUse(use, name, media.path.isEmpty() ? media.name : media.path, AudioRole::None);
            use.mediaPath = media.path;
            use.track = trackName;
            use.event = item.id;
            // Lines beyond int's range are clamped for MusicUse.
            use.line = int(std::min<qint64>(item.line, INT_MAX));
            use.record = range;
            fTimeline.uses.append(std::move(use));
        }
    }
}

} // namespace

MusicTimeline ReadXmemlTimeline(const QString &file, QByteArray bytes, const QString &sequence)
{
    // A reader serves one call; its bytes are moved in so release() can free them before placing.
    return XmemlReader(file, std::move(bytes), sequence).read();
}

} // namespace tarvello
