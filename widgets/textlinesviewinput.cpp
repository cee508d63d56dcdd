/*
 * Turns keys, mouse presses, drags and timers into caret moves and selections for TextLinesView,
 * and builds its context menu. Every move ends in moveCaret(), usually followed by
 * ensureCaretVisible(). hitTest() maps viewport points to positions for presses, double clicks,
 * drags and autoscrolling. A double click selects a word and starts the triple-click timer, and a
 * press near the same point before it fires selects a whole line; fUnit then makes drags grow by
 * words or lines. fDesiredX and fPageCaretY carry the caret's x and screen y through runs of line
 * and page moves, and any other move clears them.
 */
#include "widgets/textlinesview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

// Caret, selection, keyboard, mouse and context menu of the view; painting and layout are in
// textlinesview.cpp.

namespace {

QString withShortcut(const QString &text, QKeySequence::StandardKey key)
{
    // When the application hides shortcuts in context menus, the text stays bare. Otherwise the
    // native shortcut follows a tab, which QMenu shows as the item's shortcut column.
    if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus))
        return text;
    return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

// --- caret and selection -------------------------------------------------------------------------------

// The line whose box holds the point (the upper one on a shared edge); above the text its start, below the
// text its end.
TextLinesView::Position TextLinesView::hitTest(QPoint viewportPos) const
{
    const qsizetype top = verticalScrollBar()->value();
    const qreal y = viewportPos.y() - topMargin();
    qsizetype line = y >= 0 ? top + std::max<qsizetype>(0, qsizetype(std::ceil(y / fLineHeight)) - 1)
                            : top + qsizetype(std::floor(y / fLineHeight));
    line = std::clamp<qsizetype>(line, 0, shownLineCount() - 1);
    const qreal inLine = viewportPos.y() - lineTop(line);
    QTextLayout *layout = layoutFor(line);
    if (inLine < 0)
        return {line, 0};
    // A point below the last line's box maps to the end of that line.
    if (inLine >= fLineHeight)
        return {line, int(layout->text().size())};
    // The viewport x plus the horizontal scroll value is an x in the layout, whose coordinates
    // include the left margin.
    return {line, layout->lineAt(0).xToCursor(viewportPos.x() + horizontalScrollBar()->value())};
}

void TextLinesView::ensureCaretVisible()
{
    QScrollBar *vbar = verticalScrollBar();
    const qsizetype caret = fCaret.line;
    const qreal height = viewport()->height();
    // A caret above the screen makes its line the top line.
    if (caret < vbar->value()) {
        vbar->setValue(int(caret));
    } else if (lineTop(caret) + fLineHeight > height) {
        // The caret's line becomes the lowest that fits entirely.
        const qsizetype fitting = std::max<qsizetype>(1, qsizetype(height / fLineHeight));
        qsizetype top = std::max<qsizetype>(0, caret - fitting + 1);
        if (top == 0 && kTextMargin + qreal(caret + 1) * fLineHeight > height)
            top = 1;
        vbar->setValue(int(std::min(top, caret)));
    }

    QScrollBar *hbar = horizontalScrollBar();
    const int x = int(caretX()) - hbar->value();
    // A caret beyond either edge is centred horizontally: at x 1000 in a 400-pixel viewport, the
    // value becomes 800.
    if (x < 0 || x + kCursorWidth > viewport()->width())
        hbar->setValue(std::max(0, int(caretX()) - viewport()->width() / 2));
}

void TextLinesView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // The caret is steady and does not blink; no timer drives it.
    fCaretShown = true;
    viewport()->update();
}

void TextLinesView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    fCaretShown = false;
    viewport()->update();
}

// --- keyboard ------------------------------------------------------------------------------------------

void TextLinesView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (event->key() == Qt::Key_Space && !(event->modifiers() & ~Qt::ShiftModifier)) {
        // A read-only box turns pages with the space bar, as a browser does.
        verticalScrollBar()->triggerAction(event->modifiers() & Qt::ShiftModifier
                                               ? QAbstractSlider::SliderPageStepSub
                                               : QAbstractSlider::SliderPageStepAdd);
    } else if (!moveByKey(event)) {
        // Unhandled keys are ignored, so the parent widget gets them.
        event->ignore();
        return;
    }
    event->accept();
}

