#include "audiofixtures.h"
#include "check/edlcheck.h"
#include "cli/clitestrun.h"
#include "common/testfiles.h"
#include "timeline/edltimeline.h"
#include "timeline/musiccues.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using audiofixtures::Format;

namespace {

// Result of one tool run, with stderr already decoded so tests can search it for the German
// messages.
struct Outcome
{
    // Starts at -1 so a run that never set a status cannot pass as success (0).
    int status = -1;
    QByteArray out;
    QString err;
    // Parses stdout as JSON. If stdout is not a JSON object, Qt yields an empty object, and the
    // key lookups in the tests then compare against empty values.
    QJsonObject json() const { return QJsonDocument::fromJson(out).object(); }
};

Outcome runCli(const QStringList &args)
{
    const clitest::CliRun run = clitest::runCli(args);
    Outcome outcome;
    outcome.status = run.status;
    outcome.out = run.out;
    // Decoded as UTF-8 so that messages with umlauts match the QString literals the tests use.
    outcome.err = QString::fromUtf8(run.err);
    return outcome;
}

/// "composer|publisher" of every cue, in order.
QStringList worksColumns(const QJsonObject &sheet)
{
    // One entry per cue, in sheet order. A cue with neither composer nor publisher gives just "|".
    QStringList columns;
    for (const QJsonValue &cue : sheet[u"cues"].toArray())
        columns.append(cue[u"composer"].toString() + u'|' + cue[u"publisher"].toString());
    return columns;
}

Format formatOf(const QString &name)
{
    // The suffix is lowercased, so "X.AIF" and "x.aif" both map to Aiff.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == u"wav")
        return Format::WavInfo;
    if (suffix == u"aif" || suffix == u"aiff")
        return Format::Aiff;
    if (suffix == u"m4a")
        return Format::M4a;
    // Every other suffix, and a name without one, is tagged as MP3.
    return Format::Mp3;
}

// The shared fixture EDL. Several tests copy it under new names so that the tool reads it as more
// than one reel.
const QString kEleven = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");

} // namespace

class TestCueSheetCli : public QObject
{
    Q_OBJECT

private slots:
    void catalogueRemembersTags();
    void corpusEdlWithTaggedStandIns();
    void corruptCatalogueLeftAsItWas();
    void rowsAreCuesInRealTime();
    void timelinesBesideEdls();
    void productionOfTwoReels();
    void exitStatus_data();
    void exitStatus();

private:
    // Shared by all slots for their whole run and removed when the test object is destroyed. Each
    // slot uses its own names inside it so one slot's files cannot feed another's.
    QTemporaryDir fDir;
};

