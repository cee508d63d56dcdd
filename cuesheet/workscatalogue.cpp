#include "cuesheet/workscatalogue.h"

#include "base/errors.h"
#include "cuesheet/csvrows.h"
#include "cuesheet/workfields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

#include <atomic>

namespace tarvello {

namespace {


QString sourceKey(ValueSource source)
{
    switch (source) {
    case ValueSource::Tag: return QStringLiteral("tag");
    case ValueSource::Typed: return QStringLiteral("typed");
    case ValueSource::Imported: return QStringLiteral("import");
    }
    return QStringLiteral("typed");
}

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
    " key TEXT PRIMARY KEY,"           // title without case and surrounding blanks
    " title TEXT NOT NULL,"            // title as first written
    " created TEXT NOT NULL,"
    " updated TEXT NOT NULL);"
    "CREATE TABLE work_values ("
    " key TEXT NOT NULL REFERENCES works(key) ON DELETE CASCADE,"
    " field TEXT NOT NULL,"
    " value TEXT NOT NULL,"
    " source TEXT NOT NULL,"           // tag, typed, import
    " origin TEXT NOT NULL DEFAULT '',"
    " changed TEXT NOT NULL,"
    " tag_value TEXT NOT NULL DEFAULT '',"
    " tag_origin TEXT NOT NULL DEFAULT '',"
    " PRIMARY KEY (key, field));",
};
static_assert(std::size(kMigrations) == WorksCatalogue::kSchemaVersion);

const QByteArray kSqliteMagic("SQLite format 3\0", 16);

QString nowText(const QDateTime &now)
{
    return now.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace


/// Begins a transaction; rolls it back when destroyed before commit().
class WorksCatalogue::Transaction
{
public:
    explicit Transaction(const WorksCatalogue &catalogue) : fCatalogue(catalogue)
    {
        QSqlQuery begin(QSqlDatabase::database(catalogue.fConnection, false));
        // IMMEDIATE takes the write lock at once, so a locked file fails here and not halfway through.
        if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
            catalogue.fail(QStringLiteral("kann nicht geändert werden"), begin.lastError().text());
    }
    ~Transaction()
    {
        if (!fDone)
            QSqlQuery(QSqlDatabase::database(fCatalogue.fConnection, false)).exec(QStringLiteral("ROLLBACK"));
    }
    void commit()
    {
        QSqlQuery end(QSqlDatabase::database(fCatalogue.fConnection, false));
        if (!end.exec(QStringLiteral("COMMIT")))
            fCatalogue.fail(QStringLiteral("kann nicht gespeichert werden"), end.lastError().text());
        fDone = true;
    }

private:
    const WorksCatalogue &fCatalogue;
    bool fDone = false;
};

QString WorksCatalogue::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/tarvello/works.sqlite");
}

WorksCatalogue::WorksCatalogue(const QString &path, int busyTimeoutMs) : fPath(path)
{
    static std::atomic<int> serial{0};
    fConnection = QStringLiteral("tarvello-catalogue-%1").arg(++serial);
    try {
        open(busyTimeoutMs);
        migrate();
    } catch (...) {
        QSqlDatabase::database(fConnection, false).close();
        QSqlDatabase::removeDatabase(fConnection);
        throw;
    }
}

WorksCatalogue::~WorksCatalogue()
{
    QSqlDatabase::database(fConnection, false).close();
    QSqlDatabase::removeDatabase(fConnection);
}

void WorksCatalogue::fail(const QString &what, const QString &reason) const
{
    throw Error(QStringLiteral("Werkekatalog \"%1\" %2: %3").arg(QDir::toNativeSeparators(fPath), what, reason));
}

void WorksCatalogue::open(int busyTimeoutMs)
{
    const QFileInfo info(fPath);
    if (info.exists()) {
        if (!info.isFile())
            fail(QStringLiteral("ist keine Datei"), QStringLiteral("bitte eine Datei angeben"));
        // Look at the header before SQLite does, so that a file of another kind is never touched.
        QFile file(fPath);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("kann nicht gelesen werden"), file.errorString());
        const QByteArray head = file.read(kSqliteMagic.size());
        if (!head.isEmpty() && head != kSqliteMagic)
            fail(QStringLiteral("ist beschädigt oder kein Werkekatalog"),
                 QStringLiteral("die Datei bleibt unverändert"));
    } else if (!QDir().mkpath(info.absolutePath())) {
        fail(QStringLiteral("kann nicht angelegt werden"),
             QStringLiteral("der Ordner \"%1\" fehlt").arg(QDir::toNativeSeparators(info.absolutePath())));
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        fail(QStringLiteral("kann nicht geöffnet werden"), QStringLiteral("der SQLite-Treiber von Qt fehlt"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), fConnection);
    db.setDatabaseName(fPath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
    if (!db.open())
        fail(QStringLiteral("kann nicht geöffnet werden"), db.lastError().text());
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()) {
        const QSqlError error = check.lastError();
        // SQLITE_BUSY and SQLITE_LOCKED: another program holds the file.
        if (error.nativeErrorCode() == u"5" || error.nativeErrorCode() == u"6")
            fail(QStringLiteral("ist gesperrt"), QStringLiteral("ein anderes Programm benutzt ihn gerade (%1)")
                                                     .arg(error.text()));
        fail(QStringLiteral("ist beschädigt oder kein Werkekatalog"),
             error.text() + QStringLiteral("; die Datei bleibt unverändert"));
    }
    if (check.value(0).toString() != u"ok")
        fail(QStringLiteral("ist beschädigt"),
             check.value(0).toString() + QStringLiteral("; die Datei bleibt unverändert"));
    check.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

void WorksCatalogue::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(fConnection, false);
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    const int version = query.value(0).toInt();
    if (version == kSchemaVersion)
        return;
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
    }
    Transaction transaction(*this);
    for (int step = version; step < kSchemaVersion; ++step) {
        for (const QString &statement : QString::fromLatin1(kMigrations[step]).split(u';', Qt::SkipEmptyParts)) {
            if (!query.exec(statement))
                fail(QStringLiteral("kann nicht eingerichtet werden"), query.lastError().text());
        }
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion)))
        fail(QStringLiteral("kann nicht eingerichtet werden"), query.lastError().text());
    transaction.commit();
}


