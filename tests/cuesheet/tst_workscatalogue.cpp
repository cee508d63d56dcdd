#include "base/errors.h"
#include "cuesheet/workscatalogue.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Runs statements on the file through a connection of its own, as another program would.
void runSql(const QString &path, const QStringList &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        for (const QString &statement : statements)
            QVERIFY2(query.exec(statement), qPrintable(statement));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

} // namespace

class TestWorksCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void findsTitleWithoutCaseAndBlanks();
    void remembersAcrossOpenings();
    void typedValueSurvivesTags();
    void tagsFillAndRefreshTagValues();
    void usageByKeyOrLabel();
    void refusesFileAndLeavesItAsItWas_data();
    void refusesFileAndLeavesItAsItWas();
    void lockedFileGivesClearMessage();
    void csvRoundTrip();
    void malformedCsvChangesNothing_data();
    void malformedCsvChangesNothing();

private:
    QTemporaryDir fDir;
};

void TestWorksCatalogue::findsTitleWithoutCaseAndBlanks()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("find.sqlite")));
    catalogue.setTypedValue(QStringLiteral("SUNRISE THEME.MP3"), WorkField::Composer, QStringLiteral("Jörg Ärmel"));
    const std::optional<WorkInfo> found = catalogue.find(QStringLiteral("  sunrise theme.mp3 "));
    QVERIFY(found);
    QCOMPARE(found->title, QStringLiteral("SUNRISE THEME.MP3"));
    QCOMPARE(found->composer, QStringLiteral("Jörg Ärmel"));
    QVERIFY(!catalogue.find(QStringLiteral("SUNRISE THEME.WAV")));
    // Two catalogues open at once each keep their own connection.
    WorksCatalogue second(fDir.filePath(QStringLiteral("find2.sqlite")));
    QVERIFY(!second.find(QStringLiteral("SUNRISE THEME.MP3")));
    QVERIFY(catalogue.find(QStringLiteral("SUNRISE THEME.MP3")));
}

void TestWorksCatalogue::remembersAcrossOpenings()
{
    const QString path = fDir.filePath(QStringLiteral("sub/folder/works.sqlite"));
    {
        WorksCatalogue catalogue(path);
        catalogue.applyTags(QStringLiteral("CLAUDIA.WAV"),
                            {{WorkField::Publisher, QStringLiteral("Nordton Verlag")}}, QStringLiteral("/m/claudia.wav"));
        catalogue.setTypedValue(QStringLiteral("CLAUDIA.WAV"), WorkField::Notes, QStringLiteral("Abspann"));
    }
    WorksCatalogue reopened(path);
    const std::optional<CatalogueEntry> entry = reopened.entry(QStringLiteral("claudia.wav"));
    QVERIFY(entry);
    QCOMPARE(entry->info.publisher, QStringLiteral("Nordton Verlag"));
    QCOMPARE(entry->info.notes, QStringLiteral("Abspann"));
    QCOMPARE(entry->fields.value(WorkField::Publisher).source, ValueSource::Tag);
    QCOMPARE(entry->fields.value(WorkField::Publisher).origin, QStringLiteral("/m/claudia.wav"));
    QVERIFY(entry->fields.value(WorkField::Publisher).changed.isValid());
    QCOMPARE(entry->fields.value(WorkField::Notes).source, ValueSource::Typed);
}

void TestWorksCatalogue::typedValueSurvivesTags()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("typed.sqlite")));
    const QString title = QStringLiteral("NIGHT DRIVE.MP3");
    catalogue.setTypedValue(title, WorkField::Composer, QStringLiteral("M. Weber"));
    const TagMergeOutcome outcome = catalogue.applyTags(
        title, {{WorkField::Composer, QStringLiteral("Max Weber")}, {WorkField::Isrc, QStringLiteral("DEA123456789")}},
        QStringLiteral("/media/night drive.mp3"));
    QCOMPARE(outcome.filled, QList<WorkField>{WorkField::Isrc});
    QCOMPARE(outcome.differing, QList<WorkField>{WorkField::Composer});

    CatalogueEntry entry = *catalogue.entry(title);
    QCOMPARE(entry.info.composer, QStringLiteral("M. Weber"));
    QCOMPARE(entry.info.isrc, QStringLiteral("DEA123456789"));
    QCOMPARE(entry.fields.value(WorkField::Composer).differingTag, QStringLiteral("Max Weber"));
    QCOMPARE(entry.fields.value(WorkField::Composer).differingTagOrigin, QStringLiteral("/media/night drive.mp3"));

    // Typing the tag's value settles the difference.
    catalogue.setTypedValue(title, WorkField::Composer, QStringLiteral("Max Weber"));
    entry = *catalogue.entry(title);
    QCOMPARE(entry.fields.value(WorkField::Composer).differingTag, QString());
    QCOMPARE(entry.fields.value(WorkField::Composer).source, ValueSource::Typed);
}

