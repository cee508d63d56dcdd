/*
 * Builds and throws the Error each timeline reader uses: the file in native separators, then
 * "Zeile N: " for a positive line, then the clip when given, then the message.
 */
#include "timeline/timelineerror.h"

#include "base/errors.h"

#include <QDir>

namespace tarvello {

void ThrowTimelineError(const QString &file, const QString &what, qint64 line, const QString &clip)
{
    QString where = line > 0 ? QStringLiteral("Zeile %1: ").arg(line) : QString();
    if (!clip.isEmpty())
        where += QStringLiteral("Clip \"%1\": ").arg(clip);
    throw Error(QStringLiteral("Zeitleiste \"%1\" kann nicht gelesen werden: %2%3")
                    .arg(QDir::toNativeSeparators(file), where, what));
}

} // namespace tarvello
