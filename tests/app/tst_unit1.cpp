// Drives the real main window offscreen: layout, the open and compute commands, their failures and the
// enabling rules, with dialogs answered by ScriptedPrompts.

#include "app/statusbar.h"
#include "app/unit1.h"
#include "common/scriptedprompts.h"
#include "conversion/cuetable.h"
#include "info/about.h"
#include "info/info.h"
#include "info/unit4.h"
#include "online/unit3.h"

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

// Path of the example EDL under the source tree; opening it yields the two event lines in
// kExampleListing.
const QString kExample = QStringLiteral(TARVELLO_SOURCE_DIR "/examples/film01.edl");

// The event lines the form extracts from the example file. Each line holds the record-in timecode,
// the record-out timecode and the clip name. Tests compare eventListing() with this list directly,
// and compare the rich edit's plain text with it joined by '\n'.
const QStringList kExampleListing{
    QStringLiteral("01:00:05:00      01:00:35:12         SUNRISE THEME.MP3"),
    QStringLiteral("01:00:35:12      01:00:40:12         CLIA.WAV"),
};

// Builds the music-title cell as the cue table stores it, with nine spaces before the name. For
// example, "CLIA.WAV" becomes a 17-character string.
QString nineSpaces(const char *name)
{
    return QString(9, u' ') + QLatin1String(name);
}

// Returns a row's field texts as a list, so a whole row can be compared with one QStringList. A
// broken-off row has only its in and out fields, two entries instead of four.
QStringList rowTexts(const tarvello::CueRow &row)
{
    return row.fields;
}

/// A window with scripted dialogs, a recorded URL opener and a chosen locale.
struct Fixture {
    // The form receives the scripted prompts, an opener that records every URL it is asked to open
    // and reports success, and the locale. The locale defaults to C, so a point is the decimal
    // separator unless a test passes another locale.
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

    // Queues the path as the answer to the next open dialog, then runs the open command, just as
    // if the user had picked that file. When nothing is queued, the dialog counts as cancelled
    // (see cancelBeforeAnyFile).
    void open(const QString &path)
    {
        prompts.openAnswers.enqueue(path);
        form.Button1Click();
    }

    // True only when all three export buttons (HTML, text and spreadsheet export) are enabled.
    bool exportsEnabled() const
    {
        return form.Button3->isEnabled() && form.Button4->isEnabled() && form.Button9->isEnabled();
    }
    // This is not the negation of exportsEnabled: a mixed state, with some buttons on and some
    // off, fails both checks.
    bool exportsDisabled() const
    {
        return !form.Button3->isEnabled() && !form.Button4->isEnabled() && !form.Button9->isEnabled();
    }

    // prompts and openedUrls are declared before form, so both exist when the form's constructor
    // takes the reference and the capturing lambda.
    ScriptedPrompts prompts;
    QList<QUrl> openedUrls;
    TForm1 form;
};

// Writes the bytes into the temporary directory and returns the file's path. If the file cannot be
// opened, or the write is short, qFatal ends the whole test run instead of failing only one case.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

} // namespace

// Each private slot is one test case. A slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
class TestUnit1 : public QObject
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

