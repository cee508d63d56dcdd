/*
 * Exercises the window-side export commands, with ScriptedPrompts recording what each command
 * shows and feeding answers to the save dialog through saveAnswers. Each command runs inside
 * RunCommand. Text export asks for a name, HTML export writes beside the EDL without asking, and a
 * failing spreadsheet export goes to the error display. Written files are compared with the
 * fixtures, and folder listings check that nothing else was left behind.
 */
#include "common/scriptedprompts.h"
#include "export/automationrecorder.h"
#include "exporttestutil.h"
#include "widgets/prompts.h"
#include "windows/exportcommands.h"

#include <QTemporaryDir>
#include <QTest>

using namespace exporttest;

namespace {

/// A folder holding a copy of film01.edl and a plain file "plain" (a path under it cannot be written).
struct ExportFolder
{
    // Declared before edl, which is initialised from it. Members are built in declaration order,
    // so swapping the two would read an unbuilt dir.
    QTemporaryDir dir;
    QString edl = dir.filePath(QStringLiteral("film01.edl"));
    tarvello::CueTable table;

    ExportFolder()
    {
        // The setup results are not checked here. A failed copy would show up as mismatched bytes
        // or listings in the tests.
        QFile::copy(fixture(QStringLiteral("film01.edl")), edl);
        writeBytes(dir.filePath(QStringLiteral("plain")), "x");
        table.setRows(film01Rows());
    }
};

} // namespace

class TestExportCommands : public QObject
{
    Q_OBJECT

private slots:
    void textExport_data();
    void textExport();
    void htmlExport_data();
    void htmlExport();
    void spreadsheetFailureGoesToErrorDisplay();
    void backupNameNeverTheEdl();
};

void TestExportCommands::textExport_data()
{
    QTest::addColumn<QString>("answer");  // the save dialog's answer, relative to the folder; empty cancels
    QTest::addColumn<QString>("written"); // the file that then holds the cue list; empty for none
    QTest::addColumn<QString>("message"); // start of the plain box shown after the dialog; empty for none

    // The dialog answer is the EDL path itself, and .txt is appended to it, giving film01.edl.txt.
    QTest::newRow("suggested name accepted")
        << QStringLiteral("film01.edl") << QStringLiteral("film01.edl.txt")
        << QStringLiteral("OK / Hat .txt gespeichert");
    // .txt is appended even when the typed name already ends in it.
    QTest::newRow("typed name ending in .txt") << QStringLiteral("cues.txt") << QStringLiteral("cues.txt.txt")
                                               << QStringLiteral("OK / Hat .txt gespeichert");
    // A cancelled dialog shows nothing further and writes nothing.
    QTest::newRow("cancelled") << QString() << QString() << QString();
    QTest::newRow("folder is a file")
        << QStringLiteral("plain/cues") << QString() << QStringLiteral("Error / Hat nicht gespeichert: \"");
}

void TestExportCommands::textExport()
{
    QFETCH(QString, answer);
    QFETCH(QString, written);
    QFETCH(QString, message);
    ExportFolder folder;
    ScriptedPrompts prompts;
    // An empty answer is queued as a null string, which the scripted dialog takes as cancel.
    prompts.saveAnswers << (answer.isEmpty() ? QString() : folder.dir.filePath(answer));

    RunCommand(prompts, nullptr, [&] { RunTextExport(prompts, nullptr, folder.table, folder.edl); });

    // The first prompt is the save dialog, suggesting the EDL path with the text filter.
    QCOMPARE(prompts.shown.value(0),
             QStringLiteral("save: ") + folder.edl + QStringLiteral("|EDL-Text (*.txt)"));
    QCOMPARE(prompts.shown.size(), message.isEmpty() ? 1 : 2);
    // Even a failed save goes to the plain message box, never to the error display.
    QVERIFY(prompts.errors.isEmpty());
    if (!message.isEmpty())
        QVERIFY2(prompts.messages.value(0).startsWith(message), qPrintable(prompts.messages.value(0)));
    if (!written.isEmpty())
        QCOMPARE(readBytes(folder.dir.filePath(written)),
                 readBytes(fixture(QStringLiteral("film01.edl.txt"))));
    // The path named in the message already carries the appended .txt.
    if (answer == u"plain/cues") // the reason names the file
        QVERIFY(prompts.messages.value(0).contains(folder.dir.filePath(QStringLiteral("plain/cues.txt"))));
    QStringList expectedEntries{QStringLiteral("film01.edl"), QStringLiteral("plain")};
    if (!written.isEmpty())
        expectedEntries << written;
    expectedEntries.sort();
    // Only the expected files remain, with no backup or temporary file.
    QCOMPARE(entries(folder.dir.path()), expectedEntries);
    // The EDL itself must be untouched in every row.
    QCOMPARE(readBytes(folder.edl), readBytes(fixture(QStringLiteral("film01.edl"))));
}

