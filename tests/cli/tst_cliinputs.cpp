// What every command does with inputs it cannot take: files of another encoding or shape, an empty or too
// small frame rate, two exports onto one file. Each is refused with a German message that names the file
// or the option, and nothing is written.

#include "cli/climain.h"
#include "cli/clitestrun.h"
#include "common/testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Outcome
{
    int status;
    QString out;
    QString err;
};

Outcome run(const QStringList &args)
{
    const clitest::CliRun r = clitest::runCli(args);
    return {r.status, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

const QString kExample = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");

} // namespace

// Runs under LC_ALL=de_DE.UTF-8: rates are read with a decimal comma.
class TestCliInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(fDir.isValid());
        QVERIFY(writeAll(path("latin.edl"),
                         "TITLE: K\xC4SE\r\n001  AX  AA  C  00:00:00:00 00:00:01:00 01:00:00:00 "
                         "01:00:01:00\r\n* FROM CLIP NAME: K\xC4SE.WAV\r\n"));
        QVERIFY(writeAll(path("tracks-a-number.otio"), "{\"OTIO_SCHEMA\": \"Timeline.1\", \"tracks\": 5}"));
        QVERIFY(writeAll(path("no-tracks.otio"), "{\"OTIO_SCHEMA\": \"Timeline.1\", \"name\": \"Rolle 2\"}"));
    }

    void refusesAndNamesWhatIsWrong_data()
    {
        const QString latin = path("latin.edl");
        const QString catalogue = path("works.sqlite");
        const QString sheet = path("sheet.csv");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("err"); // texts the message holds
        // A file that is no UTF-8: the decoder's message with the file's name, on every command.
        const QString noMapping = QStringLiteral("\"%1\": No mapping for the Unicode character").arg(latin);
        QTest::newRow("list: Latin-1 EDL") << QStringList{"list", latin} << 1 << QStringList{noMapping};
        QTest::newRow("cues: Latin-1 EDL") << QStringList{"cues", latin} << 1 << QStringList{noMapping};
        QTest::newRow("export: Latin-1 EDL")
            << QStringList{"export", latin, "--txt", path("cues.txt")} << 1 << QStringList{noMapping};
        QTest::newRow("cuesheet: Latin-1 reel beside a good one")
            << QStringList{"cuesheet", kExample, latin, "--catalogue", catalogue} << 1
            << QStringList{noMapping};
        // OpenTimelineIO of another shape is no timeline without music.
        QTest::newRow("cuesheet: tracks a number")
            << QStringList{"cuesheet", path("tracks-a-number.otio"), "--catalogue", catalogue} << 1
            << QStringList{path("tracks-a-number.otio"), "\"tracks\" ist kein Objekt"};
        QTest::newRow("check: no tracks") << QStringList{"check", kExample, path("no-tracks.otio")} << 1
                                          << QStringList{path("no-tracks.otio"), "\"tracks\" fehlt"};
        // A file that cannot be opened: German beside the cue table's road, which keeps its text.
        QTest::newRow("check: missing file")
            << QStringList{"check", path("gone.edl")} << 1
            << QStringList{QStringLiteral(
                               "Die Datei \"%1\" kann nicht gelesen werden: Datei oder Ordner nicht gefunden")
                               .arg(path("gone.edl"))};
        QTest::newRow("cuesheet: a folder")
            << QStringList{"cuesheet", fDir.path(), "--catalogue", catalogue} << 1
            << QStringList{QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: Ist ein Ordner")
                               .arg(fDir.path())};
        QTest::newRow("cues: missing file")
            << QStringList{"cues", path("gone.edl")} << 1
            << QStringList{QStringLiteral("Cannot open file \"%1\". No such file or directory")
                               .arg(path("gone.edl"))};
        // An empty rate is refused by every command; below 1 frame a second the check and the sheet say so.
        const QStringList emptyRate{"--fps", "", "--frames"};
        QTest::newRow("cues: empty rate") << QStringList{"cues", kExample} + emptyRate << 2
                                          << QStringList{"--fps braucht einen Wert", "Usage:"};
        QTest::newRow("export: empty rate")
            << QStringList{"export", kExample, "--txt", path("cues.txt")} + emptyRate << 2
            << QStringList{"--fps braucht einen Wert", "Usage:"};
        QTest::newRow("check: empty rate") << QStringList{"check", kExample} + emptyRate << 2
                                           << QStringList{"--fps braucht einen Wert", "Usage:"};
        QTest::newRow("cuesheet: empty rate")
            << QStringList{"cuesheet", kExample, "--catalogue", catalogue} + emptyRate << 2
            << QStringList{"--fps braucht einen Wert", "Usage:"};
        const QString belowOne = QStringLiteral("--fps muss mindestens 1 und h\u00F6chstens 1000 sein: 0,5");
        QTest::newRow("check: half a frame a second")
            << QStringList{"check", kExample, "--fps", "0,5"} << 2 << QStringList{belowOne};
        QTest::newRow("cuesheet: half a frame a second")
            << QStringList{"cuesheet", kExample, "--fps", "0,5", "--catalogue", catalogue} << 2
            << QStringList{belowOne};
        QTest::newRow("check: rate that is no number") << QStringList{"check", kExample, "--fps", "25.5"} << 2
                                                       << QStringList{"--fps: \"25.5\" ist keine Zahl"};
        // Two exports of one run onto one file: the second would replace the first.
        QTest::newRow("cuesheet: csv and pdf onto one file")
            << QStringList{"cuesheet", kExample, "--catalogue", catalogue, "--csv", sheet, "--pdf", sheet}
            << 2 << QStringList{"zwei Exporte in dieselbe Datei", sheet};
        QTest::newRow("cuesheet: csv and xlsx by two spellings")
            << QStringList{"cuesheet", kExample, "--catalogue", catalogue,
                           "--csv",    sheet,    "--xlsx",      fDir.path() + "/./sheet.csv"}
            << 2 << QStringList{"zwei Exporte in dieselbe Datei"};
        // The command line's own messages are German too.
        QTest::newRow("unknown option")
            << QStringList{"cues", kExample, "--fast"} << 2 << QStringList{"unerwartetes Argument: --fast"};
        QTest::newRow("no EDL") << QStringList{"check"} << 2 << QStringList{"keine EDL-Datei angegeben"};
        QTest::newRow("export without target") << QStringList{"export", kExample} << 2
                                               << QStringList{"export braucht --txt, --html oder --xlsx"};
    }
    void refusesAndNamesWhatIsWrong()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QStringList, err);
        const Outcome o = run(args);
        QCOMPARE(o.status, status);
        QVERIFY(o.out.isEmpty());
        for (const QString &text : err)
            QVERIFY2(o.err.contains(text), qPrintable(o.err));
        // Nothing was written but the catalogue the sheet opened.
        QStringList written = QDir(fDir.path()).entryList(QDir::Files);
        written.removeAll(QStringLiteral("works.sqlite"));
        QCOMPARE(written, QStringList({"latin.edl", "no-tracks.otio", "tracks-a-number.otio"}));
    }

private:
    QString path(const QString &name) const { return fDir.filePath(name); }

    QTemporaryDir fDir;
};

QTEST_GUILESS_MAIN(TestCliInputs)
#include "tst_cliinputs.moc"
