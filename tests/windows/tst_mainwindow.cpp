// Drives the real main window offscreen: layout, the open and compute commands, their failures and the
// enabling rules, with dialogs answered by ScriptedPrompts.

#include "widgets/statusbar.h"
#include "windows/mainwindow.h"
#include "common/scriptedprompts.h"
#include "conversion/cuetable.h"
#include "windows/aboutbox.h"
#include "windows/helpwindow.h"
#include "windows/warrantywindow.h"
#include "windows/updatecontactdialog.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

namespace {

const QString kExample = QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl");

const QStringList kExampleListing{
    QStringLiteral("01:00:05:00      01:00:35:12         SUNRISE THEME.MP3"),
    QStringLiteral("01:00:35:12      01:00:40:12         CLIA.WAV"),
};

QString nineSpaces(const char *name)
{
    return QString(9, u' ') + QLatin1String(name);
}

QStringList rowTexts(const tarvello::CueRow &row)
{
    return row.fields;
}

/// A window with scripted dialogs, a recorded URL opener and a chosen locale.
struct Fixture {
    explicit Fixture(const QLocale &locale = QLocale::c())
        : form(
              prompts,
              [this](const QUrl &url) {
                  openedUrls << url;
                  return true;
              },
              locale)
    {
    }

    void open(const QString &path)
    {
        prompts.openAnswers.enqueue(path);
        form.openEdl();
    }

    bool exportsEnabled() const
    {
        return form.textButton->isEnabled() && form.spreadsheetButton->isEnabled() && form.htmlButton->isEnabled();
    }
    bool exportsDisabled() const
    {
        return !form.textButton->isEnabled() && !form.spreadsheetButton->isEnabled() && !form.htmlButton->isEnabled();
    }

    ScriptedPrompts prompts;
    QList<QUrl> openedUrls;
    MainWindow form;
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

