// The listing box's line view against the plain text box it stands in for: the same pictures, the same caret
// and selection for the same keys and clicks, and sources far too large to hold.

#include "widgets/fonts.h"
#include "widgets/textlinesview.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <atomic>

namespace {

/// Makes up "Zeile N: ..." lines on request and counts how often it was asked.
class GeneratedSource final : public TextLineSource
{
public:
    // Pairs a TextLinesView with a QPlainTextEdit set up alike in one window, and feeds both the
    // same lines, keys and mouse gestures. After each step the test compares grabbed pixels,
    // caret, selection and scroll positions. BoxPair owns the pair and reports the edit's caret
    // and selection in the view's terms; sampleLines supplies numbered lines with non-ASCII text.
    // GeneratedSource makes each line from its index and counts every call to line(), so a
    // ten-million-line source can show that the view reads only what it paints or copies. The
    // remaining tests use the view alone: drag scrolling, select-all and copy, emptiness and the
    // context menu.
    explicit GeneratedSource(qsizetype count) : fCount(count) {}
    qsizetype lineCount() const override { return fCount; }
    QString line(qsizetype index) const override
    {
        // Every call counts, including calls the tests make themselves when they build expected
        // text.
        ++reads;
        return QStringLiteral("Zeile %1: Musik \u00e4\u00f6\u00fc").arg(index + 1);
    }
    // line() is const, so the counter has to be mutable to change inside it.
    mutable std::atomic<qsizetype> reads{0};

private:
    qsizetype fCount;
};

/// Both boxes side by side in one window, set up as the main window sets up its listing box; a line edit
/// holds the focus, so neither box shows a caret unless a test gives it the focus.
struct BoxPair
{
    QWidget window;
    // Created after window, since members start in declaration order, and parented to it, so
    // window deletes all three boxes.
    QLineEdit *focusHolder = new QLineEdit(&window);
    QPlainTextEdit *edit = new QPlainTextEdit(&window);
    TextLinesView *view = new TextLinesView(&window);

    explicit BoxPair(const QStringList &lines)
    {
        // Both boxes inherit this font from the window, so their pictures do not depend on the
        // system's fonts.
        window.setFont(tarvello::SansFont(11));
        focusHolder->setGeometry(0, 0, 100, 20);
        // Both boxes get the same 850 x 250 size, so their scroll ranges and page steps can be
        // compared.
        edit->setGeometry(6, 40, 850, 250);
        view->setGeometry(6, 300, 850, 250);
        window.resize(870, 560);
        // The edit is read-only, with selection by mouse and keyboard only, no wrapping and Tab
        // passing the focus on.
        edit->setReadOnly(true);
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setTabChangesFocus(true);
        window.show();
        // The focus goes to the line edit before any text is set, so neither box draws a caret.
        focusHolder->setFocus();
        edit->setPlainText(lines.join(u'\n'));
        view->setLines(lines);
    }

