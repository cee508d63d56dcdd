#pragma once

#include "cuesheet/cuesheet.h"

#include <QByteArray>

namespace tarvello {

/// Appends one entry of the "cues" array of CueSheetToJson as compact JSON text, the bytes
/// QJsonDocument writes for it, without building the JSON value first (a long sheet's rows are written
/// this way a slice at a time, far quicker than through the document).
void AppendCueSheetRowJson(QByteArray &out, const CueSheetRow &row);
/// The same for one entry of the "works" array.
void AppendCueSheetWorkJson(QByteArray &out, const CueSheetWork &work);

} // namespace tarvello
