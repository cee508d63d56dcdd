// The cue-sheet window's files: the sheet saved as comma text, workbook or PDF, and the works catalogue
// imported from and exported to a library's metadata file.

#include "windows/cuesheetfiles.h"

#include "base/errors.h"
#include "cuesheet/workscataloguefile.h"
#include "export/cuesheetexport.h"
#include "export/savefile.h"
#include "export/tablefile.h"
#include "widgets/prompts.h"
#include "widgets/waitcursor.h"
#include "windows/cuesheetstate.h"
#include "windows/savetarget.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>

CueSheetFiles::CueSheetFiles(CueSheetState &state, QWidget *parent) : QWidget(parent), fState(state)
{
    // Makes a button owned by this widget whose click calls the given member.
    auto button = [this](const QString &text, void (CueSheetFiles::*handler)()) {
        auto *b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    importCatalogueButton =
        button(QStringLiteral("Katalog importieren \u2026"), &CueSheetFiles::importCatalogue);
    exportCatalogueButton =
        button(QStringLiteral("Katalog exportieren \u2026"), &CueSheetFiles::exportCatalogue);
    csvButton = button(QStringLiteral("Als CSV speichern"), &CueSheetFiles::saveAsCsv);
    xlsxButton = button(QStringLiteral("Als Excel-Datei speichern"), &CueSheetFiles::saveAsXlsx);
    pdfButton = button(QStringLiteral("Als PDF speichern"), &CueSheetFiles::saveAsPdf);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(importCatalogueButton);
    layout->addWidget(exportCatalogueButton);
    // The stretch keeps the catalogue buttons at the left and the save buttons at the right.
    layout->addStretch();
    for (QPushButton *b : {csvButton, xlsxButton, pdfButton})
        layout->addWidget(b);
    // The enabled states are worked out again whenever editing is allowed or stopped, and once now
    // for the start.
    connect(&fState, &CueSheetState::editingChanged, this, &CueSheetFiles::showButtons);
    showButtons();
}

void CueSheetFiles::showButtons()
{
    // While tags are read the worker writes the catalogue: nothing is imported into it meanwhile.
    importCatalogueButton->setEnabled(fState.editable());
    // Export only needs a catalogue to exist.
    exportCatalogueButton->setEnabled(fState.catalogue() != nullptr);
}

void CueSheetFiles::saveAsCsv()
{
    // Each save command passes its name suffix, dialog filter and writer to saveSheet.
    saveSheet(QStringLiteral("-musikfolge.csv"), QStringLiteral("CSV (*.csv)"), &tarvello::SaveCueSheetAsCsv);
}

void CueSheetFiles::saveAsXlsx()
{
    saveSheet(QStringLiteral("-musikfolge.xlsx"), QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"),
              &tarvello::SaveCueSheetAsXlsx);
}

void CueSheetFiles::saveAsPdf()
{
    saveSheet(QStringLiteral("-musikfolge.pdf"), QStringLiteral("PDF (*.pdf)"), &tarvello::SaveCueSheetAsPdf);
}

void CueSheetFiles::saveSheet(const QString &nameSuffix, const QString &filter, Saver saver)
{
    // The whole command runs inside RunCommand with the prompts and this window as dialog parent.
    RunCommand(fState.prompts(), window(), [&] {
        // The suggestion is built from the first EDL, or an empty string when none is open. The
        // input files are passed along, so the chosen target is never one of the sheet's inputs.
        const QString path = ChooseSaveTarget(fState.prompts(), window(),
                                              SuggestedSavePath(fState.edlPaths().value(0), nameSuffix),
                                              filter, fState.inputFiles());
        // An empty path means the dialog was cancelled: nothing is written and nothing is
        // reported.
        if (path.isEmpty())
            return;
        QString reason;
        bool saved = false;
        {
            // The wait cursor is limited to the writer's call, so it is gone before a message
            // appears.
            WaitCursor busy;
            // A failing writer returns false and gives its reason, which is shown under the path.
            saved = saver(fState.sheet(), path, &reason);
        }
        if (saved)
            fState.prompts().message(
                window(),
                QStringLiteral("Die Musikfolge wurde gespeichert:\n%1").arg(QDir::toNativeSeparators(path)));
        else
            fState.prompts().error(
                window(), WithFullStop(QStringLiteral("Die Musikfolge wurde nicht gespeichert: \"%1\"\n%2")
                                           .arg(QDir::toNativeSeparators(path), reason)));
    });
}

void CueSheetFiles::importCatalogue()
{
    RunCommand(fState.prompts(), window(), [this] {
        if (!fState.catalogue())
            return;
        // The open dialog starts in the first EDL's folder, or with no folder when no EDL is open.
        const QString start =
            fState.edlPaths().isEmpty() ? QString() : QFileInfo(fState.edlPaths().first()).absolutePath();
        const QString path = fState.prompts().openFileName(
            window(), start, QStringLiteral("Werkliste (*.csv *.txt *.tsv *.xlsx);;Alle Dateien (*)"));
        if (path.isEmpty())
            return;
        // Reading the catalogue's own file into itself is refused before anything is read; the
        // Error is thrown inside RunCommand.
        if (tarvello::SameFile(path, fState.cataloguePath()))
            throw tarvello::Error(
                QStringLiteral("\"%1\" ist der Werkekatalog selbst").arg(QDir::toNativeSeparators(path)));
        int works = 0;
        {
            WaitCursor busy;
            // The return value is the number of works taken over, shown in the message.
            works = tarvello::ImportCatalogueFile(*fState.catalogue(), path);
        }
        // The signal comes before the message, so the sheet is shown anew first.
        emit catalogueImported();
        fState.prompts().message(window(),
                                 QStringLiteral("%1 Werke aus \"%2\" in den Werkekatalog \u00FCbernommen.")
                                     .arg(works)
                                     .arg(QDir::toNativeSeparators(path)));
    });
}

void CueSheetFiles::exportCatalogue()
{
    RunCommand(fState.prompts(), window(), [this] {
        if (!fState.catalogue())
            return;
        const QString path =
            ChooseSaveTarget(fState.prompts(), window(),
                             SuggestedSavePath(fState.edlPaths().value(0), QStringLiteral("-werke.csv")),
                             QStringLiteral("CSV (*.csv);;Excel-Arbeitsmappe (*.xlsx)"), fState.inputFiles());
        if (path.isEmpty())
            return;
        // The first row is always the column header, then the catalogue rows follow.
        QList<QStringList> rows{tarvello::CatalogueFileHeader()};
        QString reason;
        bool saved = false;
        {
            WaitCursor busy;
            // The format follows the chosen suffix, in any letter case: "werke.XLSX" gives a
            // workbook, and any other suffix, or none, gives semicolon-separated text.
            const bool xlsx = QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0;
            // Text rows are built with the same ';' separator the writer uses.
            rows += xlsx ? tarvello::CatalogueFileRows(*fState.catalogue())
                         : tarvello::CatalogueCsvRows(*fState.catalogue(), u';');
            saved = xlsx ? tarvello::SaveRowsAsXlsx(rows, QStringLiteral("Werke"), path, &reason)
                         : tarvello::SaveRowsAsCsv(rows, path, u';', &reason);
        }
        if (saved)
            fState.prompts().message(window(), QStringLiteral("Der Werkekatalog wurde gespeichert:\n%1")
                                                   .arg(QDir::toNativeSeparators(path)));
        else
            fState.prompts().error(
                window(), WithFullStop(QStringLiteral("Der Werkekatalog wurde nicht gespeichert: \"%1\"\n%2")
                                           .arg(QDir::toNativeSeparators(path), reason)));
    });
}