// Runs once, before the first test case.
void TestUnit1::initTestCase()
{
    // Windows of one test are closed while the next runs; none of that may end the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

// One row per control on Panel1. A row gives the expected top-left corner, a size (0×0 skips the
// size check), the text, the font pixel size (-1 skips the font check) and the enabled state.
void TestUnit1::controlsAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry"); // width/height 0: sized to its text
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("enabled");

    // Label10 counts the events of the opened file; Label11 below counts the rows computed into
    // the table. Both start at 0.
    QTest::newRow("Label10") << "Label10" << QRect(348, 13, 0, 0) << "Anzahl Titel: 0" << 13 << true;
    QTest::newRow("Label1") << "Label1" << QRect(472, 10, 0, 0) << "Eingang EDL Datei" << 16 << true;
    QTest::newRow("Button1") << "Button1" << QRect(679, 4, 117, 30) << "\u00D6ffnen EDL" << 13 << true;
    QTest::newRow("JvRichEdit2") << "JvRichEdit2" << QRect(6, 40, 850, 250) << "" << 11 << true;
    QTest::newRow("Label6") << "Label6" << QRect(8, 298, 0, 0) << "Film:" << 16 << true;
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(47, 298, 44, 21) << "25" << 11 << true;
    QTest::newRow("Label4") << "Label4" << QRect(98, 298, 0, 0) << "fps" << 16 << true;
    QTest::newRow("Label5") << "Label5" << QRect(135, 298, 0, 0) << "Ohne frames" << 16 << true;
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(240, 298, 105, 20) << "00:00" << 13 << true;
    QTest::newRow("Label11") << "Label11" << QRect(348, 299, 0, 0) << "Anzahl Titel: 0" << 13 << true;
    QTest::newRow("Label3") << "Label3" << QRect(472, 296, 0, 0) << "Rechnen TC Code" << 16 << true;
    // The compute button and the three export buttons start disabled, because there is nothing yet
    // to compute or export.
    QTest::newRow("Button5") << "Button5" << QRect(679, 291, 117, 30) << "Rechnen TC" << 13 << false;
    QTest::newRow("ListView1") << "ListView1" << QRect(6, 327, 850, 250) << "" << 11 << true;
    QTest::newRow("Button9") << "Button9" << QRect(14, 583, 166, 30) << "Speichern als HTML" << 13 << false;
    QTest::newRow("Label2") << "Label2" << QRect(211, 586, 0, 0) << "Ausgang ZOVE VB" << 16 << true;
    QTest::newRow("Button3") << "Button3" << QRect(404, 583, 160, 30) << "Speichern als Text" << 13 << false;
    QTest::newRow("Button4") << "Button4" << QRect(602, 583, 194, 30) << "Nach Excel exportieren" << 13
                             << false;
    // Image4 is the logo. Its font is not checked (pixel size -1), and it is checked by the Image4
    // branch at the end instead of the label branch.
    QTest::newRow("Image4") << "Image4" << QRect(14, 4, 274, 35) << "" << -1 << true;
}

void TestUnit1::controlsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, enabled);

    Fixture f;
    // Maps each row name to its widget. value() returns null for a name missing from this map,
    // which the QVERIFY below reports.
    const QHash<QString, QWidget *> controls{
        {"Label10", f.form.Label10},         {"Label1", f.form.Label1},   {"Button1", f.form.Button1},
        {"JvRichEdit2", f.form.JvRichEdit2}, {"Label6", f.form.Label6},   {"ComboBox1", f.form.ComboBox1},
        {"Label4", f.form.Label4},           {"Label5", f.form.Label5},   {"CheckBox1", f.form.CheckBox1},
        {"Label11", f.form.Label11},         {"Label3", f.form.Label3},   {"Button5", f.form.Button5},
        {"ListView1", f.form.ListView1},     {"Button9", f.form.Button9}, {"Label2", f.form.Label2},
        {"Button3", f.form.Button3},         {"Button4", f.form.Button4}, {"Image4", f.form.Image4},
    };
    QWidget *w = controls.value(name);
    QVERIFY(w);
    QCOMPARE(w->parentWidget(), f.form.Panel1);
    QCOMPARE(w->pos(), geometry.topLeft());
    // Only rows with a non-empty size check it. For example, Label1's QRect(472, 10, 0, 0) checks
    // only the position, since the label is sized to its text.
    if (!geometry.size().isEmpty())
        QCOMPARE(w->size(), geometry.size());
    if (pixelSize > 0)
        QCOMPARE(w->font().pixelSize(), pixelSize);
    QCOMPARE(w->isEnabled(), enabled);

    // Image4 is also a QLabel, showing a pixmap, so it is excluded from the text comparison.
    if (auto *label = qobject_cast<QLabel *>(w); label && name != "Image4")
        QCOMPARE(label->text(), text);
    // Every push button is expected to have bold text and an icon.
    if (auto *button = qobject_cast<QPushButton *>(w)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->font().bold());
        QVERIFY(!button->icon().isNull());
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) {
        QVERIFY(edit->isReadOnly());
        QCOMPARE(edit->toPlainText(), text);
    }
    // The combo box is editable, so a rate outside the list, such as "29,97", can be typed in;
    // frameRateByLocale relies on this through setEditText.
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
    // ListView1 is a QTreeView. It must start empty, read-only, select whole rows and show no root
    // decoration, with four columns of the given captions and widths.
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
    if (name == "Image4") {
        QVERIFY(!f.form.Image4->pixmap().isNull());
        QCOMPARE(f.form.Image4->cursor().shape(), Qt::PointingHandCursor);
    }
}

