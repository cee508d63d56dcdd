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

/// What a society would send back about a work or a cue before the sheet is filed, as a value: its kind
/// and what its text quotes. The German text of every kind is written in one place, FilingWarningText.
struct FilingWarning
{
    enum class Kind : quint8 {
        NoComposer,    ///< no composer (nor composer-author) among the rights holders
        NoPublisher,   ///< no publisher (nor sub-publisher) and no unpublished mark
        NoShares,      ///< rights holders, none with a share
        SharesNot100,  ///< the shares add up to `sum`, not to 100 % (within 0.01)
        MalformedIpi,  ///< `name`'s IPI name number `code` is not 9 to 11 digits
        MalformedIswc, ///< the ISWC `code` has not the form or its check digit is wrong
        MalformedIsrc, ///< the ISRC `code` has not the form
        NoUsage,       ///< the cue's usage is not given
    };
    Kind kind = Kind::NoComposer;
    QString name = {}; ///< the rights holder a warning is about
    QString code = {}; ///< the code as written
    double sum = 0;    ///< the shares' sum in percent
    bool operator==(const FilingWarning &) const = default;
};

/// The German text of a filing warning: "Kein Komponist angegeben", "Anteile ergeben 96,67 % statt 100 %".
QString FilingWarningText(const FilingWarning &warning);
/// The texts of warnings, in their order.
QStringList FilingWarningTexts(const QList<FilingWarning> &warnings);

/// What a society would send back about a work before the sheet is filed, in this order: no composer;
/// no publisher and no unpublished mark; no shares, or shares that do not add up to 100 % (within 0.01);
/// each IPI name number that is not 9 to 11 digits; an ISWC, then an ISRC that is malformed. Nothing
/// when the work is ready.
QList<FilingWarning> WorkFilingWarnings(const WorkInfo &work);

/// The warnings of one cue: its work's, and NoUsage when usage is Unspecified.
QList<FilingWarning> CueFilingWarnings(const WorkInfo &work, MusicUsage usage);

} // namespace tarvello
