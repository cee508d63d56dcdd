#pragma once

#include <QString>

class Prompts;
class QWidget;

namespace tarvello {
class CueTable;
class SpreadsheetServer;
}

// The window side of the three export commands; TForm1's Button3Click, Button9Click and Button4Click
// call these with the cue table and the path of the EDL last opened.

/// "Speichern als Text": save dialog seeded with edlPath and the filter "EDL-Text (*.txt)", ".txt"
/// appended, SaveCueTableAsText; tells the user when the save failed.
void RunTextExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table, const QString &edlPath);

/// "Speichern als HTML": writes edlPath + ".html" and reports "OK / Hat .html gespeichert" or
/// "Error / Hat nicht gespeichert".
void RunHtmlExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table, const QString &edlPath);

/// "Nach Excel exportieren": drives the spreadsheet server through its automation calls; a failure goes
/// to the default error display.
void RunSpreadsheetExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table,
                          tarvello::SpreadsheetServer &server);