void TestUnit1::windowAtStart()
{
    Fixture f;
    TForm1 &form = f.form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Tarvello v.3.4"));
    QVERIFY(!form.windowIcon().isNull());
    QCOMPARE(form.Panel1->size(), QSize(863, 622));

    // Fixed size, no maximise button; a request to maximise leaves the size alone.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    const QSize fixed = form.size();
    // The maximise request is only made on a shown, exposed window. The QTRY checks poll because
    // the window system answers state changes asynchronously.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(!form.isMaximized());
    QTRY_COMPARE(form.size(), fixed);
    QCOMPARE(form.Panel1->geometry().size(), QSize(863, 622));

    // Status bar below the panel, four panels, the ticker area where the ticker draws.
    TStatusBar *bar = form.StatusBar1;
    QCOMPARE(form.statusBar(), bar);
    QCOMPARE(bar->height(), 20);
    QCOMPARE(bar->geometry().top(), form.Panel1->geometry().bottom() + 1);
    QVERIFY(!bar->isSizeGripEnabled());
    QCOMPARE(bar->panelCount(), 4);
    // The panels sit edge to edge: 0–80, 80–160, 160–625, and the last runs from 625 to the bar's
    // right end, at least 45 wide.
    QCOMPARE(bar->panelRect(0), QRect(0, 0, 80, 20));
    QCOMPARE(bar->panelRect(1), QRect(80, 0, 80, 20));
    QCOMPARE(bar->panelRect(2), QRect(160, 0, 465, 20));
    QCOMPARE(bar->panelRect(3).left(), 625);
    QVERIFY(bar->panelRect(3).width() >= 45);
    // The ticker area is panel 2 inset by 3 pixels at the left and top: 160+3 = 163 and 0+3 = 3.
    // It is 4 smaller in width and height: 465−4 = 461 and 20−4 = 16.
    QCOMPARE(TStatusBar::tickerArea(), QRect(163, 3, 461, 16));
    QCOMPARE(bar->panelText(3), QStringLiteral("Version 3.4"));
    // Once shown, the clock fills panels 0 and 1; the ticker draws into panel 2, whose text stays empty.
    QTRY_VERIFY(!bar->panelText(0).isEmpty() && !bar->panelText(1).isEmpty());
    // Panel 2's text must stay empty so that nothing is drawn over the ticker's pixels.
    QVERIFY(bar->panelText(2).isEmpty());

    // The menu "Menü" and its seven items.
    QCOMPARE(form.MainMenu1->title(), QStringLiteral("Men\u00FC"));
    QStringList captions;
    for (QAction *a : form.MainMenu1->actions()) {
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(a->icon().isNull(), a->isSeparator());
    }
    QCOMPARE(captions, QStringList({"     Hilfe", "     Garantie", "     Kontakten", "     Software Update",
                                    "     \u00DCber Tarvello", "-", "     Beenden"}));

    // The timer waits for the window to be shown; showing starts it.
    QCOMPARE(form.Timer1->interval(), 25);
    // A second form that is never shown, built from the prompts alone. Its inactive timer shows
    // that construction by itself does not start the timer; only showing does.
    TForm1 hidden(f.prompts);
    QVERIFY(!hidden.Timer1->isActive());
    QVERIFY(form.Timer1->isActive());
}

void TestUnit1::focusOrder()
{
    Fixture f;
    TForm1 &form = f.form;
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Once the window is active, focus starts on the open button, which is also the last stop of
    // the Tab cycle below.
    QCOMPARE(QApplication::focusWidget(), form.Button1);

    const QList<QWidget *> expected{form.JvRichEdit2, form.Button5,   form.ComboBox1,
                                    form.CheckBox1,   form.ListView1, form.Button9,
                                    form.Button3,     form.Button4,   form.Button1};
    // Disabled buttons take no focus; enable them so the whole order shows.
    for (QPushButton *b : {form.Button5, form.Button9, form.Button3, form.Button4})
        b->setEnabled(true);
    // Each Tab press must move focus to the next expected control; after the last one, the cycle
    // wraps back to Button1.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // A compound control (the combo box's edit field) counts as its control.
        while (focus && focus->parentWidget() != form.Panel1)
            focus = focus->parentWidget();
        QCOMPARE(focus, next);
    }
}

