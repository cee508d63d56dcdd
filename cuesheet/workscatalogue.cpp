/*
 * Opens a works catalogue stored in SQLite through a Qt SQL connection owned by this object,
 * upgrades older schemas, and answers lookups of works, their clip names, stored field records and
 * rights holders. The constructor runs open, which checks the file's kind, header and integrity
 * and turns on foreign keys, and then migrate, which applies the kMigrations steps from the file's
 * user_version upward. Every query fetches the connection by the name in fConnection, and every
 * failure goes through fail, which throws an Error naming the file. Lookups go from a clip name to
 * a work key (workKeyOf), then to entryOfKey, which builds a WorkInfo from the works, clips,
 * work_values and parties tables. The writing helpers (ensureWork, linkClip, storeValue,
 * deleteValue, replaceParties) open no transaction of their own; migrate and every shown caller
 * run them inside a Transaction.
 */
#include "cuesheet/workscatalogue.h"

#include "base/errors.h"
#include "cuesheet/workfields.h"
#include "cuesheet/workscataloguesteps.h"
#include "timeline/workkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace tarvello {

namespace {

// Gives the text stored in work_values.source for a ValueSource; sourceOfKey reads it back.
QString sourceKey(ValueSource source)
{
    switch (source) {
    case ValueSource::Tag:
        return QStringLiteral("tag");
    case ValueSource::Typed:
        return QStringLiteral("typed");
    case ValueSource::Imported:
        return QStringLiteral("import");
    }
    // Reached only by a value outside the enum; it is stored as a typed value.
    return QStringLiteral("typed");
}

// Any text other than "tag" or "import", including an empty one, reads as Typed, so an
// unrecognised source counts as the user's own value and no tag replaces it.
ValueSource sourceOfKey(const QString &key)
{
    if (key == u"tag")
        return ValueSource::Tag;
    if (key == u"import")
        return ValueSource::Imported;
    return ValueSource::Typed;
}

// The schema, one step per version: step i brings a file from version i to version i + 1.
const char *const kMigrations[] = {
    "CREATE TABLE works ("
    " key TEXT PRIMARY KEY," // title without case and surrounding blanks
    " title TEXT NOT NULL,"  // title as first written
    " created TEXT NOT NULL,"
    " updated TEXT NOT NULL);"
    "CREATE TABLE work_values ("
    " key TEXT NOT NULL REFERENCES works(key) ON DELETE CASCADE,"
    " field TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " source TEXT NOT NULL," // tag, typed, import
    " origin TEXT NOT NULL DEFAULT '',"
    " changed TEXT NOT NULL,"
    " tag_value TEXT NOT NULL DEFAULT '',"
    " tag_origin TEXT NOT NULL DEFAULT '',"
    " PRIMARY KEY (key, field));",
    // Clip names point at their work (each work's first clip is its key); rights holders get a table
    // of their own, filled from the old composer, lyricist and publisher texts (splitOldPartyFields);
    // usages are stored by their society codes.
    "CREATE TABLE clips ("
    " clip_key TEXT PRIMARY KEY,"
    " clip TEXT NOT NULL,"
    " work_key TEXT NOT NULL REFERENCES works(key) ON DELETE CASCADE);"
    "INSERT INTO clips (clip_key, clip, work_key) SELECT key, title, key FROM works;"
    "CREATE TABLE parties ("
    " key TEXT NOT NULL REFERENCES works(key) ON DELETE CASCADE,"
    " position INTEGER NOT NULL,"
    " role TEXT NOT NULL," // C, A, CA, AR, E, SE
    " name TEXT NOT NULL,"
    " society TEXT NOT NULL DEFAULT '',"
    " ipi TEXT NOT NULL DEFAULT '',"
    " share REAL,"
    " field TEXT NOT NULL," // composer, lyricist or publisher: whose record owns the row
    " PRIMARY KEY (key, position));"
    "UPDATE work_values SET value = CASE value WHEN 'background' THEN 'BI' WHEN 'featured' THEN 'VI'"
    " WHEN 'titles' THEN 'MT' WHEN 'source' THEN 'VI' ELSE value END WHERE field = 'usage';",
};
// There is exactly one step per schema version, so raising kSchemaVersion without adding a step
// does not compile.
static_assert(std::size(kMigrations) == WorksCatalogue::kSchemaVersion);

// The 16-byte header that every SQLite 3 database file starts with; the length argument keeps the
// trailing NUL, where a plain C string would stop at it.
const QByteArray kSqliteMagic("SQLite format 3\0", 16);

} // namespace