std::optional<WorkInfo> WorksCatalogue::find(const QString &title) const
{
    const std::optional<CatalogueEntry> found = entry(title);
    if (!found)
        return std::nullopt;
    return found->info;
}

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

std::optional<CatalogueEntry> WorksCatalogue::entry(const QString &title) const
{
    const QString key = WorkCatalogueKey(title);
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral("SELECT title FROM works WHERE key = ?"));
    query.addBindValue(key);
    if (!query.exec())
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    if (!query.next())
        return std::nullopt;
    CatalogueEntry found;
    found.info.title = query.value(0).toString();
    found.fields = fieldsOf(key);
    for (auto it = found.fields.cbegin(); it != found.fields.cend(); ++it)
        SetWorkFieldValue(found.info, it.key(), it->value);
    return found;
}

QList<WorkInfo> WorksCatalogue::works() const
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    if (!query.exec(QStringLiteral("SELECT title FROM works ORDER BY key")))
        fail(QStringLiteral("kann nicht gelesen werden"), query.lastError().text());
    QList<WorkInfo> all;
    while (query.next()) {
        if (std::optional<WorkInfo> work = find(query.value(0).toString()))
            all.append(*work);
    }
    return all;
}

void WorksCatalogue::ensureWork(const QString &title, const QDateTime &now)
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    query.prepare(QStringLiteral("INSERT INTO works (key, title, created, updated) VALUES (?, ?, ?, ?) "
                                 "ON CONFLICT (key) DO UPDATE SET updated = excluded.updated"));
    query.addBindValue(WorkCatalogueKey(title));
    query.addBindValue(title.trimmed());
    query.addBindValue(nowText(now));
    query.addBindValue(nowText(now));
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
}

