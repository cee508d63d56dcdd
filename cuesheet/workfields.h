#pragma once

#include "cuesheet/rightsholder.h"
#include "cuesheet/workinfo.h"

#include <QList>
#include <QString>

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

/// The field stored under key ("composer", ...); nothing for an unknown key.
std::optional<WorkField> WorkFieldFromKey(const QString &key);
/// Sets the field of info to value as stored (DefaultUsage by its code).
void SetWorkFieldValue(WorkInfo &info, WorkField field, const QString &value);
/// The stored form of a value: trimmed, usages by code, so that the file does not depend on the labels'
/// wording. Throws Error for a usage nobody knows.
QString StoredWorkFieldValue(WorkField field, const QString &value);

} // namespace tarvello
