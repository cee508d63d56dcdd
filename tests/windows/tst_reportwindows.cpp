// The check report through the windows: the main window's findings indicator and menu, the report
// window's tables and saved files, and the main window's own table and exports left as they were. Dialogs are
// answered by ScriptedPrompts; the works catalogue is a temporary file.

#include "common/sparsefile.h"
#include "common/testfiles.h"
#include "cuesheet/workscatalogue.h"
#include "export/checkexport.h"
#include "mainwindowfixture.h"
#include "windows/checkreportwindow.h"
#include "windows/cuesheetmodel.h"
#include "windows/cuesheetwindow.h"

#include <QFutureWatcherBase>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSemaphore>
#include <QTableView>
#include <QThread>

#include <atomic>

namespace {

const QString kElevenLines = QStringLiteral(TARVELLO_TEST_DATA "/eleven-line-example.edl");
const QString kCleanReel = QStringLiteral(TARVELLO_TEST_DATA "/check/clean-second-reel.edl");

/// The cells of a table view's model, row by row.
QList<QStringList> cells(const QTableView *view)
{
    const QAbstractItemModel *model = view->model();
    QList<QStringList> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

/// Waits until no check of the window runs any more, so its indicator shows its last result.
bool checksFinished(const MainWindow &form)
{
    return form.findChildren<QFutureWatcherBase *>().isEmpty();
}

tarvello::CheckReport checkOf(const QString &path)
{
    return tarvello::CheckEdlFiles({path}, QStringLiteral("25"), true, QLocale::c());
}

} // namespace

class TestReportWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indicatorAfterOpen_data();
    void indicatorAfterOpen();
    void olderCheckIsDropped();
    void checkedAgainOnlyForOtherSettings();
    void largeEdlCheckedOnlyWhenAsked();
    void waitsForTheCheckOnTheWorker_data();
    void waitsForTheCheckOnTheWorker();
    void cancelledWaitShowsNothing();
    void failedCheckIsReported();
    void menuWithoutEdl();
    void reportWindowTables();
    void reportSaves_data();
    void reportSaves();
    void reportRefusesToReplaceTheEdl();
    void windowsOpenWithinTheScreen();
    void mainOutputsUnchanged();

private:
    QTemporaryDir fData;
};

void TestReportWindows::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(fData.isValid());
    UseTemporaryUserData(fData);
}

void TestReportWindows::indicatorAfterOpen_data()
{
    QTest::addColumn<QByteArray>("edl"); // empty: the eleven-line example
    QTest::addColumn<QString>("indicator");

    QTest::newRow("eleven-line example") << QByteArray() << "3 Hinweise";
    QTest::newRow("clean reel") << readAll(kCleanReel) << "Keine Hinweise";
    QTest::newRow("one AIF event") << QByteArray(
                                          "TITLE: ONE\r\n001  S1  A1  C  00:00:00:00 00:00:05:00 "
                                          "01:00:00:00 01:00:05:00\r\n* FROM CLIP NAME:  THEME.AIF\r\n")
                                   << "1 Hinweis";
}

void TestReportWindows::indicatorAfterOpen()
{
    QFETCH(QByteArray, edl);
    QFETCH(QString, indicator);
    QTemporaryDir dir;
    const QString path = edl.isEmpty() ? kElevenLines : writeFile(dir, "reel.edl", edl);
    Fixture f;
    QVERIFY(!f.form.checkIndicator->isVisibleTo(&f.form)); // nothing to check before an open
    f.open(path);
    QTRY_COMPARE(f.form.checkIndicator->accessibleName(), indicator);
    QVERIFY(f.form.checkIndicator->isVisibleTo(&f.form));
    QVERIFY(f.form.checkIndicator->text().contains(QStringLiteral("<a href")));

    // The indicator sits in free space of the panel: it covers no other control.
    for (QWidget *control : f.form.workPanel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control != f.form.checkIndicator)
            QVERIFY2(!control->geometry().intersects(f.form.checkIndicator->geometry()),
                     qPrintable(control->metaObject()->className()));
    }
    QVERIFY(f.form.workPanel->rect().contains(f.form.checkIndicator->geometry()));

    // Its link opens the report of that EDL.
    emit f.form.checkIndicator->linkActivated(QStringLiteral("report"));
    QVERIFY(f.form.checkReportWindow() && f.form.checkReportWindow()->isVisible());
    QCOMPARE(f.form.checkReportWindow()->edlPaths(), QStringList{path});
    f.form.checkReportWindow()->close();
}

