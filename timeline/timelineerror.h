#pragma once

// The error a reader of a timeline throws for a file it cannot read, naming the file, the line and the
// clip where it knows them.

#include <QString>

namespace tarvello {

/// Throws the Error for a timeline that cannot be read: `Zeitleiste "FILE" kann nicht gelesen werden:
/// WHAT`, with "Zeile N: " before WHAT when line > 0, and `Clip "NAME": ` (after the line) when the error
/// is about one clip.
[[noreturn]] void ThrowTimelineError(const QString &file, const QString &what, qint64 line = 0,
                                     const QString &clip = QString());

} // namespace tarvello
