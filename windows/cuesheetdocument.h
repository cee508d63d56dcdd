#pragma once

#include "cuesheet/productiondocument.h"

#include <QObject>
#include <QStringList>

class Prompts;
class QWidget;

/// The production document of the cue-sheet window: what belongs to this production only (the header,
/// each cue's own usage, clips declared music or not, merged works, the rate the EDLs are read at), read
/// beside the first EDL when the sheet opens and written at every change. A document that cannot be read
/// is reported and from then on never written over; a write that fails is reported and the changes stay
/// here until a later write succeeds.
class ProductionFile : public QObject
{
    Q_OBJECT

public:
    /// Failures are reported through prompts, over dialogParent.
    ProductionFile(Prompts &prompts, QWidget *dialogParent, QObject *parent = nullptr);

    const tarvello::ProductionDocument &document() const { return fDocument; }
    /// For a change: the caller writes it with write() (or marks it with changed() until a later write).
    tarvello::ProductionDocument &edit() { return fDocument; }
    QString path() const { return fPath; }
    bool writable() const { return fWritable; }
    bool unsaved() const { return fUnsaved; }

    /// Reads the document beside the first of edlPaths (or starts a new one); production names it when
    /// the document has no title. Changes that could not be written stay when the same document opens again.
    void open(const QStringList &edlPaths, const QString &production);
    /// Marks the document changed without writing it yet.
    void changed() { fUnsaved = true; }
    /// Writes the document; a failure is reported and the input stays here.
    void write();
    /// Writes the document to path, which from then on takes every change. Throws tarvello::Error.
    void saveAs(const QString &path);
    /// The document's file as the window shows it, with what keeps it from being written.
    QString stateText() const;
    /// Whether the document has a file that is not written as it stands (refused or unsaved).
    bool hasProblem() const { return !fPath.isEmpty() && (!fWritable || fUnsaved); }

signals:
    /// The file, or whether it is written, changed.
    void stateChanged();

private:
    Prompts &fPrompts;
    QWidget *fDialogParent;
    tarvello::ProductionDocument fDocument;
    QString fPath;
    bool fWritable = false; ///< false for a refused document: nothing is written over it
    bool fUnsaved = false;
};