QString WorksCatalogue::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tarvello/works.sqlite");
}

WorksCatalogue::WorksCatalogue(const QString &path, int busyTimeoutMs) : fPath(path)
{
    // A process-wide counter gives each instance its own connection name, so two catalogues, even
    // on the same file, never share or replace one QSqlDatabase connection.
    static std::atomic<int> serial{0};
    fConnection = QStringLiteral("tarvello-catalogue-%1").arg(++serial);
    // A constructor that throws leaves no object for the destructor, so a half-opened connection
    // is closed and unregistered here before the Error is passed on.
    try {
        open(busyTimeoutMs);
        migrate();
    } catch (...) {
        // The false argument fetches the handle without opening it; the temporary handle is gone
        // before removeDatabase runs, so no copy of the connection is still in use.
        QSqlDatabase::database(fConnection, false).close();
        QSqlDatabase::removeDatabase(fConnection);
        throw;
    }
}

WorksCatalogue::~WorksCatalogue()
{
    // Same cleanup as the failing constructor; the queries of the other methods are locals, so
    // none of them outlives the connection.
    QSqlDatabase::database(fConnection, false).close();
    QSqlDatabase::removeDatabase(fConnection);
}

void WorksCatalogue::fail(const QString &what, const QString &reason) const
{
    // The message reads: Werkekatalog "<path>" <what>: <reason>. Because fail is [[noreturn]], no
    // caller goes on after a failed step.
    throw Error(
        QStringLiteral("Werkekatalog \"%1\" %2: %3").arg(QDir::toNativeSeparators(fPath), what, reason));
}

void WorksCatalogue::open(int busyTimeoutMs)
{
    // Every check that can refuse a file runs before SQLite opens it, so a refused file keeps all
    // of its bytes.
    const QFileInfo info(fPath);
    if (info.exists()) {
        // An existing path must be a regular file; a folder with that name is refused.
        if (!info.isFile())
            fail(QStringLiteral("ist keine Datei"), QStringLiteral("bitte eine Datei angeben"));
        // Look at the header before SQLite does, so that a file of another kind is never touched.
        QFile file(fPath);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("kann nicht gelesen werden"), file.errorString());
        const QByteArray head = file.read(kSqliteMagic.size());
        // An empty file gives an empty head and passes; it is then treated as a new version-0
        // database. Any other file shorter than 16 bytes, or with a different header, is refused.
        if (!head.isEmpty() && head != kSqliteMagic)
            fail(QStringLiteral("ist beschädigt oder kein Werkekatalog"),
                 QStringLiteral("die Datei bleibt unverändert"));
    } else if (!QDir().mkpath(info.absolutePath())) {
        fail(QStringLiteral("kann nicht angelegt werden"),
             QStringLiteral("der Ordner \"%1\" fehlt").arg(QDir::toNativeSeparators(info.absolutePath())));
    }
    // Checked before addDatabase, so a missing Qt plugin gets its own message instead of a generic
    // failure to open.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        fail(QStringLiteral("kann nicht geöffnet werden"), QStringLiteral("der SQLite-Treiber von Qt fehlt"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConnection);
    db.setDatabaseName(fPath);
    // SQLite then waits up to busyTimeoutMs for another program's lock before a statement gives
    // up.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open())
        fail(QStringLiteral("kann nicht geöffnet werden"), db.lastError().text());
    QSqlQuery check(db);
    // quick_check reads through the whole file, so a lock held elsewhere or a file that is not a
    // database shows up here, before any change is tried.
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()) {
        const QSqlError error = check.lastError();
        // SQLITE_BUSY and SQLITE_LOCKED: another program holds the file.
        if (error.nativeErrorCode() == u"5" || error.nativeErrorCode() == u"6")
            fail(QStringLiteral("ist gesperrt"),
                 QStringLiteral("ein anderes Programm benutzt ihn gerade (%1)").arg(error.text()));
        fail(QStringLiteral("ist beschädigt oder kein Werkekatalog"),
             error.text() + QStringLiteral("; die Datei bleibt unverändert"));
    }
    // quick_check returns the single row "ok" for a sound file; any other first row describes the
    // damage and goes into the message.
    if (check.value(0).toString() != u"ok")
        fail(QStringLiteral("ist beschädigt"),
             check.value(0).toString() + QStringLiteral("; die Datei bleibt unverändert"));
    // SQLite keeps foreign keys off for each new connection, so this runs on every open; without
    // it, the ON DELETE CASCADE clauses of the clips, parties and work_values tables do nothing.
    check.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