void TestUnit1::tickerDrawnOnlyInItsArea()
{
    // A standalone bar, sized like the form's, so the test checks only the drawing.
    TStatusBar bar;
    bar.resize(863, 20);
    // The red image is larger than the 461×16 area, so any pixels outside the area stay non-red
    // only if drawing is clipped to it.
    QImage ticker(465, 20, QImage::Format_RGB32);
    ticker.fill(Qt::red);
    bar.drawTicker(ticker);
    const QImage shot = bar.grab().toImage();
    const QRect area = TStatusBar::tickerArea();
    QCOMPARE(shot.pixelColor(area.topLeft()), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(area.bottomRight()), QColor(Qt::red));
    // The four probes sit one pixel outside each edge: left of the top-left corner, right of the
    // bottom-right corner, below the bottom-right corner and above the top-left corner.
    for (const QPoint outside : {area.topLeft() - QPoint(1, 0), area.bottomRight() + QPoint(1, 0),
                                 area.bottomRight() + QPoint(0, 1), area.topLeft() - QPoint(0, 1)})
        QVERIFY2(shot.pixelColor(outside) != QColor(Qt::red),
                 qPrintable(QStringLiteral("%1,%2").arg(outside.x()).arg(outside.y())));
}

void TestUnit1::exampleOpenAndCompute()
{
    Fixture f;
    // The tester is attached before any change, so it checks every signal the table emits while it
    // fills.
    QAbstractItemModelTester tester(&f.form.cueTable(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    f.open(kExample);

    // Each entry in shown records a dialog as "open: <starting path>|<filter>". The starting path
    // is empty here because no file was opened before.
    QCOMPARE(f.prompts.shown, QStringList({"open: |EDL (*.edl)"}));
    QCOMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.JvRichEdit2->toPlainText(), kExampleListing.join(u'\n'));
    QCOMPARE(f.form.Label10->text(), QStringLiteral("Anzahl Titel: 2"));
    QCOMPARE(f.form.OpenDialog1FileName(), kExample);
    QVERIFY(f.form.Button5->isEnabled());
    QVERIFY(f.exportsDisabled());
    QCOMPARE(f.form.cueTable().rowCount(), 0); // opening leaves the table alone

    // Clicking the button, rather than calling Button5Click, also checks that the button is
    // connected to the compute command.
    f.form.Button5->click();
    const auto &rows = f.form.cueTable().rows();
    QCOMPARE(rows.size(), 2);
    // With the check box ticked, a duration is shown as minutes and seconds, and the frames are
    // dropped. For example, 01:00:05:00 to 01:00:35:12 is 30 s 12 frames, shown as "00:30". The
    // second row, 01:00:35:12 to 01:00:40:12, is exactly 5 s, shown as "00:05".
    QCOMPARE(rowTexts(rows[0]),
             QStringList({"01:00:05:00", "01:00:35:12", "00:30", nineSpaces("SUNRISE THEME.MP3")}));
    QCOMPARE(rowTexts(rows[1]), QStringList({"01:00:35:12", "01:00:40:12", "00:05", nineSpaces("CLIA.WAV")}));
    QCOMPARE(f.form.ListView1->model()->data(f.form.ListView1->model()->index(1, 3)).toString(),
             nineSpaces("CLIA.WAV"));
    QCOMPARE(f.form.Label11->text(), QStringLiteral("Anzahl Titel: 2"));
    QVERIFY(f.exportsEnabled());
    QVERIFY(f.prompts.errors.isEmpty());

    // The same settings give the same table; the other mode changes only the durations.
    f.form.Button5Click();
    QCOMPARE(f.form.cueTable().rows(), rows);
    // Unticking switches to the full hours:minutes:seconds:frames form, so the 30 s 12 frames
    // appear as "00:00:30:12".
    f.form.CheckBox1->setChecked(false);
    f.form.Button5Click();
    QCOMPARE(rowTexts(f.form.cueTable().rows()[0]),
             QStringList({"01:00:05:00", "01:00:35:12", "00:00:30:12", nineSpaces("SUNRISE THEME.MP3")}));
    QCOMPARE(f.form.cueTable().rows()[1].duration(), QStringLiteral("00:00:05:00"));
}

void TestUnit1::openFailureChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: the file does not exist
    QTest::addColumn<QString>("message");  // %1: the file's path

    // The %1 in the message is filled with the path at the comparison below.
    QTest::newRow("missing file") << QByteArray() << "Cannot open file \"%1\". No such file or directory.";
    // One event whose clip name holds a byte the reader cannot map; opening this file must fail
    // with the given message.
    QTest::newRow("Windows-1252 umlaut") << QByteArray("001  A  A3  C  00:00:00:00 00:00:01:00 01:00:00:00 "
                                                       "01:00:01:00\r\n* FROM CLIP NAME:  \xC4 SONG.MP3\r\n")
                                         << "No mapping for the Unicode character exists in the target "
                                            "multi-byte code page.";
}

