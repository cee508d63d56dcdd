#include "edl/timecode.h"

#include "base/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvello {

namespace {

[[noreturn]] void throwNotFloat(const QString &text)
{
    throw Error(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

// A number written as the platform's float-to-text does: integral values below 1e15 in plain digits,
// others with up to 15 significant digits and an upper-case exponent ("1E20", "NAN", "INF").
QString floatText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15).toUpper();
    text.replace(QStringLiteral("E+"), QStringLiteral("E"));
    text.replace(QStringLiteral("E-0"), QStringLiteral("E-"));
    text.replace(QStringLiteral("E0"), QStringLiteral("E"));
    return text;
}

// The frame base: the whole part of the frame rate, kept within a range where the 32-bit divisions
// below cannot overflow (a base beyond 2^32 divides every 32-bit count to 0 all the same).
qint64 frameBase(double frameRate)
{
    const double base = std::floor(frameRate);
    if (base == 0)
        throw Error(QStringLiteral("Division by zero"));
    constexpr double kLimit = 4294967296.0;
    return qint64(std::clamp(base, -kLimit, kLimit));
}

struct DurationFields
{
    qint64 hours, minutes, seconds, frames;
};

DurationFields splitDuration(qint32 frames, double frameRate)
{
    const qint64 b = frameBase(frameRate);
    const qint64 d = frames;
    const qint64 s = d / b; // C++ division truncates toward zero; the remainder keeps the dividend's sign
    return {(s / 60) / 60, (s / 60) % 60, s % 60, d % b};
}

} // namespace

double ReadFrameRate(const QString &text, const QLocale &locale)
{
    QLocale reader(locale);
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throwNotFloat(text);
    return value;
}

std::optional<double> TimecodeToFrames(QStringView timecode, double frameRate)
{
    if (frameRate == 0)
        return std::nullopt;
    auto field = [&](int index) {
        const QStringView two = timecode.mid(index * 3, 2);
        return double((two[0].unicode() - u'0') * 10 + (two[1].unicode() - u'0'));
    };
    const double seconds = (field(0) * 60 + field(1)) * 60 + field(2);
    // nearbyint rounds in the current rounding mode, which is to-nearest, ties to even.
    return std::nearbyint(seconds * frameRate + field(3));
}

qint32 FrameDifference(std::optional<double> framesOut, std::optional<double> framesIn)
{
    if (!framesOut || !framesIn)
        throwNotFloat(QString());
    const double difference = *framesOut - *framesIn;
    if (!(difference >= std::numeric_limits<qint32>::min() &&
          difference <= std::numeric_limits<qint32>::max()))
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(floatText(difference)));
    return qint32(difference);
}

namespace {

// Writes value in decimal with zeros in front up to width, as ZeroPad does; returns the end.
char16_t *writePadded(char16_t *out, qint64 value, int width)
{
    char16_t digits[24];
    int n = 0;
    // Digits of the magnitude, taken as unsigned so that the smallest qint64 has one too.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    do {
        digits[n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int length = n + (value < 0 ? 1 : 0);
    for (int k = length; k < width; ++k)
        *out++ = u'0';
    if (value < 0)
        *out++ = u'-';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

} // namespace

QString ZeroPad(qint64 value, int width)
{
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(u'0');
    return text;
}

qsizetype WriteDuration(qint32 frames, double frameRate, bool withoutFrames, char16_t *out)
{
    const DurationFields f = splitDuration(frames, frameRate);
    char16_t *p = out;
    if (withoutFrames) {
        p = writePadded(p, f.minutes, 2);
        *p++ = u':';
        p = writePadded(p, f.seconds, 2);
        if (QStringView(out, p - out) == u"00:00")
            out[4] = u'1'; // a piece never lasts "00:00"
        return p - out;
    }
    p = writePadded(p, f.hours, 2);
    for (const qint64 field : {f.minutes, f.seconds, f.frames}) {
        *p++ = u':';
        p = writePadded(p, field, 2);
    }
    return p - out;
}

QString FramesToTimecode(qint32 frames, double frameRate)
{
    char16_t text[kDurationTextCapacity];
    return QString::fromUtf16(text, WriteDuration(frames, frameRate, false, text));
}

QString FramesToMinSec(qint32 frames, double frameRate)
{
    char16_t text[kDurationTextCapacity];
    return QString::fromUtf16(text, WriteDuration(frames, frameRate, true, text));
}

} // namespace tarvello