    QString editSelection() const
    {
        // QTextCursor marks line breaks in selected text with U+2029; mapping them to '\n' makes
        // the text comparable with the view's selectedText().
        return edit->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
    }
    TextLinesView::Position editCaret() const
    {
        const QTextCursor cursor = edit->textCursor();
        // With wrapping off, each line is one block, so the block number and the position in the
        // block are the view's line and column.
        return {cursor.blockNumber(), cursor.positionInBlock()};
    }
};

QStringList sampleLines(int count)
{
    QStringList lines;
    // For i = 12 this gives "013  Titel 84 – Grüße aus Köln … Dauer 00:02:12".
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1  Titel %2 \u2013 Gr\u00fc\u00dfe aus K\u00f6ln \u2026 Dauer 00:0%3:12")
                     .arg(i + 1, 3, 10, QChar(u'0'))
                     .arg(i * 7)
                     .arg(i % 10);
    return lines;
}

QImage picture(QWidget *widget)
{
    // Converting both grabs to RGB32 means QImage equality compares pixels, not pixel formats.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Lets Position be held in a QVariant.
Q_DECLARE_METATYPE(TextLinesView::Position)

class TestTextLinesView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void looksLikePlainTextBox_data();
    void looksLikePlainTextBox();
    void selectionLooksLikePlainTextBox();

    void keysMoveAsInPlainTextBox_data();
    void keysMoveAsInPlainTextBox();
    void tabMovesFocus();

    void mouseSelectsAsInPlainTextBox_data();
    void mouseSelectsAsInPlainTextBox();
    void dragBelowTheBoxScrolls();

    void hugeSourceIsReadOnDemand();
    void selectAllCopiesEveryLine();
    void emptyAndPlainText_data();
    void emptyAndPlainText();

    void contextMenuOffersCopyAndSelectAll();
};

void TestTextLinesView::initTestCase()
{
    // Every picture comparison needs the bundled fonts, so the whole case stops here if they fail
    // to load.
    QVERIFY(tarvello::LoadBundledFonts());
}

void TestTextLinesView::looksLikePlainTextBox_data()
{
    QTest::addColumn<QStringList>("lines");

    // The 300 x's make the line wider than the 850-pixel box, which gives both boxes a horizontal
    // scroll range.
    const QString wide =
        QStringLiteral("Sehr lange Zeile ") + QString(u'x').repeated(300) + QStringLiteral(" Ende");
    QTest::newRow("ascii") << QStringList{QStringLiteral("Hello"), QStringLiteral("EDL line 001  AX  V  C")};
    QTest::newRow("umlauts and ellipsis") << QStringList{QStringLiteral("M\u00fcnchen \u00c4rger \u00df"),
                                                         QStringLiteral("Titel \u2026 gek\u00fcrzt")};
    QTest::newRow("tab") << QStringList{QStringLiteral("a\tb\tc"), QStringLiteral("\tEinger\u00fcckt")};
    QTest::newRow("empty lines") << QStringList{QString(), QStringLiteral("zwischen"), QString()};
    QTest::newRow("wider than the box") << QStringList{QStringLiteral("kurz"), wide, QStringLiteral("kurz")};
    // 200 lines are far more than fit in 250 pixels, which gives a long vertical range.
    QTest::newRow("many lines") << sampleLines(200);
    QStringList manyWide = sampleLines(100);
    manyWide[50] = wide;
    manyWide[99] = wide;
    QTest::newRow("many lines, some wide") << manyWide;
    // Even an empty box must look the same as an empty edit.
    QTest::newRow("nothing") << QStringList{};
}

void TestTextLinesView::looksLikePlainTextBox()
{
    QFETCH(QStringList, lines);
    BoxPair boxes(lines);
    // Waiting for exposure makes the grabs show painted, laid-out boxes.
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.window));

    // Frame, background role and mouse cursor are compared before the pixels.
    QCOMPARE(boxes.view->frameStyle(), boxes.edit->frameStyle());
    QCOMPARE(boxes.view->viewport()->backgroundRole(), boxes.edit->viewport()->backgroundRole());
    QCOMPARE(boxes.view->viewport()->cursor().shape(), boxes.edit->viewport()->cursor().shape());
    QCOMPARE(picture(boxes.view), picture(boxes.edit));

    // Scrolled to the middle and to the end, by the vertical bar and then the horizontal one.
    QCOMPARE(boxes.view->verticalScrollBar()->maximum(), boxes.edit->verticalScrollBar()->maximum());
    QCOMPARE(boxes.view->verticalScrollBar()->pageStep(), boxes.edit->verticalScrollBar()->pageStep());
    // A pointer to member runs the same loop once for the vertical bar and once for the horizontal
    // one.
    for (QScrollBar *(QAbstractScrollArea::*bar)() const :
         {&QAbstractScrollArea::verticalScrollBar, &QAbstractScrollArea::horizontalScrollBar}) {
        QScrollBar *editBar = (boxes.edit->*bar)();
        QScrollBar *viewBar = (boxes.view->*bar)();
        // Both bars take the edit's values, half its maximum and then its maximum. The view's
        // maximum is checked again after each step, since the horizontal one is not compared
        // beforehand.
        for (int value : {editBar->maximum() / 2, editBar->maximum()}) {
            editBar->setValue(value);
            viewBar->setValue(value);
            QCOMPARE(picture(boxes.view), picture(boxes.edit));
            QCOMPARE(viewBar->maximum(), editBar->maximum());
        }
    }
}

