#pragma once

// The rights holders of a work: their roles with the codes and words societies use, the common
// societies, shares in percent, and names joined with " / " read as parties and written back.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvello {

/// A rights holder's part in a work: C composer, A author, CA composer and author, AR arranger,
/// E publisher, SE sub-publisher.
enum class PartyRole { Composer, Author, ComposerAuthor, Arranger, Publisher, SubPublisher };

/// One rights holder of a work as a society's cue sheet lists it.
struct RightsHolder
{
    PartyRole role = PartyRole::Composer;
    QString name;
    QString society;             ///< "GEMA", "PRS", ... or any text
    QString ipi;                 ///< IPI name number, digits only as typed
    std::optional<double> share; ///< percent of the work; nothing when unknown
    bool operator==(const RightsHolder &) const = default;
};

/// The role's code as societies write it: "C", "A", "CA", "AR", "E", "SE".
QString PartyRoleCode(PartyRole role);
/// The role's German words: Composer gives "Komponist", SubPublisher "Subverlag".
QString PartyRoleLabel(PartyRole role);
/// Every role in the order a choice offers them.
QList<PartyRole> AllPartyRoles();
/// The role of a code, its German words or the usual English ones ("Composer", "Lyricist",
/// "Publisher", "Sub-Publisher", ...), without case and surrounding blanks; nothing when unknown.
std::optional<PartyRole> PartyRoleFromText(const QString &text);
/// The common collecting societies a choice offers ("GEMA", "AKM", "SUISA", "ASCAP", "BMI", ...); any
/// other text is allowed too.
QStringList CommonSocieties();
/// A share in percent as typed: "50", "33,33", "12.5 %"; "" gives an empty optional with ok set;
/// anything else clears ok.
std::optional<double> ShareFromText(const QString &text, bool *ok);
/// A share as text: 50 gives "50", 33.333 gives "33.333"; nothing gives "".
QString ShareText(const std::optional<double> &share);
/// Parties from names joined with " / " (a tag or a typed field), all of one role.
QList<RightsHolder> PartiesFromNames(PartyRole role, const QString &names);
/// The names of the parties whose role is among roles, joined with " / ".
QString PartyNames(const QList<RightsHolder> &parties, const QList<PartyRole> &roles);

} // namespace tarvello
