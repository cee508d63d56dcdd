// The cue sheet a check opens, through its window: the report's own EDL, works data typed and remembered
// in the catalogue, the usage of a cue, the rows at the reel's rate, the exports, the catalogue's import
// and export and a damaged catalogue. Dialogs are answered by ScriptedPrompts; the works catalogue is a
// temporary file.

#include "common/testfiles.h"
#include "cuesheet/workscatalogue.h"
#include "mainwindowfixture.h"
#include "windows/checkreportwindow.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetproduction.h"
#include "windows/cuesheetwindow.h"

#include <QFutureWatcherBase>
#include <QLineEdit>
#include <QTableView>

namespace {

// Test data EDL behind most tests here; the tests expect its sheet to have three cue rows and
// three works, row 1 titled "Night Drive.mp3", and row 2's work stored in the catalogue under
// "claudia.wav".
const QString kElevenLines = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");
// Copied under the name "clean.edl" so that a second EDL with a different file name can be opened
// after the first.
const QString kCleanReel = QStringLiteral(TARVELLO_TEST_DATA "/check/clean-second-reel.edl");

/// Waits until no check of the window runs any more, so its indicator shows its last result.
bool checksFinished(const MainWindow &form)
{
    // Relies on every running check being watched by a QFutureWatcherBase child of the window,
    // gone once the check ends; QTRY_VERIFY polls this until it holds.
    return form.findChildren<QFutureWatcherBase *>().isEmpty();
}

// Every test builds its report with the same arguments (rate string "25", C locale), so sheets
// from the same file compare across tests; sheetRowsAreCuesAtTheirRate expects that "25" back as
// the sheet's fps.
tarvello::CheckReport checkOf(const QString &path)
{
    return tarvello::CheckEdlFiles({path}, QStringLiteral("25"), true, QLocale::c());
}

} // namespace

// QtTest runs the private slots in their declared order, after initTestCase, and all of them share
// the one fData directory.
class TestCueSheetFromCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reportOpensCueSheetOfTheSameEdl();
    void typedComposerIsRemembered();
    void usageFollowsDefaultUnlessChosen();
    void sheetRowsAreCuesAtTheirRate();
    void cueSheetExports_data();
    void cueSheetExports();
    void catalogueImportAndExport();
    void damagedCatalogueOpensReadOnly();

private:
    // Lives as long as the test object, so the environment set in initTestCase points at an
    // existing directory until the last slot has run.
    QTemporaryDir fData;
};

void TestCueSheetFromCheck::initTestCase()
{
    // Hiding or closing the last visible window during a test must not make the application quit
    // while QTRY macros are still spinning the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(fData.isValid());
    // Called only after the directory is known to exist, so windows that use the default catalogue
    // and data folder, such as the Fixture's, write inside it.
    UseTemporaryUserData(fData);
}

void TestCueSheetFromCheck::reportOpensCueSheetOfTheSameEdl()
{
    QTemporaryDir dir;
    const QString clean = writeFile(dir, "clean.edl", readAll(kCleanReel));
    Fixture f;
    f.open(kElevenLines);
    f.form.showCheckReport();
    // The report window may appear only after the event loop has run, so this polls until
    // checkReportWindow() is non-null.
    QTRY_VERIFY(f.form.checkReportWindow());
    // Another EDL opened later does not change what the open report's cue sheet is made of.
    f.form.checkReportWindow()->hide();
    // The main window's last opened EDL is now clean.edl, while the report window keeps showing
    // the eleven-line report.
    f.open(clean);
    // Waits for the check of clean.edl to end, so no running check can change the report window
    // after this point.
    QTRY_VERIFY(checksFinished(f.form));
    // Puts the eleven-line report into the window explicitly; its cue sheet button must then use
    // this report's EDL, not clean.edl.
    f.form.checkReportWindow()->showReport(checkOf(kElevenLines), {kElevenLines});
    f.form.checkReportWindow()->cueSheetButton->click();

    const CueSheetWindow *sheet = f.form.cueSheetWindow();
    QVERIFY(sheet && sheet->isVisible());
    QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));
    // The label shows the file name only; a single file gets the caption "EDL:".
    QCOMPARE(sheet->reelsLabel->text(), QStringLiteral("eleven-line-example.edl"));
    QCOMPARE(sheet->productionPart->reelsCaption->text(), QStringLiteral("EDL:"));
    QCOMPARE(sheet->productionEdit->text(), QStringLiteral("FILM 01"));
    QCOMPARE(sheet->cueModel->rowCount(), 3);
    QCOMPARE(sheet->cueModel->index(1, CueSheetModel::Title).data().toString(),
             QStringLiteral("Night Drive.mp3"));
    QCOMPARE(sheet->worksModel->rowCount(), 3);

    // From the menu it is the EDL last opened.
    f.form.cueSheetAction->trigger();
    QCOMPARE(sheet->reelsLabel->text(), QStringLiteral("clean.edl"));
}