void WorksCatalogue::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(fConnection, false);
    QSqlQuery query(db);
    // user_version is 0 in a freshly created file and holds kSchemaVersion after a finished
    // migration.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    const int version = query.value(0).toInt();
    if (version == kSchemaVersion)
        return;
    // A negative version is refused with the same message as a newer one.
    if (version > kSchemaVersion || version < 0)
        fail(QStringLiteral("stammt von einer neueren Tarvello-Version"),
             QStringLiteral("Schema %1, dieses Programm kennt bis %2; die Datei bleibt unverändert")
                 .arg(version)
                 .arg(kSchemaVersion));
    if (version == 0) {
        // A version-0 file must be empty: a database of another program is not ours to change.
        if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
            fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
        if (query.value(0).toInt() != 0)
            fail(QStringLiteral("ist kein Werkekatalog"),
                 QStringLiteral("die Datenbank gehört einem anderen Programm; die Datei bleibt unverändert"));
    } else {
        // A copy is kept only for files that already hold catalogue data; a version-0 file is
        // empty.
        keepCopyBeforeMigration(version);
    }
    // All the steps and the final version write share one Transaction, which is committed only
    // after the last of them.
    Transaction transaction(*this);
    // Starts at the file's own version. A schema-1 file runs only kMigrations[1]; a new file runs
    // both steps.
    for (int step = version; step < kSchemaVersion; ++step) {
        for (const QString &statement :
             QString::fromLatin1(kMigrations[step]).split(u';', Qt::SkipEmptyParts)) {
            if (!query.exec(statement))
                fail(QStringLiteral("kann nicht eingerichtet werden"), query.lastError().text());
        }
        // Runs after step 1's SQL has created the parties table, and only when upgrading past
        // version 1, which is where the old composer, lyricist and publisher texts exist.
        if (step == 1)
            splitOldPartyFields();
    }
    // The version is written once, after every step, in the same transaction as the steps.
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
        fail(QStringLiteral("kann nicht eingerichtet werden"), query.lastError().text());
    transaction.commit();
}

void WorksCatalogue::keepCopyBeforeMigration(int version)
{
    // For example, works.sqlite at schema 1 is copied to works.sqlite.schema1.bak in the same
    // folder.
    const QString copy = QStringLiteral("%1.schema%2.bak").arg(fPath).arg(version);
    if (QFileInfo::exists(copy))
        return; // an earlier attempt kept it; that copy is the untouched one
    QFile original(fPath);
    if (!original.copy(copy))
        fail(QStringLiteral("kann nicht umgestellt werden"),
             QStringLiteral("die Sicherungskopie \"%1\" kann nicht angelegt werden (%2); die Datei bleibt "
                            "unverändert")
                 .arg(QDir::toNativeSeparators(copy), original.errorString()));
}

