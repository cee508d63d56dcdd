#pragma once

#include "cuesheet/cuesheet.h"

#include <QString>

namespace tarvello {

/// The cue sheet as text for spreadsheet programs: UTF-8 with a byte-order mark (so the umlauts read
/// right), CR LF, fields separated by semicolons (a German spreadsheet program opens them in columns) and
/// quoted where they hold a semicolon, quote or line break; a cell that would start a formula ("=", "+",
/// "-", "@", tab, CR) begins with "'". A header block
/// ("Musikfolge", "Produktion", one "EDL" line per reel), a blank line, the table with its caption row,
/// a blank line, then "Summen je Werk" with its own caption row. Written through a temporary file: on
/// failure an earlier file stays and *reason holds why.
bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason);
/// The same with another separator ("," for a comma).
bool SaveCueSheetAsCsvSeparated(const CueSheet &sheet, const QString &path, QChar separator, QString *reason);

/// The same content as a workbook (one sheet "Musikfolge"): the header block, the table with a bold
/// caption row, column widths that fit the longest text, the totals per work at the end. Written
/// beside path and renamed into place; on failure an earlier file stays and *reason holds why.
bool SaveCueSheetAsXlsx(const CueSheet &sheet, const QString &path, QString *reason);

/// The same content as a PDF (A4 landscape, "Seite N von M" at the foot of every page, the caption row
/// repeated on each page). Needs a QGuiApplication (the offscreen platform will do); without one it
/// fails with a reason instead. On failure an earlier file stays.
bool SaveCueSheetAsPdf(const CueSheet &sheet, const QString &path, QString *reason);

} // namespace tarvello
