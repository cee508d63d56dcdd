#pragma once

#include "edl/cuetable.h"

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace tarvello {

/// The component name of the cue table that the page's title shows.
inline constexpr char kCueTableComponentName[] = "ListView1";

/// Writes the cue table as an HTML page with one bordered table to an open device: the header row with
/// one cell per caption, then per row the caption's cell on a line of its own and one cell for each
/// further column on the next line ("<td>-</td>" for an empty sub-item), in Windows-1252 with CR LF.
/// Texts are HTML-escaped (&, <, >, "). Returns false, with the reason in *reason, when a row holds
/// fewer sub-items than there are columns after the first (the page is written up to the missing cell)
/// or when the device refuses bytes.
bool WriteCueTableAsHtml(QIODevice &device, const QStringList &captions, CueRowRange rows,
                         QString *reason = nullptr);

/// Saves the cue table (columns CueTable::columnCaptions()) as an HTML page under fileName, creating its
/// folder with every missing parent first. The page goes to a temporary file beside the target and is
/// renamed into place only when complete, so a failure leaves an earlier page of that name untouched
/// (in a folder that takes no new file, an existing page is overwritten in place: SaveReplacing).
/// Returns false, with the reason in *reason, when the page was not saved.
bool SaveCueTableAsHtml(CueRowRange rows, const QString &fileName, QString *reason = nullptr);

} // namespace tarvello
