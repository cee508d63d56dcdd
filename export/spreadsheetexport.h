#pragma once

#include "edl/cuetable.h"
#include "export/automation.h"

#include <QList>

namespace tarvello {

/// The programmatic name under which the spreadsheet application is started.
inline constexpr char kSpreadsheetProgId[] = "Excel.Application";

/// Sends the cue table into a new workbook of a newly started spreadsheet application: visible, one
/// worksheet "DaraZI", columns 1-8 width 18 and 9 width 10, row 1 bold and blue, the font " MS Sans
/// Serif" on all rows, the header "TC in", "TC out", "Länge", "Musiktitel" and one row per CueRow from
/// row 2, every value as text and every data cell left-aligned; fourteen automation calls per row.
/// Throws Error: "<reason>, ProgID: \"Excel.Application\"" when the application cannot be started, the
/// application's message when a call fails, "List index out of bounds (1)" at a row that lacks its
/// duration (after its first two cells). The application is released to the server in every case once
/// it was created, with whatever was written so far.
void ExportCueTableToSpreadsheet(SpreadsheetServer &server, CueRowRange rows);

} // namespace tarvello
