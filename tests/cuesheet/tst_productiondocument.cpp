/*
 * Checks the production document's JSON file: a saved document reads back equal, its default path
 * sits beside the first EDL, and a file that cannot be taken as a document is refused by both
 * reading and saving. A refusal throws Error with a message naming the cause and the notice that
 * the file stays as it was. The bytes on disk must then be unchanged.
 */
#include "base/errors.h"
#include "common/testfiles.h"
#include "cuesheet/productiondocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

class TestProductionDocument : public QObject
{
    Q_OBJECT

private slots:
    void savedDocumentReadsBackTheSame();
    void liesBesideTheFirstEdl();
    void refusedDocumentIsLeftAsItWas_data();
    void refusedDocumentIsLeftAsItWas();

private:
    QTemporaryDir fDir;
};

void TestProductionDocument::savedDocumentReadsBackTheSame()
{
    ProductionDocument document;
    // Each header key gets a value made from its own name, so a value stored under the wrong key
    // reads back unequal; the en dash adds a non-ASCII character.
    for (const QString &key : ProductionHeaderKeys())
        SetProductionHeaderValue(document.header, key, key + QStringLiteral(" – Wert"));
    // The values cover relative and absolute EDL paths, a frame rate with a decimal comma kept as
    // text, track names with commas, parentheses and an asterisk, and a clip name holding '|'.
    document.edls = {QStringLiteral("reel1.edl"), QStringLiteral("/abs/reel2.edl")};
    document.fps = QStringLiteral("29,97");
    document.musicTracks = {QStringLiteral("Music 1, Music 2 (Stereo)"), QStringLiteral("Score*")};
    document.cueUsages.insert(
        CueUsageKey(QStringLiteral("reel1.edl"), QStringLiteral("01:00:00:00"), QStringLiteral("A|B.WAV")),
        MusicUsage::MainTitle);
    document.cueUsages.insert(
        CueUsageKey(QStringLiteral("reel2.edl"), QStringLiteral("02:00:10:00"), QStringLiteral("Lied.mp3")),
        MusicUsage::VisualVocal);
    document.excluded = {QStringLiteral("ATMO HAFEN.WAV")};
    document.music = {QStringLiteral("TAKE 12")};
    document.merges = {
        {QStringLiteral("HAFENLICHTER (OPENING) 120BPM.WAV"), QStringLiteral("HAFENLICHTER_V2.WAV")}};
    const QString path = fDir.filePath(QStringLiteral("film.production.json"));
    SaveProductionDocument(document, path);
    // Besides whole-document equality, the raw file must use the key names episode_title, usage
    // and music_tracks, write MainTitle as the code "MT", and put a blank after each colon.
    QCOMPARE(ReadProductionDocument(path), document);
    QVERIFY(readAll(path).contains("\"episode_title\": \"episode_title – Wert\""));
    QVERIFY(readAll(path).contains("\"usage\": \"MT\""));
    QVERIFY(readAll(path).contains("\"music_tracks\": ["));
}

void TestProductionDocument::liesBesideTheFirstEdl()
{
    // Only the final ".edl" is replaced; earlier dots and blanks in the name stay.
    QCOMPARE(DefaultProductionDocumentPath(QStringLiteral("/a/b/Reel 1.v2.edl")),
             QStringLiteral("/a/b/Reel 1.v2.production.json"));
}

void TestProductionDocument::refusedDocumentIsLeftAsItWas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Each row pairs file bytes with a piece the error message must contain: truncated JSON, JSON
    // without the format tag, a higher version, and fields of the wrong JSON type or with an
    // unknown usage code.
    QTest::newRow("not JSON") << QByteArray("{\"format\": \"tarvello-production\", ") << "ist beschädigt";
    QTest::newRow("another program's JSON") << QByteArray("{\"name\": \"x\"}") << "kein Produktionsdokument";
    QTest::newRow("newer version") << QByteArray("{\"format\": \"tarvello-production\", \"version\": 2}")
                                   << "neueren Tarvello-Version";
    QTest::newRow("header of the wrong type")
        << QByteArray("{\"format\": \"tarvello-production\", \"version\": 1, \"header\": [\"x\"]}")
        << "\"header\" ist kein Objekt";
    QTest::newRow("unknown usage code")
        << QByteArray(
               "{\"format\": \"tarvello-production\", \"version\": 1, \"usages\": [{\"reel\": \"r\", \"in\": "
               "\"01:00:00:00\", \"clip\": \"a.wav\", \"usage\": \"XX\"}]}")
        << "unbekannte Nutzung \"XX\"";
    QTest::newRow("music tracks as one text")
        << QByteArray("{\"format\": \"tarvello-production\", \"version\": 1, \"music_tracks\": \"Music 1\"}")
        << "\"music_tracks\" ist keine Liste";
}

void TestProductionDocument::refusedDocumentIsLeftAsItWas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = fDir.filePath(QStringLiteral("refused.production.json"));
    QVERIFY(writeAll(path, bytes));
    // Saving an empty document over a refused file must throw the same error as reading it, and
    // after each attempt the file must hold exactly the bytes written.
    for (const bool saving : {false, true}) {
        try {
            if (saving)
                SaveProductionDocument(ProductionDocument{}, path);
            else
                ReadProductionDocument(path);
            // Reached only when the call did not throw.
            QFAIL("no error");
        } catch (const Error &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("bleibt unverändert")), qPrintable(e.message()));
        }
        QCOMPARE(readAll(path), bytes);
    }
}

QTEST_APPLESS_MAIN(TestProductionDocument)
#include "tst_productiondocument.moc"