  private slots:
    void initTestCase();
    void controlsAtStart_data();
    void controlsAtStart();
    void windowAtStart();
    void focusOrder();
    void tickerDrawnOnlyInItsArea();
    void exampleOpenAndCompute();
    void openFailureChangesNothing_data();
    void openFailureChangesNothing();
    void cancelBeforeAnyFile();
    void cancelCleansHeldLinesAgain();
    void frameRateByLocale_data();
    void frameRateByLocale();
    void modeTextsFollowCheckBox();
    void exportButtonsFollowTable();
    void logoOpensWebSite();
    void droppedEdlIsOpened();
    void menuItemsOpenTheirWindows_data();
    void menuItemsOpenTheirWindows();
};

void TestMainWindow::initTestCase()
{
    // Windows of one test are closed while the next runs; none of that may end the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestMainWindow::controlsAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // width/height 0: sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("listingCountLabel") << "listingCountLabel" << QRect(348, 13, 0, 0) << "Anzahl Titel: 0" << 13 << true;
    QTest::newRow("openLabel") << "openLabel" << QRect(472, 10, 0, 0) << "Eingang EDL Datei" << 16 << true;
    QTest::newRow("openButton") << "openButton" << QRect(679, 4, 117, 30) << "\u00D6ffnen EDL" << 13 << true;
    QTest::newRow("listingBox") << "listingBox" << QRect(6, 40, 850, 250) << "" << 11 << true;
    QTest::newRow("filmLabel") << "filmLabel" << QRect(8, 298, 0, 0) << "Film:" << 16 << true;
    QTest::newRow("frameRateBox") << "frameRateBox" << QRect(47, 298, 44, 21) << "25" << 11 << true;
    QTest::newRow("fpsLabel") << "fpsLabel" << QRect(98, 298, 0, 0) << "fps" << 16 << true;
    QTest::newRow("frameModeLabel") << "frameModeLabel" << QRect(135, 298, 0, 0) << "Ohne frames" << 16 << true;
    QTest::newRow("frameModeCheck") << "frameModeCheck" << QRect(240, 298, 105, 20) << "00:00" << 13 << true;
    QTest::newRow("cueCountLabel") << "cueCountLabel" << QRect(348, 299, 0, 0) << "Anzahl Titel: 0" << 13 << true;
    QTest::newRow("computeLabel") << "computeLabel" << QRect(472, 296, 0, 0) << "Rechnen TC Code" << 16 << true;
    QTest::newRow("computeButton") << "computeButton" << QRect(679, 291, 117, 30) << "Rechnen TC" << 13 << false;
    QTest::newRow("cueView") << "cueView" << QRect(6, 327, 850, 250) << "" << 11 << true;
    QTest::newRow("htmlButton") << "htmlButton" << QRect(14, 583, 166, 30) << "Speichern als HTML" << 13 << false;
    QTest::newRow("exportLabel") << "exportLabel" << QRect(211, 586, 0, 0) << "Ausgang ZOVE VB" << 16 << true;
    QTest::newRow("textButton") << "textButton" << QRect(404, 583, 160, 30) << "Speichern als Text" << 13 << false;
    QTest::newRow("spreadsheetButton") << "spreadsheetButton" << QRect(602, 583, 194, 30) << "Nach Excel exportieren" << 13
                             << false;
    QTest::newRow("logo") << "logo" << QRect(14, 4, 274, 35) << "" << -1 << true;
}

void TestMainWindow::controlsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, enabled);

    Fixture f;
    const QHash<QString, QWidget *> controls{
        {"listingCountLabel", f.form.listingCountLabel},         {"openLabel", f.form.openLabel},   {"openButton", f.form.openButton},
        {"listingBox", f.form.listingBox}, {"filmLabel", f.form.filmLabel},   {"frameRateBox", f.form.frameRateBox},
        {"fpsLabel", f.form.fpsLabel},           {"frameModeLabel", f.form.frameModeLabel},   {"frameModeCheck", f.form.frameModeCheck},
        {"cueCountLabel", f.form.cueCountLabel},         {"computeLabel", f.form.computeLabel},   {"computeButton", f.form.computeButton},
        {"cueView", f.form.cueView},     {"htmlButton", f.form.htmlButton}, {"exportLabel", f.form.exportLabel},
        {"textButton", f.form.textButton},         {"spreadsheetButton", f.form.spreadsheetButton}, {"logo", f.form.logo},
    };
    QWidget *w = controls.value(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), f.form.workPanel);
    QCOMPARE(w->pos(), geometry.topLeft());
    if (!geometry.size().isEmpty())
        QCOMPARE(w->size(), geometry.size());
    if (pixelSize > 0)
        QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->isEnabled(), enabled);

    if (auto *label = qobject_cast<QLabel *>(w); label && name != "logo")
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->font().bold());
        QVERIFY(!button->icon().isNull());
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->toPlainText(), text);
    }
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->currentText(), text);
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, QStringList({"24", "25", "30", "50", "60"}));
    }
    if (auto *check = qobject_cast<QCheckBox *>(w)) {
        QCOMPARE(check->text(), text);
        QVERIFY(check->isChecked());
    }
    if (auto *view = qobject_cast<QTreeView *>(w)) {
        QCOMPARE(view->model()->rowCount(), 0);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!view->rootIsDecorated());
        QStringList captions;
        QList<int> widths;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            captions << view->model()->headerData(c, Qt::Horizontal).toString();
            widths << view->header()->sectionSize(c);
        }
        QCOMPARE(captions, QStringList({"In", "Out", "L\u00E4nge", "Music Titles"}));
        QCOMPARE(widths, QList<int>({80, 80, 80, 600}));
    }
    if (name == "logo") {
        QVERIFY(!f.form.logo->pixmap().isNull());
        QCOMPARE(f.form.logo->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestMainWindow::windowAtStart()
{
    Fixture f;
    MainWindow &form = f.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarvello v.3.4"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.workPanel->size(), QSize(863, 622));

    // Fixed size, no maximise button; a request to maximise leaves the size alone.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    const QSize fixed = form.size();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!form.isMaximized());
    QTRY_COMPARE(form.size(), fixed);
    QCOMPARE(form.workPanel->geometry().size(), QSize(863, 622));

    // Status bar below the panel, four panels, the ticker area where the ticker draws.
    StatusBar *bar = form.panelBar;
    QCOMPARE(form.statusBar(), bar);
    QCOMPARE(bar->height(), 20);
    QCOMPARE(bar->geometry().top(), form.workPanel->geometry().bottom() + 1);
    QVERIFY(!bar->isSizeGripEnabled());
    QCOMPARE(bar->panelCount(), 4);
    QCOMPARE(bar->panelRect(0), QRect(0, 0, 80, 20));
    QCOMPARE(bar->panelRect(1), QRect(80, 0, 80, 20));
    QCOMPARE(bar->panelRect(2), QRect(160, 0, 465, 20));
    QCOMPARE(bar->panelRect(3).left(), 625);
    QVERIFY(bar->panelRect(3).width() >= 45);
    QCOMPARE(StatusBar::tickerArea(), QRect(163, 3, 461, 16));
    QCOMPARE(bar->panelText(3), QStringLiteral("Version 3.4"));
    // Once shown, the clock fills panels 0 and 1; the ticker draws into panel 2, whose text stays empty.
    QTRY_VERIFY(!bar->panelText(0).isEmpty() && !bar->panelText(1).isEmpty());
    QVERIFY(bar->panelText(2).isEmpty());

    // The menu "Menü" and its seven items.
    QCOMPARE(form.mainMenu->title(), QStringLiteral("Men\u00FC"));
    QStringList captions;
    for (QAction *a : form.mainMenu->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(a->icon().isNull(), a->isSeparator());
    }
    QCOMPARE(captions, QStringList({"     Hilfe", "     Garantie", "     Kontakten", "     Software Update",
                                    "     \u00DCber Tarvello", "-", "     Beenden"}));

    // The timer waits for the window to be shown; showing starts it.
    QCOMPARE(form.tickTimer->interval(), 25);
    MainWindow hidden(f.prompts);
    QVERIFY(!hidden.tickTimer->isActive());
    QVERIFY(form.tickTimer->isActive());
}

void TestMainWindow::focusOrder()
{
    Fixture f;
    MainWindow &form = f.form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(QApplication::focusWidget(), form.openButton);

    const QList<QWidget *> expected{form.listingBox, form.computeButton,   form.frameRateBox,
                                    form.frameModeCheck,   form.cueView, form.htmlButton,
                                    form.textButton,     form.spreadsheetButton,   form.openButton};
    // Disabled buttons take no focus; enable them so the whole order shows.
    for (QPushButton *b : {form.computeButton, form.htmlButton, form.textButton, form.spreadsheetButton})
        b->setEnabled(true);
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // A compound control (the combo box's edit field) counts as its control.
        while (focus && focus->parentWidget() != form.workPanel)
            focus = focus->parentWidget();
        QCOMPARE(focus, next);
    }
}

void TestMainWindow::tickerDrawnOnlyInItsArea()
{
    StatusBar bar;
    bar.resize(863, 20);
    QImage ticker(465, 20, QImage::Format_RGB32);
    ticker.fill(Qt::red);
    bar.drawTicker(ticker);
    const QImage shot = bar.grab().toImage();
    const QRect area = StatusBar::tickerArea();
    QCOMPARE(shot.pixelColor(area.topLeft()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(area.bottomRight()), QColor(Qt::red));
    for (const QPoint outside : {area.topLeft() - QPoint(1, 0), area.bottomRight() + QPoint(1, 0),
                                 area.bottomRight() + QPoint(0, 1), area.topLeft() - QPoint(0, 1)})
        QVERIFY2(shot.pixelColor(outside) != QColor(Qt::red),
                 qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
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
    QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
    QTest::addColumn<QString>("message");  // %1: the file's path

    QTest::newRow("missing file") << QByteArray() << "Cannot open file \"%1\". No such file or directory.";
    QTest::newRow("Windows-1252 umlaut") << QByteArray("001  A  A3  C  00:00:00:00 00:00:01:00 01:00:00:00 "
                                                       "01:00:01:00\r\n* FROM CLIP NAME:  \xC4 SONG.MP3\r\n")
                                         << "No mapping for the Unicode character exists in the target "
                                            "multi-byte code page.";
}

void TestMainWindow::openFailureChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path =
        bytes.isEmpty() ? dir.filePath("gone.edl") : writeFile(dir, "cp1252-umlaut.edl", bytes);
    Fixture f;
    f.open(kExample);
    f.form.computeCueTable();
    f.form.cueView->clearSelection();
    const QString held = f.form.heldLines;

    f.open(path);
    QCOMPARE(f.prompts.errors, QStringList({message.contains(u'%') ? message.arg(path) : message}));
    QCOMPARE(f.form.heldLines, held);
    QCOMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.listingBox->toPlainText(), kExampleListing.join(u'\n'));
    QCOMPARE(f.form.listingCountLabel->text(), QStringLiteral("Anzahl Titel: 2"));
    QCOMPARE(f.form.edlPath(), kExample);
    QVERIFY(f.form.computeButton->isEnabled());
    QVERIFY(f.exportsEnabled());
    QCOMPARE(f.form.cueTable().rowCount(), 2);
}

void TestMainWindow::cancelBeforeAnyFile()
{
    Fixture f;
    f.form.openEdl(); // no answer queued: the dialog is cancelled
    QCOMPARE(f.prompts.shown, QStringList({"open: |EDL (*.edl)"}));
    QVERIFY(f.form.heldLines.isEmpty());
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
    QCOMPARE(f.form.heldLines, QStringLiteral("XAUDY\r\n"));
    f.form.openEdl(); // cancelled
    QCOMPARE(f.form.heldLines, QStringLiteral("XY\r\n"));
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
        const tarvello::CueRow &partial = f.form.cueTable().rows().last();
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

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
