// Drives the real main window offscreen: the open and compute commands, their failures and the enabling
// rules, the menu, with dialogs answered by ScriptedPrompts.

#include "mainwindowfixture.h"
#include "widgets/showntext.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextDocumentFragment>
#include <QThreadPool>

#include <new>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exampleOpenAndCompute();
    void openFailureChangesNothing_data();
    void openFailureChangesNothing();
    void cancelBeforeAnyFile();
    void cancelCleansHeldLinesAgain();
    void listingBoxShowsWhatAPlainTextBoxShows_data();
    void listingBoxShowsWhatAPlainTextBoxShows();
    void findingsCheckLeavesTheGlobalPoolFree();
    void frameRateByLocale_data();
    void frameRateByLocale();
    void modeTextsFollowCheckBox();
    void exportButtonsFollowTable();
    void exportsNamedAfterTheTablesEdl();
    void logoOpensWebSite();
    void droppedEdlIsOpened();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();
    void workbookNobodyOpens_data();
    void workbookNobodyOpens();
};

void TestMainWindow::initTestCase()
{
    // Windows of one test are closed while the next runs; none of that may end the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::exampleOpenAndCompute()
{
    Fixture f;
    QAbstractItemModelTester tester(&f.form.cueTable(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.open(kExample);

    QCOMPARE(f.prompts.shown, QStringList({"open: |EDL (*.edl)"}));
    QCOMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.listingBox->toPlainText(), kExampleListing.join(u'\n'));
    QCOMPARE(f.form.listingCountLabel->text(), QStringLiteral("Anzahl Titel: 2"));
    QCOMPARE(f.form.edlPath(), kExample);
    QVERIFY(f.form.computeButton->isEnabled());
    QVERIFY(f.exportsDisabled());
    QCOMPARE(f.form.cueTable().rowCount(), 0); // opening leaves the table alone

    f.form.computeButton->click();
    const auto &rows = f.form.cueTable().rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rowTexts(rows[0]),
             QStringList({"01:00:05:00", "01:00:35:12", "00:30", nineSpaces("SUNRISE THEME.MP3")}));
    QCOMPARE(rowTexts(rows[1]), QStringList({"01:00:35:12", "01:00:40:12", "00:05", nineSpaces("CLIA.WAV")}));
    QCOMPARE(f.form.cueView->model()->data(f.form.cueView->model()->index(1, 3)).toString(),
             nineSpaces("CLIA.WAV"));
    QCOMPARE(f.form.cueCountLabel->text(), QStringLiteral("Anzahl Titel: 2"));
    QVERIFY(f.exportsEnabled());
    QVERIFY(f.prompts.errors.isEmpty());

    // The same settings give the same table; the other mode changes only the durations.
    f.form.computeCueTable();
    QCOMPARE(f.form.cueTable().rows(), rows);
    f.form.frameModeCheck->setChecked(false);
    f.form.computeCueTable();
    QCOMPARE(rowTexts(f.form.cueTable().rows()[0]),
             QStringList({"01:00:05:00", "01:00:35:12", "00:00:30:12", nineSpaces("SUNRISE THEME.MP3")}));
    QCOMPARE(f.form.cueTable().rows()[1].duration(), QStringLiteral("00:00:05:00"));
}

void TestMainWindow::openFailureChangesNothing_data()
{
    QTest::addColumn<bool>("cancelled");   // the dialog is cancelled: the held lines are cleaned again
    QTest::addColumn<QByteArray>("bytes"); // of the file opened; empty: it does not exist
    QTest::addColumn<int>("failingBlock"); // out of memory after this block read (1, 2, ...); 0: never
    QTest::addColumn<QString>("message");  // %1: the file's path

    QByteArray large = "TITLE: LARGE\r\nFCM: NON-DROP FRAME\r\n\r\n";
    for (int i = 1; i <= 8000; ++i) // about 900 KB, read in blocks of 256 KB
        large += QByteArray::number(i % 1000).rightJustified(3, '0') +
                 "  SONG1    A3    C        00:00:10:00 00:00:40:12 01:00:05:00 01:00:35:12\r\n"
                 "* FROM CLIP NAME:  SUNRISE THEME.MP3\r\n";

    QTest::newRow("missing file") << false << QByteArray() << 0
                                  << "Cannot open file \"%1\". No such file or directory.";
    QTest::newRow("Windows-1252 umlaut") << false
                                         << QByteArray("001  A  A3  C  00:00:00:00 00:00:01:00 01:00:00:00 "
                                                       "01:00:01:00\r\n* FROM CLIP NAME:  \xC4 SONG.MP3\r\n")
                                         << 0
                                         << "No mapping for the Unicode character exists in the target "
                                            "multi-byte code page.";
    QTest::newRow("out of memory part-way through the file") << false << large << 2 << "Out of memory.";
    QTest::newRow("out of memory cleaning the held lines again")
        << true << QByteArray() << 1 << "Out of memory.";
}

void TestMainWindow::openFailureChangesNothing()
{
    QFETCH(bool, cancelled);
    QFETCH(QByteArray, bytes);
    QFETCH(int, failingBlock);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path = bytes.isEmpty() ? dir.filePath("gone.edl") : writeFile(dir, "new.edl", bytes);
    Fixture f;
    f.open(kExample);
    f.form.computeCueTable();
    f.form.cueView->clearSelection();
    const QString held = f.form.heldLines();

    int blocks = 0;
    f.form.setOpenProgressHook([&](qint64, qint64) {
        if (++blocks == failingBlock)
            throw std::bad_alloc();
    });
    if (cancelled)
        f.form.openEdl();
    else
        f.open(path);
    QCOMPARE(f.prompts.errors, QStringList({message.contains(u'%') ? message.arg(path) : message}));
    QCOMPARE(f.prompts.messages, QStringList()); // no "Error: Falsche Format" for a listing cut short
    QCOMPARE(f.form.heldLines(), held);
    QCOMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.listingBox->toPlainText(), kExampleListing.join(u'\n'));
    QCOMPARE(f.form.listingCountLabel->text(), QStringLiteral("Anzahl Titel: 2"));
    QCOMPARE(f.form.edlPath(), kExample);
    QVERIFY(f.form.computeButton->isEnabled());
    QVERIFY(f.exportsEnabled());
    QCOMPARE(f.form.cueTable().rowCount(), 2);

    // The window goes on from where it was: the next compute gives the example's table.
    f.form.setOpenProgressHook({});
    f.form.computeCueTable();
    QCOMPARE(f.form.cueTable().rowCount(), 2);
    QCOMPARE(f.form.tablePath(), kExample);
    QCOMPARE(f.prompts.errors.size(), 1);
}

