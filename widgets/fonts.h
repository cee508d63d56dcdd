#pragma once

#include <QFont>

namespace tarvello::info {

/// The windows' sans-serif font at a character height in pixels: the classic Windows dialog faces where
/// installed, else the desktop's sans-serif face.
QFont SansFont(int pixelSize, bool bold = false);

/// A Times-like serif font at a character height in pixels, falling back to the desktop's serif face.
QFont SerifFont(int pixelSize);

} // namespace tarvello::info
