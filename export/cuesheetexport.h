#pragma once

#include "cuesheet/cuesheet.h"

#include <QString>
#include <QStringList>

namespace tarvello {

/// The cue sheet as text for spreadsheet programs: UTF-8 with a byte-order mark (so the umlauts read
/// right), CR LF, fields separated by semicolons (a German spreadsheet program opens them in columns) and
/// quoted where they hold a semicolon, quote or line break; a cell that would start a formula ("=", "+",
/// "-", "@", tab, CR) begins with "'". What such a program would misread is written so that it reads it
/// right: lengths as hours:minutes:seconds ("0:00:15", SpreadsheetLength; lengths with frames stay),
/// shares with a decimal comma under ";" (SpreadsheetDecimal), IPI, ISWC, ISRC, catalogue number and the
/// header's episode and production number and programme length marked as text (SpreadsheetTextCode). A
/// NUL in any cell is written as U+FFFD. A header block
/// ("Musikfolge", "Produktion", the header's filled fields, one "EDL" line per reel), a blank line, the
/// table (CueSheetHolderCaptions, one line per rights holder with the cue's cells repeated), a blank
/// line, then "Summen je Werk" (work, clip, ISWC, cues, length) and "Musik gesamt", then, where the sheet
/// leaves audio out, a blank line and "Nicht als Musik geführt" (NotMusicCaptions, NotMusicCells). Written
/// through a temporary file: on
/// failure an earlier file stays and *reason holds why.
bool SaveCueSheetAsCsv(const CueSheet &sheet, const QString &path, QString *reason);
/// The same with another separator ("," for a comma).
bool SaveCueSheetAsCsvSeparated(const CueSheet &sheet, const QString &path, QChar separator, QString *reason);

/// The sheet as a workbook. Sheet "Musikfolge": the header block (the production, the header's filled
/// fields, the EDLs, the rate), then a table with a bold caption row and one row per rights holder, the
/// cue's columns (number, work, clip, ISWC, ISRC, label, catalogue number, usage code, in, out, length,
/// EDL) repeated on each; a cue without rights holders has one row. Sheet "Werke": per work its title,
/// clip, ISWC, cues and total length, then the length of all music. Sheet "Nicht als Musik", where the
/// sheet leaves audio out: clip, EDL, in, out, length and reason. Lengths are time values (days, shown
/// as [h]:mm:ss) that a spreadsheet can add up; shares are numbers. Written beside path and renamed into
/// place; on failure an earlier file stays and *reason holds why.
bool SaveCueSheetAsXlsx(const CueSheet &sheet, const QString &path, QString *reason);

/// The sheet as a PDF, A4 landscape: the header block (the production, the header's filled fields, the
/// EDLs, the rate), one row per cue with its number, work (the clip name beside it where it differs,
/// ISWC, ISRC, label, catalogue number), one line per rights holder (role, name, society, IPI, share),
/// usage code, in, out and length; the totals per work and of all music; the audio left off the sheet
/// ("Nicht als Musik geführt": clip, EDL, in, out, length, reason); the warnings before filing
/// and what the codes mean. "Seite N von M" at the foot of every page, the caption row repeated on each.
/// The columns always fit the page and long text wraps inside its cell. Text is drawn with the bundled
/// face and, for characters it lacks, with a system face fontconfig finds. Needs a QGuiApplication
/// (the offscreen platform will do); without one it fails with a reason instead. On failure an earlier
/// file stays.
bool SaveCueSheetAsPdf(const CueSheet &sheet, const QString &path, QString *reason);
/// The same; characters no font on the system has are drawn as nothing and named in *warnings (the
/// file is still written).
bool SaveCueSheetAsPdfWithWarnings(const CueSheet &sheet, const QString &path, QString *reason,
                                   QStringList *warnings);

} // namespace tarvello