void TestCueSheetFromCheck::typedComposerIsRemembered()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    const tarvello::CheckReport report = checkOf(kElevenLines);
    ScriptedPrompts prompts;
    {
        CueSheetWindow window(prompts, catalogue);
        window.showSheet(report, {kElevenLines});
        QVERIFY(window.catalogueWritable());
        const QModelIndex composer = window.cueModel->index(2, CueSheetModel::Composer);
        QVERIFY(composer.flags() & Qt::ItemIsEditable);
        // Leading and trailing blanks are stripped: "  Jörg Müller " is stored as "Jörg Müller",
        // as the next line checks.
        QVERIFY(window.cueModel->setData(composer, QStringLiteral("  J\u00F6rg M\u00FCller "), Qt::EditRole));
        QCOMPARE(window.sheet().rows[2].work->composer, QStringLiteral("J\u00F6rg M\u00FCller"));
        // The tooltip tells the user that the value was typed in.
        QVERIFY(window.cueModel->index(2, CueSheetModel::Composer)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith("Eingegeben"));
    }
    {
        tarvello::WorksCatalogue stored(catalogue);
        QCOMPARE(stored.find(QStringLiteral("claudia.wav"))->composer,
                 QStringLiteral("J\u00F6rg M\u00FCller"));
    }
    // A fresh window on the same catalogue shows the remembered composer only for row 2; row 0
    // stays empty, and neither window showed any prompt.
    CueSheetWindow again(prompts, catalogue);
    again.showSheet(report, {kElevenLines});
    QCOMPARE(again.cueModel->index(2, CueSheetModel::Composer).data().toString(),
             QStringLiteral("J\u00F6rg M\u00FCller"));
    QCOMPARE(again.cueModel->index(0, CueSheetModel::Composer).data().toString(), QString());
    QVERIFY(prompts.shown.isEmpty());
}

// Two cues of one work: the work's default usage reaches the cue nobody chose a usage for, and is stored.
// A stereo pair is one row; the rate stands at the top, with the EDL's contradiction of it.
void TestCueSheetFromCheck::sheetRowsAreCuesAtTheirRate()
{
    QTemporaryDir dir;
    // A drop-frame header over two events on tracks A1 and A2 with the same clip and times; the
    // check still runs at "25".
    const QString edl = writeFile(dir, "pair.edl",
                                  "FCM: DROP FRAME\r\n"
                                  "001  S1  A1  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n"
                                  "* FROM CLIP NAME:  THEME.MP3\r\n"
                                  "002  S1  A2  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n"
                                  "* FROM CLIP NAME:  THEME.MP3\r\n");
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
    window.showSheet(checkOf(edl), {edl});
    // The A1/A2 pair with identical times collapses into one cue row.
    QCOMPARE(window.cueModel->rowCount(), 1);
    const QStringList lines = window.fpsLabel->text().split(u'\n');
    QCOMPARE(lines.first(), QStringLiteral("25 fps"));
    // The label has exactly two lines: the rate, then a note naming the EDL's drop-frame header.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].contains(QStringLiteral("Drop-Frame")), qPrintable(lines[1]));
    QCOMPARE(window.sheet().fps, QStringLiteral("25"));
}