// Opens the example and computes first, so a failed open has a filled state that must survive
// untouched.
void TestUnit1::openFailureChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    QTemporaryDir dir;
    const QString path =
        bytes.isEmpty() ? dir.filePath("gone.edl") : writeFile(dir, "cp1252-umlaut.edl", bytes);
    Fixture f;
    f.open(kExample);
    f.form.Button5Click();
    // Clearing the selection means that a selection cannot be what leaves the exports enabled
    // after the failed open.
    f.form.ListView1->clearSelection();
    // JvRichEdit1 holds the text of the last opened file. It must be the same before and after the
    // failed open.
    const QString held = f.form.JvRichEdit1;

    f.open(path);
    // Only the templated message contains a '%', so only that message gets the path filled in.
    QCOMPARE(f.prompts.errors, QStringList({message.contains(u'%') ? message.arg(path) : message}));
    QCOMPARE(f.form.JvRichEdit1, held);
    QCOMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.JvRichEdit2->toPlainText(), kExampleListing.join(u'\n'));
    QCOMPARE(f.form.Label10->text(), QStringLiteral("Anzahl Titel: 2"));
    QCOMPARE(f.form.OpenDialog1FileName(), kExample);
    QVERIFY(f.form.Button5->isEnabled());
    QVERIFY(f.exportsEnabled());
    QCOMPARE(f.form.cueTable().rowCount(), 2);
}

void TestUnit1::cancelBeforeAnyFile()
{
    Fixture f;
    f.form.Button1Click(); // no answer queued: the dialog is cancelled
    QCOMPARE(f.prompts.shown, QStringList({"open: |EDL (*.edl)"}));
    QVERIFY(f.form.JvRichEdit1.isEmpty());
    QVERIFY(f.form.eventListing().isEmpty());
    QCOMPARE(f.form.Label10->text(), QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(!f.form.Button5->isEnabled());
    QVERIFY(f.exportsDisabled());
    QVERIFY(f.form.OpenDialog1FileName().isEmpty());
    QVERIFY(f.prompts.errors.isEmpty() && f.prompts.messages.isEmpty());
}

void TestUnit1::cancelCleansHeldLinesAgain()
{
    QTemporaryDir dir;
    // Cleaning removes one "AUD", and the removal joins the neighbouring letters into a new one:
    // "XAAUDUDY" becomes "XAUDY". A cancelled open cleans the held text again, which removes the
    // new "AUD" and leaves "XY".
    const QString path = writeFile(dir, "aud-joined-by-removal.edl", "XAAUDUDY\r\n");
    Fixture f;
    f.open(path);
    QCOMPARE(f.form.JvRichEdit1, QStringLiteral("XAUDY\r\n"));
    f.form.Button1Click(); // cancelled
    QCOMPARE(f.form.JvRichEdit1, QStringLiteral("XY\r\n"));
    QCOMPARE(f.form.OpenDialog1FileName(), path);
    // The reopened dialog starts at the last opened file's path.
    QCOMPARE(f.prompts.shown.last(), QStringLiteral("open: %1|EDL (*.edl)").arg(path));
}

void TestUnit1::frameRateByLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("frameRate");
    QTest::addColumn<QStringList>("durations"); // of the rows made, a broken-off row without one
    QTest::addColumn<QString>("error");

    const QLocale german(QLocale::German, QLocale::Germany);
    // Under the German locale, a comma is the decimal separator.
    QTest::newRow("25 under German") << german << "25" << QStringList({"00:30", "00:05"}) << "";
    // A comma rate is accepted under the German locale, and it changes the first duration to
    // "00:31".
    QTest::newRow("29,97 under German") << german << "29,97" << QStringList({"00:31", "00:05"}) << "";
    // A point rate is rejected under the German locale, yet accepted under the C locale in the
    // next row. A duration list of {""} means that one broken-off row is left, without a duration.
    QTest::newRow("29.97 under German")
        << german << "29.97" << QStringList({""}) << "'29.97' is not a valid floating point value.";
    QTest::newRow("29.97 under C") << QLocale::c() << "29.97" << QStringList({"00:31", "00:05"}) << "";
    QTest::newRow("letters") << german << "abc" << QStringList({""})
                             << "'abc' is not a valid floating point value.";
    // The last two rows name the exact error message expected for each input, as given in the row.
    QTest::newRow("zero") << german << "0" << QStringList({""}) << "'' is not a valid floating point value.";
    QTest::newRow("below one") << german << "0,5" << QStringList({""}) << "Division by zero.";
}