void WorksCatalogue::storeValue(const QString &key, WorkField field, const FieldRecord &record)
{
    QSqlQuery query(QSqlDatabase::database(fConnection, false));
    if (record.value.isEmpty() && record.differingTag.isEmpty()) {
        query.prepare(QStringLiteral("DELETE FROM work_values WHERE key = ? AND field = ?"));
        query.addBindValue(key);
        query.addBindValue(WorkFieldKey(field));
    } else {
        query.prepare(QStringLiteral("INSERT OR REPLACE INTO work_values "
                                     "(key, field, value, source, origin, changed, tag_value, tag_origin) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        query.addBindValue(key);
        query.addBindValue(WorkFieldKey(field));
        query.addBindValue(record.value);
        query.addBindValue(sourceKey(record.source));
        query.addBindValue(record.origin);
        query.addBindValue(nowText(record.changed));
        query.addBindValue(record.differingTag);
        query.addBindValue(record.differingTagOrigin);
    }
    if (!query.exec())
        fail(QStringLiteral("kann nicht geändert werden"), query.lastError().text());
}

void WorksCatalogue::setTypedValue(const QString &title, WorkField field, const QString &value)
{
    const QString stored = StoredWorkFieldValue(field, value);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    ensureWork(title, now);
    const QString key = WorkCatalogueKey(title);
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
    transaction.commit();
}

TagMergeOutcome WorksCatalogue::applyTags(const QString &title, const QMap<WorkField, QString> &tags,
                                          const QString &origin)
{
    TagMergeOutcome outcome;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Transaction transaction(*this);
    ensureWork(title, now);
    const QString key = WorkCatalogueKey(title);
    const QMap<WorkField, FieldRecord> stored = fieldsOf(key);
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        const QString tag = it.value().trimmed();
        if (tag.isEmpty() || it.key() == WorkField::DefaultUsage || it.key() == WorkField::Notes)
            continue;
        FieldRecord record = stored.value(it.key());
        const bool usersOwn = !record.value.isEmpty() && record.source != ValueSource::Tag;
        if (usersOwn) {
            const QString beside = tag == record.value ? QString() : tag;
            if (beside != record.differingTag) {
                record.differingTag = beside;
                record.differingTagOrigin = beside.isEmpty() ? QString() : origin;
                storeValue(key, it.key(), record);
            }
            if (!beside.isEmpty())
                outcome.differing.append(it.key());
        } else if (record.value != tag || record.origin != origin) {
            storeValue(key, it.key(), FieldRecord{tag, ValueSource::Tag, origin, now, {}, {}});
            outcome.filled.append(it.key());
        }
    }
    transaction.commit();
    return outcome;
}

void WorksCatalogue::exportCsv(const QString &csvPath) const
{
    QStringList header{QStringLiteral("title")};
    for (WorkField field : AllWorkFields())
        header.append(WorkFieldKey(field));
    QString text = CsvRow(header);
    for (const WorkInfo &work : works()) {
        QStringList row{work.title};
        for (WorkField field : AllWorkFields())
            row.append(WorkFieldValue(work, field));
        text += CsvRow(row);
    }
    QSaveFile file(csvPath);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Werkekatalog: \"%1\" kann nicht geschrieben werden: %2")
                        .arg(QDir::toNativeSeparators(csvPath), file.errorString()));
}

int WorksCatalogue::importCsv(const QString &csvPath)
{
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Werkekatalog: \"%1\" kann nicht gelesen werden: %2")
                        .arg(QDir::toNativeSeparators(csvPath), file.errorString()));
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() != bytes)
        throw Error(QStringLiteral("Werkekatalog: \"%1\" ist kein UTF-8-Text").arg(QDir::toNativeSeparators(csvPath)));
    QList<QStringList> rows;
    try {
        rows = ParseCsvRows(text);
    } catch (const Error &e) {
        throw Error(QStringLiteral("Werkekatalog: \"%1\": %2").arg(QDir::toNativeSeparators(csvPath), e.message()));
    }
    const QStringList header = rows.isEmpty() ? QStringList() : rows.takeFirst();
    const qsizetype titleColumn = header.indexOf(QStringLiteral("title"));
    if (titleColumn < 0)
        throw Error(QStringLiteral("Werkekatalog: \"%1\" hat keine Spalte \"title\"").arg(QDir::toNativeSeparators(csvPath)));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int imported = 0;
    Transaction transaction(*this);
    for (const QStringList &row : rows) {
        const QString title = row.value(titleColumn).trimmed();
        if (title.isEmpty())
            continue;
        ensureWork(title, now);
        const QString key = WorkCatalogueKey(title);
        const QMap<WorkField, FieldRecord> stored = fieldsOf(key);
        for (qsizetype column = 0; column < header.size(); ++column) {
            const std::optional<WorkField> field = WorkFieldFromKey(header[column]);
            const QString value = row.value(column).trimmed();
            if (!field || value.isEmpty())
                continue;
            FieldRecord record = stored.value(*field);
            record.value = StoredWorkFieldValue(*field, value);
            record.source = ValueSource::Imported;
            record.origin = csvPath;
            record.changed = now;
            storeValue(key, *field, record);
        }
        ++imported;
    }
    transaction.commit();
    return imported;
}

} // namespace tarvello