void TestCueSheetFromCheck::usageFollowsDefaultUnlessChosen()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    // The same clip twice on one track at different record times: two cue rows that belong to one
    // work.
    const QString edl = writeFile(dir, "two.edl",
                                  "001  S1  A1  C  00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n"
                                  "* FROM CLIP NAME:  THEME.MP3\r\n"
                                  "002  S1  A1  C  00:00:00:00 00:00:05:00 01:00:10:00 01:00:15:00\r\n"
                                  "* FROM CLIP NAME:  THEME.MP3\r\n");
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(edl), {edl});
    QCOMPARE(window.cueModel->rowCount(), 2);
    QCOMPARE(window.worksModel->rowCount(), 1);

    // The Usage columns take the enum as its int value inside a QVariant.
    const auto usage = [](tarvello::MusicUsage u) { return QVariant(int(u)); };
    // Row 0 gets its own usage first, so the work's default set next reaches only row 1, which is
    // shown as "BI".
    QVERIFY(window.cueModel->setData(window.cueModel->index(0, CueSheetModel::Usage),
                                     usage(tarvello::MusicUsage::VisualInstrumental), Qt::EditRole));
    QVERIFY(window.worksModel->setData(window.worksModel->index(0, WorkTotalsModel::DefaultUsage),
                                       usage(tarvello::MusicUsage::BackgroundInstrumental), Qt::EditRole));
    const tarvello::CueSheet sheet = window.sheet();
    QCOMPARE(sheet.rows[0].usage, tarvello::MusicUsage::VisualInstrumental);
    QCOMPARE(sheet.rows[1].usage, tarvello::MusicUsage::BackgroundInstrumental);
    QCOMPARE(window.cueModel->index(1, CueSheetModel::Usage).data().toString(), QStringLiteral("BI"));

    // The default is the work's (in the catalogue), the cue's own choice the production's (in its
    // document): a new window starts with both.
    CueSheetWindow again(prompts, catalogue);
    again.showSheet(checkOf(edl), {edl});
    QCOMPARE(again.sheet().rows[0].usage, tarvello::MusicUsage::VisualInstrumental);
    QCOMPARE(again.sheet().rows[1].usage, tarvello::MusicUsage::BackgroundInstrumental);
}

void TestCueSheetFromCheck::cueSheetExports_data()
{
    // The answer is the name the scripted save dialog returns, saved the name expected on disk,
    // start the first bytes of that file.
    QTest::addColumn<int>("format"); // 0 CSV, 1 workbook, 2 PDF
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QByteArray>("start");

    // An answer without extension gets ".csv" appended; the file starts with the UTF-8 byte order
    // mark, then "Musikfolge".
    QTest::newRow("CSV with BOM") << 0 << "sheet"
                                  << "sheet.csv" << QByteArray("\xEF\xBB\xBFMusikfolge");
    // An answer that already has ".xlsx" is kept as it is; the workbook is a ZIP archive, hence
    // "PK".
    QTest::newRow("workbook") << 1 << "sheet.xlsx"
                              << "sheet.xlsx" << QByteArray("PK");
    QTest::newRow("PDF") << 2 << "sheet"
                         << "sheet.pdf" << QByteArray("%PDF");
}

void TestCueSheetFromCheck::cueSheetExports()
{
    QFETCH(int, format);
    QFETCH(QString, answer);
    QFETCH(QString, saved);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    // A copy of the EDL: the production document is written beside it.
    const QString edl = writeFile(dir, "film.edl", readAll(kElevenLines));
    CueSheetWindow window(prompts, dir.filePath("works.sqlite"));
    window.showSheet(checkOf(edl), {edl});
    window.productionEdit->setText(QStringLiteral("Nordlicht"));
    window.cueModel->setData(window.cueModel->index(0, CueSheetModel::Publisher),
                             QStringLiteral("Edition S\u00FCdwind"), Qt::EditRole);

    // Queued before the click, because the button asks for the file name synchronously.
    prompts.saveAnswers.enqueue(dir.filePath(answer));
    // The array index is the format column: 0, 1, 2.
    QPushButton *buttons[] = {window.csvButton, window.xlsxButton, window.pdfButton};
    buttons[format]->click();
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
    // Each export ends with one message box and no error box.
    QCOMPARE(prompts.messages.size(), 1);
    const QByteArray bytes = readAll(dir.filePath(saved));
    QVERIFY(bytes.startsWith(start));
    if (format == 0) {
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains(QStringLiteral("Nordlicht")));
        // Clip, role and the publisher typed into row 0, separated by semicolons.
        QVERIFY(text.contains(
            QStringLiteral("SUNRISE THEME.MP3;E;Edition S\u00FCdwind"))); // one line per rights holder
        QVERIFY(text.contains(QStringLiteral("Night Drive.mp3")));
    }
}

