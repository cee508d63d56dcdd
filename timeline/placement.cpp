#include "timeline/placement.h"

namespace tarvello {

qint64 RecordFrame(const Fraction &time, const Fraction &framesPerUnit, const QString &file, qint64 line)
{
    return CheckedFrames(file, (time * framesPerUnit).rounded(), line);
}

} // namespace tarvello
