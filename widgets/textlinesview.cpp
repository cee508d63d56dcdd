/*
 * Shows the lines of a TextLineSource in a scroll area, and lays out and paints only the lines it
 * needs. setSource() resets the caret, the selection, the scroll position and the layout cache.
 * layoutFor() builds one single-line QTextLayout per line on demand, keeps it in a cache of about
 * two screens, and widens the horizontal scroll range whenever it meets a wider line.
 * updateScrollBars() ties the vertical bar to line indices and the horizontal bar to pixels, and
 * paintEvent() draws each visible line with its part of the selection and the caret. Resizes and
 * font changes drop every layout, because widths and heights depend on them.
 */
#include "widgets/textlinesview.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOption>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// The lines a setLines() call hands over.
class StringListSource final : public TextLineSource
{
public:
    explicit StringListSource(QStringList lines) : fLines(std::move(lines)) {}
    qsizetype lineCount() const override { return fLines.size(); }
    QString line(qsizetype index) const override { return fLines.at(index); }

private:
    QStringList fLines;
};

// Plain-text copies show no-break spaces as spaces and any stray paragraph or line separator as a line break.
QString asPlainText(QString text)
{
    // Changes the copied text only; what the view draws is unaffected.
    for (QChar &c : text) {
        if (c == QChar::Nbsp)
            c = u' ';
        else if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

// A line never breaks inside the view: characters that would start a new layout line are drawn as spaces.
QString asSingleLayoutLine(QString text)
{
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

} // namespace

TextLinesView::TextLinesView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Starts from a text document's default text option so layout matches a plain text box, but
    // turns wrapping off: each line must stay exactly one layout line.
    fTextOption = QTextDocument().defaultTextOption();
    fTextOption.setWrapMode(QTextOption::NoWrap);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression);
    // One vertical step is one line, because the vertical value is a line index; one horizontal
    // step is 20 pixels.
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    // The metrics must come before updateScrollBars(), which divides the viewport height by
    // fLineHeight.
    updateLineMetrics();
    updateScrollBars();
}

TextLinesView::~TextLinesView() = default;

void TextLinesView::setSource(std::shared_ptr<const TextLineSource> source)
{
    // Remembered before the reset so that selectionFinished() runs only when a selection is
    // actually lost; it then emits selectionChanged and copyAvailable(false).
    const bool hadSelection = hasSelection();
    fSource = std::move(source);
    // A negative count from the source counts as no lines.
    fLineCount = fSource ? std::max<qsizetype>(0, fSource->lineCount()) : 0;
    fAnchor = fCaret = Position{};
    fDesiredX = fPageCaretY = -1;
    fWidestLine = 0;
    fUnit = SelectionUnit::Character;
    // The cached layouts and fWidestLine belong to the old lines and must be gone before the next
    // layout or repaint.
    dropLayouts();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
    emit contentChanged();
    if (hadSelection)
        selectionFinished();
}

void TextLinesView::setLines(const QStringList &lines)
{
    setSource(std::make_shared<StringListSource>(lines));
}

qsizetype TextLinesView::lineCount() const
{
    return fLineCount;
}

bool TextLinesView::isEmpty() const
{
    // The view always shows at least one line, so a single empty line is as empty as no lines at
    // all.
    return fLineCount == 0 || (fLineCount == 1 && lineText(0).isEmpty());
}

QString TextLinesView::toPlainText() const
{
    if (fLineCount == 0)
        return {};
    // Ends at the shown length of the last line; textBetween() turns that end into the end of the
    // whole line.
    return asPlainText(textBetween({0, 0}, {fLineCount - 1, lineLength(fLineCount - 1)}));
}

QString TextLinesView::selectedText() const
{
    // Anchor and caret may come in either order, and min and max put them in text order. With no
    // selection they are equal, and textBetween() returns empty.
    return asPlainText(textBetween(std::min(fAnchor, fCaret), std::max(fAnchor, fCaret)));
}

