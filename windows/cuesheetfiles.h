#pragma once

#include "cuesheet/cuesheet.h"

#include <QWidget>

class CueSheetState;
class QPushButton;

/// The files row of the cue-sheet window: the works catalogue imported from and exported to a library's
/// metadata file, and the sheet saved as comma text, workbook or PDF. No file is written over one of the
/// sheet's inputs (CueSheetState::inputFiles).
class CueSheetFiles : public QWidget
{
    Q_OBJECT

public:
    explicit CueSheetFiles(CueSheetState &state, QWidget *parent = nullptr);

    void saveAsCsv();
    void saveAsXlsx();
    void saveAsPdf();
    /// "Katalog importieren …": reads a library's metadata (text or XLSX) into the catalogue, all or
    /// nothing; then the sheet is shown anew (catalogueImported).
    void importCatalogue();
    /// "Katalog exportieren …": writes the catalogue as text or XLSX, one row per rights holder.
    void exportCatalogue();

    QPushButton *importCatalogueButton = nullptr;
    QPushButton *exportCatalogueButton = nullptr;
    QPushButton *csvButton = nullptr;
    QPushButton *xlsxButton = nullptr;
    QPushButton *pdfButton = nullptr;

signals:
    /// Works came into the catalogue: the sheet is shown anew.
    void catalogueImported();

private:
    using Saver = bool (*)(const tarvello::CueSheet &, const QString &, QString *);
    void saveSheet(const QString &nameSuffix, const QString &filter, Saver saver);
    void showButtons();

    CueSheetState &fState;
};