void TestExportCommands::htmlExport_data()
{
    QTest::addColumn<QString>("edl"); // relative to the folder
    QTest::addColumn<QString>("message");
    QTest::newRow("beside the EDL") << QStringLiteral("film01.edl")
                                    << QStringLiteral("OK / Hat .html gespeichert");
    QTest::newRow("folder is a file")
        << QStringLiteral("plain/film01.edl") << QStringLiteral("Error / Hat nicht gespeichert");
}

void TestExportCommands::htmlExport()
{
    QFETCH(QString, edl);
    QFETCH(QString, message);
    ExportFolder folder;
    ScriptedPrompts prompts;
    const QString edlPath = folder.dir.filePath(edl);
    // There is no save dialog: the page path is the EDL path plus .html, even when that folder
    // cannot be written.
    RunCommand(prompts, nullptr, [&] { RunHtmlExport(prompts, nullptr, folder.table, edlPath); });
    // Exactly one prompt, the result message, is recorded.
    QCOMPARE(prompts.shown, QStringList{QStringLiteral("message: ") + message});
    if (message.startsWith(u"OK"))
        QCOMPARE(readBytes(edlPath + QStringLiteral(".html")),
                 readBytes(fixture(QStringLiteral("film01.edl.html"))));
}

void TestExportCommands::spreadsheetFailureGoesToErrorDisplay()
{
    tarvello::CueTable table;
    // A row with only two fields makes the spreadsheet export fail. Its error text is shown as it
    // is through the error display.
    table.setRows({{{QStringLiteral("01:00:05:00"), QStringLiteral("01:00:35:12")}}});
    tarvello::AutomationRecorder recorder;
    ScriptedPrompts prompts;
    RunCommand(prompts, nullptr, [&] { RunSpreadsheetExport(table, recorder); });
    QCOMPARE(prompts.shown, QStringList{QStringLiteral("error: List index out of bounds (1)")});
    // The recorder's last entry is a release, even after the failure.
    QCOMPARE(recorder.log().last(), QStringLiteral("release #0"));
}

// An EDL named "song.bak" and the typed name "song": the old "song.txt" would be moved onto the EDL.
void TestExportCommands::backupNameNeverTheEdl()
{
    ExportFolder folder;
    const QString edl = folder.dir.filePath(QStringLiteral("song.bak"));
    // A copy of the EDL named song.bak, placed beside a song.txt that already exists.
    QVERIFY(QFile::copy(folder.edl, edl));
    const QString oldText = folder.dir.filePath(QStringLiteral("song.txt"));
    QFile old(oldText);
    // 8 is the length of "old text", so a short write fails the setup.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old text") == 8);
    old.close();
    ScriptedPrompts prompts;
    // The answer song gets .txt appended, which makes the target the existing song.txt.
    prompts.saveAnswers << folder.dir.filePath(QStringLiteral("song"));
    RunCommand(prompts, nullptr, [&] { RunTextExport(prompts, nullptr, folder.table, edl); });
    QVERIFY2(prompts.messages.value(0).startsWith(QStringLiteral("Error / Hat nicht gespeichert")),
             qPrintable(prompts.messages.value(0)));
    // Both files keep their bytes: the command refuses instead of moving song.txt.
    QCOMPARE(readBytes(edl), readBytes(fixture(QStringLiteral("film01.edl"))));
    QCOMPARE(readBytes(oldText), QByteArray("old text"));
}

QTEST_MAIN(TestExportCommands)
#include "tst_exportcommands.moc"
