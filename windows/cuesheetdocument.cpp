// The production document of the cue-sheet window: read beside the first EDL, written at every change,
// never written over when it could not be read.

#include "windows/cuesheetdocument.h"

#include "base/errors.h"
#include "widgets/prompts.h"

#include <QDir>
#include <QFileInfo>

ProductionFile::ProductionFile(Prompts &prompts, QWidget *dialogParent, QObject *parent)
    : QObject(parent), fPrompts(prompts), fDialogParent(dialogParent)
{
}

void ProductionFile::open(const QStringList &edlPaths, const QString &production)
{
    // The path comes from the first EDL; with no EDLs it is empty, and then write() does nothing
    // and stateText() shows no file.
    const QString path =
        edlPaths.isEmpty() ? QString() : tarvello::DefaultProductionDocumentPath(edlPaths.first());
    // Shown again while changes could not be written, the window keeps them rather than the file's state.
    const bool keep = fUnsaved && !path.isEmpty() && path == fPath;
    // Any other case starts over, so nothing of an earlier production or its failed writes carries
    // over.
    if (!keep) {
        fDocument = {};
        fPath = path;
        fWritable = !fPath.isEmpty();
        fUnsaved = false;
    }
    // The file is read only for a fresh open with a path; a file that does not exist yet leaves an
    // empty document.
    if (!keep && fWritable && QFileInfo::exists(fPath)) {
        try {
            fDocument = tarvello::ReadProductionDocument(fPath);
        } catch (const tarvello::Error &e) {
            fDocument = {};
            // A failed read makes the path unwritable, so later writes never replace the
            // unreadable file; only saveAs clears this.
            fWritable = false;
            fPrompts.error(
                fDialogParent,
                WithFullStop(e.message()) +
                    QStringLiteral("\n\u00C4nderungen an dieser Produktion werden erst gespeichert, "
                                   "wenn mit \u201EProduktion speichern unter \u2026\u201C eine "
                                   "andere Datei gew\u00E4hlt ist."));
        }
    }
    // The name passed in only fills an empty title, so a title read from the file wins.
    if (fDocument.header.production.isEmpty())
        fDocument.header.production = production;
    const QDir folder = QFileInfo(fPath).absoluteDir();
    // The EDL list is rebuilt on every open, even when unsaved changes are kept, as paths relative
    // to the document's folder: an EDL in a subfolder c of that folder is stored as "c/" plus its
    // file name.
    fDocument.edls.clear();
    for (const QString &edl : edlPaths)
        fDocument.edls.append(folder.relativeFilePath(QFileInfo(edl).absoluteFilePath()));
    emit stateChanged();
}

void ProductionFile::write()
{
    if (fPath.isEmpty())
        return;
    // The flag is set before the attempt, so it stays set when the document is unwritable or the
    // save throws.
    fUnsaved = true;
    if (fWritable) {
        try {
            tarvello::SaveProductionDocument(fDocument, fPath);
            fUnsaved = false;
        } catch (const tarvello::Error &e) {
            fPrompts.error(fDialogParent,
                           WithFullStop(e.message()) +
                               QStringLiteral("\nDie Eingaben bleiben im Fenster; sie werden mit der "
                                              "n\u00E4chsten \u00C4nderung oder mit \u201EProduktion "
                                              "speichern unter \u2026\u201C geschrieben."));
        }
    }
    emit stateChanged();
}

void ProductionFile::saveAs(const QString &path)
{
    // If this save throws, the path and flags stay as they were and the error reaches the caller.
    tarvello::SaveProductionDocument(fDocument, path);
    fPath = path;
    fWritable = true;
    fUnsaved = false;
    emit stateChanged();
}

QString ProductionFile::stateText() const
{
    QString text = fPath.isEmpty() ? QStringLiteral("(keine EDL)") : QDir::toNativeSeparators(fPath);
    // A document that cannot be read is reported in preference to unsaved changes, since its
    // changes cannot be written either way.
    if (!fPath.isEmpty() && !fWritable)
        text += QStringLiteral(" \u2013 nicht lesbar, wird nicht \u00FCberschrieben");
    else if (fUnsaved)
        text += QStringLiteral(" \u2013 \u00C4nderungen nicht gespeichert");
    return text;
}