void TestMainWindow::cancelBeforeAnyFile()
{
    Fixture f;
    f.form.openEdl(); // no answer queued: the dialog is cancelled
    QCOMPARE(f.prompts.shown, QStringList({"open: |EDL (*.edl)"}));
    QVERIFY(f.form.heldLines().isEmpty());
    QVERIFY(f.form.eventListing().isEmpty());
    QCOMPARE(f.form.listingCountLabel->text(), QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(!f.form.computeButton->isEnabled());
    QVERIFY(f.exportsDisabled());
    QVERIFY(f.form.edlPath().isEmpty());
    QVERIFY(f.prompts.errors.isEmpty() && f.prompts.messages.isEmpty());
}

void TestMainWindow::cancelCleansHeldLinesAgain()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "aud-joined-by-removal.edl", "XAAUDUDY\r\n");
    Fixture f;
    f.open(path);
    QCOMPARE(f.form.heldLines(), QStringLiteral("XAUDY\r\n"));
    f.form.openEdl(); // cancelled
    QCOMPARE(f.form.heldLines(), QStringLiteral("XY\r\n"));
    QCOMPARE(f.form.edlPath(), path);
    QCOMPARE(f.prompts.shown.last(), QStringLiteral("open: %1|EDL (*.edl)").arg(path));
}

