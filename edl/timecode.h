#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace tarvello {

/// Reads the frame-rate text as a decimal number with the locale's decimal separator; group separators,
/// infinities and NaN are refused. "29,97" under de_DE gives 29.97; "29.97" under de_DE throws
/// Error("'29.97' is not a valid floating point value").
double ReadFrameRate(const QString &text, const QLocale &locale);

/// Frame count of a timecode "HH:MM:SS:FF" at frameRate: ((H*60+M)*60+S)*frameRate + F rounded to the
/// nearest integer, halves to even. No field is range-checked. Returns nullopt when frameRate is 0.
/// At 24.5 fps "00:00:01:00" gives 24 and "00:00:03:00" gives 74.
std::optional<double> TimecodeToFrames(QStringView timecode, double frameRate);

/// The duration out - in as a 32-bit frame count. Throws Error("'' is not a valid floating point value")
/// when a count is missing (frame rate 0) and Error("'4294967296' is not a valid integer value") when the
/// difference leaves the 32-bit range.
qint32 FrameDifference(std::optional<double> framesOut, std::optional<double> framesIn);

/// Duration as HH:MM:SS:FF with the whole part of frameRate as frame base; fields truncate toward zero and
/// keep the sign: -30 frames at 25 fps give "00:00:-1:-5". Hours do not wrap. Throws
/// Error("Division by zero") when the frame base is 0.
QString FramesToTimecode(qint32 frames, double frameRate);

/// Duration as MM:SS (minutes within the hour, frames dropped); "00:00" becomes "00:01".
/// Throws Error("Division by zero") when the frame base is 0.
QString FramesToMinSec(qint32 frames, double frameRate);

/// FramesToMinSec (withoutFrames) or FramesToTimecode written into out, which holds at least
/// kDurationTextCapacity units; returns the length written. Throws the same errors, and allocates nothing.
inline constexpr qsizetype kDurationTextCapacity = 96;
qsizetype WriteDuration(qint32 frames, double frameRate, bool withoutFrames, char16_t *out);

/// Decimal text of value with zeros in front up to width; a negative value is never padded:
/// ZeroPad(5, 2) is "05", ZeroPad(-5, 2) is "-5", ZeroPad(100, 2) is "100".
QString ZeroPad(qint64 value, int width);

} // namespace tarvello
