#pragma once

#include "cuesheet/cuesheet.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

namespace tarvello {

/// Appends one entry of the "cues" array of CueSheetToJson as compact JSON text, the bytes
/// QJsonDocument writes for it, without building the JSON value first.
void AppendCueSheetRowJson(QByteArray &out, const CueSheetRow &row);
/// The same for one entry of the "works" array.
void AppendCueSheetWorkJson(QByteArray &out, const CueSheetWork &work);

/// The same for one entry of the "not_music" array.
void AppendNotMusicJson(QByteArray &out, const NotMusicUse &use);

/// Hands the sheet to put as the compact text of CueSheetToJson and a line break, in pieces of about
/// 64 KiB, without the whole document in memory at once:
/// the object with its rows, works and left-out audio left out, and those spliced into their arrays as
/// text, the same
/// bytes the document gives.
void WriteCueSheetJson(const CueSheet &sheet, const std::function<void(QByteArrayView)> &put);

} // namespace tarvello