void TestCueSheetCli::catalogueRemembersTags()
{
    const QString media = fDir.filePath(QStringLiteral("eleven-media"));
    QDir().mkpath(media + QStringLiteral("/music"));
    // Tag fields are positional: as the assertions here and in productionOfTwoReels show, the
    // first feeds the work title, the second the composer, the fourth the publisher and the fifth
    // the label.
    QVERIFY(audiofixtures::writeTaggedAudio(
        media + QStringLiteral("/music/Sunrise Theme.mp3"), Format::Mp3,
        {QString(), QStringLiteral("Jörg Ärmel"), QString(), QStringLiteral("Nordton Musikverlag"),
         QStringLiteral("Küstenklang"), QStringLiteral("DEA122400001"), QString()}));
    QVERIFY(audiofixtures::writeTaggedAudio(media + QStringLiteral("/claudia.wav"), Format::WavInfo,
                                            {QString(), QStringLiteral("Clara Weiß"), QString(),
                                             QStringLiteral("Verlag Süd"), QString(), QString(), QString()}));
    const QString catalogue = fDir.filePath(QStringLiteral("eleven.sqlite"));

    // The first run has the media folder, so tags are read from the files and stored in the new
    // catalogue at the given path.
    const Outcome first = runCli({QStringLiteral("cuesheet"), kEleven, QStringLiteral("--media"), media,
                                  QStringLiteral("--catalogue"), catalogue, QStringLiteral("--json")});
    QCOMPARE(first.status, 0);
    const QJsonObject sheet = first.json();
    QCOMPARE(sheet[u"production"].toString(), QStringLiteral("FILM 01"));
    // Three cues in EDL order. The middle one found no tagged file, so both of its columns are
    // empty.
    QCOMPARE(worksColumns(sheet),
             QStringList({QStringLiteral("Jörg Ärmel|Nordton Musikverlag"), QStringLiteral("|"),
                          QStringLiteral("Clara Weiß|Verlag Süd")}));
    const QJsonObject cue = sheet[u"cues"].toArray().first().toObject();
    // Every cue must carry all of these keys, even where a value is empty.
    for (const char *key : {"no", "title", "composer", "lyricist", "publisher", "label", "catalogue_no",
                            "isrc", "usage", "in", "out", "length"})
        QVERIFY2(cue.contains(QLatin1String(key)), key);
    QCOMPARE(cue[u"label"].toString(), QStringLiteral("Küstenklang"));
    const QJsonObject work = sheet[u"works"].toArray().first().toObject();
    // The title is upper case although the file on disk is in mixed case, so the match between
    // clip and file must not depend on case.
    QCOMPARE(work[u"title"].toString(), QStringLiteral("SUNRISE THEME.MP3"));
    QCOMPARE(work[u"cues"].toInt(), 1);
    // One cue rounded up to whole begun seconds gives 31 seconds.
    QCOMPARE(work[u"length"].toString(), QStringLiteral("00:31"));
    // The clip without any audio file in the media folder is named on stderr, but the run still
    // succeeds.
    QVERIFY2(first.err.contains(QStringLiteral("Keine Audiodatei gefunden: Night Drive.mp3")),
             qPrintable(first.err));

    // A second run without the media folders gets the same works data from the catalogue alone.
    const Outcome second = runCli({QStringLiteral("cuesheet"), kEleven, QStringLiteral("--catalogue"),
                                   catalogue, QStringLiteral("--json")});
    QCOMPARE(second.status, 0);
    QCOMPARE(worksColumns(second.json()), worksColumns(sheet));
    // With no --media given, nothing is searched, so no missing-file warning is printed at all.
    QVERIFY(second.err.isEmpty());
}

void TestCueSheetCli::corpusEdlWithTaggedStandIns()
{
    // Stand-in audio files, tagged with made-up works data, for every title of a real EDL.
    const QString edl = QStringLiteral(TARVELLO_TEST_DATA "/corpus/dialogue-reel-aif-mp3.edl");
    const tarvello::CheckReport report =
        tarvello::CheckEdlFiles({edl}, QStringLiteral("25"), true, QLocale::c());
    // Guards the loop below so the test cannot pass on an EDL that yields almost no rows.
    QVERIFY(report.corrected.size() >= 5);
    const QString media = fDir.filePath(QStringLiteral("corpus-media"));
    QDir().mkpath(media);
    for (const tarvello::CorrectedRow &row : report.corrected) {
        // Lower-case file names: the tool must still find files whose case differs from the EDL's.
        const QString path = media + u'/' + row.workName.toLower();
        // A work can appear in several rows. Its file is written only once, so the first row's
        // tags stand.
        if (!QFile::exists(path))
            QVERIFY2(audiofixtures::writeTaggedAudio(
                         path, formatOf(row.workName),
                         {QString(), QStringLiteral("Komponist ") + row.workName.left(8).trimmed(), QString(),
                          QStringLiteral("Sounds Verlag"), QString(), QString(), QString()}),
                     qPrintable(path));
    }
    const Outcome outcome = runCli(
        {QStringLiteral("cuesheet"), edl, QStringLiteral("--media"), media, QStringLiteral("--catalogue"),
         fDir.filePath(QStringLiteral("corpus.sqlite")), QStringLiteral("--json")});
    QCOMPARE(outcome.status, 0);
    const QJsonArray cues = outcome.json()[u"cues"].toArray();
    const auto timeline = tarvello::ReadEdlTimelineFile(edl, 25);
    // The tool must produce exactly as many rows as the library's own joining of uses into cues at
    // the same rate.
    QCOMPARE(cues.size(), tarvello::JoinUsesIntoCues(timeline).size());
    for (const QJsonValue &cue : cues) {
        QCOMPARE(cue[u"composer"].toString(),
                 QStringLiteral("Komponist ") + cue[u"title"].toString().left(8).trimmed());
        QCOMPARE(cue[u"publisher"].toString(), QStringLiteral("Sounds Verlag"));
    }
}

