#pragma once

// The limits every timeline reader applies, so that a hostile file can neither hang the reader nor
// exhaust the machine. No real timeline comes near any of them.

#include <QtGlobal>

namespace tarvello {

/// Elements (or JSON values) nested deeper than this are refused: no real timeline comes close.
inline constexpr int kMaxTimelineNesting = 256;
/// Nested sequences / compound clips / stacks deeper than this are refused (also catches a sequence that
/// contains itself).
inline constexpr int kMaxTimelineCompositionDepth = 32;
/// A record time beyond this many frames (about 46 days at 25 fps) is refused as a broken number.
inline constexpr qint64 kMaxTimelineFrames = 100'000'000;
/// More placed items than this (nested sequences and compound clips multiply them) are refused.
inline constexpr qsizetype kMaxTimelineUses = 1'000'000;
/// An XML element with more attributes than this is refused: Qt's reader compares each attribute with
/// every one before it, so the time grows with the square of their number. Real elements have a dozen.
inline constexpr int kMaxXmlAttributes = 1000;
/// A line of a session's text export longer than this (in bytes) is refused before it is decoded: the
/// longest real lines, a track's plug-ins or comments, hold a few hundred characters.
inline constexpr qsizetype kMaxSessionTextLine = 1 << 20;

} // namespace tarvello