QString TextLinesView::textBetween(Position from, Position to) const
{
    // An empty or reversed range yields an empty string.
    if (!(from < to))
        return {};
    // Copies take the whole line where the view shows it cut: a column at the end of the shown line stands
    // for the end of the whole line, any other for the same place in it.
    auto part = [this](qsizetype index, int begin, int end) {
        const QString shown = lineText(index);
        const QString whole = index < fLineCount ? fSource->fullLine(index) : shown;
        // Take a line shown as 4097 characters (4096 plus an ellipsis) whose whole text is 10000
        // characters long. An end column of 4097 maps to 10000, while a column of 100 stays 100.
        const qsizetype wholeEnd = end >= shown.size() ? whole.size() : end;
        const qsizetype wholeBegin = begin >= shown.size() ? whole.size() : begin;
        return whole.mid(wholeBegin, wholeEnd - wholeBegin);
    };
    if (from.line == to.line)
        return part(from.line, from.column, to.column);
    // The first line runs from its column to its end, the lines in between are whole, and the last
    // runs up to its column. They are joined with LF and have no trailing line break.
    QString text = part(from.line, from.column, lineLength(from.line));
    for (qsizetype i = from.line + 1; i < to.line; ++i) {
        text += u'\n';
        text += part(i, 0, lineLength(i));
    }
    text += u'\n';
    text += part(to.line, 0, to.column);
    return text;
}

void TextLinesView::selectAll()
{
    // shownLineCount() is at least 1, so last is 0 even with no lines; anchor and caret then both
    // sit at {0, 0} and nothing is selected.
    const qsizetype last = shownLineCount() - 1;
    fAnchor = {0, 0};
    // The anchor is set directly and moveCaret() keeps it. moveCaret() compares against the anchor
    // it sees on entry, which is already the new one, so moving only the anchor emits nothing.
    moveCaret({last, lineLength(last)}, true);
}

void TextLinesView::copy()
{
    if (!hasSelection())
        return;
    QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Clipboard);
}

void TextLinesView::setCaretPosition(Position pos, bool keepAnchor)
{
    // The line is clamped first, because the column's range depends on the length of the clamped
    // line.
    pos.line = std::clamp<qsizetype>(pos.line, 0, shownLineCount() - 1);
    pos.column = std::clamp(pos.column, 0, lineLength(pos.line));
    moveCaret(pos, keepAnchor);
}

qsizetype TextLinesView::firstVisibleLine() const
{
    return verticalScrollBar()->value();
}

QRect TextLinesView::cursorRect() const
{
    // caretX() is in layout coordinates, which include the left margin; subtracting the horizontal
    // scroll value gives a viewport x.
    const qreal x = caretX() - horizontalScrollBar()->value();
    return QRectF(x, lineTop(fCaret.line), kCursorWidth, fLineHeight).toRect();
}

// --- caret and selection -------------------------------------------------------------------------------

qreal TextLinesView::caretX() const
{
    return layoutFor(fCaret.line)->lineAt(0).cursorToX(fCaret.column);
}

void TextLinesView::moveCaret(Position pos, bool keepAnchor, bool keepDesiredX)
{
    // The old state is kept so that signals are emitted only for a real change.
    const bool hadSelection = hasSelection();
    const Position oldAnchor = fAnchor;
    const Position oldCaret = fCaret;
    fCaret = pos;
    if (!keepAnchor)
        fAnchor = pos;
    // Every move except line and page moves forgets the remembered x and page y, so the next up or
    // down key starts from the caret's new x.
    if (!keepDesiredX) {
        fDesiredX = -1;
        fPageCaretY = -1;
    }
    // A read-only plain text box shows a steady caret while it has the focus; so does this view.
    fCaretShown = hasFocus();
    viewport()->update();
    // selectionChanged fires only if a selection existed before or exists now, and copyAvailable
    // only when having a selection flips; moving a bare caret emits neither.
    if (fAnchor != oldAnchor || fCaret != oldCaret) {
        if (hadSelection || hasSelection())
            emit selectionChanged();
        if (hadSelection != hasSelection())
            emit copyAvailable(hasSelection());
    }
}

void TextLinesView::selectionFinished()
{
    emit selectionChanged();
    emit copyAvailable(hasSelection());
}

// --- lines and their layouts ---------------------------------------------------------------------------