void TestTextLinesView::selectionLooksLikePlainTextBox()
{
    // Selected across line breaks, with the caret shown.
    BoxPair boxes(sampleLines(30));
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.window));
    QTextCursor cursor = boxes.edit->textCursor();
    cursor.setPosition(boxes.edit->document()->findBlockByNumber(2).position() + 5);
    cursor.setPosition(boxes.edit->document()->findBlockByNumber(6).position() + 9, QTextCursor::KeepAnchor);
    boxes.edit->setTextCursor(cursor);
    boxes.view->setCaretPosition({2, 5});
    // With true, the caret moves to {6, 9} while the anchor stays at {2, 5}, as KeepAnchor does
    // for the edit.
    boxes.view->setCaretPosition({6, 9}, true);
    QCOMPARE(picture(boxes.view), picture(boxes.edit));

    // Focused, one box after the other: the active highlight and the steady caret of a read-only box.
    QApplication::setActiveWindow(&boxes.window);
    // The window has to be active before the focused highlight can be drawn.
    QVERIFY(QTest::qWaitForWindowActive(&boxes.window));
    const auto focusedPicture = [](QWidget *box) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
        // Without the focus the lambda returns a null image, so the check below fails instead of
        // two null images comparing equal.
        return box->hasFocus() ? picture(box) : QImage();
    };
    const QImage editPicture = focusedPicture(boxes.edit);
    QVERIFY(!editPicture.isNull());
    // The edit is focused first and the view second, so the view takes the focus away from the
    // edit.
    QCOMPARE(focusedPicture(boxes.view), editPicture);
}

void TestTextLinesView::keysMoveAsInPlainTextBox_data()
{
    QTest::addColumn<QString>("keys");

    QTest::newRow("right, shift+right") << "Right,Right,Shift+Right,Shift+Right";
    QTest::newRow("left at the start of a line") << "Down,Left,Shift+Left";
    QTest::newRow("right at the end of a line") << "End,Right,Shift+Right";
    QTest::newRow("left collapses a selection") << "Right,Shift+Right,Shift+Right,Shift+Right,Left";
    QTest::newRow("right collapses a selection") << "Right,Shift+Right,Shift+Right,Right";
    QTest::newRow("by words") << "Ctrl+Right,Ctrl+Right,Ctrl+Shift+Right,Ctrl+Shift+Right";
    QTest::newRow("words back over a line break") << "Down,Ctrl+Left,Ctrl+Shift+Left,Ctrl+Shift+Left";
    QTest::newRow("down keeps x over a short line") << "End,Down,Down,Shift+Down";
    QTest::newRow("up at the top") << "Right,Up,Shift+Up";
    QTest::newRow("down at the bottom") << "Ctrl+End,Left,Down,Shift+Down";
    QTest::newRow("home and end") << "Down,Right,Shift+End,Shift+Home";
    QTest::newRow("text start and end") << "Down,Down,Ctrl+Shift+End,Ctrl+Shift+Home";
    QTest::newRow("umlauts and tab by characters") << "Down,Down,Down,Shift+Right,Shift+Right,Shift+Right";
    QTest::newRow("page down") << "PgDown";
    QTest::newRow("page down twice with shift") << "Right,PgDown,Shift+PgDown";
    QTest::newRow("page down, page up") << "Down,Down,PgDown,PgDown,PgUp";
    QTest::newRow("page up at the top") << "Down,Down,Shift+PgUp";
    QTest::newRow("page down to the end") << "Ctrl+End,Up,Up,PgUp,PgDown,PgDown,Shift+PgDown";
    QTest::newRow("end of a wide line scrolls right") << "Down,Down,Down,Down,Down,End,Shift+Home";
    QTest::newRow("wide line, down to a short one") << "Down,Down,Down,Down,Down,End,Down,Up";
    QTest::newRow("select all") << "Down,Ctrl+A";
    QTest::newRow("letters do nothing") << "Right,Shift+Right,A,Backspace,Delete";
}

