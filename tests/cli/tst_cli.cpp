/*
 * Tests the tarvello-cli commands by running them in-process through clitest::runCli and comparing
 * exit status, standard output and standard error. Status 0 means success, 1 a failure naming the
 * file, and 2 a usage error that prints the usage text. Some tests pass their own EdlLister to
 * imitate a listing broken off by the matcher or a failed allocation. One test instead starts the
 * built program under an address-space limit. The data functions write their input files into the
 * member fDir, which outlives each data function so the files still exist when the matching test
 * function runs.
 */
#include "cli/climain.h"
#include "cli/clitestrun.h"
#include "common/sparsefile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvello;

namespace {

// Holds a run's status with both streams decoded from UTF-8, so texts can be compared as QString.
struct Outcome
{
    int status;
    QString out;
    QString err;
};

// An empty lister leaves the command to list EDLs in its usual way.
Outcome run(const QStringList &args, const cli::EdlLister &lister = {})
{
    const clitest::CliRun r = clitest::runCli(args, lister);
    return {r.status, QString::fromUtf8(r.out), QString::fromUtf8(r.err)};
}

// The macro and the path are adjacent string literals, joined at compile time into one path.
const QString kExample = TARVELLO_TEST_DATA "/eleven-line-example.edl";

} // namespace

