#pragma once

// The media file a timeline's clip names, from the URL or relative reference the file writes.

#include <QString>

namespace tarvello {

/// A media URL as a path: "file://localhost/D%3a/media/x.wav" gives "D:/media/x.wav",
/// "file:///Volumes/M/x.mov" gives "/Volumes/M/x.mov"; a relative reference is resolved against baseDir;
/// anything that is no file URL is kept as written.
QString MediaPathFromUrl(const QString &url, const QString &baseDir);

} // namespace tarvello