void TestTextLinesView::keysMoveAsInPlainTextBox()
{
    QFETCH(QString, keys);
    QStringList lines = sampleLines(80);
    lines[1] = QStringLiteral("kurz");
    lines[3] = QStringLiteral("\u00c4\tT\u00f6ne \u2026 x");
    lines[5] = QStringLiteral("breit ") + QString(u'w').repeated(250) + QStringLiteral(" Ende");
    BoxPair boxes(lines);
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.window));

    for (const QString &key : keys.split(u',')) {
        // fromString turns a text such as "Ctrl+Shift+Right" into a key sequence; its first entry
        // holds the key and modifiers.
        const QKeyCombination combination = QKeySequence::fromString(key)[0];
        QTest::keyClick(boxes.edit, combination.key(), combination.keyboardModifiers());
        QTest::keyClick(boxes.view, combination.key(), combination.keyboardModifiers());
        // The check runs after every key, so a mismatch points at the key that caused it.
        QCOMPARE(boxes.view->caretPosition().line, boxes.editCaret().line);
        QCOMPARE(boxes.view->caretPosition().column, boxes.editCaret().column);
        QCOMPARE(boxes.view->selectedText(), boxes.editSelection());
        // The edit's vertical bar counts lines, so its value is the edit's first visible line.
        QCOMPARE(boxes.view->firstVisibleLine(), boxes.edit->verticalScrollBar()->value());
        QCOMPARE(boxes.view->horizontalScrollBar()->value(), boxes.edit->horizontalScrollBar()->value());
    }
}

void TestTextLinesView::tabMovesFocus()
{
    QWidget window;
    // The layout order before, view, after is the order in which Tab moves the focus.
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit;
    auto *view = new TextLinesView;
    auto *after = new QLineEdit;
    layout->addWidget(before);
    layout->addWidget(view);
    layout->addWidget(after);
    view->setLines(sampleLines(3));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    view->setFocus();
    // Shift+Tab arrives as Key_Backtab with the shift modifier.
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(before->hasFocus());
    // Tab and Backtab must leave the caret where it was, at the default Position.
    QCOMPARE(view->caretPosition(), TextLinesView::Position{});
}

void TestTextLinesView::mouseSelectsAsInPlainTextBox_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    // Points in viewport pixels; line n of the top page starts at 4 + n * line height.
    QTest::newRow("click") << "click" << QPoint(60, 10) << QPoint();
    QTest::newRow("drag within a line") << "drag" << QPoint(30, 10) << QPoint(200, 12);
    QTest::newRow("drag over three lines") << "drag" << QPoint(120, 25) << QPoint(40, 60);
    QTest::newRow("drag upward") << "drag" << QPoint(300, 60) << QPoint(20, 10);
    QTest::newRow("drag past the line ends") << "drag" << QPoint(500, 10) << QPoint(800, 40);
    // y = 240 is near the bottom of the 250-pixel box, below the last of the eight lines.
    QTest::newRow("drag below the text") << "drag" << QPoint(50, 10) << QPoint(50, 240);
    QTest::newRow("shift click extends") << "shift" << QPoint(40, 10) << QPoint(150, 50);
    QTest::newRow("double click on a word") << "double" << QPoint(95, 25) << QPoint();
    QTest::newRow("double click on digits") << "double" << QPoint(10, 40) << QPoint();
    QTest::newRow("triple click") << "triple" << QPoint(95, 25) << QPoint();
}

