#pragma once

#include "cuesheet/cuesheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvello {

/// The fields of a work the catalogue keeps. Composer, Lyricist and Publisher are the rights holders of
/// those roles (a typed or tagged text of names joined with " / "); the other fields are single values.
enum class WorkField {
    Title,
    Composer,
    Lyricist,
    Publisher,
    Label,
    CatalogueNo,
    Isrc,
    Iswc,
    DefaultUsage,
    Notes
};

/// Every field in column order.
QList<WorkField> AllWorkFields();
/// The field's name in the database: "title", "composer", "catalogue_no", ...
QString WorkFieldKey(WorkField field);
/// The field's German caption for windows and exports: Composer gives "Komponist".
QString WorkFieldCaption(WorkField field);
/// The field's value in info (DefaultUsage as its code).
QString WorkFieldValue(const WorkInfo &info, WorkField field);
/// True for the fields that stand for rights holders (Composer, Lyricist, Publisher).
bool IsPartyField(WorkField field);
/// The roles a party field covers: Composer gives C, CA and AR; Lyricist A and CA; Publisher E and SE.
QList<PartyRole> RolesOfPartyField(WorkField field);

/// The key the catalogue files a title under: the music timeline's WorkKey (the title in Unicode normal
/// form C, without case and surrounding blanks), so that "  Sunrise.mp3 " and "SUNRISE.MP3" are one work
/// in the catalogue and on the sheet alike.
QString WorkCatalogueKey(const QString &title);
/// A clip name without its extension: "05 SFP BLEEDING HEART.MP3" gives "05 SFP BLEEDING HEART"; a
/// name without an extension of one to four letters or digits stays as it is.
QString ClipNameWithoutExtension(const QString &clip);

/// The field stored under key ("composer", ...); nothing for an unknown key.
std::optional<WorkField> WorkFieldFromKey(const QString &key);
/// Sets the field of info to value as stored (DefaultUsage by its code).
void SetWorkFieldValue(WorkInfo &info, WorkField field, const QString &value);
/// The stored form of a value: trimmed, usages by code, so that the file does not depend on the labels'
/// wording. Throws Error for a usage nobody knows.
QString StoredWorkFieldValue(WorkField field, const QString &value);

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