// The TV music list: stereo pairs and abutting pieces are one row, the wrapped library names are there, the
// rate comes from its DROP FRAME line.
void TestCueSheetCli::rowsAreCuesInRealTime()
{
    // No --fps is given, so the rate has to come from the file itself. That is why the library
    // call below passes std::nullopt.
    const QString edl = QStringLiteral(TARVELLO_TEST_DATA "/corpus/tv-music-list-lf.edl");
    const Outcome outcome = runCli({QStringLiteral("cuesheet"), edl, QStringLiteral("--catalogue"),
                                    fDir.filePath(QStringLiteral("tl01.sqlite")), QStringLiteral("--json")});
    QCOMPARE(outcome.status, 0);
    const QJsonObject sheet = outcome.json();
    QCOMPARE(sheet[u"fps"].toString(), QStringLiteral("29.97 DF"));
    const QJsonArray cues = sheet[u"cues"].toArray();
    QCOMPARE(cues.size(),
             tarvello::JoinUsesIntoCues(tarvello::ReadEdlTimelineFile(edl, std::nullopt)).size());
    int rowsOfTitle = 0;
    for (const QJsonValue &cue : cues) {
        // A cue never rounds down to zero length.
        QVERIFY(cue[u"length"].toString() != u"00:00");
        rowsOfTitle += cue[u"title"].toString() == u"BFD_CHILI.MP3";
    }
    QCOMPARE(rowsOfTitle, 1); // ten lines on A9 and A10, all abutting
    int seconds = 0;
    bool landBridge = false;
    // Lengths are "mm:ss" here, since --frames is not given, so splitting on ':' yields minutes
    // and seconds.
    for (const QJsonValue &work : sheet[u"works"].toArray()) {
        landBridge = landBridge || work[u"title"].toString().endsWith(u"SFP LAND BRIDGE.MP3");
        const QStringList parts = work[u"length"].toString().split(u':');
        seconds += parts[0].toInt() * 60 + parts[1].toInt();
    }
    QVERIFY(landBridge);
    int cueSeconds = 0;
    for (const QJsonValue &cue : cues) {
        const QStringList parts = cue[u"length"].toString().split(u':');
        cueSeconds += parts[0].toInt() * 60 + parts[1].toInt();
    }
    // The works total must equal the sum of rounded cue lengths, not a total rounded again. For
    // example, two cues of 30 s 12 frames count 31 + 31 = 62 s, not 61.
    QCOMPARE(seconds, cueSeconds);
}