void TestReportWindows::olderCheckIsDropped()
{
    QTemporaryDir dir;
    const QString clean = writeFile(dir, "clean.edl", readAll(kCleanReel));
    Fixture f;
    f.open(kElevenLines);
    f.open(clean); // the first check may still be running: its result must not be shown
    QTRY_VERIFY(checksFinished(f.form));
    QCOMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("Keine Hinweise"));

    // A check that fails (the EDL is gone) hides the indicator instead of showing an old count.
    const QString gone = writeFile(dir, "gone.edl", readAll(kElevenLines));
    f.open(gone);
    QTRY_COMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("3 Hinweise"));
    QVERIFY(QFile::remove(gone));
    f.form.refreshCheckReport();
    QTRY_VERIFY(checksFinished(f.form));
    QVERIFY(!f.form.checkIndicator->isVisibleTo(&f.form));
}

// Computing and a cancelled open dialog read no file: the EDL is not read and checked again for them,
// only when the frame rate or mode differs from the last check's.
void TestReportWindows::checkedAgainOnlyForOtherSettings()
{
    Fixture f;
    f.open(kElevenLines);
    QTRY_VERIFY(checksFinished(f.form));
    QCOMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("3 Hinweise"));
    f.form.computeCueTable();
    f.form.openEdl(); // the dialog is cancelled: the held lines are listed once more
    QVERIFY(checksFinished(f.form));
    QCOMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("3 Hinweise"));

    f.form.frameModeCheck->setChecked(false);
    f.form.computeCueTable();
    QVERIFY(!checksFinished(f.form));
    QTRY_VERIFY(checksFinished(f.form));
    QCOMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("3 Hinweise"));
}

// A check holds the EDL many times over in memory: a large EDL is not checked behind the user's back;
// the indicator offers the report, which checks when asked for.
void TestReportWindows::largeEdlCheckedOnlyWhenAsked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.edl"));
    QVERIFY(MakeSparseFile(path, 20 * 1024 * 1024)); // sparse: all NUL bytes, no lines
    Fixture f;
    f.form.openEdlFile(path);
    QTRY_VERIFY_WITH_TIMEOUT(!f.form.backgroundJobRunning(), 60000);
    QCOMPARE(f.form.edlPath(), path);
    QVERIFY(checksFinished(f.form)); // none was started
    QCOMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("Pr\u00FCfbericht"));
    emit f.form.checkIndicator->linkActivated(QStringLiteral("report"));
    QTRY_VERIFY_WITH_TIMEOUT(f.form.checkReportWindow() && f.form.checkReportWindow()->isVisible(), 60000);
    QCOMPARE(f.form.checkReportWindow()->edlPaths(), QStringList{path});
    f.form.checkReportWindow()->close();
}

namespace {

/// Checks made through a window's check runner: where they ran, and a gate that holds each one back
/// until the test lets it go.
struct HeldChecks
{
    explicit HeldChecks(MainWindow &window)
    {
        window.setCheckRunner(
            [this](const QString &path, const QString &rate, bool withoutFrames, const QLocale &locale) {
                if (QThread::currentThread() == qApp->thread())
                    onMainThread = true;
                ++runs;
                gate.acquire();
                return tarvello::CheckEdlFiles({path}, rate, withoutFrames, locale);
            });
    }
    ~HeldChecks() { gate.release(1000); } // a check still held must end before the window goes

