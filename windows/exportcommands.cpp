/*
 * Runs the three cue-table exports for the window. Text export asks for a file name through the
 * save dialog and refuses any target whose own name or backup name is the EDL file. HTML export
 * writes next to the EDL without asking. The spreadsheet export only hands the rows to the server.
 * The first two report their result through prompts; the spreadsheet export shows nothing itself.
 */
#include "windows/exportcommands.h"

#include "edl/cuetable.h"
#include "export/htmlexport.h"
#include "export/savefile.h"
#include "export/spreadsheetexport.h"
#include "export/textexport.h"
#include "widgets/prompts.h"

#include <QDir>

void RunTextExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table, const QString &edlPath)
{
    // An empty result means the dialog was cancelled, and nothing is written.
    const QString chosen = prompts.saveFileName(parent, edlPath, QStringLiteral("EDL-Text (*.txt)"));
    if (chosen.isEmpty())
        return;
    // The extension is appended to whatever name was chosen, so "song" becomes "song.txt".
    const QString target = chosen + QStringLiteral(".txt");
    QString reason;
    // An existing target is first moved to its backup name: neither may be the EDL itself (an EDL
    // named "song.bak" and the name "song" would otherwise replace the EDL with the old text).
    const QString backup = tarvello::TextBackupName(target);
    // Both names are checked before anything is moved or written; if either one matches, the user
    // is told why and the function returns with the disk untouched.
    if (tarvello::SameFile(target, edlPath) || tarvello::SameFile(backup, edlPath)) {
        prompts.message(parent,
                        QStringLiteral("Error / Hat nicht gespeichert: \"%1\"\n%2")
                            .arg(QDir::toNativeSeparators(target),
                                 QStringLiteral("Die EDL-Datei selbst w\u00FCrde \u00FCberschrieben.")));
        return;
    }
    // On failure, SaveCueTableAsText fills reason, and the message shows it under the native path
    // of the target.
    if (tarvello::SaveCueTableAsText(target, table.cueRows(), &reason)) {
        prompts.message(parent, QStringLiteral("OK / Hat .txt gespeichert"));
    } else {
        prompts.message(parent, QStringLiteral("Error / Hat nicht gespeichert: \"%1\"\n%2")
                                    .arg(QDir::toNativeSeparators(target), reason));
    }
}

void RunHtmlExport(Prompts &prompts, QWidget *parent, const tarvello::CueTable &table, const QString &edlPath)
{
    // The target is fixed and no dialog is shown: "reel1.edl" becomes "reel1.edl.html". A failure
    // gives no reason text.
    const bool saved = tarvello::SaveCueTableAsHtml(table.cueRows(), edlPath + QStringLiteral(".html"));
    prompts.message(parent, saved ? QStringLiteral("OK / Hat .html gespeichert")
                                  : QStringLiteral("Error / Hat nicht gespeichert"));
}

void RunSpreadsheetExport(const tarvello::CueTable &table, tarvello::SpreadsheetServer &server)
{
    // Nothing is caught or reported here, so any error from the export reaches the caller.
    tarvello::ExportCueTableToSpreadsheet(server, table.cueRows());
}
