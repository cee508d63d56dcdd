/*
 * Runs the command-line program as a separate process to draw a cue-sheet PDF from an EDL. One
 * case runs it with a desktop display named in the environment. Another runs it with a Japanese
 * clip title, once with the system fonts and once with only the DejaVu faces. Each case checks the
 * exit code and the '%PDF-' header; the font case also checks stderr, the extracted text and the
 * fonts pdffonts lists.
 */
#include "common/testfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The command line's PDF as a user's machine draws it: without a display, and with titles in a script
// the bundled faces do not hold.
namespace {

// Built at compile time from TARVELLO_TEST_DATA; the program reads this EDL, not the test.
const QString kEleven = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");

} // namespace

class TestCueSheetPdfCli : public QObject
{
    Q_OBJECT

private slots:
    void programDrawsPdfWithoutDisplay();
    void cjkTitleInPdf_data();
    void cjkTitleInPdf();

private:
    QTemporaryDir fDir;
};

void TestCueSheetPdfCli::programDrawsPdfWithoutDisplay()
{
    // The program itself picks the offscreen platform for --pdf, whatever the environment says.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM is removed and DISPLAY names a display the test does not start, so the run
    // only succeeds if the program chooses its platform itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":99"));
    QProcess process;
    process.setProcessEnvironment(env);
    const QString pdf = fDir.filePath(QStringLiteral("program.pdf"));
    // The catalogue database is a fresh file in the temporary directory, so no earlier run's data
    // is used.
    process.start(QStringLiteral(TARVELLO_CLI),
                  {QStringLiteral("cuesheet"), kEleven, QStringLiteral("--catalogue"),
                   fDir.filePath(QStringLiteral("program.sqlite")), QStringLiteral("--pdf"), pdf});
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(readAll(pdf).startsWith("%PDF-"));
}

void TestCueSheetPdfCli::cjkTitleInPdf_data()
{
    QTest::addColumn<bool>("restricted"); // fontconfig sees only the DejaVu faces
    QTest::newRow("system CJK font present") << false;
    QTest::newRow("no font has the glyphs") << true;
}

void TestCueSheetPdfCli::cjkTitleInPdf()
{
    QFETCH(bool, restricted);
    const QString title = QStringLiteral("\u591C\u306E\u6E2F"); // "harbour at night"
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":lang=ja"), QStringLiteral("family")});
    // fc-list with ':lang=ja' prints the font families covering Japanese. Empty output or a
    // timeout means there are none, and only the unrestricted row needs one.
    const bool cjkFont = fcList.waitForFinished(60000) && !fcList.readAllStandardOutput().trimmed().isEmpty();
    if (!restricted && !cjkFont)
        QSKIP("no system font with Japanese glyphs (scripts/deps installs fonts-wqy-microhei)");

    QTemporaryDir dir;
    const QString edl = dir.filePath(QStringLiteral("cjk.edl"));
    QFile file(edl);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A minimal EDL: title, frame-count mode and one ten-second event whose clip name carries the
    // Japanese title.
    file.write(QStringLiteral("TITLE: CJK\nFCM: NON-DROP FRAME\n\n"
                              "001  AX       A     C        00:00:00:00 00:00:10:00 01:00:00:00 01:00:10:00\n"
                              "* FROM CLIP NAME:  %1.wav\n")
                   .arg(title)
                   .toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (restricted) {
        const QString config = dir.filePath(QStringLiteral("fonts.conf"));
        QFile conf(config);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // This fontconfig file lists only the DejaVu directory, with its own cache directory under
        // the temporary folder. Passed through FONTCONFIG_FILE, it leaves the program no face with
        // these glyphs.
        conf.write(
            QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                           "<dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>%1</cachedir></fontconfig>")
                .arg(dir.filePath(QStringLiteral("cache")))
                .toUtf8());
        conf.close();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    }
    QProcess process;
    process.setProcessEnvironment(env);
    const QString pdf = dir.filePath(QStringLiteral("cjk.pdf"));
    process.start(QStringLiteral(TARVELLO_CLI),
                  {QStringLiteral("cuesheet"), edl, QStringLiteral("--catalogue"),
                   dir.filePath(QStringLiteral("c.sqlite")), QStringLiteral("--pdf"), pdf});
    QVERIFY(process.waitForFinished(120000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY(readAll(pdf).startsWith("%PDF-")); // written either way
    const QString warning = QStringLiteral("Keine Schrift");
    // Without a usable face the PDF is still written, but stderr must name the warning and the
    // title it could not draw.
    if (restricted) {
        QVERIFY2(err.contains(warning) && err.contains(title), qPrintable(err));
        return;
    }
    QVERIFY2(!err.contains(warning), qPrintable(err));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    // With a system face present, the title must be extractable as text, not lost as missing
    // glyphs.
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(title));
    QProcess fonts;
    fonts.start(QStringLiteral("pdffonts"), {pdf});
    QVERIFY(fonts.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(fonts.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // pdffonts prints two header lines before one line per font. Past those, at least one font
    // name must not start with DejaVu.
    QVERIFY2(std::any_of(lines.begin() + 2, lines.end(),
                         [](const QString &line) { return !line.startsWith(u"DejaVu"); }),
             qPrintable(lines.join(u'\n'))); // a system face beside the bundled one
}

QTEST_MAIN(TestCueSheetPdfCli)
#include "tst_cuesheetpdfcli.moc"