qsizetype TextLinesView::shownLineCount() const
{
    // At least one line, so the caret always has a line to sit on, even without a source.
    return std::max<qsizetype>(1, fLineCount);
}

QString TextLinesView::lineText(qsizetype index) const
{
    // Indices out of range, including every index when there is no source, read as an empty line.
    if (index < 0 || index >= fLineCount)
        return {};
    return fSource->line(index);
}

QTextLayout *TextLinesView::layoutFor(qsizetype index) const
{
    if (QTextLayout *cached = fLayouts.object(index))
        return cached;
    // Line and paragraph breaks in the text become spaces, so the layout can never produce a
    // second line.
    auto *layout = new QTextLayout(asSingleLayoutLine(lineText(index)), font(), viewport());
    layout->setTextOption(fTextOption);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    // With NoWrap, this width does not break the text; naturalTextWidth() below still reports its
    // full width.
    line.setLineWidth(std::max<qreal>(0, viewport()->width() - 2 * kTextMargin));
    line.setPosition(QPointF(kTextMargin, 0));
    layout->endLayout();

    // The line's width with both margins, the same measure that fWidestLine keeps.
    const qreal width = line.naturalTextWidth() + 2 * kTextMargin;
    fLayouts.insert(index, layout);
    if (width > fWidestLine) {
        // layoutFor() is const because const members such as caretX() and hitTest() call it, yet a
        // wider line must still widen the horizontal scroll range.
        auto *self = const_cast<TextLinesView *>(this);
        self->fWidestLine = width;
        // updateScrollBars() lays out the last page through this function, and the flag stops it
        // from re-entering itself.
        if (!fUpdatingBars)
            self->updateScrollBars();
    }
    return fLayouts.object(index);
}

void TextLinesView::dropLayouts()
{
    fLayouts.clear();
    // Enough for two screens of lines, so scrolling back and forth by a page lays out nothing twice.
    const int onScreen = fLineHeight > 0 ? int(viewport()->height() / fLineHeight) + 2 : 64;
    fLayouts.setMaxCost(std::max(64, 2 * onScreen));
}

void TextLinesView::updateLineMetrics()
{
    // An empty probe layout yields the font's line height and ascent, leading included, exactly as
    // real lines get them.
    QTextLayout probe(QString(), font(), viewport());
    probe.setTextOption(fTextOption);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    // At least 1 pixel, so the many divisions by fLineHeight never divide by zero.
    fLineHeight = std::max<qreal>(1, line.height());
    fAscent = line.ascent();
}

qreal TextLinesView::topMargin() const
{
    // The top margin appears only when scrolled to the very top; further down, the top line starts
    // at the viewport's edge.
    return verticalScrollBar()->value() == 0 ? kTextMargin : 0;
}

qreal TextLinesView::lineTop(qsizetype index) const
{
    return topMargin() + qreal(index - verticalScrollBar()->value()) * fLineHeight;
}

// Lines that fit below each other at the end of the text, with the margins above and below.
int TextLinesView::linesFittingAtBottom() const
{
    // Below the last line, the bottom margin and one more pixel stay free.
    const qreal visible = viewport()->height() - kTextMargin - 1;
    const qsizetype count = shownLineCount();
    qreal y = kTextMargin;
    int fitting = 0;
    // For a 100-pixel viewport and 16-pixel lines, visible is 95 and y runs 20, 36, 52, 68, 84,
    // 100. The loop stops at 100, so 5 lines fit.
    while (fitting < count) {
        y += fLineHeight;
        if (y > visible)
            break;
        ++fitting;
    }
    return fitting;
}