void TestCueSheetCli::timelinesBesideEdls()
{
    // The same cut as FCP7 XML and as OpenTimelineIO gives the same cues; an EDL reel beside them is read
    // as an EDL, whatever the files are called.
    const QString xml = QStringLiteral(TARVELLO_TEST_DATA "/timelines/premiere_example.xml");
    const QString otio = QStringLiteral(TARVELLO_TEST_DATA "/timelines/premiere_example.otio");
    const QString catalogue = fDir.filePath(QStringLiteral("timelines.sqlite"));
    const QString elevenReel = QFileInfo(kEleven).fileName();
    // Rows from the XML run go into index 0 and rows from the OTIO run into index 1.
    QStringList rows[2];
    int index = 0;
    for (const QString &file : {xml, otio}) {
        // Each timeline is run together with the eleven-line EDL, so every run reads two reels of
        // different kinds.
        const Outcome outcome = runCli({QStringLiteral("cuesheet"), file, kEleven,
                                        QStringLiteral("--catalogue"), catalogue, QStringLiteral("--json")});
        QCOMPARE(outcome.status, 0);
        const QJsonObject sheet = outcome.json();
        for (const QJsonValue &cue : sheet[u"cues"].toArray()) {
            // The EDL reel's cues are left out, so only the timeline's cues are compared between
            // the two formats.
            if (cue[u"reel"].toString() != elevenReel)
                rows[index].append(cue[u"title"].toString() + u' ' + cue[u"in"].toString() + u' ' +
                                   cue[u"length"].toString());
        }
        QVERIFY(sheet[u"reels"].toArray().contains(QJsonValue(elevenReel)));
        ++index;
    }
    // Makes sure the timelines yielded cues, so that two empty lists cannot pass the comparison.
    QVERIFY(!rows[0].isEmpty());
    QCOMPARE(rows[0], rows[1]);

    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.edl"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Truncated FCP7 XML stored under an .edl name. The run must fail while reading it.
    file.write("<?xml version=\"1.0\"?><xmeml version=\"5\"><sequence><rate>");
    file.close();
    const Outcome outcome =
        runCli({QStringLiteral("cuesheet"), broken, QStringLiteral("--catalogue"), catalogue});
    // Status 1 marks a file that cannot be read, as opposed to 2 for bad arguments. Nothing may
    // reach stdout, and stderr must name the file.
    QCOMPARE(outcome.status, 1);
    QVERIFY(outcome.out.isEmpty());
    QVERIFY2(outcome.err.contains(u"broken.edl"), qPrintable(outcome.err));
}

void TestCueSheetCli::corruptCatalogueLeftAsItWas()
{
    const QString catalogue = fDir.filePath(QStringLiteral("corrupt.sqlite"));
    // The standard 16-byte SQLite header string, so the file looks like a database at first sight.
    QByteArray bytes("SQLite format 3\0", 16);
    // The header is padded to 4096 bytes with a repeated filler byte, leaving a header with no
    // valid database behind it.
    bytes += QByteArray(4080, char(0x5A));
    QFile file(catalogue);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const Outcome outcome =
        runCli({QStringLiteral("cuesheet"), kEleven, QStringLiteral("--catalogue"), catalogue,
                QStringLiteral("--csv"), fDir.filePath(QStringLiteral("never.csv"))});
    QCOMPARE(outcome.status, 1);
    QVERIFY2(outcome.err.contains(QStringLiteral("Werkekatalog \"%1\" ist beschädigt").arg(catalogue)),
             qPrintable(outcome.err));
    // The damaged catalogue must be left byte for byte as written: no repair and no new schema.
    QCOMPARE(readAll(catalogue), bytes);
    // The catalogue is opened before any export, so its failure stops the CSV from being written.
    QVERIFY(!QFile::exists(fDir.filePath(QStringLiteral("never.csv"))));
}