void TestCueSheetFromCheck::catalogueImportAndExport()
{
    QTemporaryDir dir;
    const QString catalogue = dir.filePath("works.sqlite");
    const QString library = dir.filePath("library.csv");
    QFile file(library);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One work, Sonnenaufgang for clip SUNRISE THEME.MP3, with Ina Hafen as composer ("C") at a
    // share of 100.
    file.write(
        "Werktitel;Clip Name;Rolle;Name;Anteil\r\nSonnenaufgang;SUNRISE THEME.MP3;C;Ina Hafen;100\r\n");
    file.close();
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(kElevenLines), {kElevenLines});

    prompts.openAnswers.enqueue(library);
    window.importCatalogueButton->click();
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
    // The message opens with the count of works imported, here one.
    QVERIFY(prompts.messages.value(0).startsWith(QStringLiteral("1 Werke")));
    // The import reaches the open sheet at once: row 0's composer is filled without showing the
    // sheet again.
    QCOMPARE(window.cueModel->index(0, CueSheetModel::Composer).data().toString(),
             QStringLiteral("Ina Hafen"));

    prompts.saveAnswers.enqueue(dir.filePath("werke.csv"));
    window.exportCatalogueButton->click();
    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
    // The share is left out of the match, so its number format does not matter here.
    QVERIFY(QString::fromUtf8(readAll(dir.filePath("werke.csv")))
                .contains(QStringLiteral("Sonnenaufgang;SUNRISE THEME.MP3;C;Ina Hafen;")));

    // A link to the catalogue is the catalogue: refused, and the catalogue stays as it was.
    QVERIFY(QFile::link(catalogue, dir.filePath("link.csv")));
    // Taken before the refused export, so even a partial write to the catalogue would fail the
    // last comparison.
    const QByteArray before = readAll(catalogue);
    prompts.saveAnswers.enqueue(dir.filePath("link.csv"));
    window.exportCatalogueButton->click();
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(prompts.errors.first().contains(QStringLiteral("nicht \u00FCberschrieben")));
    QCOMPARE(readAll(catalogue), before);
}

void TestCueSheetFromCheck::damagedCatalogueOpensReadOnly()
{
    QTemporaryDir dir;
    const QByteArray garbage("this is no works catalogue\n");
    // A plain text file where the catalogue is expected.
    const QString catalogue = writeFile(dir, "works.sqlite", garbage);
    ScriptedPrompts prompts;
    CueSheetWindow window(prompts, catalogue);
    window.showSheet(checkOf(kElevenLines), {kElevenLines});

    QCOMPARE(prompts.errors.size(), 1);
    // The error names the catalogue by its native path and says that the sheet goes on without
    // works data.
    QVERIFY(prompts.errors.first().contains(QDir::toNativeSeparators(catalogue)));
    QVERIFY(prompts.errors.first().contains(QStringLiteral("ohne Werkdaten")));
    QVERIFY(window.isVisible());
    // In read-only mode no cell takes an edit, setData refuses it, and tags cannot be read into
    // the catalogue.
    QVERIFY(!window.catalogueWritable());
    QCOMPARE(window.cueModel->rowCount(), 3);
    QVERIFY(!(window.cueModel->index(0, CueSheetModel::Composer).flags() & Qt::ItemIsEditable));
    QVERIFY(!window.cueModel->setData(window.cueModel->index(0, CueSheetModel::Composer), "X", Qt::EditRole));
    QVERIFY(!window.readTagsButton->isEnabled());
    // The damaged file is left exactly as it was.
    QCOMPARE(readAll(catalogue), garbage);

    // The sheet can still be saved, and the catalogue's file is no name to save it under.
    prompts.saveAnswers.enqueue(catalogue);
    window.saveAsCsv();
    // Saving under the catalogue's name is the second error, and the file's bytes stay unchanged.
    QCOMPARE(prompts.errors.size(), 2);
    QCOMPARE(readAll(catalogue), garbage);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestCueSheetFromCheck)
#include "tst_cuesheetfromcheck.moc"
