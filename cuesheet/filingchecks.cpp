/*
 * Checks a work's rights data and a cue's usage before filing and turns the findings into German
 * texts. WorkFilingWarnings walks the rights holders once for roles and shares, then checks each
 * IPI, the ISWC and the ISRC with the IsValid functions, and CueFilingWarnings adds the usage
 * check on top. Warnings stay plain values until FilingWarningText turns each kind into its text,
 * with percent formatting the share sum.
 */
#include "cuesheet/filingchecks.h"

#include "cuesheet/workfields.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tarvello {

namespace {

// Drops hyphens, dots and all whitespace, so a grouped form such as "T-034.524.680-1" reaches the
// pattern as "T0345246801".
QString withoutSeparators(const QString &text)
{
    QString bare;
    for (const QChar c : text) {
        if (c != u'-' && c != u'.' && !c.isSpace())
            bare += c;
    }
    return bare;
}

// Formats with two decimals in German style, then cuts trailing zeros and a comma left bare:
// 96.666 gives "96,67", 97.5 gives "97,5", 97 gives "97".
QString percent(double value)
{
    return QLocale(QLocale::German)
        .toString(value, 'f', 2)
        .remove(QRegularExpression(QStringLiteral(",?0+$")));
}

} // namespace

bool IsUnpublishedMark(const QString &name)
{
    QString bare = name.trimmed();
    // Only one surrounding pair of brackets is stripped, so "(unverlegt)" counts and
    // "((unverlegt))" does not.
    if (bare.startsWith(u'(') && bare.endsWith(u')'))
        bare = bare.mid(1, bare.size() - 2).trimmed();
    return bare.compare(u"unverlegt", Qt::CaseInsensitive) == 0 ||
           bare.compare(u"unpublished", Qt::CaseInsensitive) == 0;
}

bool IsValidIswc(const QString &iswc)
{
    const QString bare = withoutSeparators(iswc).toUpper();
    static const QRegularExpression form(QStringLiteral("^T[0-9]{10}$"));
    if (!form.match(bare).hasMatch())
        return false;
    // Worked for "T0345246801": 1 + 1*0 + 2*3 + 3*4 + 4*5 + 5*2 + 6*4 + 7*6 + 8*8 + 9*0 = 179, and
    // (10 - 9) % 10 = 1 matches the last digit. The outer % 10 turns a sum ending in 0 into check
    // digit 0.
    int sum = 1;
    for (int place = 1; place <= 9; ++place)
        sum += place * bare[place].digitValue();
    return (10 - sum % 10) % 10 == bare[10].digitValue();
}

bool IsValidIsrc(const QString &isrc)
{
    static const QRegularExpression form(QStringLiteral("^[A-Z]{2}[A-Z0-9]{3}[0-9]{2}[0-9]{5}$"));
    // Only hyphens are removed before matching, so blanks inside the code make it fail; lowercase
    // letters pass because of the upper-casing.
    return form.match(QString(isrc).remove(u'-').trimmed().toUpper()).hasMatch();
}

bool IsValidIpi(const QString &ipi)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{9,11}$"));
    // Only plain spaces are removed; hyphens or dots make the number fail.
    return form.match(QString(ipi).remove(u' ')).hasMatch();
}

QString FilingWarningText(const FilingWarning &warning)
{
    using Kind = FilingWarning::Kind;
    switch (warning.kind) {
    case Kind::NoComposer:
        return QStringLiteral("Kein Komponist angegeben");
    case Kind::NoPublisher:
        return QStringLiteral("Kein Verlag angegeben und nicht als unverlegt markiert");
    case Kind::NoShares:
        return QStringLiteral("Keine Anteile angegeben");
    case Kind::SharesNot100:
        return QStringLiteral("Anteile ergeben %1 % statt 100 %").arg(percent(warning.sum));
    case Kind::MalformedIpi:
        return QStringLiteral("IPI-Nummer von %1 ist nicht 9 bis 11 Ziffern lang: \"%2\"")
            .arg(warning.name, warning.code);
    case Kind::MalformedIswc:
        return QStringLiteral("ISWC \"%1\" ist fehlerhaft (erwartet T, neun Ziffern und die Prüfziffer)")
            .arg(warning.code);
    case Kind::MalformedIsrc:
        return QStringLiteral("ISRC \"%1\" ist fehlerhaft (erwartet wie DE-A12-24-00017)").arg(warning.code);
    case Kind::NoUsage:
        return QStringLiteral("Keine Nutzung angegeben");
    }
    // Reached only for a kind value outside the enum, giving an empty text.
    return {};
}

QStringList FilingWarningTexts(const QList<FilingWarning> &warnings)
{
    QStringList texts;
    texts.reserve(warnings.size());
    for (const FilingWarning &warning : warnings)
        texts.append(FilingWarningText(warning));
    return texts;
}

QList<FilingWarning> WorkFilingWarnings(const WorkInfo &work)
{
    using Kind = FilingWarning::Kind;
    QList<FilingWarning> warnings;
    bool composer = false;
    bool publisher = false;
    bool anyShare = false;
    double shares = 0;
    for (const RightsHolder &party : work.parties) {
        composer = composer || party.role == PartyRole::Composer || party.role == PartyRole::ComposerAuthor;
        publisher = publisher || party.role == PartyRole::Publisher || party.role == PartyRole::SubPublisher;
        // Holders without a share add nothing to the sum, so a missing share among several given
        // ones shows up only through the sum.
        if (party.share) {
            anyShare = true;
            shares += *party.share;
        }
    }
    if (!composer)
        warnings.append({Kind::NoComposer});
    if (!publisher)
        warnings.append({Kind::NoPublisher});
    // A work with no rights holders at all gets the composer and publisher warnings but no share
    // warning.
    if (!work.parties.isEmpty()) {
        if (!anyShare)
            warnings.append({Kind::NoShares});
        else if (std::abs(shares - 100.0) > 0.01 + 1e-9) // the margin absorbs binary rounding of the sum
            warnings.append({Kind::SharesNot100, {}, {}, shares});
    }
    for (const RightsHolder &party : work.parties) {
        if (!party.ipi.isEmpty() && !IsValidIpi(party.ipi))
            warnings.append({Kind::MalformedIpi, party.name, party.ipi});
    }
    if (!work.iswc.isEmpty() && !IsValidIswc(work.iswc))
        warnings.append({Kind::MalformedIswc, {}, work.iswc});
    if (!work.isrc.isEmpty() && !IsValidIsrc(work.isrc))
        warnings.append({Kind::MalformedIsrc, {}, work.isrc});
    return warnings;
}

QList<FilingWarning> CueFilingWarnings(const WorkInfo &work, MusicUsage usage)
{
    QList<FilingWarning> warnings = WorkFilingWarnings(work);
    if (usage == MusicUsage::Unspecified)
        warnings.append({FilingWarning::Kind::NoUsage});
    return warnings;
}

} // namespace tarvello
