#include "conversion/timecode.h"

#include "conversion/errors.h"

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
    if (!(difference >= std::numeric_limits<qint32>::min() && difference <= std::numeric_limits<qint32>::max()))
        throw Error(QStringLiteral("'%1' is not a valid integer value").arg(floatText(difference)));
    return qint32(difference);
}

QString ZeroPad(qint64 value, int width)
{
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(u'0');
    return text;
}

QString FramesToTimecode(qint32 frames, double frameRate)
{
    const DurationFields f = splitDuration(frames, frameRate);
    return ZeroPad(f.hours, 2) + u':' + ZeroPad(f.minutes, 2) + u':' + ZeroPad(f.seconds, 2) + u':' +
           ZeroPad(f.frames, 2);
}

QString FramesToMinSec(qint32 frames, double frameRate)
{
    const DurationFields f = splitDuration(frames, frameRate);
    const QString text = ZeroPad(f.minutes, 2) + u':' + ZeroPad(f.seconds, 2);
    return text == u"00:00" ? QStringLiteral("00:01") : text;
}

} // namespace tarvello