// Runs under LC_ALL=de_DE.UTF-8, so the frame rate is read with a decimal comma.
class TestCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The list command writes each listed cue's in and out times, then its name with the
        // listing's leading spaces kept.
        QTest::newRow("list") << QStringList{"list", kExample} << 0
                              << "01:00:05:00      01:00:35:12         SUNRISE THEME.MP3\n"
                                 "01:00:35:12      01:00:40:12         CLIA.WAV\n"
                              << "";
        // In this form the cues command gives the span from 01:00:05:00 to 01:00:35:12 as 00:30.
        // The check command's corrected list gives the same span as 00:31.
        QTest::newRow("cues in minutes and seconds")
            << QStringList{"cues", kExample} << 0
            << "01:00:05:00,01:00:35:12,00:30,\"         SUNRISE THEME.MP3\"\n"
               "01:00:35:12,01:00:40:12,00:05,\"         CLIA.WAV\"\n"
            << "";
        // The tests run under a German locale, so "29,97" is a valid rate. With --frames the
        // length is written as hours, minutes, seconds and frames.
        QTest::newRow("cues with frames at a German rate")
            << QStringList{"cues", kExample, "--fps", "29,97", "--frames"} << 0
            << "01:00:05:00,01:00:35:12,00:00:31:12,\"         SUNRISE THEME.MP3\"\n"
               "01:00:35:12,01:00:40:12,00:00:05:05,\"         CLIA.WAV\"\n"
            << "";
        // A rate written with a dot is rejected only after the first row's times are already
        // written. This gives status 1, unlike check, which treats the same value as a usage
        // error.
        QTest::newRow("rate with a dot fails after a partial row")
            << QStringList{"cues", kExample, "--fps", "29.97"} << 1 << "01:00:05:00,01:00:35:12\n"
            << "'29.97' is not a valid floating point value\n";
        QTest::newRow("missing file")
            << QStringList{"cues", "/nonexistent/a.edl"} << 1 << ""
            << "Cannot open file \"/nonexistent/a.edl\". No such file or directory\n";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "tarvello-cli 3.4.0\n"
                                 << "";
    }
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Outcome o = run(args);
        QCOMPARE(o.out, out);
        QCOMPARE(o.err, err);
        // Status is compared last, so a failing row first reports the differing output text.
        QCOMPARE(o.status, status);
    }

    // A listing that an error of the matcher broke off fails every command.
    void brokenOffListing_data()
    {
        // Each row's paths are placed in a fresh temporary folder, so it can be checked that
        // nothing was written there.
        QTest::addColumn<QStringList>("args"); // "@DIR@" stands for a fresh folder
        QTest::addColumn<QString>("out");
        QTest::newRow("list shows the lines found before the error")
            << QStringList{"list", kExample} << "01:00:05:00      01:00:35:12         SUNRISE THEME.MP3\n";
        QTest::newRow("cues computes nothing") << QStringList{"cues", kExample} << "";
        QTest::newRow("export writes nothing")
            << QStringList{"export", kExample, "--txt", "@DIR@/cues.txt", "--html", "@DIR@/cues.html"} << "";
    }
    void brokenOffListing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        QTemporaryDir dir;
        args.replaceInStrings("@DIR@", dir.path());
        // The real listing, cut to its first line and marked as failed, stands for a matcher that
        // stopped partway through the file.
        const auto brokenOff = [](const QString &path) {
            EventListingResult listed = ListEdlFile(path);
            listed.lines = listed.lines.mid(0, 1);
            listed.failed = true;
            return listed;
        };
        const Outcome o = run(args, brokenOff);
        QCOMPARE(o.out, out);
        // The failure message is German because of the test locale.
        QCOMPARE(o.err, QStringLiteral("Error: Falsche Format\n"));
        QCOMPARE(o.status, 1);
        // Hidden files are included, so the check also catches a half-written temporary file left
        // behind by export.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Running out of memory ends a command with the window's message, never with an abort.
    void outOfMemory_data()
    {
        QTest::addColumn<QStringList>("args"); // "@DIR@" stands for a fresh folder
        QTest::newRow("list") << QStringList{"list", kExample};
        QTest::newRow("cues") << QStringList{"cues", kExample};
        QTest::newRow("export") << QStringList{"export",         kExample, "--txt",
                                               "@DIR@/cues.txt", "--html", "@DIR@/cues.html"};
    }
    void outOfMemory()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        args.replaceInStrings("@DIR@", dir.path());
        // The lister throws std::bad_alloc, so every command reaches the out-of-memory path before
        // producing any output.
        const Outcome o = run(args, [](const QString &) -> EventListingResult { throw std::bad_alloc(); });
        QCOMPARE(o.out, QString());
        QCOMPARE(o.err, QStringLiteral("Out of memory.\n"));
        QCOMPARE(o.status, 1);
        // An export that ran out of memory must not leave a file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // The program itself under a limit of its address space, reading an EDL far larger than the limit.
    void outOfMemoryInTheProgram()
    {
#if defined(__SANITIZE_ADDRESS__)
        // This guard uses the macro GCC defines for AddressSanitizer. The branch below covers
        // compilers that report it through __has_feature instead.
        QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        QSKIP("AddressSanitizer reserves more address space than any limit leaves");
#endif
#endif
        QTemporaryDir dir;
        const QString edl = dir.filePath("huge.edl");
        // qint64(8) << 30 is 8589934592 bytes, so the file is eight times larger than the
        // one-gigabyte address space allowed below.
        QVERIFY(MakeSparseFile(edl, qint64(8) << 30)); // 8 GB of NUL bytes, no disk space
        QProcess cli;
        cli.setProgram("/bin/sh");
        // 1 GB: enough for the program to start, far too little to hold the file.
        cli.setArguments({"-c", "ulimit -v 1048576 && exec \"$0\" cues \"$1\"", TARVELLO_CLI, edl});
        cli.start();
        // Waits at most one minute for the program to run into its limit.
        QVERIFY(cli.waitForFinished(60000));
        // A normal exit rules out an abort or a signal ending the program.
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.readAllStandardError(), QByteArray("Out of memory.\n"));
        QCOMPARE(cli.exitCode(), 1);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"print", kExample};
        QTest::newRow("missing EDL") << QStringList{"cues"};
        QTest::newRow("fps without value") << QStringList{"cues", kExample, "--fps"};
        QTest::newRow("option of another command") << QStringList{"list", kExample, "--frames"};
        QTest::newRow("two EDLs") << QStringList{"list", kExample, kExample};
        QTest::newRow("check without EDL") << QStringList{"check", "--json"};
        QTest::newRow("check with an unknown option") << QStringList{"check", kExample, "--csv"};
        // For check a rate written with a dot is a usage error, unlike cues, which fails with
        // status 1.
        QTest::newRow("check with a rate that is no number")
            << QStringList{"check", kExample, "--fps", "29.97"};
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Outcome o = run(args);
        // Usage errors write nothing to standard output and always include the usage text on
        // standard error.
        QCOMPARE(o.status, 2);
        QVERIFY(o.out.isEmpty());
        QVERIFY(o.err.contains("Usage:"));
    }

    void checkJson()
    {
        // The example holds four events, of which the listing names two.
        const Outcome o = run({"check", kExample, "--json"});
        QCOMPARE(o.status, 0);
        QVERIFY(o.err.isEmpty());
        const QJsonObject report = QJsonDocument::fromJson(o.out.toUtf8()).object();
        QCOMPARE(report["events"].toInt(), 4);
        QCOMPARE(report["listed"].toInt(), 2);
        // Event 002's clip is CLAUDIA.WAV, but the listing gave it CLIA.WAV, a name the finding
        // says came from another event.
        const QJsonObject stolen{{"kind", "name-from-other-event"},
                                 {"event", "002"},
                                 {"line", 11},
                                 {"clip", "CLAUDIA.WAV"},
                                 {"listed", "CLIA.WAV"}};
        QVERIFY(report["findings"].toArray().contains(stolen));
        // A finding for an event the listing skipped has no listed name, so its "listed" value is
        // null.
        const QJsonObject skipped{{"kind", "skipped-small-letters"},
                                  {"event", "003"},
                                  {"line", 9},
                                  {"clip", "Night Drive.mp3"},
                                  {"listed", QJsonValue::Null}};
        QVERIFY(report["findings"].toArray().contains(skipped));
        // The counts object must hold exactly these three kinds, each counted once.
        QCOMPARE(
            report["counts"].toObject(),
            (QJsonObject{{"name-from-other-event", 1}, {"skipped-small-letters", 1}, {"text-removed", 1}}));
        const QJsonObject first = report["corrected"].toArray().first().toObject();
        QCOMPARE(first["event"].toString(), "001");
        QCOMPARE(first["in"].toString(), "01:00:05:00");
        QCOMPARE(first["out"].toString(), "01:00:35:12");
        QCOMPARE(first["length"].toString(), "00:31"); // 30 s 12 frames: 31 seconds begun
        QCOMPARE(first["title"].toString(), "SUNRISE THEME.MP3");
        // With only one EDL, corrected rows have no "file" key.
        QVERIFY(!first.contains("file"));
        const QJsonObject total = report["totals"].toArray().last().toObject();
        // The last total is CLAUDIA.WAV with one cue, named as the corrected list names it rather
        // than as the listing did.
        QCOMPARE(total, (QJsonObject{{"title", "CLAUDIA.WAV"}, {"cues", 1}, {"length", "00:20"}}));
    }

    // Several EDLs: every finding and corrected row names its file, and the totals run over all of them.
    void checkSeveralEdls()
    {
        QTemporaryDir dir;
        const QString reel2 = dir.filePath("reel2.edl");
        // A copy under another name counts as a second file, whereas giving the same path twice is
        // a usage error.
        QVERIFY(QFile::copy(kExample, reel2));
        const Outcome o = run({"check", kExample, reel2, "--json", "--frames"});
        QCOMPARE(o.status, 0);
        const QJsonObject report = QJsonDocument::fromJson(o.out.toUtf8()).object();
        // Eight events, four from each copy.
        QCOMPARE(report["events"].toInt(), 8);
        for (const char *list : {"findings", "corrected"}) {
            QStringList files;
            for (const QJsonValue &v : report[list].toArray())
                files.append(v.toObject()["file"].toString());
            // removeDuplicates keeps first occurrences in order, so the files must appear in the
            // order they were given on the command line.
            files.removeDuplicates();
            QCOMPARE(files, (QStringList{kExample, reel2}));
        }
        const QJsonObject total = report["totals"].toArray().first().toObject();
        QCOMPARE(total["cues"].toInt(), 2);
        // The first title occurs once in each reel: two cues of 31 seconds begun make 62 seconds,
        // written as 00:01:02 because of --frames.
        QCOMPARE(total["length"].toString(), "00:01:02"); // two cues of 31 seconds begun
    }

    // A timeline among EDLs: its format and rate per file, its music in the totals, the findings that
    // apply to it (its clips name files on a Windows drive), as JSON and as text.
    void checkTimelineWithEdl()
    {
        const QString otio = QStringLiteral(TARVELLO_TEST_DATA "/timelines/premiere_example.otio");
        const Outcome o = run({"check", kExample, otio, "--json"});
        QCOMPARE(o.status, 0);
        const QJsonObject report = QJsonDocument::fromJson(o.out.toUtf8()).object();
        const QJsonArray files = report["files"].toArray();
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[0].toObject()["format"].toString(), "edl");
        QCOMPARE(files[1].toObject()["format"].toString(), "otio");
        QCOMPARE(files[1].toObject()["fps"].toString(), "30");
        // The report's rate joins the files' rates: 25 for the EDL and 30 for the timeline.
        QCOMPARE(report["fps"].toString(), "25, 30");
        QStringList titles;
        for (const QJsonValue &t : report["totals"].toArray())
            titles << t.toObject()["title"].toString();
        QVERIFY2(titles.contains("track_08.wav") && titles.contains("SUNRISE THEME.MP3"),
                 qPrintable(titles.join(", ")));
        QVERIFY(report["counts"].toObject()["media-missing"].toInt() > 0);
        // Every media-missing finding must belong to the timeline, since only its clips name files
        // on a Windows drive.
        for (const QJsonValue &f : report["findings"].toArray()) {
            if (f.toObject()["kind"] == "media-missing")
                QCOMPARE(f.toObject()["file"].toString(), otio);
        }

        // In text mode the timeline comes first this time, and each file gets a German summary
        // line of its own.
        const Outcome text = run({"check", otio, kExample});
        QCOMPARE(text.status, 0);
        QVERIFY2(text.out.contains(
                     QRegularExpression("premiere_example.otio: Zeitleiste \\(otio\\), \\d+ Audioclips\n")),
                 qPrintable(text.out));
        QVERIFY(text.out.contains("eleven-line-example.edl: 4 Ereignisse, 2 gelistet\n"));
    }

    void checkText()
    {
        const Outcome o = run({"check", kExample});
        QCOMPARE(o.status, 0);
        // In text mode a finding is one line of kind, event, line, clip and listed name, separated
        // by spaces.
        QVERIFY(
            o.out.contains(QRegularExpression("name-from-other-event +002 +11 +CLAUDIA.WAV +CLIA.WAV\n")));
        // The summary gives the number of findings, then one indented line per kind with its
        // count, in the order shown here.
        QVERIFY(
            o.out.contains(QRegularExpression("Befunde: 3\n  name-from-other-event +1\n  text-removed +1\n"
                                              "  skipped-small-letters +1\n")));
        // The corrected list shows event 003 with a length of 00:10 and its clip name in small
        // letters as found.
        QVERIFY(
            o.out.contains(QRegularExpression("003 +01:00:40:12 +01:00:50:12 +00:10 +Night Drive.mp3\n")));
    }

    // The inputs of check and cuesheet: a file given twice, a frame rate out of range, a file that is no
    // EDL or no UTF-8. Usage errors (2) name the option or the files; failures (1) name the file.
    void checkInputs_data()
    {
        // fDir belongs to the test object, so the files created here remain when checkInputs runs
        // the rows.
        QVERIFY(fDir.isValid());
        const QString link = fDir.filePath("link.edl");
        // A symbolic link gives a second path to the example, which cuesheet must recognize as the
        // same file.
        QVERIFY(QFile::link(kExample, link));
        const QString empty = fDir.filePath("empty.edl");
        const QString prose = fDir.filePath("prose.edl");
        const QString latin = fDir.filePath("latin.edl");
        const QString brokenTimeline = fDir.filePath("broken.xml");
        // The inputs: an empty file, prose without event lines, a line with a byte that is not
        // valid UTF-8 here, and XML cut off inside an element.
        const QList<std::pair<QString, QByteArray>> files{
            {empty, QByteArray()},
            {prose, "Dies ist keine EDL.\n"},
            {latin, "TITLE: K\xC4SE\r\n"},
            {brokenTimeline, "<?xml version=\"1.0\"?>\n<xmeml version=\"5\"><sequence><name>cut"}};
        for (const auto &[path, bytes] : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        }
        // Only a path inside fDir is needed here. None of these rows gets far enough to use the
        // catalogue.
        const QString catalogue = fDir.filePath("works.sqlite");
        // The "/./" makes this a different path string to the same file.
        const QString sameByPath = QStringLiteral(TARVELLO_TEST_DATA "/./eleven-line-example.edl");

        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("err"); // texts the message holds
        QTest::newRow("check: the same path twice") << QStringList{"check", kExample, kExample} << 2
                                                    << QStringList{"dieselbe Datei ist zweimal angegeben"};
        // The message names both paths so the user can see which two arguments point to one file.
        QTest::newRow("check: one file by two paths")
            << QStringList{"check", kExample, sameByPath} << 2
            << QStringList{"zweimal angegeben", kExample, sameByPath};
        QTest::newRow("cuesheet: a file and a link to it")
            << QStringList{"cuesheet", link, kExample, "--catalogue", catalogue} << 2
            << QStringList{"zweimal angegeben"};
        QTest::newRow("check: negative rate")
            << QStringList{"check", kExample, "--fps", "-25"} << 2 << QStringList{"--fps"};
        // 1e9 is above the limit, and the message quotes the rejected value.
        QTest::newRow("check: rate above 1000")
            << QStringList{"check", kExample, "--fps", "1e9"} << 2 << QStringList{"--fps", "1e9"};
        // 1000 itself is accepted, so the upper bound is inclusive.
        QTest::newRow("check: rate 1000")
            << QStringList{"check", kExample, "--fps", "1000"} << 0 << QStringList{};
        QTest::newRow("cuesheet: rate that is no number")
            << QStringList{"cuesheet", kExample, "--fps", "abc", "--catalogue", catalogue} << 2
            << QStringList{"--fps"};
        QTest::newRow("cuesheet: rate zero")
            << QStringList{"cuesheet", kExample, "--fps", "0", "--catalogue", catalogue} << 2
            << QStringList{"--fps"};
        // One file without event lines fails the whole check, even though the other file is a
        // valid EDL.
        QTest::newRow("check: empty file")
            << QStringList{"check", kExample, empty} << 1 << QStringList{empty, "keine Ereigniszeilen"};
        QTest::newRow("check: text that is no EDL")
            << QStringList{"check", prose, "--json"} << 1 << QStringList{prose, "keine Ereigniszeilen"};
        QTest::newRow("cuesheet: empty file") << QStringList{"cuesheet", empty, "--catalogue", catalogue} << 1
                                              << QStringList{empty, "keine Ereigniszeilen"};
        // A broken timeline fails the run even when --json was asked for.
        QTest::newRow("check: broken timeline beside an EDL")
            << QStringList{"check", kExample, brokenTimeline, "--json"} << 1
            << QStringList{QStringLiteral("Zeitleiste \"%1\"").arg(brokenTimeline)};
        QTest::newRow("check: Windows-1252 text")
            << QStringList{"check", kExample, latin} << 1
            << QStringList{latin, "No mapping for the Unicode character"};
    }
    void checkInputs()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QStringList, err);
        const Outcome o = run(args);
        QCOMPARE(o.status, status);
        // A failed run writes nothing to standard output, not even the results of the files that
        // were read successfully.
        if (status != 0)
            QVERIFY(o.out.isEmpty());
        for (const QString &text : err)
            QVERIFY2(o.err.contains(text), qPrintable(o.err));
        // The usage text appears exactly when the status is 2, never with a failure or a success.
        QCOMPARE(o.err.contains("Usage:"), status == 2);
    }

    // --sequence picks the sequence of each timeline file that holds several; without it the first is read
    // and the others named; a name no file holds fails listing the names; with no such file it is told.
    void sequenceChoice_data()
    {
        // This file holds three sequences. The first contains Old Theme.wav, and the one named
        // Feinschnitt contains New Theme.wav.
        const QString two = QStringLiteral(TARVELLO_TEST_DATA "/timelines/two-sequences.xml");
        const QString catalogue = fDir.filePath("sequence-works.sqlite");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out"); // texts the output holds
        // A single text is enough here: the row checks that the unchosen sequence's music is
        // absent.
        QTest::addColumn<QString>("notOut");  // a text it must not hold
        QTest::addColumn<QStringList>("err");
        QTest::newRow("check: the first, told")
            << QStringList{"check", two} << 0
            << QStringList{"Warnung: Die Datei enthält 3 Sequenzen", "Old Theme.wav"} << "New Theme.wav"
            << QStringList{};
        QTest::newRow("check: the one named, beside an EDL")
            << QStringList{"check", kExample, two, "--sequence", "Feinschnitt"} << 0
            << QStringList{"New Theme.wav", "SUNRISE THEME.MP3"} << "Old Theme.wav" << QStringList{};
        QTest::newRow("cuesheet: the one named")
            << QStringList{"cuesheet", two, "--sequence", "Feinschnitt", "--catalogue", catalogue} << 0
            << QStringList{"New Theme.wav", "Inner.wav"} << "Old Theme.wav" << QStringList{};
        // cuesheet writes the warning about several sequences to standard error instead of to its
        // output.
        QTest::newRow("cuesheet: the first, told on standard error")
            << QStringList{"cuesheet", two, "--catalogue", catalogue} << 0 << QStringList{"Old Theme.wav"}
            << "New Theme.wav" << QStringList{"two-sequences.xml: Die Datei enthält 3 Sequenzen"};
        // An unknown name fails with status 1, and the message lists the sequence names the file
        // does hold.
        QTest::newRow("check: a name the file does not hold")
            << QStringList{"check", two, "--sequence", "Final"} << 1 << QStringList{} << "Theme"
            << QStringList{"\"Final\" nicht gefunden", "\"Rohschnitt (rough)\", \"Feinschnitt\""};
        // If no given file holds several sequences, the option is ignored with a warning and the
        // run succeeds.
        QTest::newRow("check: no file holds several")
            << QStringList{"check", kExample, "--sequence", "Final"} << 0 << QStringList{"SUNRISE THEME.MP3"}
            << "Final" << QStringList{"--sequence \"Final\" nicht angewandt"};
        QTest::newRow("check: without a name") << QStringList{"check", two, "--sequence"} << 2
                                               << QStringList{} << "Theme" << QStringList{"--sequence"};
    }
    void sequenceChoice()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QString, notOut);
        QFETCH(QStringList, err);
        const Outcome o = run(args);
        QCOMPARE(o.status, status);
        for (const QString &text : out)
            QVERIFY2(o.out.contains(text), qPrintable(o.out));
        QVERIFY2(!o.out.contains(notOut), qPrintable(o.out));
        for (const QString &text : err)
            QVERIFY2(o.err.contains(text), qPrintable(o.err));
    }

    // --music-tracks chooses the music tracks of a session text (the value split at commas and trimmed,
    // the option repeatable); without it the tracks named as music, and for other formats it is told
    // that nothing was chosen.
    void musicTrackChoice_data()
    {
        const QString session = QStringLiteral(
            TARVELLO_TEST_DATA "/timelines/SessionText_FPPFinal_23-976fps_DefaultExportOptions_"
                               "PT2020.3.txt");
        const QString catalogue = fDir.filePath("track-works.sqlite");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out"); // texts the output holds
        QTest::addColumn<QStringList>("notOut");
        QTest::addColumn<QStringList>("err");
        // The first value holds three patterns separated by commas, with blanks around them
        // trimmed. A second --music-tracks adds one more pattern.
        QTest::newRow("cuesheet: the muted main tracks chosen")
            << QStringList{"cuesheet",       session,          "--music-tracks", "Music 1, Music 2 ,Music AL",
                           "--music-tracks", "Music Source 1", "--catalogue",    catalogue}
            << 0 << QStringList{"FPP_1m03_SnubSheWrote", "FPP_2m05_AwkwardHugs", "Synchronmarke"}
            << QStringList{"START_00_59_55_00", "FPP_9m04_EndCredits", "FPP_6m03B_YouKnowCrime"}
            << QStringList{"Musik gelesen von den Spuren \"Music 1 (Stereo)\" (92 Clips)"};
        // The pattern "music intl*" is matched regardless of case and treats the asterisk as a
        // wildcard.
        QTest::newRow("cuesheet: the international tracks by wildcard")
            << QStringList{"cuesheet", session, "--music-tracks", "music intl*", "--catalogue", catalogue}
            << 0 << QStringList{"FPP_9m04_EndCredits", "FPP_4m02_BookFlirt"}
            << QStringList{"FPP_1m03_SnubSheWrote", "START_00_59_55_00"} << QStringList{"Music Intl 1"};
        // The production document's tracks are read with its session; the command line's replace them.
        const QString document = fDir.filePath("session.production.json");
        // The production document gives a track pattern and the session path as its only EDL.
        QFile json(document);
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(
            R"({"format": "tarvello-production", "version": 1, "music_tracks": ["Music Intl*"], "edls": [")" +
            session.toUtf8() + R"("]})");
        json.close();
        QTest::newRow("cuesheet: the production document's tracks")
            << QStringList{"cuesheet", "--production", document, "--catalogue", catalogue} << 0
            << QStringList{"FPP_9m04_EndCredits"} << QStringList{"FPP_1m03_SnubSheWrote"}
            << QStringList{"Music Intl 1"};
        // Tracks given on the command line replace the document's patterns rather than adding to
        // them.
        QTest::newRow("cuesheet: the command line's tracks before the document's")
            << QStringList{"cuesheet", "--production", document, "--music-tracks",
                           "Music 1",  "--catalogue",  catalogue}
            << 0 << QStringList{"FPP_1m03_SnubSheWrote"} << QStringList{"FPP_9m04_EndCredits"}
            << QStringList{"\"Music 1 (Stereo)\" (92 Clips)"};
        QTest::newRow("check: the chosen tracks' clips in the corrected list")
            << QStringList{"check", session, "--music-tracks", "Music 1"} << 0
            << QStringList{"FPP_1m03_SnubSheWrote", "Musik gelesen von den Spuren \"Music 1 (Stereo)\""}
            << QStringList{"FPP_1m17_ToddEstablisher_R2"} << QStringList{};
        // An EDL has no named tracks, so check warns that the option was not applied and still
        // succeeds.
        QTest::newRow("check: an EDL has no tracks, told")
            << QStringList{"check", kExample, "--music-tracks", "Music 1"} << 0
            << QStringList{"SUNRISE THEME.MP3"} << QStringList{}
            << QStringList{"--music-tracks nicht angewandt"};
        // A value made only of commas and blanks leaves no pattern, which is a usage error.
        QTest::newRow("cuesheet: no pattern in the value")
            << QStringList{"cuesheet", session, "--music-tracks", " , "} << 2 << QStringList{}
            << QStringList{} << QStringList{"--music-tracks braucht mindestens ein Spurmuster"};
        QTest::newRow("check: without a value")
            << QStringList{"check", session, "--music-tracks"} << 2 << QStringList{} << QStringList{}
            << QStringList{"--music-tracks"};
    }
    void musicTrackChoice()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QStringList, notOut);
        QFETCH(QStringList, err);
        const Outcome o = run(args);
        QCOMPARE(o.status, status);
        for (const QString &text : out)
            QVERIFY2(o.out.contains(text), qPrintable(o.out));
        // The sheet lists the audio it leaves out (sync marks among it) below its cues.
        const QString cues = o.out.left(o.out.indexOf(QStringLiteral("Nicht als Musik")));
        for (const QString &text : notOut)
            QVERIFY2(!cues.contains(text), qPrintable(text + QStringLiteral(" in:\n") + o.out));
        for (const QString &text : err)
            QVERIFY2(o.err.contains(text), qPrintable(o.err));
    }

    void checkUnreadableEdl()
    {
        // The first file is readable, but the second missing one fails the whole run and nothing
        // is printed.
        const Outcome o = run({"check", kExample, "/nonexistent/a.edl"});
        QCOMPARE(o.status, 1);
        QVERIFY(o.out.isEmpty());
        QCOMPARE(
            o.err,
            "Die Datei \"/nonexistent/a.edl\" kann nicht gelesen werden: Datei oder Ordner nicht gefunden\n");
    }

private:
    // Created together with the test object and removed with it, so the files written by the data
    // functions live until the end.
    QTemporaryDir fDir;
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
