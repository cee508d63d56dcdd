#pragma once

#include <QString>

class Prompts;
class QWidget;

namespace tarvello {
class CueTable;
class SpreadsheetServer;
} // namespace tarvello

// The window side of the three export commands; MainWindow's saveAsText, saveAsHtml and exportToSpreadsheet
// call these with the cue table and the path of the EDL last opened, each inside RunCommand.

/// "Speichern als Text": the save dialog seeded with edlPath and the filter "EDL-Text (*.txt)"; the chosen
/// name plus ".txt" is saved by SaveCueTableAsText (with its ".bak" backup). Cancelling does nothing.
/// The user is told "OK / Hat .txt gespeichert", or why the file was not saved.
void RunTextExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table,
                   const QString &edlPath);

/// "Speichern als HTML": writes edlPath + ".html" and reports "OK / Hat .html gespeichert" or
/// "Error / Hat nicht gespeichert" in a plain box.
void RunHtmlExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table,
                   const QString &edlPath);

/// "Nach Excel exportieren": sends the cue table into a new workbook of a spreadsheet application that
/// server starts (ExportCueTableToSpreadsheet). Throws Error on failure, for RunCommand to show.
void RunSpreadsheetExport(const tarvello::CueTable &table, tarvello::SpreadsheetServer &server);