// The caret moves of a plain text box; false for a key that moves nothing.
bool TextLinesView::moveByKey(QKeyEvent *event)
{
    using K = QKeySequence;
    // True for either the move or the select form of a key; Shift, read below, decides whether the
    // anchor stays.
    const auto is = [event](K::StandardKey move, K::StandardKey select) {
        return event->matches(move) || event->matches(select);
    };
    const bool keep = event->modifiers() & Qt::ShiftModifier;
    const qsizetype last = shownLineCount() - 1;
    Position pos = fCaret;
    const Position selStart = std::min(fAnchor, fCaret);
    const Position selEnd = std::max(fAnchor, fCaret);
    QTextLayout *layout = layoutFor(pos.line);

    if (is(K::MoveToPreviousPage, K::SelectPreviousPage) || is(K::MoveToNextPage, K::SelectNextPage)) {
        pageUpDown(event->matches(K::MoveToNextPage) || event->matches(K::SelectNextPage), keep);
        return true;
    }
    if (is(K::MoveToPreviousLine, K::SelectPreviousLine) || is(K::MoveToNextLine, K::SelectNextLine)) {
        const bool down = event->matches(K::MoveToNextLine) || event->matches(K::SelectNextLine);
        // The first line move records the caret's x. Later moves reuse it, because moveCaret() is
        // called with keepDesiredX true.
        if (fDesiredX < 0)
            fDesiredX = layout->lineAt(0).cursorToX(pos.column);
        const qreal x = fDesiredX;
        // On the first or last line, no key moves the line. Without Shift the caret stays put;
        // with Shift it goes to that line's start or end.
        if (down ? pos.line < last : pos.line > 0) {
            pos.line += down ? 1 : -1;
            pos.column = layoutFor(pos.line)->lineAt(0).xToCursor(x);
        } else if (keep) {
            pos.column = down ? int(layout->text().size()) : 0; // selecting on: to the text's end
        }
        moveCaret(pos, keep, true);
        ensureCaretVisible();
        return true;
    }

    if (is(K::MoveToPreviousChar, K::SelectPreviousChar)) {
        // Left without Shift collapses a selection to its start instead of moving one character.
        if (!keep && hasSelection())
            pos = selStart;
        else if (pos.column > 0)
            pos.column = layout->previousCursorPosition(pos.column);
        else if (pos.line > 0)
            pos = {pos.line - 1, lineLength(pos.line - 1)};
    } else if (is(K::MoveToNextChar, K::SelectNextChar)) {
        if (!keep && hasSelection())
            pos = selEnd;
        else if (pos.column < layout->text().size())
            pos.column = layout->nextCursorPosition(pos.column);
        else if (pos.line < last)
            pos = {pos.line + 1, 0};
    } else if (is(K::MoveToPreviousWord, K::SelectPreviousWord)) {
        if (pos.column > 0)
            pos.column = layout->previousCursorPosition(pos.column, QTextLayout::SkipWords);
        else if (pos.line > 0)
            pos = {pos.line - 1, lineLength(pos.line - 1)};
    } else if (is(K::MoveToNextWord, K::SelectNextWord)) {
        if (pos.column < layout->text().size())
            pos.column = layout->nextCursorPosition(pos.column, QTextLayout::SkipWords);
        else if (pos.line < last)
            pos = {pos.line + 1, 0};
    } else if (is(K::MoveToStartOfLine, K::SelectStartOfLine) ||
               is(K::MoveToStartOfBlock, K::SelectStartOfBlock)) {
        // A line, a block and a layout line are all the same here, so both key families go to
        // column 0.
        pos.column = 0;
    } else if (is(K::MoveToEndOfLine, K::SelectEndOfLine) || is(K::MoveToEndOfBlock, K::SelectEndOfBlock)) {
        pos.column = int(layout->text().size());
    } else if (is(K::MoveToStartOfDocument, K::SelectStartOfDocument)) {
        pos = {0, 0};
    } else if (is(K::MoveToEndOfDocument, K::SelectEndOfDocument)) {
        pos = {last, lineLength(last)};
    } else {
        // Returning false lets keyPressEvent() ignore the key.
        return false;
    }
    moveCaret(pos, keep);
    ensureCaretVisible();
    return true;
}

