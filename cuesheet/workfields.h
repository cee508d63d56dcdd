#pragma once

#include "cuesheet/cuesheet.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvello {

/// The fields of a work the catalogue keeps besides its title.
enum class WorkField { Composer, Lyricist, Publisher, Label, CatalogueNo, Isrc, DefaultUsage, Notes };

/// Every field in column order.
QList<WorkField> AllWorkFields();
/// The field's name in the database and in the catalogue's comma text: "composer", "catalogue_no", ...
QString WorkFieldKey(WorkField field);
/// The field's German caption for windows and exports: Composer gives "Komponist".
QString WorkFieldCaption(WorkField field);
/// The field's value in info (DefaultUsage as its key).
QString WorkFieldValue(const WorkInfo &info, WorkField field);

/// The key the catalogue files a title under: the title without case and surrounding blanks, so that
/// "  Sunrise.mp3 " and "SUNRISE.MP3" are one work.
QString WorkCatalogueKey(const QString &title);

/// The field stored under key ("composer", ...); nothing for an unknown key.
std::optional<WorkField> WorkFieldFromKey(const QString &key);
/// Sets the field of info to value as stored (DefaultUsage by its key).
void SetWorkFieldValue(WorkInfo &info, WorkField field, const QString &value);
/// The stored form of a value: trimmed, usages by key, so that the file does not depend on the labels'
/// wording. Throws Error for a usage nobody knows.
QString StoredWorkFieldValue(WorkField field, const QString &value);

} // namespace tarvello
