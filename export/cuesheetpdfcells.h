#pragma once

#include "cuesheet/cuesheet.h"

#include <QList>
#include <QString>
#include <QStringList>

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

/// Every text the PDF of sheet prints, for choosing its fonts.
QStringList PdfSheetTexts(const CueSheet &sheet);

} // namespace tarvello
