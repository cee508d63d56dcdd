#include "timeline/otioreader.h"

#include "timeline/timelinereading.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tarvello {

namespace {

/// Where a composition's items go: record seconds of its local time T are a + T, kept inside
/// [low, high) frames.
struct Place
{
    double a = 0;
    qint64 low = -kMaxTimelineFrames;
    qint64 high = kMaxTimelineFrames;
    QString track;
    bool audio = false;
};

/// The schema of an object without its version: "Clip" for "Clip.2".
QString schemaName(const QJsonObject &object)
{
    const QString schema = object.value(QLatin1String("OTIO_SCHEMA")).toString();
    return schema.left(schema.indexOf(u'.'));
}

class OtioReader
{
public:
    OtioReader(const QString &file, QByteArrayView bytes) : fFile(file), fBytes(bytes), fBaseDir(QFileInfo(file).absolutePath()) {}

    MusicTimeline read();

private:
    std::optional<double> seconds(const QJsonValue &time) const;
    std::optional<double> firstRate(const QJsonObject &item, int depth) const;
    double durationOf(const QJsonObject &item, int depth) const;
    void placeItem(const QJsonObject &item, double start, double in, double out, const Place &place, int depth);
    void placeTrack(const QJsonArray &children, const Place &place, int depth);
    void addClip(const QJsonObject &clip, qint64 in, qint64 out, const Place &place);
    qint64 frames(double seconds) const;
    [[noreturn]] void fail(const QString &what) const { ThrowTimelineError(fFile, what); }

    QString fFile;
    QByteArrayView fBytes;
    QString fBaseDir;
    double fFps = 25;
    qsizetype fVisited = 0;
    MusicTimeline fTimeline;
};

MusicTimeline OtioReader::read()
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(fBytes.data(), fBytes.size()), &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("kein gültiges JSON (%1 bei Byte %2)").arg(error.errorString()).arg(error.offset));
    const QJsonObject root = document.object();
    if (schemaName(root) != QLatin1String("Timeline"))
        fail(QStringLiteral("keine OpenTimelineIO-Zeitleiste"));
    const QJsonObject tracks = root.value(QLatin1String("tracks")).toObject();

    fTimeline.file = fFile;
    fTimeline.format = QStringLiteral("otio");
    fTimeline.title = root.value(QLatin1String("name")).toString();
    const QJsonObject globalStart = root.value(QLatin1String("global_start_time")).toObject();
    std::optional<double> rate;
    if (globalStart.contains(QLatin1String("rate")))
        rate = globalStart.value(QLatin1String("rate")).toDouble();
    else
        rate = firstRate(tracks, 0);
    const std::optional<TimelineRate> timelineRate = TimelineRate::fromFps(rate.value_or(25));
    if (!timelineRate)
        fail(QStringLiteral("Bildrate %1 außerhalb von 0 bis 1000").arg(*rate));
    if (!rate)
        fTimeline.warnings.append(QStringLiteral("Die Zeitleiste nennt keine Bildrate; gerechnet mit 25."));
    fTimeline.rate = *timelineRate;
    fFps = timelineRate->fps();

    const double start = seconds(globalStart).value_or(0);
    Place top;
    top.a = start;
    // The top stack's tracks, each named after its place among the audio tracks.
    int audioTracks = 0;
    const QJsonArray children = tracks.value(QLatin1String("children")).toArray();
    for (const QJsonValue &child : children) {
        const QJsonObject track = child.toObject();
        if (schemaName(track) != QLatin1String("Track"))
            continue;
        Place place = top;
        place.audio = track.value(QLatin1String("kind")).toString() == QLatin1String("Audio");
        if (!place.audio)
            continue;
        place.track = QStringLiteral("A%1").arg(++audioTracks);
        placeItem(track, start, start, start + durationOf(track, 0), place, 0);
    }
    return std::move(fTimeline);
}

// A RationalTime as seconds; nothing when it is missing. A rate or value that is no usable number is an error.
std::optional<double> OtioReader::seconds(const QJsonValue &time) const
{
    const QJsonObject object = time.toObject();
    if (!object.contains(QLatin1String("value")))
        return std::nullopt;
    const double value = object.value(QLatin1String("value")).toDouble(std::nan(""));
    const double rate = object.value(QLatin1String("rate")).toDouble(std::nan(""));
    if (!std::isfinite(value) || !std::isfinite(rate) || rate <= 0 || rate > 1e6)
        fail(QStringLiteral("Zeitangabe ohne gültigen Wert oder Rate"));
    const double s = value / rate;
    if (!(std::abs(s * fFps) <= double(kMaxTimelineFrames)))
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    return s;
}

std::optional<double> OtioReader::firstRate(const QJsonObject &item, int depth) const
{
    if (depth > kMaxTimelineCompositionDepth)
        return std::nullopt;
    const QJsonObject duration = item.value(QLatin1String("source_range")).toObject().value(QLatin1String("duration")).toObject();
    if (duration.contains(QLatin1String("rate")))
        return duration.value(QLatin1String("rate")).toDouble();
    for (const QJsonValue &child : item.value(QLatin1String("children")).toArray()) {
        if (const std::optional<double> rate = firstRate(child.toObject(), depth + 1))
            return rate;
    }
    return std::nullopt;
}