void TestWorksCatalogue::tagsFillAndRefreshTagValues()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("refresh.sqlite")));
    const QString title = QStringLiteral("THEME.WAV");
    catalogue.applyTags(title, {{WorkField::Label, QStringLiteral("Old Library")}}, QStringLiteral("a.wav"));
    const TagMergeOutcome again =
        catalogue.applyTags(title, {{WorkField::Label, QStringLiteral("Old Library")}}, QStringLiteral("a.wav"));
    QVERIFY(again.filled.isEmpty()); // nothing new
    catalogue.applyTags(title, {{WorkField::Label, QStringLiteral("New Library")}, {WorkField::Composer, QString()}},
                        QStringLiteral("b.wav"));
    const CatalogueEntry entry = *catalogue.entry(title);
    QCOMPARE(entry.info.label, QStringLiteral("New Library"));
    QCOMPARE(entry.fields.value(WorkField::Label).origin, QStringLiteral("b.wav"));
    QVERIFY(!entry.fields.contains(WorkField::Composer)); // an empty tag fills nothing
}

void TestWorksCatalogue::usageByKeyOrLabel()
{
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("usage.sqlite")));
    catalogue.setTypedValue(QStringLiteral("A.MP3"), WorkField::DefaultUsage, QStringLiteral("hintergrundmusik"));
    catalogue.setTypedValue(QStringLiteral("B.MP3"), WorkField::DefaultUsage, QStringLiteral("source"));
    QCOMPARE(catalogue.find(QStringLiteral("A.MP3"))->defaultUsage, MusicUsage::Background);
    QCOMPARE(catalogue.find(QStringLiteral("B.MP3"))->defaultUsage, MusicUsage::Source);
    QVERIFY(errorOf([&] {
                catalogue.setTypedValue(QStringLiteral("A.MP3"), WorkField::DefaultUsage, QStringLiteral("loud"));
            }).contains(QStringLiteral("Unbekannte Nutzung \"loud\"")));
    QCOMPARE(catalogue.find(QStringLiteral("A.MP3"))->defaultUsage, MusicUsage::Background);
}

void TestWorksCatalogue::refusesFileAndLeavesItAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("text file") << "text" << "ist beschädigt oder kein Werkekatalog";
    QTest::newRow("sqlite header, garbage pages") << "garbage" << "beschädigt";
    QTest::newRow("database of another program") << "foreign" << "ist kein Werkekatalog";
    QTest::newRow("catalogue of a newer version") << "newer" << "stammt von einer neueren Tarvello-Version";
}

void TestWorksCatalogue::refusesFileAndLeavesItAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString path = fDir.filePath(kind + QStringLiteral(".sqlite"));
    if (kind == u"text") {
        QVERIFY(writeAll(path, "title,composer\r\nSUNRISE.MP3,Jörg\r\n"));
    } else if (kind == u"garbage") {
        { WorksCatalogue made(path); made.setTypedValue(QStringLiteral("X.MP3"), WorkField::Notes, QStringLiteral("n")); }
        QByteArray bytes = readAll(path);
        QVERIFY(bytes.size() > 1024);
        for (qsizetype i = 100; i < bytes.size(); ++i)
            bytes[i] = char(0xA5 ^ (i * 7));
        QVERIFY(writeAll(path, bytes));
    } else if (kind == u"foreign") {
        runSql(path, {QStringLiteral("CREATE TABLE invoices (id INTEGER, amount REAL)")});
    } else {
        { WorksCatalogue made(path); }
        runSql(path, {QStringLiteral("PRAGMA user_version = 7")});
    }
    const QByteArray before = readAll(path);
    const QString error = errorOf([&] { WorksCatalogue catalogue(path); });
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readAll(path), before);
}