void TestMainWindow::frameRateByLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QStringList>("durations"); // of the rows made, a broken-off row without one
    QTest::addColumn<QString>("error");

    const QLocale german(QLocale::German, QLocale::Germany);
    QTest::newRow("25 under German") << german << "25" << QStringList({"00:30", "00:05"}) << "";
    QTest::newRow("29,97 under German") << german << "29,97" << QStringList({"00:31", "00:05"}) << "";
    QTest::newRow("29.97 under German")
        << german << "29.97" << QStringList({""}) << "'29.97' is not a valid floating point value.";
    QTest::newRow("29.97 under C") << QLocale::c() << "29.97" << QStringList({"00:31", "00:05"}) << "";
    QTest::newRow("letters") << german << "abc" << QStringList({""})
                             << "'abc' is not a valid floating point value.";
    QTest::newRow("zero") << german << "0" << QStringList({""}) << "'' is not a valid floating point value.";
    QTest::newRow("below one") << german << "0,5" << QStringList({""}) << "Division by zero.";
}

void TestMainWindow::frameRateByLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, frameRate);
    QFETCH(QStringList, durations);
    QFETCH(QString, error);

    Fixture f(locale);
    f.open(kExample);
    f.form.frameRateBox->setEditText(frameRate);
    f.form.computeCueTable();

    QStringList made;
    for (const tarvello::CueRow &row : f.form.cueTable().rows())
        made << row.duration();
    QCOMPARE(made, durations);
    QCOMPARE(f.prompts.errors, error.isEmpty() ? QStringList() : QStringList({error}));
    // A failure keeps the count label as it was; the partial row still enables the exports.
    QCOMPARE(f.form.cueCountLabel->text(),
             error.isEmpty() ? QStringLiteral("Anzahl Titel: 2") : QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(f.exportsEnabled());
    if (!error.isEmpty()) {
        const tarvello::CueRow partial = f.form.cueTable().rows().last();
        QCOMPARE(rowTexts(partial), QStringList({"01:00:05:00", "01:00:35:12"}));
    }
}

void TestMainWindow::modeTextsFollowCheckBox()
{
    Fixture f;
    MainWindow &form = f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.frameModeCheck, Qt::LeftButton, {}, form.frameModeCheck->rect().center());
    QVERIFY(!form.frameModeCheck->isChecked());
    QCOMPARE(form.frameModeLabel->text(), QStringLiteral("Mit frames"));
    QCOMPARE(form.frameModeCheck->text(), QStringLiteral("00:00:00:00"));

    form.frameModeCheck->setFocus();
    QTest::keyClick(form.frameModeCheck, Qt::Key_Space);
    QVERIFY(form.frameModeCheck->isChecked());
    QCOMPARE(form.frameModeLabel->text(), QStringLiteral("Ohne frames"));
    QCOMPARE(form.frameModeCheck->text(), QStringLiteral("00:00"));
}