void TestTextLinesView::mouseSelectsAsInPlainTextBox()
{
    QFETCH(QString, gesture);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QStringList lines = sampleLines(8);
    lines[2] = QStringLiteral("kurz");
    BoxPair boxes(lines);
    QVERIFY(QTest::qWaitForWindowExposed(&boxes.window));

    // Each gesture goes first to the edit and then to the view, with the same viewport points.
    for (QAbstractScrollArea *box :
         {static_cast<QAbstractScrollArea *>(boxes.edit), static_cast<QAbstractScrollArea *>(boxes.view)}) {
        QWidget *area = box->viewport();
        if (gesture == u"double") {
            QTest::mouseDClick(area, Qt::LeftButton, {}, from);
        } else if (gesture == u"triple") {
            // A triple click here is a double click followed by one more click at the same point.
            QTest::mouseDClick(area, Qt::LeftButton, {}, from);
            QTest::mouseClick(area, Qt::LeftButton, {}, from);
        } else if (gesture == u"shift") {
            QTest::mouseClick(area, Qt::LeftButton, {}, from);
            QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, to);
        } else {
            QTest::mousePress(area, Qt::LeftButton, {}, from);
            if (gesture == u"drag") {
                // Moving through the midpoint makes an extra move event arrive during the drag.
                QTest::mouseMove(area, (from + to) / 2);
                QTest::mouseMove(area, to);
            }
            // A plain click releases where it pressed.
            QTest::mouseRelease(area, Qt::LeftButton, {}, gesture == u"drag" ? to : from);
        }
    }
    QCOMPARE(boxes.view->caretPosition().line, boxes.editCaret().line);
    QCOMPARE(boxes.view->caretPosition().column, boxes.editCaret().column);
    QCOMPARE(boxes.view->selectedText(), boxes.editSelection());
}

void TestTextLinesView::dragBelowTheBoxScrolls()
{
    TextLinesView view;
    // At 120 pixels tall only a few of the 100 lines are visible, so there is plenty left to
    // scroll.
    view.resize(400, 120);
    view.setLines(sampleLines(100));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QWidget *area = view.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    // Only this one move event is sent, so any further scrolling must come from the view itself.
    QTest::mouseMove(area, QPoint(10, area->height() + 60));
    // The pointer stays below the box: the timer keeps scrolling and the selection follows.
    QTRY_VERIFY(view.firstVisibleLine() > 5);
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(10, area->height() + 60));
    const qsizetype top = view.firstVisibleLine();
    QVERIFY(view.caretPosition().line >= top);
    QCOMPARE(view.anchorPosition().line, 0);
    // The wait gives a timer still running the time to move the view, which the next check would
    // catch.
    QTest::qWait(300);
    QCOMPARE(view.firstVisibleLine(), top); // released: the scrolling stops
}

void TestTextLinesView::hugeSourceIsReadOnDemand()
{
    // Ten million lines are never built as a list; each is produced by line() when asked for. The
    // count still fits the int the scroll bar uses.
    constexpr qsizetype count = 10'000'000;
    auto source = std::make_shared<GeneratedSource>(count);
    TextLinesView view;
    view.resize(850, 250);
    // The spy starts before setSource so it sees the one emission that setSource makes.
    QSignalSpy changed(&view, &TextLinesView::contentChanged);
    view.setSource(source);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Showing the view must not announce another change.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(view.lineCount(), count);
    QVERIFY(!view.isEmpty());

    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.caretPosition().line, count - 1);
    QCOMPARE(view.firstVisibleLine(), view.verticalScrollBar()->maximum());
    // The bar counts lines. If 12 lines fit the box, the page step is 12 and the maximum is
    // 9,999,988, which is also where Ctrl+End leaves the first visible line.
    QCOMPARE(view.verticalScrollBar()->maximum(), count - view.verticalScrollBar()->pageStep());
    // repaint paints at once, so the reads for the last page happen before the count is checked.
    view.repaint();

    view.selectAll();
    QVERIFY(view.hasSelection());
    // Without true the caret replaces the whole selection; the next call selects from {count - 3,
    // 0} to {count - 1, 5}.
    view.setCaretPosition({count - 3, 0});
    view.setCaretPosition({count - 1, 5}, true);
    // Two whole lines and the first five characters of the last, joined by '\n'.
    QCOMPARE(view.selectedText(), source->line(count - 3) + u'\n' + source->line(count - 2) + u'\n' +
                                      source->line(count - 1).left(5));
    view.verticalScrollBar()->setValue(int(count / 2));
    view.repaint();
    // Everything so far read a few screens of lines, never the whole source.
    QVERIFY2(source->reads < 2000, qPrintable(QString::number(source->reads)));
}

