/*
 * Ties each WorkField to its database key and German caption through kFields, and reads, writes
 * and normalizes a field's value in a WorkInfo. Lookups by field or key walk kFields in order, so
 * that table also fixes the column order AllWorkFields gives. DefaultUsage is the one field stored
 * as a usage code: StoredWorkFieldValue turns typed text into that code, and SetWorkFieldValue and
 * WorkFieldValue convert between the code and MusicUsage.
 */
#include "cuesheet/workfields.h"

#include "base/errors.h"

namespace tarvello {

namespace {

// One row of kFields: a field, its database key and its German caption.
struct FieldText
{
    WorkField field;
    const char16_t *key;
    const char16_t *caption;
};

const FieldText kFields[] = {
    {WorkField::Title, u"title", u"Werktitel"},
    {WorkField::Composer, u"composer", u"Komponist"},
    {WorkField::Lyricist, u"lyricist", u"Texter"},
    {WorkField::Publisher, u"publisher", u"Verlag"},
    {WorkField::Label, u"label", u"Label/Library"},
    {WorkField::CatalogueNo, u"catalogue_no", u"Katalognr."},
    {WorkField::Isrc, u"isrc", u"ISRC"},
    {WorkField::Iswc, u"iswc", u"ISWC"},
    {WorkField::DefaultUsage, u"usage", u"Nutzung"},
    {WorkField::Notes, u"notes", u"Notizen"},
};

const FieldText &textOf(WorkField field)
{
    for (const FieldText &t : kFields) {
        if (t.field == field)
            return t;
    }
    // Every field has a row, so only a value outside the enum falls back to the Title texts.
    return kFields[0];
}

} // namespace

std::optional<WorkField> WorkFieldFromKey(const QString &key)
{
    for (const FieldText &t : kFields) {
        // Keys match exactly, with case and blanks: "Composer" finds nothing.
        if (key == QString::fromUtf16(t.key))
            return t.field;
    }
    return std::nullopt;
}

void SetWorkFieldValue(WorkInfo &info, WorkField field, const QString &value)
{
    switch (field) {
    case WorkField::Title:
        info.title = value;
        break;
    case WorkField::Composer:
        info.composer = value;
        break;
    case WorkField::Lyricist:
        info.lyricist = value;
        break;
    case WorkField::Publisher:
        info.publisher = value;
        break;
    case WorkField::Label:
        info.label = value;
        break;
    case WorkField::CatalogueNo:
        info.catalogueNo = value;
        break;
    case WorkField::Isrc:
        info.isrc = value;
        break;
    case WorkField::Iswc:
        info.iswc = value;
        break;
    case WorkField::DefaultUsage:
        // Unreadable usage text becomes Unspecified here instead of failing; StoredWorkFieldValue
        // is where bad usage text is refused.
        info.defaultUsage = MusicUsageFromText(value).value_or(MusicUsage::Unspecified);
        break;
    case WorkField::Notes:
        info.notes = value;
        break;
    }
}

QString StoredWorkFieldValue(WorkField field, const QString &value)
{
    const QString trimmed = value.trimmed();
    // Every other field is stored just trimmed.
    if (field != WorkField::DefaultUsage)
        return trimmed;
    const std::optional<MusicUsage> usage = MusicUsageFromText(trimmed);
    // The message quotes the value as given, before trimming.
    if (!usage)
        throw Error(QStringLiteral("Unbekannte Nutzung \"%1\"").arg(value));
    // Any text MusicUsageFromText reads as a usage is stored as that usage's key.
    return MusicUsageKey(*usage);
}

QList<WorkField> AllWorkFields()
{
    QList<WorkField> all;
    for (const FieldText &t : kFields)
        all.append(t.field);
    return all;
}

QString WorkFieldKey(WorkField field)
{
    return QString::fromUtf16(textOf(field).key);
}

bool IsPartyField(WorkField field)
{
    // These three fields hold joined names of parties; RolesOfPartyField gives the roles each
    // covers.
    return field == WorkField::Composer || field == WorkField::Lyricist || field == WorkField::Publisher;
}

QList<PartyRole> RolesOfPartyField(WorkField field)
{
    switch (field) {
    case WorkField::Composer:
        // ComposerAuthor falls under both Composer and Lyricist, so one party can show in two
        // fields; Arranger counts as a composer.
        return {PartyRole::Composer, PartyRole::ComposerAuthor, PartyRole::Arranger};
    case WorkField::Lyricist:
        return {PartyRole::Author, PartyRole::ComposerAuthor};
    case WorkField::Publisher:
        return {PartyRole::Publisher, PartyRole::SubPublisher};
    // Fields that are not party fields cover no roles.
    default:
        return {};
    }
}

QString WorkFieldCaption(WorkField field)
{
    return QString::fromUtf16(textOf(field).caption);
}

QString WorkFieldValue(const WorkInfo &info, WorkField field)
{
    switch (field) {
    case WorkField::Title:
        return info.title;
    case WorkField::Composer:
        return info.composer;
    case WorkField::Lyricist:
        return info.lyricist;
    case WorkField::Publisher:
        return info.publisher;
    case WorkField::Label:
        return info.label;
    case WorkField::CatalogueNo:
        return info.catalogueNo;
    case WorkField::Isrc:
        return info.isrc;
    case WorkField::Iswc:
        return info.iswc;
    case WorkField::DefaultUsage:
        return MusicUsageKey(info.defaultUsage);
    case WorkField::Notes:
        return info.notes;
    }
    // Reached only for a value outside the enum, since the switch returns for each field.
    return {};
}

} // namespace tarvello