// Turns a page: the first line not fully shown comes to the top (down) or the top line to the bottom (up),
// and the caret goes to the line at its former height on the screen, keeping its x.
void TextLinesView::pageUpDown(bool down, bool keepAnchor)
{
    // The caret is scrolled into view first, so its screen y is meaningful.
    ensureCaretVisible();
    // The first page move of a run records the caret's screen y; moveCaret() with keepDesiredX
    // true keeps it for later page moves.
    if (fPageCaretY < 0)
        fPageCaretY = lineTop(fCaret.line);
    qreal caretY = fPageCaretY;
    if (fDesiredX < 0)
        fDesiredX = caretX();

    QScrollBar *vbar = verticalScrollBar();
    const qsizetype count = shownLineCount();
    const qsizetype top = vbar->value();
    const qreal height = viewport()->height();
    if (down) {
        const qreal bottom = height - topMargin();
        qsizetype line = top;
        qreal y = 0;
        bool atEnd = false;
        while (y + fLineHeight + (line == count - 1 ? kTextMargin : 0) <= bottom) {
            if (line == count - 1) {
                atEnd = true;
                // When the last line already fits, the view does not scroll; a caretY of the
                // viewport height sends the caret to the last line.
                caretY = height;
                break;
            }
            y += fLineHeight;
            ++line;
        }
        if (!atEnd)
            vbar->setValue(int(std::min<qsizetype>(line, vbar->maximum())));
    } else {
        // Page up at the top sends the caret to the first line, because caretY -1 lies above every
        // line.
        if (top == 0)
            caretY = -1;
        else
            vbar->setValue(int(std::max<qsizetype>(0, top - qsizetype(height / fLineHeight))));
    }

    Position pos = fCaret;
    // Moves the caret at least one line unless it is already at the edge. Going down, it stops at
    // the first line whose top is at or below caretY; going up, at the first whose top is at or
    // above it.
    do {
        const qsizetype next = pos.line + (down ? 1 : -1);
        if (next < 0 || next >= count)
            break;
        pos.line = next;
    } while (down ? lineTop(pos.line) < caretY : lineTop(pos.line) > caretY);
    // The remembered x puts the caret at the same horizontal place on its new line.
    pos.column = layoutFor(pos.line)->lineAt(0).xToCursor(fDesiredX);
    const qreal keptY = fPageCaretY;
    moveCaret(pos, keepAnchor, true);
    fPageCaretY = keptY;
    ensureCaretVisible();
}

// --- mouse ---------------------------------------------------------------------------------------------

std::pair<TextLinesView::Position, TextLinesView::Position> TextLinesView::wordAround(Position pos) const
{
    const QString text = layoutFor(pos.line)->text();
    if (text.isEmpty())
        return {pos, pos};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(pos.column);
    int start = pos.column;
    int end = pos.column;
    const bool atBoundary = finder.isAtBoundary();
    // At the start of a word, the selection runs to that word's end.
    if (atBoundary && (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)) {
        end = int(finder.toNextBoundary());
    } else if (atBoundary && pos.column > 0) {
        start = int(finder.toPreviousBoundary());
    } else {
        // Inside a word or gap, the selection runs to the boundaries on both sides.
        start = int(finder.toPreviousBoundary());
        finder.setPosition(pos.column);
        end = int(finder.toNextBoundary());
    }
    // The boundary finder returns -1 when it finds no boundary in that direction; such a result
    // becomes the text's start or end.
    if (start < 0)
        start = 0;
    if (end < 0)
        end = int(text.size());
    return {{pos.line, start}, {pos.line, end}};
}

// A whole line with its line break: from its start to the next line's start (the end, for the last line).
std::pair<TextLinesView::Position, TextLinesView::Position> TextLinesView::lineAround(qsizetype line) const
{
    if (line + 1 < shownLineCount())
        return {{line, 0}, {line + 1, 0}};
    return {{line, 0}, {line, lineLength(line)}};
}

void TextLinesView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    const Position pos = hitTest(point);
    fMouseSelecting = true;
    fDragPos = point;
    // A press within the double-click interval after a double click, closer than the drag distance
    // to it, counts as a triple click and selects the line.
    if (fTripleClickTimer.isActive() &&
        (point - fTripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        fTripleClickTimer.stop();
        fUnit = SelectionUnit::Line;
        std::tie(fUnitStart, fUnitEnd) = lineAround(pos.line);
        fAnchor = fUnitStart;
        moveCaret(fUnitEnd, true);
        return;
    }
    fUnit = SelectionUnit::Character;
    // A Shift press keeps the anchor, so the selection extends to the pressed place.
    moveCaret(pos, event->modifiers() & Qt::ShiftModifier);
}

void TextLinesView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    fMouseSelecting = true;
    fDragPos = point;
    fUnit = SelectionUnit::Word;
    std::tie(fUnitStart, fUnitEnd) = wordAround(hitTest(point));
    fAnchor = fUnitStart;
    moveCaret(fUnitEnd, true);
    fTripleClickPoint = point;
    // timerEvent() stops this timer after one double-click interval, which ends the chance of a
    // triple click.
    fTripleClickTimer.start(QApplication::doubleClickInterval(), this);
}

