/*
 * Carries out the catalogue's changes. Each public method opens a Transaction, finds or creates
 * the work with ensureWork, reads its current records with fieldsOf, writes through storeValue,
 * deleteValue, linkClip or replaceParties, and commits last. Composer, Lyricist and Publisher are
 * held twice, as text records in work_values and as rows in the parties table, and every method
 * that changes one of them changes both. The source and origin stored with each record decide
 * whether applyTags may later overwrite that value.
 */
#include "cuesheet/workfields.h"
#include "cuesheet/workscatalogue.h"
#include "cuesheet/workscataloguesteps.h"
#include "timeline/workkey.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// The catalogue's changes: typed values and rights holders, clips joined into works, tags, imports.
// Each runs in one transaction.

namespace tarvello {

void WorksCatalogue::setTypedValue(const QString &title, WorkField field, const QString &value)
{
    // The value is converted before the transaction starts, so a value that StoredWorkFieldValue
    // throws on, such as an unknown usage, leaves the catalogue unchanged.
    const QString stored = StoredWorkFieldValue(field, value);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    const QString key = ensureWork(title, now);
    // Starting from the stored record keeps a differing tag beside the new value; it is dropped
    // only when the typed value now equals it.
    FieldRecord record = fieldsOf(key).value(field);
    record.value = stored;
    record.source = ValueSource::Typed;
    record.origin.clear();
    record.changed = now;
    if (record.differingTag == stored) {
        record.differingTag.clear();
        record.differingTagOrigin.clear();
    }
    storeValue(key, field, record);
    // Only the rows of this field's roles are replaced; the rights holders of the other two party
    // fields stay.
    if (IsPartyField(field))
        replaceParties(key, {field}, PartiesFromNames(mainRoleOf(field), stored));
    transaction.commit();
}

void WorksCatalogue::setParties(const QString &title, const QList<RightsHolder> &parties)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    const QString key = ensureWork(title, now);
    const QMap<WorkField, FieldRecord> stored = fieldsOf(key);
    // Each of the three party texts is written as a typed value, even an empty one, so a later
    // applyTags keeps it and does not fill it from a tag.
    for (WorkField field : kPartyFields) {
        FieldRecord record = stored.value(field);
        record.value = PartyNames(parties, RolesOfPartyField(field));
        record.source = ValueSource::Typed;
        record.origin.clear();
        record.changed = now;
        storeValue(key, field, record);
    }
    replaceParties(key, {}, parties);
    transaction.commit();
}

void WorksCatalogue::joinWork(const QString &clip, const QString &other)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    // The target work is created when unknown, and the clip's row is pointed at it; the clip's own
    // work row and its values stay under the clip's key.
    const QString target = ensureWork(other, now);
    linkClip(clip, target);
    transaction.commit();
}

void WorksCatalogue::separateClip(const QString &clip)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString own = WorkKey(clip);
    Transaction transaction(*this);
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // Recreates the clip's own work or touches it; values still stored under that key belong to
    // the clip again once it is linked back.
    query.prepare(QStringLiteral("INSERT INTO works (key, title, created, updated) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT (key) DO UPDATE SET updated = excluded.updated"));
    query.addBindValue(own);
    query.addBindValue(notNull(clip.trimmed()));
    query.addBindValue(nowText(now));
    query.addBindValue(nowText(now));
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
    linkClip(clip, own);
    transaction.commit();
}

