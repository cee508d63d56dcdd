#pragma once

// A timeline's frame rate as an exact ratio with its drop-frame flag, the timecode labels it reads and
// writes, and real time (seconds begun, lengths) of frames counted at it.

#include <QString>
#include <QStringView>

#include <optional>

namespace tarvello {

/// A timeline's frame rate: exact frames per second as a fraction, and whether its timecodes are
/// drop-frame labels. 29.97 is 30000/1001: ten minutes of it are 17,982 frames, not 17,964 or 18,000.
struct TimelineRate
{
    qint64 numerator = 25; ///< frames per second = numerator / denominator
    qint64 denominator = 1;
    bool dropFrame = false; ///< timecodes are drop-frame labels (only at 30000/1001 and 60000/1001)

    double fps() const { return double(numerator) / double(denominator); }
    /// Frames of one timecode second: the rate rounded (24 for 23.976, 30 for 29.97).
    int timecodeBase() const;
    /// The rate as people write it: "25", "29.97", "23.976", "59.94"; " DF" after a drop-frame one.
    QString text() const;
    /// The exact rate of a rate as written: 23.976 gives 24000/1001, 29.97 30000/1001, 59.94 60000/1001,
    /// 25 gives 25/1. Nothing for a rate outside (0, 1000] or not a number. dropFrame is kept only
    /// where drop-frame labels exist (29.97 and 59.94).
    static std::optional<TimelineRate> fromFps(double fps, bool dropFrame = false);
    bool operator==(const TimelineRate &) const = default;
};

/// The frame number of a timecode label "HH:MM:SS:FF" (or with ';' / '.' before the frames) counted from
/// 00:00:00:00 at rate; drop-frame labels skip the numbers drop-frame timecode leaves out (frames 0 and 1
/// of every minute but each tenth at 29.97). Nothing when the text is no timecode or its frames are not
/// below the rate's timecode base.
std::optional<qint64> TimecodeLabelToFrame(QStringView timecode, const TimelineRate &rate);

/// The label of frame number `frame` at rate (drop-frame labels with ';' before the frames). A frame before
/// 00:00:00:00 counts back from 24 hours: frame -250 at 25 is 23:59:50:00.
QString FrameToTimecodeLabel(qint64 frame, const TimelineRate &rate);

/// Real time of `frames` at rate in whole seconds begun: 0 frames give 0, one frame gives 1 (a use under
/// one second counts as one second, as collecting societies count).
qint64 SecondsBegun(qint64 frames, const TimelineRate &rate);

/// Seconds as minutes:seconds with the minutes not wrapped at the hour: 3725 gives "62:05".
QString MinutesSecondsText(qint64 seconds);

/// A length of `frames` at rate as real time: whole seconds begun as "MM:SS" (minutes not wrapped at the
/// hour) when withoutFrames, else "HH:MM:SS:FF" with the whole seconds elapsed and the frames after them.
QString RealLengthText(qint64 frames, const TimelineRate &rate, bool withoutFrames);

} // namespace tarvello
