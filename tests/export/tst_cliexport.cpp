/*
 * Runs the command-line export through clitest::runCli in a fresh temporary folder. It checks the
 * exit status, a part of stderr, which files exist afterwards, and their bytes against fixtures.
 * The rows show status 0 for success, 2 for usage errors caught before writing, and 1 when
 * opening, computing or writing fails. In one row the HTML is still written after the text export
 * fails. A second test makes sure a text export's backup can never land on the EDL itself.
 */
#include "cli/clitestrun.h"
#include "exporttestutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace exporttest;

class TestCliExport : public QObject
{
    Q_OBJECT

private slots:
    void exportCommand_data();
    void exportCommand();
    void backupNameNeverTheEdl();
};

void TestCliExport::exportCommand_data()
{
    // Arguments and file names are relative to a fresh folder holding film01.edl and a plain file "plain".
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("created"); // files that exist afterwards besides film01.edl and plain
    QTest::addColumn<QString>("stderrPart");

    // Each format goes to the path given after its flag.
    QTest::newRow("all three formats") << QStringList{"export", "film01.edl", "--txt",  "cues.txt",
                                                      "--html", "page.html",  "--xlsx", "cues.xlsx"}
                                       << 0 << QStringList{"cues.txt", "cues.xlsx", "page.html"} << QString();
    // --html without a value names the page after the EDL with .html appended, and the flag may
    // come before the EDL.
    QTest::newRow("html takes the EDL's name")
        << QStringList{"export", "film01.edl", "--html"} << 0 << QStringList{"film01.edl.html"} << QString();
    QTest::newRow("html before the EDL")
        << QStringList{"export", "--html", "film01.edl"} << 0 << QStringList{"film01.edl.html"} << QString();
    // A name given on the command line is used unchanged, even one that ends in .txt.
    QTest::newRow("txt written as given") << QStringList{"export", "film01.edl", "--txt", "film01.edl.txt"}
                                          << 0 << QStringList{"film01.edl.txt"} << QString();
    // Without any format flag the command is a usage error with status 2, and nothing is written.
    QTest::newRow("nothing to export") << QStringList{"export", "film01.edl"} << 2 << QStringList{}
                                       << QStringLiteral("export braucht --txt, --html oder --xlsx");
    QTest::newRow("txt without a value") << QStringList{"export", "film01.edl", "--txt"} << 2 << QStringList{}
                                         << QStringLiteral("--txt braucht einen Wert");
    // plain is a file, so plain/cues.txt cannot be created. The HTML page is still saved, but the
    // status becomes 1.
    QTest::newRow("unwritable txt, html still saved")
        << QStringList{"export", "film01.edl", "--txt", "plain/cues.txt", "--html"} << 1
        << QStringList{"film01.edl.html"} << QStringLiteral("Error / Hat nicht gespeichert: \"");
    QTest::newRow("unwritable workbook") << QStringList{"export", "film01.edl", "--xlsx", "plain/cues.xlsx"}
                                         << 1 << QStringList{} << QStringLiteral("plain/cues.xlsx");
    // Refused with status 2 before anything is written, so the EDL stays as it was.
    QTest::newRow("output would replace the EDL")
        << QStringList{"export", "film01.edl", "--txt", "film01.edl"} << 2 << QStringList{}
        << QStringLiteral("die EDL selbst ersetzen");
    QTest::newRow("missing EDL") << QStringList{"export", "gone.edl", "--html"} << 1 << QStringList{}
                                 << QStringLiteral("Cannot open file");
    // A bad --fps value breaks off the computation, so no format is written even though --html was
    // asked for.
    QTest::newRow("broken-off computation exports nothing")
        << QStringList{"export", "film01.edl", "--fps", "abc", "--html"} << 1 << QStringList{}
        << QStringLiteral("'abc' is not a valid floating point value");
}

void TestCliExport::exportCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QStringList, created);
    QFETCH(QString, stderrPart);

    QTemporaryDir dir;
    QVERIFY(QFile::copy(fixture(QStringLiteral("film01.edl")), dir.filePath(QStringLiteral("film01.edl"))));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("plain")), "x"));
    QStringList absolute;
    // Everything except the flags, the command word and the fps text abc becomes a path inside the
    // folder, including the EDL and the output names.
    for (const QString &a : args)
        absolute << (a.startsWith(u"--") || a == u"export" || a == u"abc" ? a : dir.filePath(a));

    const clitest::CliRun run = clitest::runCli(absolute);
    const int result = run.status;
    const QString errors = QString::fromUtf8(run.err);

    // An empty stderrPart is contained in any text, so those rows check only status and files.
    QVERIFY2(errors.contains(stderrPart), qPrintable(errors));
    QCOMPARE(result, status);
    QStringList expected = created + QStringList{QStringLiteral("film01.edl"), QStringLiteral("plain")};
    expected.sort();
    // The listing includes hidden names, so a leftover temporary file would fail this comparison.
    QCOMPARE(entries(dir.path()), expected);
    for (const QString &name : created) {
        // Text and HTML outputs must match the fixtures byte for byte. Any other file is taken as
        // the workbook, and only its PK zip signature is checked.
        if (name.endsWith(u".txt"))
            QCOMPARE(readBytes(dir.filePath(name)), readBytes(fixture(QStringLiteral("film01.edl.txt"))));
        else if (name.endsWith(u".html"))
            QCOMPARE(readBytes(dir.filePath(name)), readBytes(fixture(QStringLiteral("film01.edl.html"))));
        else
            QVERIFY(readBytes(dir.filePath(name)).startsWith("PK")); // a zip container
    }
}

void TestCliExport::backupNameNeverTheEdl()
{
    // "export song.bak --txt song.txt" with an existing song.txt: the text export would move song.txt
    // to song.bak, deleting the EDL.
    QTemporaryDir dir;
    const QString edl = dir.filePath(QStringLiteral("song.bak"));
    const QString txt = dir.filePath(QStringLiteral("song.txt"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("film01.edl")), edl));
    QVERIFY(writeBytes(txt, "earlier cues"));

    const clitest::CliRun run =
        clitest::runCli({QStringLiteral("export"), edl, QStringLiteral("--txt"), txt});
    const int result = run.status;
    const QString errors = QString::fromUtf8(run.err);

    // The refusal names the EDL path after the colon.
    QVERIFY2(errors.contains(QStringLiteral("die EDL selbst ersetzen: ") + edl), qPrintable(errors));
    QCOMPARE(result, 2);
    // Both files keep their bytes, which shows nothing was moved or rewritten.
    QCOMPARE(readBytes(edl), readBytes(fixture(QStringLiteral("film01.edl"))));
    QCOMPARE(readBytes(txt), QByteArray("earlier cues"));
}

QTEST_GUILESS_MAIN(TestCliExport)
#include "tst_cliexport.moc"
