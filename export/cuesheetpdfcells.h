#pragma once

#include "cuesheet/cuesheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextOption>

namespace tarvello {

/// The columns of the cue sheet's PDF table; the rights holders take one line each in kRole .. kShare.
enum PdfColumn { kNumber, kWork, kRole, kName, kSociety, kIpi, kShare, kUsage, kIn, kOut, kLength };

/// The captions of the PDF's columns: "Nr.", "Werk", "Rolle", "Name", "Gesellschaft", "IPI", "Anteil",
/// "Nutzung", "In", "Out", "Länge".
QStringList PdfColumnCaptions();

/// True for the columns that hold one line per rights holder.
inline bool IsPdfHolderColumn(int column)
{
    return column >= kRole && column <= kShare;
}

/// A cue's texts in the PDF: one per column (empty in the rights-holder columns) and one list per
/// rights holder for those columns.
struct PdfCueTexts
{
    QStringList cells;
    QList<QStringList> holders;
};

/// The texts of a row: the work cell holds the work's title, the clip name where it differs, ISWC,
/// ISRC, label and catalogue number, one a line; shares are written with " %".
PdfCueTexts CueTextsForPdf(const CueSheetRow &row);

/// What the codes mean, for the foot of the sheet: "Rollen: C Komponist, .... Nutzung: BI Hintergrund, ...".
QString PdfCodesLegend();

/// Every text the PDF of sheet prints, for choosing its fonts (a NUL as U+FFFD, as it is printed).
QStringList PdfSheetTexts(const CueSheet &sheet);

/// A work's title in the totals: the work's title, with the clip name in parentheses where it differs,
/// that name set off by Unicode's first-strong isolate so that it reads in its own direction.
QString PdfTotalTitle(const CueSheetWork &work);

/// The paragraphs of a cell's text, one per line, a NUL as U+FFFD (ExportCellText).
QStringList PdfParagraphs(const QString &text);
/// How a paragraph is laid out: wrapped at words (inside one only where it must), in the direction of its
/// first strong character, so that each line of a cell (an Arabic title, "Clip: ..." under it) reads in
/// its own order rather than in that of the cell's first line.
QTextOption PdfParagraphOption(const QString &paragraph);

} // namespace tarvello