void TextLinesView::updateScrollBars()
{
    const int fitting = linesFittingAtBottom();
    // Works only while the view is visible. Laying out the last page here can widen fWidestLine
    // before the horizontal range is set below.
    if (isVisible() && !fUpdatingBars) {
        // The last page's widths are known before it is shown, so scrolling to the end moves no bar.
        fUpdatingBars = true;
        for (qsizetype i = std::max<qsizetype>(0, shownLineCount() - fitting - 1); i < shownLineCount(); ++i)
            layoutFor(i);
        fUpdatingBars = false;
    }
    // The highest top value still fills the screen at the end: for 1000 lines with 5 fitting, it
    // is 995.
    const qsizetype maxTop = std::max<qsizetype>(0, shownLineCount() - fitting);
    QScrollBar *vbar = verticalScrollBar();
    // Scroll bars hold int values, so line counts beyond that range are capped.
    vbar->setRange(0, int(std::min<qsizetype>(maxTop, std::numeric_limits<int>::max())));
    vbar->setPageStep(fitting);

    QScrollBar *hbar = horizontalScrollBar();
    // Pixels by which the widest line known so far exceeds the viewport; 0 when everything fits.
    hbar->setRange(0, std::max(0, int(fWidestLine) - viewport()->width()));
    hbar->setPageStep(viewport()->width());
}

// --- painting ------------------------------------------------------------------------------------------

void TextLinesView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const qreal xOffset = -horizontalScrollBar()->value();
    // The brush origin moves with the content, so patterned brushes scroll along with the text.
    painter.setBrushOrigin(QPointF(xOffset, topMargin()));

    // Keeps the area right of the widest line free of a selected line break's mark.
    QRect area = event->rect();
    // The right edge lies at the larger of the viewport width and the widest line, less the right
    // margin plus the caret width, shifted by the scroll.
    const int maxX =
        int(xOffset + std::max<qreal>(viewport()->width(), fWidestLine) - kTextMargin + kCursorWidth);
    area.setRight(std::min(area.right(), maxX));
    painter.setClipRect(area);
    painter.setPen(palette().text().color());

    const Position selStart = std::min(fAnchor, fCaret);
    const Position selEnd = std::max(fAnchor, fCaret);
    QTextCharFormat selectionFormat;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    selectionFormat.setBackground(palette().brush(group, QPalette::Highlight));
    selectionFormat.setForeground(palette().brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    // With full-width selection, the highlight of selected lines runs on to the right, up to the
    // clip set above.
    if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
        selectionFormat.setProperty(QTextFormat::FullWidthSelection, true);

    const qsizetype count = shownLineCount();
    // Starts at the top line and stops at the first line that begins below the viewport.
    for (qsizetype i = verticalScrollBar()->value(); i < count; ++i) {
        const qreal top = lineTop(i);
        if (top > viewport()->height())
            break;
        // Lines outside the damaged area are skipped without being laid out.
        if (top + fLineHeight < area.top() || top > area.bottom())
            continue;
        QTextLayout *layout = layoutFor(i);
        // A line taller than the font (a fallback face for some characters) keeps the common baseline.
        const QPointF at(xOffset, top + fAscent - layout->lineAt(0).ascent());

        QList<QTextLayout::FormatRange> selections;
        if (selStart != selEnd && selStart.line <= i && i <= selEnd.line) {
            // Past the line's end stands its line break, which the layout marks as selected.
            const int from = selStart.line < i ? -1 : selStart.column;
            const int to = selEnd.line > i ? int(layout->text().size()) + 1 : selEnd.column;
            // A selection that ends at column 0 of this line gives to 0, and nothing is drawn on
            // the line.
            if (to > 0 && to > from)
                selections.append({from, to - from, selectionFormat});
        }
        layout->draw(&painter, at, selections, area);
        // The caret is drawn only while fCaretShown is set, that is, while the view has the focus.
        if (fCaretShown && fCaret.line == i)
            layout->drawCursor(&painter, at, fCaret.column, kCursorWidth);
    }
}

void TextLinesView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes both the line width the layouts use and how many lines fit, so the cache
    // and its size are rebuilt.
    dropLayouts();
    updateScrollBars();
}

void TextLinesView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // updateScrollBars() skips laying out the last page while the view is hidden, so it runs again
    // once the view is shown.
    updateScrollBars();
}

void TextLinesView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateLineMetrics();
        // Widths measured in the old font no longer hold, so the horizontal range may shrink as
        // well as grow.
        fWidestLine = 0;
        dropLayouts();
        updateScrollBars();
        viewport()->update();
    }
}

void TextLinesView::scrollContentsBy(int, int)
{
    // paintEvent() reads the scroll values itself, so any scroll repaints the whole viewport
    // instead of shifting its pixels.
    viewport()->update();
}