void TestCueSheetCli::productionOfTwoReels()
{
    // Two reels, one work tagged in its file, one imported from a library's list with its rights
    // holders, a production document with the header, a cue's own usage and a clip that is no music.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(kEleven, dir.filePath(QStringLiteral("film.edl"))));
    QVERIFY(QFile::copy(kEleven, dir.filePath(QStringLiteral("reel2.edl"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("media"))));
    QVERIFY(audiofixtures::writeTaggedAudio(dir.filePath(QStringLiteral("media/Sunrise Theme.mp3")),
                                            Format::Mp3,
                                            {QStringLiteral("Sonnenaufgang"),
                                             QStringLiteral("Jörg Ärmel"),
                                             {},
                                             QStringLiteral("Nordton Musikverlag"),
                                             {},
                                             {},
                                             {}}));
    const QString library = dir.filePath(QStringLiteral("library.csv"));
    QFile csv(library);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // Two rights-holder rows for one work, 50 each, separated by semicolons. Names are written as
    // raw UTF-8 bytes and must come back as the same text in the JSON.
    csv.write("Work Title;Clip Name;Role;Name;Society;IPI;Share;ISWC\n"
              "Claudia;CLAUDIA.WAV;CA;Clara Wei\xC3\x9F;GEMA;00012345678;50;T-034.524.680-1\n"
              "Claudia;CLAUDIA.WAV;E;Verlag S\xC3\xBC"
              "d;GEMA;123456789;50;T-034.524.680-1\n");
    csv.close();
    const QString catalogue = dir.filePath(QStringLiteral("c.sqlite"));
    // The library list is imported into the catalogue by a separate command before the sheet is
    // built.
    QCOMPARE(runCli({QStringLiteral("catalogue"), QStringLiteral("import"), library,
                     QStringLiteral("--catalogue"), catalogue})
                 .status,
             0);
    const QString document = dir.filePath(QStringLiteral("film.production.json"));
    QFile json(document);
    QVERIFY(json.open(QIODevice::WriteOnly));
    // The usage entry names reel, in-point and clip, so it matches only that one cue in film.edl.
    // The excluded clip is not treated as music.
    json.write(R"({"format": "tarvello-production", "version": 1,
        "header": {"production": "Nordlicht", "episode_title": "Hafen", "broadcaster": "NDF"},
        "edls": ["film.edl", "reel2.edl"], "fps": "25",
        "usages": [{"reel": "film.edl", "in": "01:00:50:12", "clip": "CLAUDIA.WAV", "usage": "VV"}],
        "excluded": ["Night Drive.mp3"]})");
    json.close();

    const Outcome outcome = runCli({QStringLiteral("cuesheet"), QStringLiteral("--production"), document,
                                    QStringLiteral("--media"), dir.filePath(QStringLiteral("media")),
                                    QStringLiteral("--catalogue"), catalogue, QStringLiteral("--json")});
    QCOMPARE(outcome.status, 0);
    QVERIFY2(!outcome.err.contains(QStringLiteral("Night Drive")),
             qPrintable(outcome.err)); // no music: not looked for
    const QJsonObject sheet = outcome.json();
    QCOMPARE(sheet[u"production"].toString(), QStringLiteral("Nordlicht"));
    QCOMPARE(sheet[u"fps"].toString(), QStringLiteral("25"));
    QCOMPARE(sheet[u"header"][u"episode_title"].toString(), QStringLiteral("Hafen"));
    // A header key absent from the document comes out as an empty string.
    QCOMPARE(sheet[u"header"][u"country"].toString(), QString());
    QCOMPARE(sheet[u"reels"].toArray(), QJsonArray({"film.edl", "reel2.edl"}));
    QStringList cues;
    for (const QJsonValue &cue : sheet[u"cues"].toArray()) {
        const QJsonArray parties = cue[u"parties"].toArray();
        QStringList holders;
        for (const QJsonValue &party : parties)
            holders.append(QStringLiteral("%1 %2 %3 %4 %5")
                               .arg(party[u"role"].toString(), party[u"name"].toString(),
                                    party[u"society"].toString(), party[u"ipi"].toString(),
                                    party[u"share"].isNull() ? QStringLiteral("-")
                                                             : QString::number(party[u"share"].toDouble())));
        cues.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                        .arg(cue[u"reel"].toString(), cue[u"work"].toString(), cue[u"clip"].toString(),
                             cue[u"usage"].toString(), holders.join(u','), cue[u"iswc"].toString(),
                             cue[u"warnings"].toVariant().toStringList().join(u',')));
    }
    // The work title comes from the first tag field, and the roles C and E from the composer and
    // publisher tags. With no shares and no usage, the cue gets both warnings.
    const QString sunrise =
        QStringLiteral("Sonnenaufgang|SUNRISE THEME.MP3||C Jörg Ärmel   -,E Nordton Musikverlag   -||"
                       "Keine Anteile angegeben,Keine Nutzung angegeben");
    const QString claudia = QStringLiteral("Claudia|CLAUDIA.WAV|%1|CA Clara Weiß GEMA 00012345678 50,"
                                           "E Verlag Süd GEMA 123456789 50|T-034.524.680-1|%2");
    // Cues follow reel order, then EDL order. Only film.edl's Claudia cue receives the usage VV,
    // so reel2's copy warns that no usage is given.
    QCOMPARE(cues, (QStringList{QStringLiteral("film.edl|") + sunrise,
                                QStringLiteral("film.edl|") + claudia.arg(QStringLiteral("VV"), QString()),
                                QStringLiteral("reel2.edl|") + sunrise,
                                QStringLiteral("reel2.edl|") +
                                    claudia.arg(QString(), QStringLiteral("Keine Nutzung angegeben"))}));
    const QJsonArray works = sheet[u"works"].toArray();
    QCOMPARE(works.size(), 2);
    QCOMPARE(works[1][u"work"].toString(), QStringLiteral("Claudia"));
    QCOMPARE(works[1][u"cues"].toInt(), 2);
    QCOMPARE(works[1][u"iswc"].toString(), QStringLiteral("T-034.524.680-1"));
    QCOMPARE(works[1][u"parties"].toArray().size(), 2);
    QCOMPARE(works[1][u"warnings"].toArray(), QJsonArray());
    // The shares warning appears on the work, but the usage warning does not, since usage belongs
    // to each cue.
    QCOMPARE(works[0][u"warnings"].toArray(), QJsonArray({"Keine Anteile angegeben"}));
}