// Dragging after a double or triple click grows the selection by whole words or lines.
void TextLinesView::extendUnitSelection(Position pos)
{
    if (fUnit == SelectionUnit::Character) {
        moveCaret(pos, true);
        return;
    }
    const auto [start, end] = fUnit == SelectionUnit::Word ? wordAround(pos) : lineAround(pos.line);
    // Dragging before the first unit moves the anchor to that unit's end, so the unit stays
    // selected. Dragging after it keeps the anchor at the unit's start and never ends the
    // selection short of the unit's end.
    if (pos < fUnitStart) {
        fAnchor = fUnitEnd;
        moveCaret(start, true);
    } else {
        fAnchor = fUnitStart;
        moveCaret(std::max(end, fUnitEnd), true);
    }
}

void TextLinesView::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag that began with a left press in the view, with the left button still held,
    // selects.
    if (!fMouseSelecting || !(event->buttons() & Qt::LeftButton))
        return;
    fDragPos = event->position().toPoint();
    extendUnitSelection(hitTest(fDragPos));
    // Autoscrolling runs only while the pointer is outside the viewport; its first tick comes
    // after 100 ms.
    if (viewport()->rect().contains(fDragPos))
        fAutoScrollTimer.stop();
    else if (!fAutoScrollTimer.isActive())
        fAutoScrollTimer.start(100, this);
}

void TextLinesView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !fMouseSelecting)
        return;
    fMouseSelecting = false;
    fAutoScrollTimer.stop();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // On platforms with a selection clipboard, the text selected by the mouse goes there when the
    // button is released.
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TextLinesView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == fTripleClickTimer.timerId()) {
        fTripleClickTimer.stop();
    } else if (event->timerId() == fAutoScrollTimer.timerId()) {
        // While the pointer is outside, scrolls a line or a step toward it, faster the farther it is.
        const QRect visible = viewport()->rect();
        const QPoint pos = fDragPos;
        // This is how far the pointer lies outside on each axis: for a 300-pixel-high viewport
        // with y 350, max(350, -51) - 300 = 50. Inside, the value is negative, for example -101 at
        // y 100.
        const int deltaY = std::max(pos.y() - visible.top(), visible.bottom() - pos.y()) - visible.height();
        const int deltaX = std::max(pos.x() - visible.left(), visible.right() - pos.x()) - visible.width();
        const int delta = std::max({deltaX, deltaY, 1});
        // Both values negative means the pointer is back inside, so the timer stops.
        if (deltaX < 0 && deltaY < 0) {
            fAutoScrollTimer.stop();
            return;
        }
        // The interval is 4900 / delta² ms: 49 ms at 10 pixels outside, and 1 ms from 70 pixels
        // on.
        fAutoScrollTimer.start(std::max(1, 4900 / (delta * delta)), this);
        if (deltaY > 0)
            verticalScrollBar()->triggerAction(pos.y() < visible.center().y()
                                                   ? QAbstractSlider::SliderSingleStepSub
                                                   : QAbstractSlider::SliderSingleStepAdd);
        if (deltaX > 0)
            horizontalScrollBar()->triggerAction(pos.x() < visible.center().x()
                                                     ? QAbstractSlider::SliderSingleStepSub
                                                     : QAbstractSlider::SliderSingleStepAdd);
        // The text moved under the pointer, so the selection follows the new position.
        extendUnitSelection(hitTest(pos));
    } else {
        // Any other timer goes to the base class.
        QAbstractScrollArea::timerEvent(event);
    }
}

// --- context menu --------------------------------------------------------------------------------------

QMenu *TextLinesView::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    // The translation context of Qt's own text controls lets their existing translations of these
    // labels apply.
    QAction *copyAction = menu->addAction(
        withShortcut(QCoreApplication::translate("QWidgetTextControl", "&Copy"), QKeySequence::Copy), this,
        &TextLinesView::copy);
    // The enabled states are taken when the menu is made and are not updated afterwards.
    copyAction->setEnabled(hasSelection());
    copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    menu->addSeparator();
    QAction *selectAllAction =
        menu->addAction(withShortcut(QCoreApplication::translate("QWidgetTextControl", "Select All"),
                                     QKeySequence::SelectAll),
                        this, &TextLinesView::selectAll);
    selectAllAction->setEnabled(!isEmpty());
    selectAllAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    selectAllAction->setObjectName(QStringLiteral("select-all"));
    return menu;
}

void TextLinesView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // popup() does not block, so the menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
