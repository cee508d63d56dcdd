/*
 * Drives the main window end to end: it copies the example EDL into a temporary folder, opens it,
 * computes the cue table, then clicks the text, HTML and spreadsheet buttons in turn. Scripted
 * prompts answer the save dialog and record every prompt shown. A lambda takes the place of the
 * URL opener, so the spreadsheet's file is captured instead of launched. The test checks the
 * prompt sequence, compares the text and HTML files with fixtures byte for byte, and reads the
 * workbook back through a Python checker.
 */
#include "common/scriptedprompts.h"
#include "exporttestutil.h"
#include "windows/mainwindow.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace exporttest;

// The three export buttons of the main window, driven after opening and computing the example EDL.
class TestExportWindow : public QObject
{
    Q_OBJECT

private slots:
    void exportsThroughTheWindow();
};

void TestExportWindow::exportsThroughTheWindow()
{
    QTemporaryDir dir;
    const QString edl = dir.filePath(QStringLiteral("film01.edl"));
    QVERIFY(QFile::copy(fixture(QStringLiteral("film01.edl")), edl));
    ScriptedPrompts prompts;
    QList<QUrl> opened;
    MainWindow form(
        prompts,
        [&](const QUrl &url) {
            opened << url;
            return true;
        },
        QLocale::c());
    form.openEdlFile(edl);
    form.computeCueTable();
    QVERIFY(form.textButton->isEnabled() && form.htmlButton->isEnabled() &&
            form.spreadsheetButton->isEnabled());

    // Only one save answer is queued, and the expected record below holds only one save prompt.
    prompts.saveAnswers << edl; // the suggested name accepted
    form.textButton->click();
    form.htmlButton->click();
    form.spreadsheetButton->click();

    // Expected record: the text export's save dialog with the EDL path and the text filter, then
    // one confirmation each for the .txt and the .html file; the spreadsheet button adds no
    // prompt.
    QCOMPARE(prompts.shown, (QStringList{QStringLiteral("save: ") + edl + QStringLiteral("|EDL-Text (*.txt)"),
                                         QStringLiteral("message: OK / Hat .txt gespeichert"),
                                         QStringLiteral("message: OK / Hat .html gespeichert")}));
    QCOMPARE(readBytes(edl + QStringLiteral(".txt")), readBytes(fixture(QStringLiteral("film01.edl.txt"))));
    QCOMPARE(readBytes(edl + QStringLiteral(".html")), readBytes(fixture(QStringLiteral("film01.edl.html"))));

    // The spreadsheet export hands exactly one local file URL to the opener, and the lambda
    // reports it as opened.
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].isLocalFile());
    const QString workbook = opened[0].toLocalFile();
    QProcess checker;
    checker.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/export/check_workbook.py"), workbook});
    QVERIFY(checker.waitForFinished(60000));
    const QJsonObject cells =
        QJsonDocument::fromJson(checker.readAllStandardOutput()).object()[u"cells"].toObject();
    // The workbook's folder is removed after reading and before the comparison, so a failing
    // QCOMPARE still leaves no folder behind.
    QDir(QFileInfo(workbook).absolutePath()).removeRecursively();
    QCOMPARE(cells[u"D3"].toObject()[u"value"].toString(), QStringLiteral("         CLIA.WAV"));
}

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
