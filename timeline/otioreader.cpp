#include "timeline/otioreader.h"

#include "edl/edlfile.h"
#include "timeline/clipnaming.h"
#include "timeline/fraction.h"
#include "timeline/jsoncursor.h"
#include "timeline/mediaurl.h"
#include "timeline/musictimeline.h"
#include "timeline/placement.h"
#include "timeline/stringpool.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinelimits.h"
#include "timeline/timelinetelling.h"

#include <QByteArray>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvello {

namespace {

/// A time as the file writes it, `value` units at `rate` units a second, and its exact seconds.
struct ReadTime
{
    double value = 0;
    double rate = 0;
    /// The numbers as the fractions they stand for (24000/1001 written as 23.976023976023978); readTime()
    /// has made it once, so it does not overflow.
    Fraction seconds() const { return FractionNear(value) / FractionNear(rate); }
};

/// What a timeline's item says about where it plays; everything else in the file is skipped.
struct Item
{
    enum class Schema : quint8 { Other, Clip, Gap, Transition, Track, Stack };
    Schema schema = Schema::Other;
    bool enabled = true;
    std::optional<bool> audio; ///< a track's kind is "Audio"
    std::optional<ReadTime> sourceStart, sourceDuration, availableDuration, inOffset, outOffset;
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
    std::optional<ReadTime> duration;
};

/// Where a composition's items go: its local time placed in record seconds, and its track.
struct Place
{
    Placement placement;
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
    ReadTime readTime();
    void readRange(std::optional<ReadTime> *start, std::optional<ReadTime> *duration);
    Reference readReference();
    Item readItem(int depth);

    Fraction durationOf(const Item &item) const;
    void placeItem(const Item &item, const Fraction &start, const Fraction &in, const Fraction &out,
                   const Place &place, int depth);
    void placeTrack(const QList<Item> &children, const Place &place, int depth);
    void addClip(const Item &clip, qint64 in, qint64 out, qint64 untrimmedIn, const Place &place);
    /// Seconds as frames of the timeline; a time beyond any edit is refused, naming the item it places.
    qint64 frames(const Fraction &seconds, const Item *item = nullptr) const;
    void chooseRate(const std::optional<ReadTime> &globalStart);
    /// The error about the file as a whole.
    [[noreturn]] void fail(const QString &what) const { ThrowTimelineError(fFile, what); }
    /// The error about what begins at `offset` of the text (while it is read), naming its line and the clip
    /// being read.
    [[noreturn]] void failAt(qsizetype offset, const QString &what) const
    {
        ThrowTimelineError(fFile, what, fJson.lineAt(offset), clipName(fReading));
    }
    /// The error about what the cursor stands at.
    [[noreturn]] void failHere(const QString &what) const { failAt(fJson.offset(), what); }
    /// The error about an item being placed, naming its line and, for a clip, its name.
    [[noreturn]] void failAbout(const Item &item, const QString &what) const
    {
        ThrowTimelineError(fFile, what, item.line, clipName(&item));
    }
    static QString clipName(const Item *item)
    {
        return item && item->schema == Item::Schema::Clip ? item->name : QString();
    }
    /// A value of another kind than the place takes: fail() naming its line; at the end of the text, the
    /// JSON error of a file cut off.
    [[noreturn]] void failShape(const QString &what)
    {
        if (fJson.peek() == 0)
            fJson.fail(QStringLiteral("unerwartetes Ende"));
        failHere(what);
    }

