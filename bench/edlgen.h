#pragma once

#include <QByteArray>

namespace tarvello::bench {

enum class EdlShape {
    Normal,       ///< half music events (upper-case .WAV/.MP3 names), half video events
    Pathological, ///< one music cue at the top, then video events whose names never match
};

/// An EDL in the style of an EDL manager export (title, FCM line, event lines with four timecodes,
/// "* FROM CLIP NAME:" comment lines, CR LF), about 150 bytes an event.
QByteArray GenerateEdl(int events, EdlShape shape);

} // namespace tarvello::bench