    QSemaphore gate;
    std::atomic<int> runs{0};
    std::atomic<bool> onMainThread{false};
};

QProgressDialog *visibleProgress(const MainWindow &form)
{
    for (QProgressDialog *dialog : form.findChildren<QProgressDialog *>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

// "Prüfbericht" and "Musikfolge" never check on the main thread: they wait for the check that runs, or
// start one on the worker, with a progress dialog, and show their window when it arrives.
void TestReportWindows::waitsForTheCheckOnTheWorker_data()
{
    QTest::addColumn<bool>("cueSheet");
    QTest::newRow("report") << false;
    QTest::newRow("cue sheet") << true;
}

void TestReportWindows::waitsForTheCheckOnTheWorker()
{
    QFETCH(bool, cueSheet);
    Fixture f;
    QAction *action = cueSheet ? f.form.cueSheetAction : f.form.checkReportAction;
    const auto shown = [&] {
        QWidget *window = cueSheet ? static_cast<QWidget *>(f.form.cueSheetWindow())
                                   : static_cast<QWidget *>(f.form.checkReportWindow());
        return window && window->isVisible();
    };
    HeldChecks checks(f.form);
    f.open(kElevenLines); // its check starts on the worker and is held there
    QTRY_COMPARE(checks.runs.load(), 1);

    action->trigger();
    QVERIFY(f.form.waitingForCheck());
    QProgressDialog *progress = visibleProgress(f.form);
    QVERIFY(progress);
    QVERIFY(progress->labelText().startsWith(QStringLiteral("Pr\u00FCfe")));
    QVERIFY(progress->findChild<QPushButton *>() &&
            progress->findChild<QPushButton *>()->text() == QStringLiteral("Abbrechen"));
    QVERIFY(!shown());
    checks.gate.release();
    QTRY_VERIFY(shown());
    QVERIFY(!f.form.waitingForCheck());
    QTRY_VERIFY(!visibleProgress(f.form));
    QCOMPARE(checks.runs.load(), 1); // the running check was waited for, none made besides it

    // Settings changed since the last check, and none runs: one is started on the worker.
    f.form.frameModeCheck->setChecked(false);
    action->trigger();
    QVERIFY(f.form.waitingForCheck());
    QTRY_COMPARE(checks.runs.load(), 2);
    checks.gate.release();
    QTRY_VERIFY(!f.form.waitingForCheck());
    QCOMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("3 Hinweise"));
    QVERIFY(!checks.onMainThread);
    QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));
}

// "Abbrechen" gives up waiting: no window comes, the check still fills the indicator.
void TestReportWindows::cancelledWaitShowsNothing()
{
    Fixture f;
    HeldChecks checks(f.form);
    f.open(kElevenLines);
    f.form.checkReportAction->trigger();
    QProgressDialog *progress = visibleProgress(f.form);
    QVERIFY(progress && progress->findChild<QPushButton *>());
    progress->findChild<QPushButton *>()->click(); // "Abbrechen"
    QVERIFY(!f.form.waitingForCheck());
    checks.gate.release();
    QTRY_COMPARE(f.form.checkIndicator->accessibleName(), QStringLiteral("3 Hinweise"));
    QVERIFY(!f.form.checkReportWindow());
    QVERIFY(!visibleProgress(f.form));
}

// A check that fails while a command waits for it ends the wait with the error.
void TestReportWindows::failedCheckIsReported()
{
    Fixture f;
    HeldChecks checks(f.form);
    checks.gate.release(10);
    QTemporaryDir dir;
    const QString gone = writeFile(dir, "gone.edl", readAll(kElevenLines));
    f.open(gone);
    QTRY_VERIFY(checksFinished(f.form));
    // The Film box is the cue table's rate: the check reads the EDL at its own and is not stopped by it.
    f.form.frameRateBox->setEditText(QStringLiteral("abc"));
    f.form.frameModeCheck->setChecked(!f.form.frameModeCheck->isChecked()); // so that it checks again
    QVERIFY(QFile::remove(gone));
    f.form.cueSheetAction->trigger();
    QVERIFY(f.form.waitingForCheck());
    QTRY_VERIFY(!f.form.waitingForCheck());
    QCOMPARE(f.prompts.errors.size(), 1);
    QVERIFY2(f.prompts.errors[0].contains(QStringLiteral("gone.edl")), qPrintable(f.prompts.errors[0]));
    QVERIFY(!f.form.cueSheetWindow());
    QVERIFY(!checks.onMainThread);
}

void TestReportWindows::menuWithoutEdl()
{
    Fixture f;
    f.form.checkReportAction->trigger();
    f.form.cueSheetAction->trigger();
    QCOMPARE(f.prompts.messages, QStringList(2, QStringLiteral("Bitte zuerst eine EDL \u00F6ffnen.")));
    QVERIFY(!f.form.checkReportWindow());
    QVERIFY(!f.form.cueSheetWindow());
}

