#include "timeline/placement.h"

#include "timeline/timelineerror.h"

namespace tarvello {

qint64 CheckedFrames(const QString &file, __int128 frames, qint64 line)
{
    if (frames > kMaxTimelineFrames || frames < -kMaxTimelineFrames)
        ThrowTimelineError(file, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"), line);
    return qint64(frames);
}

qint64 RecordFrame(const Fraction &time, const Fraction &framesPerUnit, const QString &file, qint64 line)
{
    return CheckedFrames(file, (time * framesPerUnit).rounded(), line);
}

} // namespace tarvello
