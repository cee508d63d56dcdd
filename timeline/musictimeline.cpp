#include "timeline/musictimeline.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tarvello {

namespace {

// Frames a drop-frame label leaves out at the start of each minute but every tenth: 2 at 29.97, 4 at 59.94.
qint64 droppedPerMinute(const TimelineRate &rate)
{
    return rate.dropFrame ? rate.timecodeBase() / 15 : 0;
}

/// Writes a value that is not negative with at least two digits ("05", "12", "123") at out, and moves out on.
void writeTwoDigitsOrMore(char16_t *&out, qint64 value)
{
    char16_t reversed[20];
    int n = 0;
    do {
        reversed[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value > 0);
    if (n == 1)
        *out++ = u'0';
    while (n > 0)
        *out++ = reversed[--n];
}

QString textOf(const char16_t *begin, const char16_t *end)
{
    return QString(reinterpret_cast<const QChar *>(begin), end - begin);
}

} // namespace

int TimelineRate::timecodeBase() const
{
    return int(std::llround(fps()));
}

QString TimelineRate::text() const
{
    QString text = denominator == 1 ? QString::number(numerator) : QString::number(fps(), 'f', 3);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return dropFrame ? text + QStringLiteral(" DF") : text;
}

std::optional<TimelineRate> TimelineRate::fromFps(double fps, bool dropFrame)
{
    if (!std::isfinite(fps) || fps <= 0 || fps > 1000)
        return std::nullopt;
    TimelineRate rate;
    const double whole = std::round(fps);
    const double ntscBase = std::round(fps * 1.001);
    if (std::abs(fps - whole) < 1e-6) {
        rate.numerator = qint64(whole);
        rate.denominator = 1;
    } else if (ntscBase >= 1 && std::abs(fps - ntscBase / 1.001) < 0.0051) {
        // 23.976, 29.97, 47.952, 59.94, 119.88: the NTSC family, whole rates slowed by 1000/1001.
        rate.numerator = qint64(ntscBase) * 1000;
        rate.denominator = 1001;
    } else {
        rate.numerator = qint64(std::llround(fps * 1000));
        rate.denominator = 1000;
    }
    rate.dropFrame =
        dropFrame && rate.denominator == 1001 && (rate.numerator == 30000 || rate.numerator == 60000);
    return rate;
}

std::optional<qint64> TimecodeLabelToFrame(QStringView timecode, const TimelineRate &rate)
{
    const QStringView tc = timecode.trimmed();
    if (tc.size() != 11)
        return std::nullopt;
    qint64 fields[4];
    for (int f = 0; f < 4; ++f) {
        const QChar hi = tc[f * 3];
        const QChar lo = tc[f * 3 + 1];
        if (!hi.isDigit() || !lo.isDigit() || hi.unicode() > u'9' || lo.unicode() > u'9')
            return std::nullopt;
        fields[f] = (hi.unicode() - u'0') * 10 + (lo.unicode() - u'0');
        if (f < 3) {
            const QChar sep = tc[f * 3 + 2];
            if (sep != u':' && !(f == 2 && (sep == u';' || sep == u'.' || sep == u',')))
                return std::nullopt;
        }
    }
    const qint64 base = rate.timecodeBase();
    if (base <= 0 || fields[1] > 59 || fields[2] > 59 || fields[3] >= base)
        return std::nullopt;
    const qint64 minutes = fields[0] * 60 + fields[1];
    const qint64 frame = ((minutes * 60) + fields[2]) * base + fields[3];
    const qint64 dropped = droppedPerMinute(rate) * (minutes - minutes / 10);
    return frame - dropped;
}

QString FrameToTimecodeLabel(qint64 frame, const TimelineRate &rate)
{
    const qint64 base = std::max(1, rate.timecodeBase());
    const qint64 drop = droppedPerMinute(rate);
    if (frame < 0) {
        // Before 00:00:00:00 the clock counts back from 24 hours, as editing systems show it: one second
        // before midnight is 23:59:59:00, never a label with a minus sign.
        const qint64 perDay = base * 86400 - drop * 9 * 144;
        frame = (frame % perDay + perDay) % perDay;
    }
    if (drop > 0) {
        // Add back the labels skipped before this frame: per ten minutes 9 * drop, then per minute after
        // the first of the ten.
        const qint64 perTenMinutes = base * 600 - drop * 9;
        const qint64 perMinute = base * 60 - drop;
        const qint64 tens = frame / perTenMinutes;
        const qint64 rest = frame % perTenMinutes;
        frame += drop * 9 * tens;
        if (rest > drop)
            frame += drop * ((rest - drop) / perMinute);
    }
    const qint64 ff = frame % base;
    const qint64 seconds = frame / base;
    // "HH:MM:SS:FF" (";" before the frames when drop-frame), written straight into one string: a long
    // EDL's corrected list and cue sheet make two for every use. Hours and frames take more digits when
    // they need them.
    char16_t text[48];
    char16_t *out = text;
    writeTwoDigitsOrMore(out, seconds / 3600);
    *out++ = u':';
    writeTwoDigitsOrMore(out, seconds / 60 % 60);
    *out++ = u':';
    writeTwoDigitsOrMore(out, seconds % 60);
    *out++ = drop > 0 ? u';' : u':';
    writeTwoDigitsOrMore(out, ff);
    return textOf(text, out);
}

qint64 SecondsBegun(qint64 frames, const TimelineRate &rate)
{
    if (frames <= 0 || rate.numerator <= 0 || rate.denominator <= 0)
        return 0;
    // frames * denominator / numerator, rounded up, without overflowing for any sane length.
    const __int128 top = __int128(frames) * rate.denominator;
    return qint64((top + rate.numerator - 1) / rate.numerator);
}

QString MinutesSecondsText(qint64 seconds)
{
    if (seconds < 0) { // no length is negative; kept as the plain numbers should one ever be
        const auto two = [](qint64 v) { return QString::number(v).rightJustified(2, u'0'); };
        return two(seconds / 60) + u':' + two(seconds % 60);
    }
    char16_t text[48];
    char16_t *out = text;
    writeTwoDigitsOrMore(out, seconds / 60);
    *out++ = u':';
    writeTwoDigitsOrMore(out, seconds % 60);
    return textOf(text, out);
}

namespace {

/// A music use as the joining of cues sorts them: by work, then where it plays.
struct UsePiece
{
    qsizetype work;
    qint64 in;
    qint64 out;
    qsizetype use;
    auto operator<=>(const UsePiece &) const = default;
};

/// Joins the music uses of a timeline as JoinUsesIntoCues describes: hands each run [first, end) of its
/// pieces, sorted by work and then where they play, that makes one cue to cue(first, end, out), out being
/// where the cue ends.
template <typename Cue> void joinPieces(const MusicTimeline &timeline, WorkNumbers &works, Cue cue)
{
    std::vector<UsePiece> pieces;
    for (qsizetype u = 0; u < timeline.uses.size(); ++u) {
        const MusicUse &use = timeline.uses[u];
        if (use.kind == UseKind::Music && use.out > use.in)
            pieces.push_back({works.numberOf(use.title), use.in, use.out, u});
    }
    std::sort(pieces.begin(), pieces.end());
    for (size_t i = 0; i < pieces.size();) {
        qint64 out = pieces[i].out;
        size_t j = i;
        for (; j < pieces.size() && pieces[j].work == pieces[i].work && pieces[j].in <= out; ++j)
            out = std::max(out, pieces[j].out);
        cue(pieces.data() + i, pieces.data() + j, out);
        i = j;
    }
}

} // namespace

QString WorkKey(const QString &title)
{
    // Nearly every title is ASCII: already in normal form C, its key is the trimmed text in small letters,
    // made in one pass. Any other character goes through normal form C (a name written on macOS comes
    // decomposed: "E" and a combining accent for "É"), Qt's trimming (which knows more blanks) and case
    // folding, in the order the catalogue has always made its keys.
    const char16_t *chars = reinterpret_cast<const char16_t *>(title.constData());
    const qsizetype size = title.size();
    if (!std::all_of(chars, chars + size, [](char16_t c) { return c < 0x80; }))
        return title.normalized(QString::NormalizationForm_C).trimmed().toCaseFolded();
    const auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    qsizetype begin = 0;
    qsizetype end = size;
    while (begin < end && blank(chars[begin]))
        ++begin;
    while (end > begin && blank(chars[end - 1]))
        --end;
    const auto capital = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
    if (begin == 0 && end == size && std::none_of(chars, chars + size, capital))
        return title; // already its own key
    QString key(end - begin, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    for (qsizetype i = begin; i < end; ++i)
        out[i - begin] = capital(chars[i]) ? char16_t(chars[i] + (u'a' - u'A')) : chars[i];
    return key;
}

QList<MusicCue> JoinUsesIntoCues(const MusicTimeline &timeline)
{
    WorkNumbers works;
    QList<MusicCue> cues;
    joinPieces(timeline, works, [&](const UsePiece *first, const UsePiece *end, qint64 out) {
        MusicCue cue;
        cue.key = works.keyOf(first->work);
        cue.title = timeline.uses[first->use].title.trimmed();
        cue.in = first->in;
        cue.out = out;
        for (const UsePiece *piece = first; piece != end; ++piece)
            cue.uses.append(piece->use);
        cues.append(std::move(cue));
    });
    std::stable_sort(cues.begin(), cues.end(), [](const MusicCue &a, const MusicCue &b) {
        return a.in != b.in ? a.in < b.in : a.key < b.key;
    });
    return cues;
}

size_t WorkNumbers::slotOf(const QString &key, size_t hash) const
{
    const size_t mask = fSlots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const qsizetype at = fSlots[slot];
        if (at < 0 || (fWorks[size_t(at)].hash == hash && fKey(fWorks[size_t(at)].title) == key))
            return slot;
    }
}

qsizetype WorkNumbers::numberOf(const QString &title)
{
    const QString key = fKey(title);
    const size_t hash = qHash(key);
    if (2 * (fWorks.size() + 1) > fSlots.size())
        grow();
    const size_t slot = slotOf(key, hash);
    if (fSlots[slot] < 0) {
        fSlots[slot] = qsizetype(fWorks.size());
        fWorks.push_back({title, hash});
    }
    return fSlots[slot];
}

qsizetype WorkNumbers::findKey(const QString &key) const
{
    return fSlots.empty() ? -1 : fSlots[slotOf(key, qHash(key))];
}

void WorkNumbers::grow()
{
    std::vector<qsizetype> table(std::max<size_t>(64, fSlots.size() * 2), -1);
    const size_t mask = table.size() - 1;
    for (size_t w = 0; w < fWorks.size(); ++w) {
        size_t slot = fWorks[w].hash & mask;
        while (table[slot] >= 0)
            slot = (slot + 1) & mask;
        table[slot] = qsizetype(w);
    }
    fSlots = std::move(table);
}

std::vector<CueSpan> JoinUsesIntoCueSpans(const MusicTimeline &timeline, WorkNumbers &works)
{
    std::vector<CueSpan> cues;
    joinPieces(timeline, works, [&](const UsePiece *first, const UsePiece *, qint64 out) {
        cues.push_back({first->in, out, first->work, first->use});
    });
    // By record in, then by key (as JoinUsesIntoCues orders its cues). A work has one cue at any record in
    // and works have different keys, so no two cues are equal in this order: a plain sort gives the same
    // order as a stable one, without the stable sort's buffer of the list's size.
    std::sort(cues.begin(), cues.end(), [&](const CueSpan &a, const CueSpan &b) {
        if (a.in != b.in)
            return a.in < b.in;
        return a.work != b.work && works.keyOf(a.work) < works.keyOf(b.work);
    });
    return cues;
}

} // namespace tarvello