void TestCueSheetCli::exitStatus_data()
{
    // Paths are relative to a fresh folder holding film.edl and a plain file "plain".
    QTest::addColumn<QStringList>("args");
    // 0 is success, 2 rejected arguments, 1 a failure while reading or writing.
    QTest::addColumn<int>("status");
    // Files the run must leave behind, in name order, because that is how QDir::entryList returns
    // them for the comparison.
    QTest::addColumn<QStringList>("created");
    // An empty part matches any stderr, since QString::contains with an empty string is true.
    QTest::addColumn<QString>("stderrPart");

    QTest::newRow("three exports") << QStringList{"film.edl", "--csv", "s.csv", "--xlsx",
                                                  "s.xlsx",   "--pdf", "s.pdf"}
                                   << 0 << QStringList{"s.csv", "s.pdf", "s.xlsx"} << QString();
    QTest::newRow("two reels") << QStringList{"film.edl", "reel2.edl", "--frames", "--json"} << 0
                               << QStringList{} << QString();
    QTest::newRow("no EDL") << QStringList{"--json"} << 2 << QStringList{} << "keine EDL-Datei angegeben";
    QTest::newRow("media without folder")
        << QStringList{"film.edl", "--media"} << 2 << QStringList{} << "--media braucht einen Wert";
    // An option in the place of a value is refused rather than taken as a file name.
    QTest::newRow("option as value") << QStringList{"film.edl", "--csv", "--json"} << 2 << QStringList{}
                                     << "--csv braucht einen Wert";
    QTest::newRow("unknown option") << QStringList{"film.edl", "--html"} << 2 << QStringList{}
                                    << "unerwartetes Argument: --html";
    QTest::newRow("frame rate no number")
        << QStringList{"film.edl", "--fps", "abc"} << 2 << QStringList{} << "--fps: \"abc\" ist keine Zahl";
    QTest::newRow("export over the EDL") << QStringList{"film.edl", "--pdf", "film.edl"} << 2 << QStringList{}
                                         << "ein Export w\u00FCrde eine gelesene Datei ersetzen";
    QTest::newRow("export over the catalogue")
        << QStringList{"film.edl", "--csv", "c.sqlite"} << 2 << QStringList{}
        << "ein Export w\u00FCrde eine gelesene Datei ersetzen";
    // link.edl points to film.edl, so the overwrite check must see through the link.
    QTest::newRow("export through a link to the EDL")
        << QStringList{"film.edl", "--csv", "link.edl"} << 2 << QStringList{}
        << "ein Export w\u00FCrde eine gelesene Datei ersetzen";
    QTest::newRow("export over an audio file read")
        << QStringList{"film.edl", "--media", "media", "--pdf", "media/Sunrise Theme.mp3"} << 2
        << QStringList{} << "ein Export w\u00FCrde eine gelesene Datei ersetzen: media/Sunrise Theme.mp3";
    QTest::newRow("comma-separated CSV") << QStringList{"film.edl", "--csv", "s.csv", "--csv-separator", ","}
                                         << 0 << QStringList{"s.csv"} << QString();
    QTest::newRow("unknown separator") << QStringList{"film.edl", "--csv", "s.csv", "--csv-separator", "|"}
                                       << 2 << QStringList{} << "--csv-separator nimmt";
    QTest::newRow("missing EDL") << QStringList{"gone.edl"} << 1 << QStringList{}
                                 << "kann nicht gelesen werden";
    // "plain" is a regular file, so no catalogue can be created beneath it.
    QTest::newRow("catalogue folder is a file")
        << QStringList{"film.edl", "--catalogue", "plain/c.sqlite"} << 1 << QStringList{} << "Werkekatalog";
    // One failed export does not stop the others; the status still reports the failure.
    QTest::newRow("one export fails, the others are saved")
        << QStringList{"film.edl", "--xlsx", "plain/s.xlsx", "--csv", "s.csv"} << 1 << QStringList{"s.csv"}
        << "Nicht gespeichert: \"plain/s.xlsx\"";
    QTest::newRow("EDLs and rate from the production document")
        << QStringList{"--production", "film.production.json", "--json"} << 0 << QStringList{} << QString();
    QTest::newRow("rate as the window writes it")
        << QStringList{"--production", "dropframe.production.json", "--json"} << 0 << QStringList{}
        << QString();
    QTest::newRow("rate with its drop-frame mark")
        << QStringList{"film.edl", "--fps", "29.97 DF", "--json"} << 0 << QStringList{} << QString();
    // Its "edls" value is a number, not a list.
    QTest::newRow("damaged production document")
        << QStringList{"film.edl", "--production", "damaged.production.json", "--csv", "s.csv"} << 1
        << QStringList{} << "damaged.production.json";
    QTest::newRow("export over the production document")
        << QStringList{"film.edl", "--production", "film.production.json", "--pdf", "film.production.json"}
        << 2 << QStringList{} << "ein Export w\u00FCrde eine gelesene Datei ersetzen: film.production.json";
    // A missing media folder is only a warning; the run still exits with 0.
    QTest::newRow("missing media folder is reported")
        << QStringList{"film.edl", "--media", "nowhere", "--json"} << 0 << QStringList{}
        << "Medienordner nicht lesbar: nowhere";
}