/// The composer, lyricist and publisher texts of schema 1 become one rights holder per name.
void WorksCatalogue::splitOldPartyFields()
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // The WHERE clause lets only the three party field keys through, which the dereference of
    // WorkFieldFromKey below relies on.
    if (!query.exec(
            QStringLiteral("SELECT key, field, value FROM work_values "
                           "WHERE field IN ('composer', 'lyricist', 'publisher') ORDER BY key, field")))
        fail(QStringLiteral("kann nicht eingerichtet werden"), query.lastError().text());
    QMap<QString, QList<RightsHolder>> byKey;
    // A work's names are collected in key and field order (composer, lyricist, publisher), so that
    // becomes the order of its rights holders.
    while (query.next()) {
        const WorkField field = *WorkFieldFromKey(query.value(1).toString());
        byKey[query.value(0).toString()] += PartiesFromNames(mainRoleOf(field), query.value(2).toString());
    }
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
        replaceParties(it.key(), {}, it.value());
}

// Returns one record per stored field of the work; changed is parsed from the ISO text with
// milliseconds that storeValue writes.
QMap<WorkField, FieldRecord> WorksCatalogue::fieldsOf(const QString &key) const
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral("SELECT field, value, source, origin, changed, tag_value, tag_origin "
                                 "FROM work_values WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    QMap<WorkField, FieldRecord> fields;
    while (query.next()) {
        const std::optional<WorkField> field = WorkFieldFromKey(query.value(0).toString());
        if (!field)
            continue; // a field a later version added
        fields.insert(*field, FieldRecord{query.value(1).toString(), sourceOfKey(query.value(2).toString()),
                                          query.value(3).toString(),
                                          QDateTime::fromString(query.value(4).toString(), Qt::ISODateWithMs),
                                          query.value(5).toString(), query.value(6).toString()});
    }
    return fields;
}

// Rights holders come back in the order of their stored position. A role code that is not
// recognised reads as Composer, and a NULL share leaves share unset.
QList<RightsHolder> WorksCatalogue::partiesOf(const QString &key) const
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral(
        "SELECT role, name, society, ipi, share FROM parties WHERE key = ? ORDER BY position"));
    query.addBindValue(key);
    if (!query.exec())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    QList<RightsHolder> parties;
    while (query.next()) {
        RightsHolder party;
        party.role = PartyRoleFromText(query.value(0).toString()).value_or(PartyRole::Composer);
        party.name = query.value(1).toString();
        party.society = query.value(2).toString();
        party.ipi = query.value(3).toString();
        if (!query.value(4).isNull())
            party.share = query.value(4).toDouble();
        parties.append(party);
    }
    return parties;
}

/// The work a clip name belongs to, else the work filed under that title; "" when unknown.
QString WorksCatalogue::workKeyOf(const QString &title) const
{
    // Both parts of the query match the key in normal form, so surrounding blanks and letter case
    // do not matter.
    const QString key = WorkKey(title);
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // The clips part comes first, so a clip joined to another work finds that work, even though a
    // work still exists under the clip's own key. For example, "Sunrise.mp3" joined to "Dawn"
    // yields the key of "Dawn".
    query.prepare(QStringLiteral("SELECT work_key FROM clips WHERE clip_key = ? "
                                 "UNION ALL SELECT key FROM works WHERE key = ?"));
    query.addBindValue(key);
    query.addBindValue(key);
    if (!query.exec())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    return query.next() ? query.value(0).toString() : QString();
}

