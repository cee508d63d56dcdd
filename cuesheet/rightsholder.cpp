/*
 * Maps party roles to and from the codes and words in kRoles, reads and writes percent shares, and
 * turns " / "-joined name text into rights holders and back. Every role lookup walks kRoles in
 * order, so that table also fixes the order AllPartyRoles offers and which row wins when
 * PartyRoleFromText finds a match.
 */
#include "cuesheet/rightsholder.h"

#include <QLocale>
#include <QRegularExpression>

namespace tarvello {

namespace {

// One row of kRoles: a role, its society code, its German label and two English words that
// PartyRoleFromText also accepts.
struct RoleText
{
    PartyRole role;
    const char16_t *code;
    const char16_t *label;
    const char16_t *english;
    const char16_t *otherEnglish;
};

const RoleText kRoles[] = {
    {PartyRole::Composer, u"C", u"Komponist", u"Composer", u"Music"},
    {PartyRole::Author, u"A", u"Textdichter", u"Author", u"Lyricist"},
    {PartyRole::ComposerAuthor, u"CA", u"Komponist und Textdichter", u"Composer/Author",
     u"Composer/Lyricist"},
    {PartyRole::Arranger, u"AR", u"Bearbeiter", u"Arranger", u"Arrangement"},
    {PartyRole::Publisher, u"E", u"Verlag", u"Publisher", u"Original Publisher"},
    {PartyRole::SubPublisher, u"SE", u"Subverlag", u"Sub-Publisher", u"Subpublisher"},
};

const RoleText &textOf(PartyRole role)
{
    for (const RoleText &t : kRoles) {
        if (t.role == role)
            return t;
    }
    // Every enumerator has a row, so only a value outside the enum falls back to the Composer
    // texts.
    return kRoles[0];
}

} // namespace

QString PartyRoleCode(PartyRole role)
{
    return QString::fromUtf16(textOf(role).code);
}

QString PartyRoleLabel(PartyRole role)
{
    return QString::fromUtf16(textOf(role).label);
}

QList<PartyRole> AllPartyRoles()
{
    QList<PartyRole> all;
    for (const RoleText &t : kRoles)
        all.append(t.role);
    return all;
}

std::optional<PartyRole> PartyRoleFromText(const QString &text)
{
    const QString wanted = text.trimmed();
    for (const RoleText &t : kRoles) {
        // All four words of a row are compared without case after trimming: "ca", "Lyricist" and "
        // verlag " give ComposerAuthor, Author and Publisher.
        for (const char16_t *name : {t.code, t.label, t.english, t.otherEnglish}) {
            if (wanted.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
                return t.role;
        }
    }
    return std::nullopt;
}

QStringList CommonSocieties()
{
    return {
        QStringLiteral("GEMA"),   QStringLiteral("AKM"),   QStringLiteral("SUISA"), QStringLiteral("ASCAP"),
        QStringLiteral("BMI"),    QStringLiteral("SESAC"), QStringLiteral("GMR"),   QStringLiteral("PRS"),
        QStringLiteral("SACEM"),  QStringLiteral("SIAE"),  QStringLiteral("SGAE"),  QStringLiteral("SABAM"),
        QStringLiteral("BUMA"),   QStringLiteral("STIM"),  QStringLiteral("TONO"),  QStringLiteral("KODA"),
        QStringLiteral("TEOSTO"), QStringLiteral("SOCAN"), QStringLiteral("APRA"),  QStringLiteral("JASRAC")};
}

std::optional<double> ShareFromText(const QString &text, bool *ok)
{
    QString number = text.trimmed();
    if (number.endsWith(u'%'))
        number.chop(1);
    // A decimal comma becomes a point so the C locale reads both forms: "33,33 %" becomes "33.33"
    // once the percent sign and blanks are cut.
    number = number.trimmed().replace(u',', u'.');
    *ok = true;
    // ok is already true here, so blank or "%"-only text gives an empty optional that counts as
    // valid.
    if (number.isEmpty())
        return std::nullopt;
    bool parsed = false;
    const double share = QLocale::c().toDouble(number, &parsed);
    // Values outside 0 to 100 are refused like unreadable text: "150" clears ok.
    if (!parsed || share < 0 || share > 100) {
        *ok = false;
        return std::nullopt;
    }
    return share;
}

QString ShareText(const std::optional<double> &share)
{
    // Twelve significant digits in 'g' form drop trailing zeros: 50.0 gives "50", 12.5 gives
    // "12.5".
    return share ? QLocale::c().toString(*share, 'g', 12) : QString();
}

QList<RightsHolder> PartiesFromNames(PartyRole role, const QString &names)
{
    QList<RightsHolder> parties;
    // " / " joins several values of one tag; ";" separates names in typed text. A bare "/" stays
    // inside a name ("AC/DC").
    static const QRegularExpression separator(QStringLiteral("\\s+/\\s+|;"));
    for (const QString &name : names.split(separator)) {
        const QString trimmed = name.trimmed();
        // Empty pieces from doubled or trailing separators are dropped: "A / B;" gives two
        // parties.
        if (!trimmed.isEmpty())
            parties.append(RightsHolder{role, trimmed, {}, {}, std::nullopt});
    }
    return parties;
}

QString PartyNames(const QList<RightsHolder> &parties, const QList<PartyRole> &roles)
{
    QStringList names;
    for (const RightsHolder &party : parties) {
        // A name listed under several wanted roles appears once, in the order of its first party:
        // Composer "X" and ComposerAuthor "X" give "X".
        if (roles.contains(party.role) && !names.contains(party.name))
            names.append(party.name);
    }
    return names.join(QStringLiteral(" / "));
}

} // namespace tarvello
