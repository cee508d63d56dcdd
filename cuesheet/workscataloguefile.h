#pragma once

#include "cuesheet/workscatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

/// The header of the catalogue's own export, one row per rights holder: "Work Title", "Clip Name",
/// "Role", "Name", "Society", "IPI", "Share", "ISWC", "ISRC", "Library", "Catalogue No", "Usage",
/// "Notes".
QStringList CatalogueFileHeader();

/// The catalogue as rows under CatalogueFileHeader(): per work as many rows as it has rights holders or
/// clips (at least one), the work's values repeated on each; role as its code, share in percent with a
/// full stop, usage as its code, a code as WorkbookTextCode writes it (as it is, unless it starts with
/// "'"). The rows of the XLSX export.
QList<QStringList> CatalogueFileRows(const WorksCatalogue &catalogue);

/// The same rows as comma text with separator gives them to spreadsheet programs: IPI, ISWC, ISRC and
/// catalogue number marked as text (SpreadsheetTextCode), the share as SpreadsheetDecimal. Either way
/// ReadCatalogueFile reads back the values as stored.
QList<QStringList> CatalogueCsvRows(const WorksCatalogue &catalogue, QChar separator);

/// Reads a library's metadata: comma, semicolon or tab text (UTF-8, with or without BOM; the separator
/// found from the header line) or an .xlsx workbook (its first sheet). Columns are found by their
/// header, without case: our own headers and the usual English and German ones ("Work Title",
/// "Werktitel", "Title", "Clip Name", "Role", "Rolle", "Society", "Gesellschaft", "Share", "Anteil",
/// "Library", "Label", "Katalognr.", "Nutzung", ...). One row per rights holder; rows of one work
/// title (else one clip name) make one work. Codes marked as text for spreadsheet programs
/// ("'00123456789") are read without the mark (CodeFromSpreadsheetCell). Throws Error naming the file
/// and the line of the first row that cannot be read.
QList<ImportedWork> ReadCatalogueFile(const QString &path);

/// True when path holds a table of the catalogue's own export: comma text or a workbook whose first row is
/// CatalogueFileHeader(). What an export may replace without a word; anything else (an EDL, a timeline, a
/// production document, an audio file, a catalogue) is some other work.
bool IsCatalogueTable(const QString &path);

/// Reads path and stores its works in the catalogue in one transaction: all or nothing. Returns the
/// number of works. Throws Error.
int ImportCatalogueFile(WorksCatalogue &catalogue, const QString &path);

} // namespace tarvello
