#pragma once

// How a timeline reader's clip becomes a named music use: its name, its media file and the role a
// timeline gives its audio.

#include "timeline/musictimeline.h"

#include <QString>

namespace tarvello {

/// The role a timeline gives a clip's audio, as far as music is concerned.
enum class AudioRole { None, Music, NotMusic };

/// Fills clip, title, mediaPath and kind of a use from the clip's name and the media file it names:
/// a name ending in an audio extension is music titled by the name up to that extension; else a media
/// file name with one gives the title; a Music role makes the use music even without an extension, a
/// NotMusic role makes it no music whatever its name. Anything else is Unnamed.
void NameTimelineUse(MusicUse &use, const QString &clipName, const QString &mediaPath, AudioRole role);

} // namespace tarvello