void TestMainWindow::exportButtonsFollowTable()
{
    QTemporaryDir dir;
    const QString empty = writeFile(dir, "no-music.edl", "TITLE: NOTHING\r\n");
    Fixture f;
    f.open(kExample);
    f.form.computeCueTable();
    QVERIFY(f.exportsEnabled());

    // A new open disables them while the old rows stay; selecting an old row enables them again.
    f.open(empty);
    QCOMPARE(f.form.listingCountLabel->text(), QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(f.form.listingBox->toPlainText().isEmpty());
    QVERIFY(f.form.computeButton->isEnabled()); // nothing disables the compute command again
    QVERIFY(f.exportsDisabled());
    QCOMPARE(f.form.cueTable().rowCount(), 2);
    f.form.cueView->setCurrentIndex(f.form.cueTable().index(1, 0));
    QVERIFY(f.exportsEnabled());

    // Computing an empty listing empties the table and leaves the buttons as they were.
    f.open(empty);
    QVERIFY(f.exportsDisabled());
    f.form.computeCueTable();
    QCOMPARE(f.form.cueTable().rowCount(), 0);
    QCOMPARE(f.form.cueCountLabel->text(), QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(f.exportsDisabled());
}

// Compute A, open B: the table is still A's. Tabbing into the list (Qt makes row 0 current) enables no
// export; a row the user selects does, and the files are named after A, never after B.
void TestMainWindow::exportsNamedAfterTheTablesEdl()
{
    QTemporaryDir dir;
    QFile example(kExample);
    QVERIFY(example.open(QIODevice::ReadOnly));
    const QString a = writeFile(dir, "a.edl", example.readAll());
    const QString b = writeFile(dir, "b.edl", "TITLE: NOTHING\r\n");
    Fixture f;
    f.open(a);
    f.form.computeCueTable();
    f.open(b);
    QVERIFY(f.exportsDisabled());

    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(f.form.cueView, &focusIn);
    QVERIFY(f.exportsDisabled());

    f.form.cueView->selectionModel()->select(f.form.cueTable().index(0, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QVERIFY(f.exportsEnabled());
    QCOMPARE(f.form.tablePath(), a);
    f.form.saveAsHtml();
    QVERIFY(QFile::exists(a + ".html"));
    QVERIFY(!QFile::exists(b + ".html"));
    f.form.saveAsText(); // the dialog is cancelled by the script
    QVERIFY(f.prompts.shown.contains(QStringLiteral("save: %1|EDL-Text (*.txt)").arg(a)));
}

void TestMainWindow::logoOpensWebSite()
{
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    QTest::mouseClick(f.form.logo, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(f.openedUrls, QList<QUrl>({QUrl(QStringLiteral("http://tarvello-music.test/"))}));
}

void TestMainWindow::droppedEdlIsOpened()
{
    Fixture f;
    auto drop = [&f](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.form, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&f.form, &dropped);
        return dropped.isAccepted();
    };
    QVERIFY(!drop(QStringLiteral(TARVELLO_SOURCE_DIR "/README.md")));
    QVERIFY(drop(kExample));
    QTRY_COMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.edlPath(), kExample);
    QVERIFY(f.prompts.shown.isEmpty()); // no dialog
}

void TestMainWindow::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("startPage"); // the dialog's page before, -1 for the other windows
    QTest::addColumn<int>("page");

    QTest::newRow("Hilfe") << "helpAction"
                           << "HelpWindow" << -1 << -1;
    QTest::newRow("Garantie") << "warrantyAction"
                              << "WarrantyWindow" << -1 << -1;
    QTest::newRow("Kontakten from update page") << "contactAction"
                                                << "UpdateContactDialog" << 0 << 1;
    QTest::newRow("Software Update from message page") << "updateAction"
                                                       << "UpdateContactDialog" << 1 << 0;
    QTest::newRow("Ueber Tarvello") << "aboutAction"
                                    << "AboutBox" << -1 << -1;
}

void TestMainWindow::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(int, startPage);
    QFETCH(int, page);

    // The windows as start-up creates them, in its order.
    Fixture f;
    WarrantyWindow form4(f.form.icons, &f.form);
    HelpWindow form2(f.form.icons, &f.form);
    AboutBox aboutBox(f.form.icons, &f.form);
    UpdateContactDialog form3(f.form.icons, f.prompts, &f.form);
    f.form.setSecondaryWindows(&form4, &form2, &aboutBox, &form3);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    if (startPage >= 0)
        form3.pages->setCurrentIndex(startPage);

    QString shown;
    int shownPage = -1;
    QTimer::singleShot(0, &f.form, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown = QString::fromLatin1(modal->metaObject()->className());
        if (modal == &form3)
            shownPage = form3.pages->currentIndex();
        modal->close();
    });
    const QHash<QString, QAction *> items{{"helpAction", f.form.helpAction},
                                          {"warrantyAction", f.form.warrantyAction},
                                          {"contactAction", f.form.contactAction},
                                          {"updateAction", f.form.updateAction},
                                          {"aboutAction", f.form.aboutAction}};
    items.value(item)->trigger();
    QCOMPARE(shown, window);
    QCOMPARE(shownPage, page);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.form.isVisible());

    // "Beenden" closes the main window.
    f.form.quitAction->trigger();
    QVERIFY(!f.form.isVisible());
}

