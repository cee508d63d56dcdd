#pragma once

// The cue sheet as one JSON object: the command line's JSON output and the window's JSON export.

#include "cuesheet/cuesheet.h"

#include <QJsonObject>

namespace tarvello {

/// The sheet as one JSON object: {"production", "header": {ProductionHeaderKeys()}, "reels", "fps",
/// "cues": [{"no", "title", "work", "clip", "composer", "lyricist", "publisher", "parties": [{"role",
/// "name", "society", "ipi", "share"}], "label", "catalogue_no", "isrc", "iswc", "usage", "in", "out",
/// "length", "reel", "warnings": [texts]}], "works": [{"title", "work", "cues", "length", "seconds",
/// "parties", "iswc", "warnings"}], "not_music": NotMusicJson}; empty values are "", an unknown share is
/// null, usage and role are codes ("BI", "CA").
QJsonObject CueSheetToJson(const CueSheet &sheet);

} // namespace tarvello