    QByteArray fBytes;
    JsonCursor fJson;
    QString fFile;
    QString fBaseDir;
    std::optional<double> fFirstRate; ///< of the first source range read, for a timeline without start time
    std::optional<double> fFirstFrameRate; ///< of the first time read at a frame rate (not an audio rate)
    std::optional<double> fAudioRate;      ///< of the first time read at an audio rate
    Fraction fFramesPerSecond{25};
    qint64 fStart = 0; ///< the timeline's first frame: global_start_time
    qsizetype fItems = 0;
    qsizetype fClips = 0;           ///< to size the list of uses once
    const Item *fReading = nullptr; ///< the innermost item being read, for errors
    StringPool fPool;
    MusicTimeline fTimeline;
};

MusicTimeline OtioReader::read()
{
    if (fJson.peek() != '{')
        fail(QStringLiteral("keine OpenTimelineIO-Zeitleiste"));
    fJson.enterObject();
    QString schema;
    std::optional<ReadTime> globalStart;
    Item tracks;
    bool haveTracks = false;
    QByteArrayView key;
    while (fJson.nextKey(key)) {
        if (key == "OTIO_SCHEMA" && fJson.peek() == '"') {
            schema = fJson.string();
            if (!schema.startsWith(QLatin1String("Timeline.")))
                failHere(QStringLiteral("keine OpenTimelineIO-Zeitleiste"));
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
                failAbout(tracks,
                          QStringLiteral("\"tracks\" ist kein Stapel von Spuren (OTIO_SCHEMA \"Stack\")"));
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

    Place top;
    if (globalStart)
        top.placement.offset = globalStart->seconds();
    fTimeline.uses.reserve(fClips);
    try {
        fStart = frames(top.placement.offset);
        // The top stack's audio tracks, each named after its place among them.
        int audioTracks = 0;
        for (const Item &track : std::as_const(tracks.children)) {
            if (track.schema != Item::Schema::Track || !track.audio.value_or(false))
                continue;
            Place place = top;
            place.audio = true;
            place.track = QStringLiteral("A%1").arg(++audioTracks);
            placeItem(track, Fraction(0), Fraction(0), durationOf(track), place, 0);
        }
    } catch (const Fraction::TimeOverflow &) {
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    }
    return std::move(fTimeline);
}

// The timeline's frame rate: that of global_start_time, else of the first source range, else of the first
// time at a frame rate. Times may be counted at an audio rate (48000 a second in a timeline of sound
// only): such a rate is no frame rate, and the times are converted from it like any other.
void OtioReader::chooseRate(const std::optional<ReadTime> &globalStart)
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
    if (!rate) {
        TimelineWarning warning;
        warning.kind =
            fAudioRate ? TimelineWarning::Kind::OtioAudioRateOnly : TimelineWarning::Kind::OtioNoFrameRate;
        warning.amount = fAudioRate.value_or(0);
        TellTimelineWarning(fTimeline, std::move(warning));
    }
    fTimeline.rate = *timelineRate;
    fFramesPerSecond = Fraction(timelineRate->numerator, timelineRate->denominator);
}

ReadTime OtioReader::readTime()
{
    ReadTime time;
    const qsizetype begin = fJson.offset();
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
        failAt(begin, QStringLiteral("Zeitangabe ohne Wert oder Rate"));
    if (time.rate <= 0 || time.rate > 1e6)
        failAt(begin, QStringLiteral("Zeitangabe mit ungültiger Rate %1").arg(time.rate));
    if (!(std::abs(time.value / time.rate) < 1e9))
        failAt(begin, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    try {
        time.seconds(); // refused here, where the file names the line, if it cannot be a fraction
    } catch (const Fraction::TimeOverflow &) {
        failAt(begin, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    }
    std::optional<double> &first = time.rate <= 1000 ? fFirstFrameRate : fAudioRate;
    if (!first)
        first = time.rate;
    return time;
}

void OtioReader::readRange(std::optional<ReadTime> *start, std::optional<ReadTime> *duration)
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
        failHere(QStringLiteral("Spuren zu tief verschachtelt"));
    if (++fItems > kMaxTimelineUses)
        failHere(QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
    Item item;
    item.line = int(std::min<qint64>(fJson.line(), INT_MAX));
    const Item *outer = fReading;
    fReading = &item;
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
    fReading = outer;
    return item;
}

// An item's time on its track; a negative duration takes none (its clip is told as not placed).
Fraction OtioReader::durationOf(const Item &item) const
{
    const auto notNegative = [](const Fraction &seconds) {
        return seconds < Fraction(0) ? Fraction(0) : seconds;
    };
    if (item.sourceDuration)
        return notNegative(item.sourceDuration->seconds());
    switch (item.schema) {
    case Item::Schema::Clip:
        return item.availableDuration ? notNegative(item.availableDuration->seconds()) : Fraction(0);
    case Item::Schema::Track:
    case Item::Schema::Stack: {
        Fraction total;
        for (const Item &child : item.children) {
            if (child.schema == Item::Schema::Transition)
                continue;
            const Fraction d = durationOf(child);
            total = item.schema == Item::Schema::Track ? total + d : std::max(total, d);
        }
        return total;
    }
    default:
        return Fraction(0);
    }
}

qint64 OtioReader::frames(const Fraction &seconds, const Item *item) const
{
    const __int128 frame = (seconds * fFramesPerSecond).rounded();
    if (frame > kMaxTimelineFrames || frame < -kMaxTimelineFrames) {
        if (item)
            failAbout(*item, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    }
    return qint64(frame);
}

// An item whose untrimmed local time begins at `start` of the composition around it, playing over its
// times [in, out).
void OtioReader::placeItem(const Item &item, const Fraction &start, const Fraction &in, const Fraction &out,
                           const Place &place, int depth)
{
    if (!item.enabled)
        return;
    const qint64 untrimmedIn = frames(place.placement.record(in), &item);
    const FrameRange range = place.placement.clip({untrimmedIn, frames(place.placement.record(out), &item)});
    if (item.schema == Item::Schema::Clip) {
        if (!place.audio)
            return;
        const std::optional<ReadTime> &duration =
            item.sourceDuration ? item.sourceDuration : item.availableDuration;
        if (!duration) {
            TellTimelineWarning(
                fTimeline, ClipWarning(TimelineWarning::Kind::ClipWithoutDuration, item.name, item.line));
        } else if (duration->value < 0) {
            TimelineWarning warning =
                ClipWarning(TimelineWarning::Kind::ClipNegativeDuration, item.name, item.line);
            warning.amount = duration->value;
            warning.rate = duration->rate;
            TellTimelineWarning(fTimeline, std::move(warning));
        } else {
            addClip(item, range.in, range.out, untrimmedIn, place);
        }
        return;
    }
    if (item.schema != Item::Schema::Track && item.schema != Item::Schema::Stack)
        return; // gaps and anything unknown only take their time
    Place inner = place;
    // The item's local time t stands at start + t - its source start in the composition around it.
    inner.placement =
        place.placement.nested(start - (item.sourceStart ? item.sourceStart->seconds() : Fraction(0)));
    inner.placement.window = range;
    if (item.schema == Item::Schema::Track) {
        inner.audio = item.audio.value_or(place.audio);
        inner.topTrack = depth == 0;
        placeTrack(item.children, inner, depth + 1);
        return;
    }
    for (const Item &child : item.children)
        placeItem(child, Fraction(0), Fraction(0), durationOf(child), inner, depth + 1);
}

void OtioReader::placeTrack(const QList<Item> &children, const Place &place, int depth)
{
    Fraction position;
    for (qsizetype i = 0; i < children.size(); ++i) {
        const Item &item = children[i];
        if (item.schema == Item::Schema::Transition)
            continue;
        const Fraction d = durationOf(item);
        Fraction in = position;
        Fraction out = position + d;
        // A transition overlaps the cut: the incoming item starts in_offset before it, the outgoing one
        // plays out_offset past it.
        const Item *before = i > 0 ? &children[i - 1] : nullptr;
        const Item *after = i + 1 < children.size() ? &children[i + 1] : nullptr;
        if (before && before->schema == Item::Schema::Transition && before->enabled && before->inOffset)
            in = in - before->inOffset->seconds();
        if (after && after->schema == Item::Schema::Transition && after->enabled && after->outOffset)
            out = out + after->outOffset->seconds();
        placeItem(item, position, in, out, place, depth);
        position = position + d;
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
    use.record.in = in;
    use.record.out = out;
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