void TestCueSheetCli::exitStatus()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, created);
    QFETCH(QString, stderrPart);

    QTemporaryDir dir;
    QVERIFY(QFile::copy(kEleven, dir.filePath(QStringLiteral("film.edl"))));
    QVERIFY(QFile::copy(kEleven, dir.filePath(QStringLiteral("reel2.edl"))));
    QFile plain(dir.filePath(QStringLiteral("plain")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Relative link target, so the link resolves inside the temporary folder.
    QVERIFY(QFile::link(QStringLiteral("film.edl"), dir.filePath(QStringLiteral("link.edl"))));
    const QString audio = dir.filePath(QStringLiteral("media/Sunrise Theme.mp3"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("media"))));
    QVERIFY(audiofixtures::writeTaggedAudio(audio, Format::Mp3,
                                            {QString(), QStringLiteral("Jörg Ärmel"), {}, {}, {}, {}, {}}));
    // Snapshot taken so the test can show that no export overwrote the audio file it read.
    const QByteArray audioBefore = readAll(audio);
    const QMap<QString, QByteArray> documents{
        {QStringLiteral("film.production.json"),
         R"({"format": "tarvello-production", "version": 1, "edls": ["film.edl", "reel2.edl"], "fps": "25"})"},
        {QStringLiteral("dropframe.production.json"),
         R"({"format": "tarvello-production", "version": 1, "edls": ["film.edl"], "fps": "29.97 DF"})"},
        {QStringLiteral("damaged.production.json"),
         R"({"format": "tarvello-production", "version": 1, "edls": 7})"}};
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        QFile document(dir.filePath(it.key()));
        // Each QFile closes at the end of its iteration, so the documents are complete on disk
        // before the tool runs.
        QVERIFY(document.open(QIODevice::WriteOnly) && document.write(it.value()) == it.value().size());
    }
    const QString previous = QDir::currentPath();
    // Relative paths in the rows resolve inside the fresh folder. Only runCli lies between the two
    // setCurrent calls, so no failing check can return early and leave the directory changed.
    QDir::setCurrent(dir.path());
    QStringList full{QStringLiteral("cuesheet")};
    full += args;
    // A run never falls back to a catalogue outside the temporary folder unless the row names one
    // itself.
    if (!args.contains(QStringLiteral("--catalogue")))
        full += QStringList{QStringLiteral("--catalogue"), QStringLiteral("c.sqlite")};
    const Outcome outcome = runCli(full);
    QDir::setCurrent(previous);

    QCOMPARE(outcome.status, status);
    QVERIFY2(outcome.err.contains(stderrPart), qPrintable(outcome.err));
    // Inputs must stay untouched whatever the outcome: the EDL, the audio and every production
    // document.
    QCOMPARE(readAll(kEleven), readAll(dir.filePath(QStringLiteral("film.edl"))));
    QCOMPARE(readAll(audio), audioBefore);
    // Only regular files and links are listed, so the media folder is ignored. Every fixture is
    // then removed from the list, leaving just what the run created.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    for (auto it = documents.cbegin(); it != documents.cend(); ++it) {
        QCOMPARE(readAll(dir.filePath(it.key())), it.value());
        files.removeAll(it.key());
    }
    files.removeAll(QStringLiteral("link.edl"));
    files.removeAll(QStringLiteral("film.edl"));
    files.removeAll(QStringLiteral("reel2.edl"));
    files.removeAll(QStringLiteral("plain"));
    // c.sqlite may or may not be created, depending on the row, so it is removed before the
    // comparison.
    files.removeAll(QStringLiteral("c.sqlite"));
    QCOMPARE(files, created);
    if (QTest::currentDataTag() == QByteArray("two reels") ||
        QTest::currentDataTag() == QByteArray("EDLs and rate from the production document")) {
        const QJsonObject sheet = outcome.json();
        QCOMPARE(sheet[u"cues"].toArray().size(), 6);
        QCOMPARE(sheet[u"reels"].toArray().size(), 2);
        // Both reels use the first work once, so it has two cues.
        QCOMPARE(sheet[u"works"].toArray().first()[u"cues"].toInt(), 2);
        // two cues of 30 s 12 frames: 31 s begun each
        QCOMPARE(sheet[u"works"].toArray().first()[u"length"].toString(),
                 args.contains(QStringLiteral("--frames")) ? QStringLiteral("00:01:02")
                                                           : QStringLiteral("01:02"));
    }
}

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCueSheetCli)
#include "tst_cuesheetcli.moc"