void TestWorksCatalogue::lockedFileGivesClearMessage()
{
    const QString path = fDir.filePath(QStringLiteral("locked.sqlite"));
    { WorksCatalogue made(path); }
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("locker"));
    other.setDatabaseName(path);
    QVERIFY(other.open());
    QSqlQuery lock(other);
    QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    const QString error = errorOf([&] { WorksCatalogue catalogue(path, 50); });
    QVERIFY2(error.contains(QStringLiteral("ist gesperrt")), qPrintable(error));
    lock.exec(QStringLiteral("ROLLBACK"));
    lock = QSqlQuery();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("locker"));
    WorksCatalogue free(path); // usable again once the other program lets go
}

void TestWorksCatalogue::csvRoundTrip()
{
    WorksCatalogue source(fDir.filePath(QStringLiteral("export.sqlite")));
    const QString title = QStringLiteral("LIED, \"ALT\".MP3");
    source.setTypedValue(title, WorkField::Composer, QStringLiteral("Jörg Ärmel"));
    source.setTypedValue(title, WorkField::Notes, QStringLiteral("zwei\nZeilen"));
    source.setTypedValue(title, WorkField::DefaultUsage, QStringLiteral("featured"));
    source.applyTags(QStringLiteral("B.WAV"), {{WorkField::Publisher, QStringLiteral("Verlag Süd")}}, QStringLiteral("b.wav"));
    const QString csv = fDir.filePath(QStringLiteral("works.csv"));
    source.exportCsv(csv);
    const QByteArray bytes = readAll(csv);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFtitle,composer,lyricist,publisher,label,catalogue_no,isrc,usage,notes\r\n"));
    QVERIFY(bytes.contains("\"LIED, \"\"ALT\"\".MP3\",Jörg Ärmel,,,,,,featured,\"zwei\nZeilen\"\r\n"));

    WorksCatalogue target(fDir.filePath(QStringLiteral("import.sqlite")));
    target.setTypedValue(QStringLiteral("b.wav"), WorkField::Composer, QStringLiteral("kept"));
    QCOMPARE(target.importCsv(csv), 2);
    QCOMPARE(target.works().size(), 2);
    QCOMPARE(target.find(title), source.find(title));
    QCOMPARE(target.find(QStringLiteral("B.WAV"))->publisher, QStringLiteral("Verlag Süd"));
    QCOMPARE(target.find(QStringLiteral("B.WAV"))->composer, QStringLiteral("kept")); // empty cells change nothing
    QCOMPARE(target.entry(title)->fields.value(WorkField::Composer).source, ValueSource::Imported);
}

void TestWorksCatalogue::malformedCsvChangesNothing_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    QTest::newRow("quote never ends") << QByteArray("title,composer\nA.MP3,x\nB.MP3,\"open\n") << "Zeile 3: Anführungszeichen ohne Ende";
    QTest::newRow("text after quote") << QByteArray("title,composer\nA.MP3,\"x\"y\n") << "Zeile 2: Text nach";
    QTest::newRow("no title column") << QByteArray("name,composer\nA.MP3,x\n") << "keine Spalte \"title\"";
    QTest::newRow("unknown usage late in file") << QByteArray("title,usage\nA.MP3,source\nB.MP3,loud\n") << "Unbekannte Nutzung";
    QTest::newRow("not UTF-8") << QByteArray("title,composer\nA.MP3,J\xF6rg\n") << "kein UTF-8";
}

void TestWorksCatalogue::malformedCsvChangesNothing()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const QString path = fDir.filePath(QStringLiteral("bad.csv"));
    QVERIFY(writeAll(path, csv));
    WorksCatalogue catalogue(fDir.filePath(QStringLiteral("bad-%1.sqlite").arg(QTest::currentDataTag())));
    const QString error = errorOf([&] { catalogue.importCsv(path); });
    QVERIFY2(error.contains(message), qPrintable(error));
    QVERIFY(catalogue.works().isEmpty());
}

QTEST_GUILESS_MAIN(TestWorksCatalogue)
#include "tst_workscatalogue.moc"
