// The cue-sheet window's files: the sheet saved as comma text, workbook or PDF, and the works catalogue
// imported from and exported to a library's metadata file.

#include "windows/cuesheetwindow.h"

#include "base/errors.h"
#include "cuesheet/workscataloguefile.h"
#include "export/cuesheetexport.h"
#include "export/savefile.h"
#include "export/tablefile.h"
#include "widgets/prompts.h"
#include "widgets/waitcursor.h"
#include "windows/savetarget.h"

#include <QDir>
#include <QFileInfo>

void CueSheetWindow::saveAsCsv()
{
    save(QStringLiteral("-musikfolge.csv"), QStringLiteral("CSV (*.csv)"), &tarvello::SaveCueSheetAsCsv);
}

void CueSheetWindow::saveAsXlsx()
{
    save(QStringLiteral("-musikfolge.xlsx"), QStringLiteral("Excel-Arbeitsmappe (*.xlsx)"),
         &tarvello::SaveCueSheetAsXlsx);
}

void CueSheetWindow::saveAsPdf()
{
    save(QStringLiteral("-musikfolge.pdf"), QStringLiteral("PDF (*.pdf)"), &tarvello::SaveCueSheetAsPdf);
}

void CueSheetWindow::save(const QString &nameSuffix, const QString &filter, Saver saver)
{
    RunCommand(fPrompts, this, [&] {
        const QString path = ChooseSaveTarget(fPrompts, this, SuggestedSavePath(fEdlPaths.value(0), nameSuffix),
                                              filter, inputFiles());
        if (path.isEmpty())
            return;
        QString reason;
        bool saved = false;
        {
            WaitCursor busy;
            saved = saver(sheet(), path, &reason);
        }
        if (saved)
            fPrompts.message(this, QStringLiteral("Die Musikfolge wurde gespeichert:\n%1").arg(QDir::toNativeSeparators(path)));
        else
            fPrompts.error(this, WithFullStop(QStringLiteral("Die Musikfolge wurde nicht gespeichert: \"%1\"\n%2")
                                                  .arg(QDir::toNativeSeparators(path), reason)));
    });
}

void CueSheetWindow::importCatalogue()
{
    RunCommand(fPrompts, this, [this] {
        if (!fCatalogue)
            return;
        const QString start = fEdlPaths.isEmpty() ? QString() : QFileInfo(fEdlPaths.first()).absolutePath();
        const QString path = fPrompts.openFileName(
            this, start, QStringLiteral("Werkliste (*.csv *.txt *.tsv *.xlsx);;Alle Dateien (*)"));
        if (path.isEmpty())
            return;
        if (tarvello::SameFile(path, fCataloguePath))
            throw tarvello::Error(QStringLiteral("\"%1\" ist der Werkekatalog selbst").arg(QDir::toNativeSeparators(path)));
        int works = 0;
        {
            WaitCursor busy;
            works = tarvello::ImportCatalogueFile(*fCatalogue, path);
        }
        fillSheet();
        fPrompts.message(this, QStringLiteral("%1 Werke aus \"%2\" in den Werkekatalog \u00FCbernommen.")
                                   .arg(works)
                                   .arg(QDir::toNativeSeparators(path)));
    });
}

void CueSheetWindow::exportCatalogue()
{
    RunCommand(fPrompts, this, [this] {
        if (!fCatalogue)
            return;
        const QString path = ChooseSaveTarget(fPrompts, this, SuggestedSavePath(fEdlPaths.value(0), QStringLiteral("-werke.csv")),
                                              QStringLiteral("CSV (*.csv);;Excel-Arbeitsmappe (*.xlsx)"),
                                              inputFiles());
        if (path.isEmpty())
            return;
        QList<QStringList> rows{tarvello::CatalogueFileHeader()};
        QString reason;
        bool saved = false;
        {
            WaitCursor busy;
            const bool xlsx = QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0;
            rows += xlsx ? tarvello::CatalogueFileRows(*fCatalogue) : tarvello::CatalogueCsvRows(*fCatalogue, u';');
            saved = xlsx ? tarvello::SaveRowsAsXlsx(rows, QStringLiteral("Werke"), path, &reason)
                         : tarvello::SaveRowsAsCsv(rows, path, u';', &reason);
        }
        if (saved)
            fPrompts.message(this, QStringLiteral("Der Werkekatalog wurde gespeichert:\n%1").arg(QDir::toNativeSeparators(path)));
        else
            fPrompts.error(this, WithFullStop(QStringLiteral("Der Werkekatalog wurde nicht gespeichert: \"%1\"\n%2")
                                                  .arg(QDir::toNativeSeparators(path), reason)));
    });
}

QStringList CueSheetWindow::inputFiles() const
{
    QStringList inputs = fEdlPaths + QStringList{fCataloguePath} + fMediaFilesRead;
    if (!fDocumentPath.isEmpty())
        inputs.append(fDocumentPath);
    return inputs;
}
