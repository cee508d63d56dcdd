#pragma once

// The one key a work is known by, wherever titles are compared: the music timeline's cues, the check's
// totals, the cue sheet's works and the works catalogue.

#include <QString>

namespace tarvello {

/// The key a work is known by: its title in Unicode normal form C, without case and surrounding blanks,
/// so that " Sunrise.mp3 " and "SUNRISE.MP3" are one work, and so are "CAFÉ.MP3" with a composed "É" and
/// with "E" and a combining accent. The works catalogue files works under the same key, so a work is one
/// work on the sheet exactly when the catalogue takes it as one.
QString WorkKey(const QString &title);

} // namespace tarvello