TagMergeOutcome WorksCatalogue::applyTags(const QString &title, const QMap<WorkField, QString> &tags,
                                          const QString &origin)
{
    // Only these fields are ever taken from tags; a tag for any other field is ignored.
    static const QList<WorkField> kTagged{WorkField::Title,     WorkField::Composer, WorkField::Lyricist,
                                          WorkField::Publisher, WorkField::Label,    WorkField::CatalogueNo,
                                          WorkField::Isrc};
    TagMergeOutcome outcome;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    const QString key = ensureWork(title, now);
    const QMap<WorkField, FieldRecord> stored = fieldsOf(key);
    const QList<RightsHolder> parties = partiesOf(key);
    for (WorkField field : kTagged) {
        const QString tag = tags.value(field).trimmed();
        const bool known = stored.contains(field);
        FieldRecord record = stored.value(field);
        // A known record that did not come from a tag is the user's own, typed or imported, and
        // may be empty.
        if (known && record.source != ValueSource::Tag) {
            // The user's own value, also an empty one, stays; a differing tag is kept beside it.
            const QString current =
                IsPartyField(field) ? PartyNames(parties, RolesOfPartyField(field)) : record.value;
            // For example, a typed "Anna" with the tag "Ben" keeps "Ben" beside it; a tag equal to
            // the value clears beside, unless the stored differing tag came from another file.
            QString beside = tag == current ? QString() : tag;
            if (beside.isEmpty() && !record.differingTag.isEmpty() && record.differingTagOrigin != origin)
                beside = record.differingTag; // another file's tag still differs
            if (beside != record.differingTag) {
                record.differingTag = beside;
                record.differingTagOrigin = beside.isEmpty() ? QString() : origin;
                storeValue(key, field, record);
            }
            if (!beside.isEmpty())
                outcome.differing.append(field);
        } else if (tag.isEmpty()) {
            // An empty or missing tag drops only a value that came from this same file.
            if (known && record.origin == origin) {
                deleteValue(key, field);
                if (IsPartyField(field))
                    replaceParties(key, {field}, {});
                outcome.dropped.append(field);
            }
        } else if (record.value != tag || record.origin != origin) {
            storeValue(key, field, FieldRecord{tag, ValueSource::Tag, origin, now, {}, {}});
            if (IsPartyField(field))
                replaceParties(key, {field}, PartiesFromNames(mainRoleOf(field), tag));
            outcome.filled.append(field);
        }
    }
    transaction.commit();
    return outcome;
}

void WorksCatalogue::importWorks(const QList<ImportedWork> &works, const QString &origin)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    for (const ImportedWork &work : works) {
        QString key;
        // The work is found by the first of its clips that is already known; the title is used
        // only when no clip is known.
        for (const QString &clip : work.clips) {
            key = workKeyOf(clip);
            if (!key.isEmpty())
                break;
        }
        // A work without clips is filed under its title with no clip row; otherwise its first clip
        // becomes the new work's key.
        if (key.isEmpty())
            key = work.clips.isEmpty() ? ensureWork(work.title, now, false)
                                       : ensureWork(work.clips.first(), now);
        // Every listed clip is pointed at the work, including clips that already belonged to
        // another work.
        for (const QString &clip : work.clips)
            linkClip(clip, key);
        const QMap<WorkField, FieldRecord> stored = fieldsOf(key);
        const auto store = [&](WorkField field, const QString &value) {
            FieldRecord record = stored.value(field);
            record.value = value;
            record.source = ValueSource::Imported;
            record.origin = origin;
            record.changed = now;
            if (record.differingTag == value) {
                record.differingTag.clear();
                record.differingTagOrigin.clear();
            }
            storeValue(key, field, record);
        };
        if (!work.title.trimmed().isEmpty())
            store(WorkField::Title, work.title.trimmed());
        for (auto it = work.values.cbegin(); it != work.values.cend(); ++it) {
            // Title was stored above, party fields come from parties, and empty values are
            // skipped, so they never clear a stored value.
            if (!IsPartyField(it.key()) && it.key() != WorkField::Title && !it.value().trimmed().isEmpty())
                store(it.key(), StoredWorkFieldValue(it.key(), it.value()));
        }
        if (!work.parties.isEmpty()) {
            for (WorkField field : kPartyFields)
                store(field, PartyNames(work.parties, RolesOfPartyField(field)));
            replaceParties(key, {}, work.parties);
        }
    }
    transaction.commit();
}

} // namespace tarvello