// key must name an existing row of works, or the first query fails. A non-empty title becomes
// info.workName.
CatalogueEntry WorksCatalogue::entryOfKey(const QString &key, const QString &title) const
{
    CatalogueEntry found;
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral("SELECT title FROM works WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    const QString firstWritten = query.value(0).toString();
    // Clips are sorted by their normal-form key, that is, without case.
    query.prepare(QStringLiteral("SELECT clip FROM clips WHERE work_key = ? ORDER BY clip_key"));
    query.addBindValue(key);
    if (!query.exec())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    while (query.next())
        found.clips.append(query.value(0).toString());
    // The name falls back in order: the given title, then the first clip, then the title as first
    // written. For example, a work with no clips and an empty title gets its works.title.
    found.info.workName = !title.isEmpty() ? title : found.clips.value(0, firstWritten);
    found.fields = fieldsOf(key);
    // Party fields are skipped here and rebuilt from the parties table below, so the table, not
    // the stored text, decides the names shown.
    for (auto it = found.fields.cbegin(); it != found.fields.cend(); ++it) {
        if (!IsPartyField(it.key()))
            SetWorkFieldValue(found.info, it.key(), it->value);
    }
    // Used when no Title value is stored.
    if (found.info.title.isEmpty())
        found.info.title = ClipNameWithoutExtension(firstWritten);
    found.info.parties = partiesOf(key);
    // The names are grouped by the roles each party field covers.
    for (WorkField field : kPartyFields)
        SetWorkFieldValue(found.info, field, PartyNames(found.info.parties, RolesOfPartyField(field)));
    return found;
}

std::optional<WorkInfo> WorksCatalogue::find(const QString &title) const
{
    const std::optional<CatalogueEntry> found = entry(title);
    if (!found)
        return std::nullopt;
    return found->info;
}

std::optional<CatalogueEntry> WorksCatalogue::entry(const QString &title) const
{
    // The clip row is looked up again so that a clip asked for by name gives its own spelling as
    // workName; a title that matched only a work leaves it empty, and entryOfKey falls back.
    const QString key = workKeyOf(title);
    if (key.isEmpty())
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral("SELECT clip FROM clips WHERE clip_key = ?"));
    query.addBindValue(WorkKey(title));
    if (!query.exec())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    CatalogueEntry found = entryOfKey(key, query.next() ? query.value(0).toString() : QString());
    found.info.catalogueKey = key; // which work a title belongs to, for joining its clips on a sheet
    return found;
}

QList<CatalogueEntry> WorksCatalogue::entries() const
{
    // A work whose own clip was joined to another work is kept for separateClip but not listed.
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // A work is listed when some clip points at it, or when no clip has its key (a work filed
    // without a clip). A work whose own clip was joined elsewhere and that has no other clips
    // meets neither condition.
    if (!query.exec(QStringLiteral(
            "SELECT key FROM works w WHERE EXISTS (SELECT 1 FROM clips c WHERE c.work_key = w.key) "
            "OR NOT EXISTS (SELECT 1 FROM clips c WHERE c.clip_key = w.key) ORDER BY key")))
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    QStringList keys;
    while (query.next())
        keys.append(query.value(0).toString());
    QList<CatalogueEntry> all;
    // Each key costs several queries in entryOfKey.
    for (const QString &key : std::as_const(keys))
        all.append(entryOfKey(key, {}));
    return all;
}

QList<WorkInfo> WorksCatalogue::works() const
{
    QList<WorkInfo> all;
    for (const CatalogueEntry &entry : entries())
        all.append(entry.info);
    return all;
}