void TestUnit1::frameRateByLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, frameRate);
    QFETCH(QStringList, durations);
    QFETCH(QString, error);

    // The locale passed to the form decides which decimal separator the frame rate may use.
    Fixture f(locale);
    f.open(kExample);
    // Types the rate into the combo box's edit field, so it need not be one of the listed items.
    f.form.ComboBox1->setEditText(frameRate);
    f.form.Button5Click();

    QStringList made;
    for (const tarvello::CueRow &row : f.form.cueTable().rows())
        made << row.duration();
    QCOMPARE(made, durations);
    // A failure shows exactly one error dialog; a success shows none.
    QCOMPARE(f.prompts.errors, error.isEmpty() ? QStringList() : QStringList({error}));
    // A failure keeps the count label as it was; the partial row still enables the exports.
    QCOMPARE(f.form.Label11->text(),
             error.isEmpty() ? QStringLiteral("Anzahl Titel: 2") : QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(f.exportsEnabled());
    // The broken-off row keeps only its in and out timecodes.
    if (!error.isEmpty()) {
        const tarvello::CueRow &partial = f.form.cueTable().rows().last();
        QCOMPARE(rowTexts(partial), QStringList({"01:00:05:00", "01:00:35:12"}));
    }
}

void TestUnit1::modeTextsFollowCheckBox()
{
    Fixture f;
    TForm1 &form = f.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // A mouse click and, below, a Space key press both toggle the box. Each toggle also switches
    // the mode label and the box's sample text between the short and the full timecode form.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton, {}, form.CheckBox1->rect().center());
    QVERIFY(!form.CheckBox1->isChecked());
    QCOMPARE(form.Label5->text(), QStringLiteral("Mit frames"));
    QCOMPARE(form.CheckBox1->text(), QStringLiteral("00:00:00:00"));

    form.CheckBox1->setFocus();
    QTest::keyClick(form.CheckBox1, Qt::Key_Space);
    QVERIFY(form.CheckBox1->isChecked());
    QCOMPARE(form.Label5->text(), QStringLiteral("Ohne frames"));
    QCOMPARE(form.CheckBox1->text(), QStringLiteral("00:00"));
}

