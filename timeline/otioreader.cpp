#include "timeline/otioreader.h"

#include "edl/edlfile.h"
#include "timeline/clipnaming.h"
#include "timeline/jsoncursor.h"
#include "timeline/mediaurl.h"
#include "timeline/stringpool.h"
#include "timeline/timelinelimits.h"
#include "timeline/timelinereading.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvello {

namespace {

/// A RationalTime: value frames at rate per second.
struct RationalTime
{
    double value = 0;
    double rate = 0;
    double seconds() const { return value / rate; }
};

/// What a timeline's item says about where it plays; everything else in the file is skipped.
struct Item
{
    enum class Schema : quint8 { Other, Clip, Gap, Transition, Track, Stack };
    Schema schema = Schema::Other;
    bool enabled = true;
    std::optional<bool> audio; ///< a track's kind is "Audio"
    std::optional<RationalTime> sourceStart, sourceDuration, availableDuration, inOffset, outOffset;
    QString name;
    QString url;
    int line = 0; ///< where the item's object begins in the file
    QList<Item> children;
};

/// A media reference: its URL and the duration of its available range.
struct Reference
{
    QString key;
    QString url;
    std::optional<RationalTime> duration;
};

/// Where a composition's items go: record seconds of its local time T are a + T, kept inside
/// [low, high) frames.
struct Place
{
    double a = 0;
    qint64 low = -kMaxTimelineFrames;
    qint64 high = kMaxTimelineFrames;
    QString track;
    bool audio = false;
    bool topTrack = false; ///< the items are those of a track of the timeline's own stack
};

class OtioReader
{
public:
    OtioReader(const QString &file, QByteArray bytes)
        : fBytes(std::move(bytes)), fJson(file, fBytes), fFile(file), fBaseDir(QFileInfo(file).absolutePath())
    {
    }

    MusicTimeline read();

private:
    RationalTime readTime();
    void readRange(std::optional<RationalTime> *start, std::optional<RationalTime> *duration);
    Reference readReference();
    Item readItem(int depth);

    double durationOf(const Item &item) const;
    void placeItem(const Item &item, double start, double in, double out, const Place &place, int depth);
    void placeTrack(const QList<Item> &children, const Place &place, int depth);
    void addClip(const Item &clip, qint64 in, qint64 out, qint64 untrimmedIn, const Place &place);
    qint64 frames(double seconds) const;
    void chooseRate(const std::optional<RationalTime> &globalStart);
    [[noreturn]] void fail(const QString &what) const { ThrowTimelineError(fFile, what); }
    /// A value of another kind than the place takes: fail() naming its line; at the end of the text, the
    /// JSON error of a file cut off.
    [[noreturn]] void failShape(const QString &what)
    {
        if (fJson.peek() == 0)
            fJson.fail(QStringLiteral("unerwartetes Ende"));
        ThrowTimelineError(fFile, what, fJson.line());
    }