void TestMainWindow::listingBoxShowsWhatAPlainTextBoxShows_data()
{
    QTest::addColumn<QByteArray>("edl");
    const QByteArray event =
        "001  MUSIC A3 C 00:00:00:00 00:00:05:00 01:00:00:00 01:00:05:00\r\n* FROM CLIP NAME: ";
    QTest::newRow("two events") << event + "SUNRISE THEME.MP3\r\n" + event + "CLIA.WAV\r\n";
    // The character before the extension may be any one: a paragraph separator breaks the line shown.
    QTest::newRow("paragraph separator in a clip name")
        << event + "SONG\xE2\x80\xA9MP3\r\n" + event + "B.WAV\r\n";
    QTest::newRow("clip name longer than a line shown") << event + QByteArray(5000, 'X') + ".MP3\r\n";
    QTest::newRow("no music") << QByteArray("TITLE: NOTHING\r\n");
}

void TestMainWindow::listingBoxShowsWhatAPlainTextBoxShows()
{
    // The listing box reads its lines from the listing; it shows what a plain text box given the listing
    // would show, line for line (a very long line cut off), and Select All + Copy give what the plain text
    // box gives: the whole listing.
    QFETCH(QByteArray, edl);
    QTemporaryDir dir;
    Fixture f;
    f.open(writeFile(dir, "listing.edl", edl));
    QPlainTextEdit plain;
    plain.setPlainText(ShownLines(f.form.eventListing()));
    QCOMPARE(f.form.listingBox->lineCount(), plain.document()->isEmpty() ? 0 : plain.blockCount());
    QCOMPARE(f.form.computeButton->isEnabled(), !plain.document()->isEmpty());
    plain.setPlainText(f.form.eventListing().join(u'\n'));
    QCOMPARE(f.form.listingBox->toPlainText(), plain.toPlainText());
    QGuiApplication::clipboard()->setText(QString());
    f.form.listingBox->selectAll();
    f.form.listingBox->copy();
    plain.selectAll();
    QCOMPARE(QGuiApplication::clipboard()->text(), plain.textCursor().selection().toPlainText());
}

void TestMainWindow::findingsCheckLeavesTheGlobalPoolFree()
{
    // Qt's raster engine fills large areas on the global thread pool: a findings check running there
    // would make every paint of the window wait for it.
    QTemporaryDir dir;
    QFile example(kExample);
    QVERIFY(example.open(QIODevice::ReadOnly));
    Fixture f;
    f.open(writeFile(dir, "long.edl", example.readAll().repeated(2000)));
    QCOMPARE(f.form.checkIndicator->text(), QStringLiteral("Pr\u00FCfe \u2026"));
    QCOMPARE(QThreadPool::globalInstance()->activeThreadCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!f.form.checkIndicator->text().startsWith(QStringLiteral("Pr\u00FCfe ")), 60000);
}

void TestMainWindow::workbookNobodyOpens_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("saveElsewhere");
    QTest::newRow("OK") << 0 << false;
    QTest::newRow("box closed") << -1 << false;
    QTest::newRow("Speichern unter") << 1 << true;
}

// The user learns in one line that no program opened the workbook and where it lies, and may keep it
// somewhere other than its temporary folder.
void TestMainWindow::workbookNobodyOpens()
{
    QFETCH(int, choice);
    QFETCH(bool, saveElsewhere);
    QTemporaryDir dir;
    const QString workbook = writeFile(dir, QStringLiteral("Mappe1.xlsx"), "PK workbook");
    const QString target = dir.filePath(QStringLiteral("kept.xlsx"));
    Fixture f;
    f.prompts.chooseAnswers << choice;
    f.prompts.saveAnswers << target;
    f.form.workbookNotOpened(workbook);
    const QString question =
        QStringLiteral("choose: Kein Programm zum \u00D6ffnen der Arbeitsmappe gefunden. Sie wurde "
                       "unter \"%1\" gespeichert.|OK|Speichern unter \u2026")
            .arg(workbook);
    QCOMPARE(f.prompts.shown.value(0), question);
    QCOMPARE(f.prompts.shown.size(), saveElsewhere ? 2 : 1);
    QCOMPARE(QFile::exists(target), saveElsewhere);
    if (saveElsewhere) {
        QVERIFY(f.prompts.shown[1].startsWith(QStringLiteral("save: ")));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("PK workbook"));
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
