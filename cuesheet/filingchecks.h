#pragma once

#include "cuesheet/cuesheet.h"

#include <QString>
#include <QStringList>

namespace tarvello {

/// True for a publisher name that marks a work as unpublished: "unverlegt" or "unpublished", without
/// case, blanks and brackets.
bool IsUnpublishedMark(const QString &name);

/// True for an ISWC: "T", nine digits and the check digit (1 plus each digit times its place, 1 to 9;
/// the check digit takes the sum to a multiple of ten). Hyphens, dots and blanks between are ignored:
/// "T-034.524.680-1" is valid, "T-034.524.680-2" is not.
bool IsValidIswc(const QString &iswc);
/// True for an ISRC: two letters, three letters or digits, two digits, five digits ("DE-A12-24-00017"
/// or "DEA122400017"; hyphens are ignored).
bool IsValidIsrc(const QString &isrc);
/// True for an IPI name number: 9 to 11 digits (blanks ignored).
bool IsValidIpi(const QString &ipi);

/// What a society would send back about a work, as German texts, before the sheet is filed: no
/// composer; no publisher and no unpublished mark; shares that do not add up to 100 % (within 0.01); an
/// IPI name number that is not 9 to 11 digits; an ISWC or ISRC that is malformed. Nothing when the work
/// is ready.
QStringList WorkFilingWarnings(const WorkInfo &work);

/// The warnings of one cue: its work's, and "Keine Nutzung angegeben" when usage is Unspecified.
QStringList CueFilingWarnings(const WorkInfo &work, MusicUsage usage);

} // namespace tarvello