void TestReportWindows::reportWindowTables()
{
    Fixture f;
    f.open(kElevenLines);
    f.form.checkReportAction->trigger();
    QTRY_VERIFY(f.form.checkReportWindow() && f.form.checkReportWindow()->isVisible());
    const CheckReportWindow *report = f.form.checkReportWindow();
    QVERIFY(f.prompts.shown.size() == 1); // the open dialog; no box

    QCOMPARE(cells(report->findingsView),
             (QList<QStringList>{
                 {"Ausgelassen: Kleinbuchstaben", "003", "9", "Night Drive.mp3", "(nicht in der Cue-Liste)"},
                 {"Titel eines anderen Events", "002", "11", "CLAUDIA.WAV", "CLIA.WAV"},
                 {"Text aus dem Titel entfernt", "002", "11", "CLAUDIA.WAV", "CLIA.WAV"},
             }));
    QCOMPARE(cells(report->correctedView),
             (QList<QStringList>{
                 {"001", "01:00:05:00", "01:00:35:12", "00:31", "SUNRISE THEME.MP3"},
                 {"003", "01:00:40:12", "01:00:50:12", "00:10", "Night Drive.mp3"},
                 {"004", "01:00:50:12", "01:01:10:12", "00:20", "CLAUDIA.WAV"},
             }));
    QCOMPARE(cells(report->totalsView), (QList<QStringList>{{"SUNRISE THEME.MP3", "1", "00:31"},
                                                            {"Night Drive.mp3", "1", "00:10"},
                                                            {"CLAUDIA.WAV", "1", "00:20"}}));
    QCOMPARE(report->tabs->tabText(0), QStringLiteral("Hinweise (3)"));
    QVERIFY(report->countsLabel->isVisibleTo(report));
    QCOMPARE(report->countsLabel->text(),
             QStringLiteral("Titel eines anderen Events: 1 \u00B7 Text aus dem Titel "
                            "entfernt: 1 \u00B7 Ausgelassen: Kleinbuchstaben: 1"));

    // The report follows the frame mode the main window computes with.
    f.form.frameModeCheck->setChecked(false);
    f.form.computeCueTable();
    f.form.checkReportAction->trigger();
    QTRY_COMPARE(cells(report->totalsView).first(), (QStringList{"SUNRISE THEME.MP3", "1", "00:00:31"}));
}

void TestReportWindows::reportSaves_data()
{
    QTest::addColumn<QString>("answer"); // the name given in the save dialog
    QTest::addColumn<QString>("saved");  // the file that must exist
    QTest::addColumn<int>("button");     // 0 corrected text, 1 corrected HTML, 2 totals text, 3 totals HTML
    QTest::addColumn<QByteArray>("expected");

    const tarvello::CheckReport report = checkOf(kElevenLines);
    const auto corrected = tarvello::CorrectedListRows(report.corrected, false);
    const auto totals = tarvello::TotalsRows(report.totals);
    QTest::newRow("corrected list as text, suffix added")
        << "korrigiert"
        << "korrigiert.txt" << 0 << tarvello::CheckTableTextBytes(corrected);
    QTest::newRow("corrected list as HTML")
        << "liste.html"
        << "liste.html" << 1
        << tarvello::CheckTableHtmlBytes("Korrigierte Liste", tarvello::CorrectedListCaptions(false),
                                         corrected);
    QTest::newRow("totals as text with a suffix of its own")
        << "summen.csv"
        << "summen.csv" << 2 << tarvello::CheckTableTextBytes(totals);
    QTest::newRow("totals as HTML, suffix added") << "summen"
                                                  << "summen.html" << 3 << QByteArray("<html>");
}