    QByteArray fBytes;
    JsonCursor fJson;
    QString fFile;
    QString fBaseDir;
    std::optional<double> fFirstRate; ///< of the first source range read, for a timeline without start time
    std::optional<double> fFirstFrameRate; ///< of the first time read at a frame rate (not an audio rate)
    std::optional<double> fAudioRate;      ///< of the first time read at an audio rate
    double fFps = 25;
    qint64 fStart = 0; ///< the timeline's first frame: global_start_time
    qsizetype fItems = 0;
    qsizetype fClips = 0; ///< to size the list of uses once
    StringPool fPool;
    MusicTimeline fTimeline;
};

MusicTimeline OtioReader::read()
{
    if (fJson.peek() != '{')
        fail(QStringLiteral("keine OpenTimelineIO-Zeitleiste"));
    fJson.enterObject();
    QString schema;
    std::optional<RationalTime> globalStart;
    Item tracks;
    bool haveTracks = false;
    QByteArrayView key;
    while (fJson.nextKey(key)) {
        if (key == "OTIO_SCHEMA" && fJson.peek() == '"') {
            schema = fJson.string();
            if (!schema.startsWith(QLatin1String("Timeline.")))
                fail(QStringLiteral("keine OpenTimelineIO-Zeitleiste"));
        } else if (key == "name" && fJson.peek() == '"') {
            fTimeline.title = fJson.string();
        } else if (key == "global_start_time" && fJson.peek() == '{') {
            globalStart = readTime();
        } else if (key == "tracks") {
            // The timeline's stack of tracks: anything else is a file of another shape, which would
            // otherwise read as a timeline without music.
            if (fJson.peek() != '{')
                failShape(QStringLiteral("\"tracks\" ist kein Objekt (ein Stapel von Spuren)"));
            tracks = readItem(0);
            if (tracks.schema != Item::Schema::Stack)
                fail(QStringLiteral("\"tracks\" ist kein Stapel von Spuren (OTIO_SCHEMA \"Stack\")"));
            haveTracks = true;
        } else {
            fJson.skip();
        }
    }
    if (!fJson.atEnd())
        fJson.fail(QStringLiteral("Text nach dem Ende"));
    if (schema.isEmpty())
        fail(QStringLiteral("keine OpenTimelineIO-Zeitleiste"));
    if (!haveTracks)
        fail(QStringLiteral("die Zeitleiste hat keine Spuren (\"tracks\" fehlt)"));
    fBytes = QByteArray(); // all that is needed has been copied out

    fTimeline.file = fFile;
    fTimeline.format = QStringLiteral("otio");
    chooseRate(globalStart);

    const double start = globalStart ? globalStart->seconds() : 0;
    fStart = frames(start);
    Place top;
    top.a = start;
    fTimeline.uses.reserve(fClips);
    // The top stack's audio tracks, each named after its place among them.
    int audioTracks = 0;
    for (const Item &track : std::as_const(tracks.children)) {
        if (track.schema != Item::Schema::Track || !track.audio.value_or(false))
            continue;
        Place place = top;
        place.audio = true;
        place.track = QStringLiteral("A%1").arg(++audioTracks);
        placeItem(track, start, start, start + durationOf(track), place, 0);
    }
    return std::move(fTimeline);
}

// The timeline's frame rate: that of global_start_time, else of the first source range, else of the first
// time at a frame rate. Times may be counted at an audio rate (48000 a second in a timeline of sound
// only): such a rate is no frame rate, and the times are converted from it like any other.
void OtioReader::chooseRate(const std::optional<RationalTime> &globalStart)
{
    const auto isFrameRate = [](double rate) { return rate > 0 && rate <= 1000; };
    std::optional<double> rate;
    if (globalStart && isFrameRate(globalStart->rate))
        rate = globalStart->rate;
    else if (fFirstRate && isFrameRate(*fFirstRate))
        rate = fFirstRate;
    else
        rate = fFirstFrameRate;
    const std::optional<TimelineRate> timelineRate = TimelineRate::fromFps(rate.value_or(25));
    if (!timelineRate)
        fail(QStringLiteral("Bildrate %1 außerhalb von 0 bis 1000").arg(*rate));
    if (!rate && fAudioRate)
        fTimeline.warnings.append(
            QStringLiteral("Die Zeitleiste zählt ihre Zeiten mit %1 je Sekunde (Audio) und nennt "
                           "keine Bildrate; gerechnet mit 25.")
                .arg(*fAudioRate));
    else if (!rate)
        fTimeline.warnings.append(QStringLiteral("Die Zeitleiste nennt keine Bildrate; gerechnet mit 25."));
    fTimeline.rate = *timelineRate;
    fFps = timelineRate->fps();
}

RationalTime OtioReader::readTime()
{
    RationalTime time;
    bool haveValue = false;
    bool haveRate = false;
    fJson.enterObject();
    QByteArrayView key;
    while (fJson.nextKey(key)) {
        if (key == "value" && fJson.peek() != 'n') {
            time.value = fJson.number();
            haveValue = true;
        } else if (key == "rate" && fJson.peek() != 'n') {
            time.rate = fJson.number();
            haveRate = true;
        } else {
            fJson.skip();
        }
    }
    if (!haveValue || !haveRate)
        fail(QStringLiteral("Zeitangabe ohne Wert oder Rate"));
    if (time.rate <= 0 || time.rate > 1e6)
        fail(QStringLiteral("Zeitangabe mit ungültiger Rate %1").arg(time.rate));
    if (!(std::abs(time.seconds()) < 1e9))
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    std::optional<double> &first = time.rate <= 1000 ? fFirstFrameRate : fAudioRate;
    if (!first)
        first = time.rate;
    return time;
}

void OtioReader::readRange(std::optional<RationalTime> *start, std::optional<RationalTime> *duration)
{
    if (fJson.peek() != '{') {
        fJson.skip(); // null: no range
        return;
    }
    fJson.enterObject();
    QByteArrayView key;
    while (fJson.nextKey(key)) {
        if (key == "start_time" && start && fJson.peek() == '{')
            *start = readTime();
        else if (key == "duration" && fJson.peek() == '{')
            *duration = readTime();
        else
            fJson.skip();
    }
}

Reference OtioReader::readReference()
{
    Reference reference;
    if (fJson.peek() != '{') {
        fJson.skip();
        return reference;
    }
    fJson.enterObject();
    QByteArrayView key;
    while (fJson.nextKey(key)) {
        if (key == "target_url" && fJson.peek() == '"')
            reference.url = MediaPathFromUrl(fJson.string(), fBaseDir);
        else if (key == "available_range")
            readRange(nullptr, &reference.duration);
        else
            fJson.skip();
    }
    return reference;
}

Item OtioReader::readItem(int depth)
{
    if (depth > kMaxTimelineCompositionDepth)
        fail(QStringLiteral("Spuren zu tief verschachtelt"));
    if (++fItems > kMaxTimelineUses)
        fail(QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
    Item item;
    item.line = int(std::min<qint64>(fJson.line(), INT_MAX));
    QList<Reference> references;
    QString activeKey;
    fJson.enterObject();
    QByteArrayView key;
    while (fJson.nextKey(key)) {
        const char next = fJson.peek();
        if (key == "OTIO_SCHEMA" && next == '"') {
            const QString schema = fJson.string();
            const QStringView name = QStringView(schema).left(schema.indexOf(u'.'));
            fClips += name == QLatin1String("Clip");
            item.schema = name == QLatin1String("Clip")         ? Item::Schema::Clip
                          : name == QLatin1String("Gap")        ? Item::Schema::Gap
                          : name == QLatin1String("Transition") ? Item::Schema::Transition
                          : name == QLatin1String("Track")      ? Item::Schema::Track
                          : name == QLatin1String("Stack")      ? Item::Schema::Stack
                                                                : Item::Schema::Other;
        } else if (key == "name" && next == '"') {
            item.name = fPool(fJson.string());
        } else if (key == "enabled" && next != '"' && next != '{' && next != '[') {
            item.enabled = fJson.boolean(true);
        } else if (key == "kind" && next == '"') {
            item.audio = fJson.string() == QLatin1String("Audio");
        } else if (key == "source_range") {
            readRange(&item.sourceStart, &item.sourceDuration);
            if (!fFirstRate && item.sourceDuration)
                fFirstRate = item.sourceDuration->rate;
        } else if (key == "in_offset" && next == '{') {
            item.inOffset = readTime();
        } else if (key == "out_offset" && next == '{') {
            item.outOffset = readTime();
        } else if (key == "media_reference") {
            Reference reference = readReference();
            item.url = fPool(reference.url);
            item.availableDuration = reference.duration;
        } else if (key == "media_references" && next == '{') {
            fJson.enterObject();
            QByteArrayView referenceKey;
            while (fJson.nextKey(referenceKey)) {
                const QString name = QString::fromUtf8(referenceKey);
                references.append(readReference());
                references.last().key = name;
            }
        } else if (key == "active_media_reference_key" && next == '"') {
            activeKey = fJson.string();
        } else if (key == "children") {
            // A composition's items: a list of objects, or the file is of another shape.
            if (next != '[')
                failShape(QStringLiteral("\"children\" ist keine Liste"));
            fJson.enterArray();
            while (fJson.nextElement()) {
                if (fJson.peek() != '{')
                    failShape(QStringLiteral("ein Element von \"children\" ist kein Objekt"));
                item.children.append(readItem(depth + 1));
            }
        } else {
            fJson.skip();
        }
    }
    for (const Reference &reference : std::as_const(references)) {
        if (reference.key == activeKey) {
            item.url = fPool(reference.url);
            item.availableDuration = reference.duration;
        }
    }
    return item;
}

// An item's time on its track; a negative duration takes none (its clip is told as not placed).
double OtioReader::durationOf(const Item &item) const
{
    if (item.sourceDuration)
        return std::max(0.0, item.sourceDuration->seconds());
    switch (item.schema) {
    case Item::Schema::Clip:
        return item.availableDuration ? std::max(0.0, item.availableDuration->seconds()) : 0;
    case Item::Schema::Track:
    case Item::Schema::Stack: {
        double total = 0;
        for (const Item &child : item.children) {
            if (child.schema == Item::Schema::Transition)
                continue;
            const double d = durationOf(child);
            total = item.schema == Item::Schema::Track ? total + d : std::max(total, d);
        }
        return total;
    }
    default:
        return 0;
    }
}

qint64 OtioReader::frames(double seconds) const
{
    const double f = std::round(seconds * fFps);
    if (!(std::abs(f) <= double(kMaxTimelineFrames)))
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    return qint64(f);
}

// An item whose untrimmed local time begins at record second `start`, playing over [in, out).
void OtioReader::placeItem(const Item &item, double start, double in, double out, const Place &place,
                           int depth)
{
    if (!item.enabled)
        return;
    const qint64 first = std::max(place.low, frames(in));
    const qint64 last = std::min(place.high, frames(out));
    if (item.schema == Item::Schema::Clip) {
        if (!place.audio)
            return;
        const std::optional<RationalTime> &duration =
            item.sourceDuration ? item.sourceDuration : item.availableDuration;
        if (!duration)
            TellClipNotPlaced(fTimeline, item.name, QString(), item.line, QStringLiteral("ohne Dauer"));
        else if (duration->value < 0)
            TellClipNotPlaced(fTimeline, item.name, QString(), item.line,
                              QStringLiteral("negative Dauer %1 bei %2 je Sekunde")
                                  .arg(duration->value)
                                  .arg(duration->rate));
        else
            addClip(item, first, last, frames(in), place);
        return;
    }
    if (item.schema != Item::Schema::Track && item.schema != Item::Schema::Stack)
        return; // gaps and anything unknown only take their time
    Place inner = place;
    inner.a = start - (item.sourceStart ? item.sourceStart->seconds() : 0);
    inner.low = first;
    inner.high = last;
    if (item.schema == Item::Schema::Track) {
        inner.audio = item.audio.value_or(place.audio);
        inner.topTrack = depth == 0;
        placeTrack(item.children, inner, depth + 1);
        return;
    }
    for (const Item &child : item.children) {
        const double d = durationOf(child);
        placeItem(child, inner.a, inner.a, inner.a + d, inner, depth + 1);
    }
}

void OtioReader::placeTrack(const QList<Item> &children, const Place &place, int depth)
{
    double position = place.a;
    for (qsizetype i = 0; i < children.size(); ++i) {
        const Item &item = children[i];
        if (item.schema == Item::Schema::Transition)
            continue;
        const double d = durationOf(item);
        double in = position;
        double out = position + d;
        // A transition overlaps the cut: the incoming item starts in_offset before it, the outgoing one
        // plays out_offset past it.
        const Item *before = i > 0 ? &children[i - 1] : nullptr;
        const Item *after = i + 1 < children.size() ? &children[i + 1] : nullptr;
        if (before && before->schema == Item::Schema::Transition && before->enabled && before->inOffset)
            in -= before->inOffset->seconds();
        if (after && after->schema == Item::Schema::Transition && after->enabled && after->outOffset)
            out += after->outOffset->seconds();
        placeItem(item, position, in, out, place, depth);
        position += d;
    }
}

void OtioReader::addClip(const Item &clip, qint64 in, qint64 out, qint64 untrimmedIn, const Place &place)
{
    if (out <= in)
        return; // trimmed away by the composition around it, or of no length
    // A transition into the first clip of a track puts sound before the timeline's start, where nothing
    // plays: the track's range has counted it from the start, which is told. (Inside a nested stack, a
    // clip cut by the stack's range is an edit like any other.)
    if (place.topTrack && untrimmedIn < fStart)
        TellClipBeforeStart(fTimeline, clip.name, QString(), clip.line,
                            FrameToTimecodeLabel(fStart, fTimeline.rate));
    MusicUse use;
    NameTimelineUse(use, clip.name, clip.url, AudioRole::None);
    use.track = place.track;
    use.event = QString::number(fTimeline.uses.size() + 1);
    use.line = clip.line;
    use.in = in;
    use.out = out;
    fTimeline.uses.append(std::move(use));
}

} // namespace

MusicTimeline ReadOtioTimeline(const QString &file, QByteArray bytes)
{
    // JSON is UTF-8, which some programs begin with a byte-order mark; a UTF-16 text (known by its mark)
    // is read as UTF-8 too.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF") ? QStringConverter::Utf16LE
                                                        : QStringConverter::Utf16BE);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (decoder.hasError())
            ThrowTimelineError(file, QStringLiteral("kein gültiges UTF-16"));
        bytes = text.toUtf8();
    }
    if (!IsWellFormedUtf8(bytes))
        ThrowTimelineError(file, QStringLiteral("die Datei ist nicht in UTF-8 geschrieben"));
    return OtioReader(file, std::move(bytes)).read();
}

} // namespace tarvello
