#include "timeline/musictimeline.h"

#include <algorithm>
#include <cmath>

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

} // namespace tarvello