void TestReportWindows::reportSaves()
{
    QFETCH(QString, answer);
    QFETCH(QString, saved);
    QFETCH(int, button);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    CheckReportWindow window(prompts);
    window.showReport(checkOf(kElevenLines), {kElevenLines});
    prompts.saveAnswers.enqueue(dir.filePath(answer));
    QPushButton *buttons[] = {window.correctedTextButton, window.correctedHtmlButton, window.totalsTextButton,
                              window.totalsHtmlButton};
    QVERIFY(buttons[button]->isEnabled());
    buttons[button]->click();

    QVERIFY2(prompts.errors.isEmpty(), qPrintable(prompts.errors.join(u'\n')));
    QCOMPARE(prompts.messages.size(), 1);
    QVERIFY(prompts.messages.first().endsWith(QDir::toNativeSeparators(dir.filePath(saved))));
    // The dialog starts beside the EDL with a name made of the EDL's.
    QVERIFY(prompts.shown.first().startsWith(QStringLiteral("save: ") +
                                             QFileInfo(kElevenLines).absolutePath() +
                                             QStringLiteral("/eleven-line-example-")));
    const QByteArray bytes = readAll(dir.filePath(saved));
    if (expected.startsWith("<html>")) {
        QVERIFY(bytes.startsWith(expected));
        QVERIFY(bytes.contains(button == 1 ? "<td>Night Drive.mp3</td>" : "<td>CLAUDIA.WAV</td><td>1</td>"));
    } else {
        QCOMPARE(bytes, expected);
    }
}

void TestReportWindows::reportRefusesToReplaceTheEdl()
{
    QTemporaryDir dir;
    const QString edl = writeFile(dir, "reel.edl", readAll(kElevenLines));
    ScriptedPrompts prompts;
    CheckReportWindow window(prompts);
    window.showReport(checkOf(edl), {edl});
    prompts.saveAnswers.enqueue(edl);
    window.saveCorrectedAsText();
    QCOMPARE(prompts.errors.size(), 1);
    QVERIFY(prompts.errors.first().contains(QStringLiteral("nicht \u00FCberschrieben")));
    QCOMPARE(readAll(edl), readAll(kElevenLines));

    // A cancelled dialog saves nothing and says nothing.
    window.saveTotalsAsHtml();
    QCOMPARE(prompts.shown.size(), 3);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"reel.edl"});
}

// Both windows open inside the screen's available area, frame included, however small the desktop.
void TestReportWindows::windowsOpenWithinTheScreen()
{
    Fixture f;
    f.form.show();
    f.open(kElevenLines);
    QTRY_VERIFY(checksFinished(f.form));
    f.form.showCheckReport();
    f.form.showCueSheet();
    const QRect area = f.form.screen()->availableGeometry();
    const QList<QWidget *> windows{f.form.checkReportWindow(), f.form.cueSheetWindow()};
    for (QWidget *window : windows) {
        QVERIFY(window && window->isVisible());
        const QRect frame = window->frameGeometry();
        QVERIFY2(area.contains(frame),
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6x%7")
                                .arg(QString::fromLatin1(window->metaObject()->className()))
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(area.width())
                                .arg(area.height())));
        window->close();
    }
}

void TestReportWindows::mainOutputsUnchanged()
{
    QTemporaryDir dir;
    const QString edl = writeFile(dir, "film.edl", readAll(kElevenLines));
    Fixture f;
    const auto exportBoth = [&](const QString &name) {
        f.prompts.saveAnswers.enqueue(dir.filePath(name));
        f.form.saveAsText();
        f.form.saveAsHtml();
        return readAll(dir.filePath(name + ".txt")) + "|" + readAll(edl + ".html");
    };
    f.open(edl);
    f.form.computeCueTable();
    const QList<tarvello::CueRow> rows = f.form.cueTable().rows();
    const QByteArray before = exportBoth("before");
    QVERIFY(before.contains("CLIA.WAV"));

    f.form.checkReportAction->trigger();
    QTRY_VERIFY(f.form.checkReportWindow());
    f.prompts.saveAnswers.enqueue(dir.filePath("corrected.txt"));
    f.form.checkReportWindow()->saveCorrectedAsText();
    f.form.checkReportWindow()->cueSheetButton->click();
    CueSheetWindow *sheet = f.form.cueSheetWindow();
    sheet->cueModel->setData(sheet->cueModel->index(0, CueSheetModel::Composer),
                             QStringLiteral("Lena Hartmann"), Qt::EditRole);
    f.prompts.saveAnswers.enqueue(dir.filePath("sheet.csv"));
    sheet->saveAsCsv();
    QVERIFY2(f.prompts.errors.isEmpty(), qPrintable(f.prompts.errors.join(u'\n')));

    QCOMPARE(f.form.cueTable().rows(), rows);
    QCOMPARE(exportBoth("after"), before);
}

QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