QString WorksCatalogue::ensureWork(const QString &title, const QDateTime &now, bool titleIsClip)
{
    // An existing work is only touched: its updated time is set and its title stays as first
    // written.
    QString key = workKeyOf(title);
    const bool known = !key.isEmpty();
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    if (known) {
        query.prepare(QStringLiteral("UPDATE works SET updated = ? WHERE key = ?"));
        query.addBindValue(nowText(now));
        query.addBindValue(key);
    } else {
        // A new work is filed under the normal form of the title, while the trimmed spelling is
        // kept as its title.
        key = WorkKey(title);
        query.prepare(QStringLiteral("INSERT INTO works (key, title, created, updated) VALUES (?, ?, ?, ?)"));
        query.addBindValue(key);
        query.addBindValue(notNull(title.trimmed()));
        query.addBindValue(nowText(now));
        query.addBindValue(nowText(now));
    }
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
    // Only a new work gets its title as a clip; a known title already resolves. Without a clip
    // row, entries() still lists the work through its NOT EXISTS condition.
    if (titleIsClip && !known)
        linkClip(title, key);
    return key;
}

void WorksCatalogue::linkClip(const QString &clip, const QString &workKey)
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // On a known clip only work_key changes, so the clip keeps the spelling it was first written
    // with.
    query.prepare(QStringLiteral("INSERT INTO clips (clip_key, clip, work_key) VALUES (?, ?, ?) "
                                 "ON CONFLICT (clip_key) DO UPDATE SET work_key = excluded.work_key"));
    query.addBindValue(WorkKey(clip));
    query.addBindValue(notNull(clip.trimmed()));
    query.addBindValue(workKey);
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
}

void WorksCatalogue::storeValue(const QString &key, WorkField field, const FieldRecord &record)
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // INSERT OR REPLACE rewrites the whole row for (key, field), so every column comes from
    // record, including the differing tag.
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO work_values "
                                 "(key, field, value, source, origin, changed, tag_value, tag_origin) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(key);
    query.addBindValue(WorkFieldKey(field));
    query.addBindValue(notNull(record.value));
    query.addBindValue(notNull(sourceKey(record.source)));
    query.addBindValue(notNull(record.origin));
    query.addBindValue(nowText(record.changed));
    query.addBindValue(notNull(record.differingTag));
    query.addBindValue(notNull(record.differingTagOrigin));
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
}

void WorksCatalogue::deleteValue(const QString &key, WorkField field)
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral("DELETE FROM work_values WHERE key = ? AND field = ?"));
    query.addBindValue(key);
    query.addBindValue(WorkFieldKey(field));
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
}

/// Replaces the rows owned by fields (every row when fields is empty) with parties, kept in their order
/// after the rows that stay.
void WorksCatalogue::replaceParties(const QString &key, const QList<WorkField> &fields,
                                    const QList<RightsHolder> &parties)
{
    QList<RightsHolder> kept;
    // With an empty fields list nothing is kept, so every row is replaced.
    if (!fields.isEmpty()) {
        for (const RightsHolder &party : partiesOf(key)) {
            if (!fields.contains(partyFieldOf(party.role)))
                kept.append(party);
        }
    }
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    // Every row is deleted and the kept ones are written again, so positions always run from 0
    // with no gaps.
    query.prepare(QStringLiteral("DELETE FROM parties WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
    int position = 0;
    for (const RightsHolder &party : kept + parties) {
        query.prepare(
            QStringLiteral("INSERT INTO parties (key, position, role, name, society, ipi, share, field) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        query.addBindValue(key);
        query.addBindValue(position++);
        query.addBindValue(PartyRoleCode(party.role));
        query.addBindValue(notNull(party.name.trimmed()));
        query.addBindValue(notNull(party.society.trimmed()));
        query.addBindValue(notNull(party.ipi.trimmed()));
        // A missing share is stored as SQL NULL with the Double type, which partiesOf reads back
        // as an unset share.
        query.addBindValue(party.share ? QVariant(*party.share) : QVariant(QMetaType(QMetaType::Double)));
        // The field column is taken from each party's role, not from the fields argument, so a
        // later call can tell which rows belong to which field.
        query.addBindValue(WorkFieldKey(partyFieldOf(party.role)));
        if (!query.exec())
            fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
    }
}

} // namespace tarvello