QJsonObject activeReference(const QJsonObject &clip)
{
    if (clip.contains(QLatin1String("media_references"))) {
        const QJsonObject references = clip.value(QLatin1String("media_references")).toObject();
        return references.value(clip.value(QLatin1String("active_media_reference_key")).toString()).toObject();
    }
    return clip.value(QLatin1String("media_reference")).toObject();
}

double OtioReader::durationOf(const QJsonObject &item, int depth) const
{
    if (depth > kMaxTimelineCompositionDepth)
        fail(QStringLiteral("Spuren zu tief verschachtelt"));
    const QJsonObject range = item.value(QLatin1String("source_range")).toObject();
    if (const std::optional<double> d = seconds(range.value(QLatin1String("duration"))))
        return *d;
    const QString schema = schemaName(item);
    if (schema == QLatin1String("Clip")) {
        const QJsonObject available = activeReference(item).value(QLatin1String("available_range")).toObject();
        return seconds(available.value(QLatin1String("duration"))).value_or(0);
    }
    const bool track = schema == QLatin1String("Track");
    if (!track && schema != QLatin1String("Stack"))
        return 0;
    double total = 0;
    for (const QJsonValue &child : item.value(QLatin1String("children")).toArray()) {
        const QJsonObject object = child.toObject();
        if (schemaName(object) == QLatin1String("Transition"))
            continue;
        const double d = durationOf(object, depth + 1);
        total = track ? total + d : std::max(total, d);
    }
    return total;
}

qint64 OtioReader::frames(double seconds) const
{
    const double f = std::round(seconds * fFps);
    if (!(std::abs(f) <= double(kMaxTimelineFrames)))
        fail(QStringLiteral("Zeitangabe außerhalb jedes Schnitts"));
    return qint64(f);
}

// An item whose untrimmed local time begins at record second `start`, playing over [in, out).
void OtioReader::placeItem(const QJsonObject &item, double start, double in, double out, const Place &place, int depth)
{
    if (depth > kMaxTimelineCompositionDepth)
        fail(QStringLiteral("Spuren zu tief verschachtelt"));
    if (++fVisited > kMaxTimelineUses)
        fail(QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
    if (!item.value(QLatin1String("enabled")).toBool(true))
        return;
    const qint64 first = std::max(place.low, frames(in));
    const qint64 last = std::min(place.high, frames(out));
    const QString schema = schemaName(item);
    if (schema == QLatin1String("Clip")) {
        if (place.audio)
            addClip(item, first, last, place);
        return;
    }
    const bool track = schema == QLatin1String("Track");
    if (!track && schema != QLatin1String("Stack"))
        return; // gaps and anything unknown only take their time
    Place inner = place;
    const QJsonObject range = item.value(QLatin1String("source_range")).toObject();
    inner.a = start - seconds(range.value(QLatin1String("start_time"))).value_or(0);
    inner.low = first;
    inner.high = last;
    const QJsonArray children = item.value(QLatin1String("children")).toArray();
    if (track) {
        if (item.contains(QLatin1String("kind")))
            inner.audio = item.value(QLatin1String("kind")).toString() == QLatin1String("Audio");
        placeTrack(children, inner, depth + 1);
        return;
    }
    for (const QJsonValue &child : children) {
        const QJsonObject object = child.toObject();
        const double d = durationOf(object, depth + 1);
        placeItem(object, inner.a, inner.a, inner.a + d, inner, depth + 1);
    }
}

void OtioReader::placeTrack(const QJsonArray &children, const Place &place, int depth)
{
    double position = place.a;
    for (qsizetype i = 0; i < children.size(); ++i) {
        const QJsonObject item = children[i].toObject();
        if (schemaName(item) == QLatin1String("Transition"))
            continue;
        const double d = durationOf(item, depth);
        double in = position;
        double out = position + d;
        // A transition overlaps the cut: the incoming item starts in_offset before it, the outgoing one
        // plays out_offset past it.
        if (i > 0) {
            const QJsonObject before = children[i - 1].toObject();
            if (schemaName(before) == QLatin1String("Transition") && before.value(QLatin1String("enabled")).toBool(true))
                in -= seconds(before.value(QLatin1String("in_offset"))).value_or(0);
        }
        if (i + 1 < children.size()) {
            const QJsonObject after = children[i + 1].toObject();
            if (schemaName(after) == QLatin1String("Transition") && after.value(QLatin1String("enabled")).toBool(true))
                out += seconds(after.value(QLatin1String("out_offset"))).value_or(0);
        }
        placeItem(item, position, in, out, place, depth);
        position += d;
    }
}

void OtioReader::addClip(const QJsonObject &clip, qint64 in, qint64 out, const Place &place)
{
    if (out <= in)
        return;
    const QJsonObject reference = activeReference(clip);
    const QString url = reference.value(QLatin1String("target_url")).toString();
    MusicUse use;
    NameTimelineUse(use, clip.value(QLatin1String("name")).toString(), MediaPathFromUrl(url, fBaseDir), AudioRole::None);
    use.track = place.track;
    use.event = QString::number(fTimeline.uses.size() + 1);
    use.in = in;
    use.out = out;
    fTimeline.uses.append(std::move(use));
}

} // namespace

MusicTimeline ReadOtioTimeline(const QString &file, QByteArrayView bytes)
{
    return OtioReader(file, bytes).read();
}

} // namespace tarvello