void TestTextLinesView::selectAllCopiesEveryLine()
{
    auto source = std::make_shared<GeneratedSource>(1000);
    // The 1000 lines are joined by 999 line breaks, and the loop adds each line's length.
    qsizetype expected = 999; // the line breaks
    for (qsizetype i = 0; i < 1000; ++i)
        expected += source->line(i).size();
    TextLinesView view;
    // The spy starts before setSource, so any copyAvailable from the start is counted.
    QSignalSpy available(&view, &TextLinesView::copyAvailable);
    view.setSource(source);
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A must emit copyAvailable exactly once, with true.
    QCOMPARE(available.count(), 1);
    QCOMPARE(available.first().first().toBool(), true);
    QCOMPARE(view.selectedText().size(), expected);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), view.selectedText());
    // Selecting everything must give exactly the view's whole text.
    QCOMPARE(view.selectedText(), view.toPlainText());
}

void TestTextLinesView::emptyAndPlainText_data()
{
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("no lines") << QStringList{};
    // Joined, {} and {""} both give the edit an empty text. The view must still count 0 and 1
    // lines while matching the edit on isEmpty and toPlainText.
    QTest::newRow("one empty line") << QStringList{QString()};
    QTest::newRow("two empty lines") << QStringList{QString(), QString()};
    QTest::newRow("one line") << QStringList{QStringLiteral("x")};
    QTest::newRow("trailing empty line") << QStringList{QStringLiteral("a"), QString()};
    // The no-break space must come back from toPlainText as it does from the edit.
    QTest::newRow("no-break space") << QStringList{QStringLiteral("a\u00a0b")};
}

void TestTextLinesView::emptyAndPlainText()
{
    QFETCH(QStringList, lines);
    QPlainTextEdit edit;
    edit.setPlainText(lines.join(u'\n'));
    TextLinesView view;
    view.setLines(lines);
    QCOMPARE(view.isEmpty(), edit.document()->isEmpty());
    QCOMPARE(view.toPlainText(), edit.toPlainText());
    QCOMPARE(view.lineCount(), lines.size());
}

void TestTextLinesView::contextMenuOffersCopyAndSelectAll()
{
    TextLinesView view;
    view.setLines({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit.setPlainText(QStringLiteral("Eins\nZwei"));

    // Each action becomes "-" for a separator, or its text with " (off)" when disabled. The menu
    // is deleted here because the caller owns what createStandardContextMenu returns.
    const auto texts = [](QMenu *menu) {
        QStringList result;
        for (QAction *action : menu->actions())
            result << (action->isSeparator() ? QStringLiteral("-")
                                             : action->text() + (action->isEnabled() ? "" : " (off)"));
        delete menu;
        return result;
    };
    const QStringList idle = texts(view.createStandardContextMenu());
    QCOMPARE(idle, texts(edit.createStandardContextMenu()));
    // The label is looked up under the QWidgetTextControl context, so the check follows whatever
    // translation is loaded.
    QVERIFY(idle.first().startsWith(QCoreApplication::translate("QWidgetTextControl", "&Copy")));
    // With nothing selected, Copy is disabled.
    QVERIFY(idle.first().endsWith(" (off)"));

    view.setCaretPosition({0, 1});
    view.setCaretPosition({1, 2}, true);
    QTextCursor cursor = edit.textCursor();
    // In "Eins\nZwei", position 1 is after "E" and position 7 is after "Zw" (5 for "Eins\n" plus
    // 2), matching {0, 1} and {1, 2} in the view.
    cursor.setPosition(1);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    QCOMPARE(texts(view.createStandardContextMenu()), texts(edit.createStandardContextMenu()));

    QMenu *menu = view.createStandardContextMenu();
    // The first entry was shown above to be Copy.
    menu->actions().first()->trigger();
    delete menu;
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ins\nZw"));

    // Nothing to select in an empty box.
    view.setLines({});
    edit.clear();
    const QStringList empty = texts(view.createStandardContextMenu());
    QCOMPARE(empty, texts(edit.createStandardContextMenu()));
    // The last entry is disabled in the empty box.
    QVERIFY(empty.last().endsWith(" (off)"));
}

QTEST_MAIN(TestTextLinesView)
#include "tst_textlinesview.moc"