void TestUnit1::exportButtonsFollowTable()
{
    QTemporaryDir dir;
    // This file contains no event lines, so its listing is empty.
    const QString empty = writeFile(dir, "no-music.edl", "TITLE: NOTHING\r\n");
    Fixture f;
    f.open(kExample);
    f.form.Button5Click();
    QVERIFY(f.exportsEnabled());

    // A new open disables them while the old rows stay; selecting an old row enables them again.
    f.open(empty);
    QCOMPARE(f.form.Label10->text(), QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(f.form.JvRichEdit2->toPlainText().isEmpty());
    QVERIFY(f.form.Button5->isEnabled()); // nothing disables the compute command again
    QVERIFY(f.exportsDisabled());
    QCOMPARE(f.form.cueTable().rowCount(), 2);
    // Making an old row current is enough to enable the exports again.
    f.form.ListView1->setCurrentIndex(f.form.cueTable().index(1, 0));
    QVERIFY(f.exportsEnabled());

    // Computing an empty listing empties the table and leaves the buttons as they were.
    f.open(empty);
    QVERIFY(f.exportsDisabled());
    f.form.Button5Click();
    QCOMPARE(f.form.cueTable().rowCount(), 0);
    QCOMPARE(f.form.Label11->text(), QStringLiteral("Anzahl Titel: 0"));
    QVERIFY(f.exportsDisabled());
}

void TestUnit1::logoOpensWebSite()
{
    Fixture f;
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    // A click inside the logo must open the web site exactly once, as recorded by the fixture's
    // opener.
    QTest::mouseClick(f.form.Image4, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(f.openedUrls, QList<QUrl>({QUrl(QStringLiteral("http://tarvello-music.test/"))}));
}

void TestUnit1::droppedEdlIsOpened()
{
    Fixture f;
    // Sends a drag-enter event and then a drop event for one local file, returning whether each
    // was accepted. When the enter is refused, no drop is sent. The mime data lives on the stack
    // and outlives both events, because sendEvent delivers them at once.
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
    // A file without the .edl ending is refused at drag-enter.
    QVERIFY(!drop(QStringLiteral(TARVELLO_SOURCE_DIR "/README.md")));
    QVERIFY(drop(kExample));
    // QTRY allows the drop's open to complete after the event has returned.
    QTRY_COMPARE(f.form.eventListing(), kExampleListing);
    QCOMPARE(f.form.OpenDialog1FileName(), kExample);
    // An open started by a drop shows no dialog.
    QVERIFY(f.prompts.shown.isEmpty()); // no dialog
}

void TestUnit1::menuItemsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    // For rows of TForm3, startPage is the page set before the item is triggered and page is the
    // page expected once the dialog shows. For the other windows, both are -1.
    QTest::addColumn<int>("startPage"); // the dialog's page before, -1 for the other windows
    QTest::addColumn<int>("page");

    QTest::newRow("Hilfe") << "K1"
                           << "TTForm2" << -1 << -1;
    QTest::newRow("Garantie") << "Garantie1"
                              << "TForm4" << -1 << -1;
    // K2 and U1 each switch the dialog to their own page, starting from the other one, so each
    // item has to set its page itself.
    QTest::newRow("Kontakten from update page") << "K2"
                                                << "TForm3" << 0 << 1;
    QTest::newRow("Software Update from message page") << "U1"
                                                       << "TForm3" << 1 << 0;
    QTest::newRow("Ueber Tarvello") << "About1"
                                    << "TAboutBox" << -1 << -1;
}

void TestUnit1::menuItemsOpenTheirWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(int, startPage);
    QFETCH(int, page);

    // The windows as start-up creates them, in its order.
    Fixture f;
    TForm4 form4(f.form.ImageList1, &f.form);
    TTForm2 form2(f.form.ImageList1, &f.form);
    TAboutBox aboutBox(f.form.ImageList1, &f.form);
    TForm3 form3(f.form.ImageList1, f.prompts, &f.form);
    // The windows are declared after the fixture, so they are destroyed first and remove
    // themselves from their parent before the main form is destroyed.
    f.form.setSecondaryWindows(&form4, &form2, &aboutBox, &form3);
    f.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.form));
    if (startPage >= 0)
        form3.PageControl1->setCurrentIndex(startPage);

    QString shown;
    int shownPage = -1;
    // The zero-timer fires inside the modal dialog's event loop. It records the dialog's class
    // name, and the page for TForm3, then closes the dialog, which lets the trigger below return.
    // If no modal dialog is up, shown stays empty and the comparison fails.
    QTimer::singleShot(0, &f.form, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        shown = QString::fromLatin1(modal->metaObject()->className());
        if (modal == &form3)
            shownPage = form3.PageControl1->currentIndex();
        modal->close();
    });
    const QHash<QString, QAction *> items{{"K1", f.form.K1},
                                          {"Garantie1", f.form.Garantie1},
                                          {"K2", f.form.K2},
                                          {"U1", f.form.U1},
                                          {"About1", f.form.About1}};
    // For a modal window, trigger() returns only after the timer above has closed it.
    items.value(item)->trigger();
    QCOMPARE(shown, window);
    QCOMPARE(shownPage, page);
    // No modal dialog may remain open afterwards, and the main form must stay visible.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(f.form.isVisible());

    // "Beenden" closes the main window.
    f.form.B1->trigger();
    QVERIFY(!f.form.isVisible());
}

// QTEST_MAIN creates the QApplication that the widgets need, then runs every test slot.
QTEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
