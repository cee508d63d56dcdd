#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCache>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>

#include <memory>

class QMenu;

/// Lines a TextLinesView shows, read on the GUI thread while the view shows them.
class TextLineSource
{
public:
    virtual ~TextLineSource() = default;
    virtual qsizetype lineCount() const = 0;
    /// The text of one line as shown, without a line break.
    virtual QString line(qsizetype index) const = 0;
    /// The whole text of one line, for copying, where line() shows it cut off (a very long line shown up to
    /// a limit and an ellipsis); line() must be a prefix of it up to the place where it is cut.
    virtual QString fullLine(qsizetype index) const { return line(index); }
};

/// A read-only, selectable text box of many lines, looking and behaving as a read-only QPlainTextEdit with
/// NoWrap does, but keeping nothing per line: it asks its source for the lines it paints, measures or copies,
/// and keeps the text layouts of the lines on screen only. Memory stays the same for ten lines or ten
/// million. Every line is one line height high (the font's, as a text layout gives it); the vertical scroll
/// bar counts lines, the horizontal one pixels up to the widest line laid out so far.
class TextLinesView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    /// A place between characters: line index and column (0 .. the line's length).
    struct Position
    {
        qsizetype line = 0;
        int column = 0;
        friend bool operator==(Position a, Position b) { return a.line == b.line && a.column == b.column; }
        friend bool operator!=(Position a, Position b) { return !(a == b); }
        friend bool operator<(Position a, Position b)
        {
            return a.line < b.line || (a.line == b.line && a.column < b.column);
        }
    };

    explicit TextLinesView(QWidget *parent = nullptr);
    ~TextLinesView() override;

    /// Shows source's lines (nullptr: none): caret and selection to the start, scrolled to the top; emits
    /// contentChanged.
    void setSource(std::shared_ptr<const TextLineSource> source);
    /// Convenience for small texts and tests: shows these lines.
    void setLines(const QStringList &lines);
    qsizetype lineCount() const;
    /// No lines, or a single empty line.
    bool isEmpty() const;
    /// All lines joined with '\n' (no-break spaces as plain spaces, as a plain text box copies them).
    QString toPlainText() const;
    /// The selected text, lines joined with '\n'; empty without a selection.
    QString selectedText() const;
    bool hasSelection() const { return fAnchor != fCaret; }
    void selectAll();
    /// Puts the selected text on the clipboard; does nothing without a selection.
    void copy();

    Position caretPosition() const { return fCaret; }
    Position anchorPosition() const { return fAnchor; }
    /// Moves the caret to pos (clamped to the text); with keepAnchor the selection extends to it.
    void setCaretPosition(Position pos, bool keepAnchor = false);
    /// Index of the line at the top of the viewport.
    qsizetype firstVisibleLine() const;
    /// Height of every line in pixels, as a text layout gives it for the font.
    qreal lineHeight() const { return fLineHeight; }
    /// The caret's rectangle in viewport coordinates.
    QRect cursorRect() const;
    /// The "&Copy" and "Select All" menu shown on a right click; the caller owns it.
    QMenu *createStandardContextMenu();

Q_SIGNALS:
    void contentChanged();
    void selectionChanged();
    void copyAvailable(bool yes);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Space between the frame and the text on every side, as plain text boxes keep it.
    static constexpr qreal kTextMargin = 4;
    static constexpr int kCursorWidth = 1;

    enum class SelectionUnit { Character, Word, Line };

    qsizetype shownLineCount() const;
    QString lineText(qsizetype index) const;
    int lineLength(qsizetype index) const { return int(lineText(index).size()); }
    QTextLayout *layoutFor(qsizetype index) const;
    void dropLayouts();
    void updateLineMetrics();
    void updateScrollBars();
    int linesFittingAtBottom() const;
    qreal topMargin() const;
    qreal lineTop(qsizetype index) const;
    Position hitTest(QPoint viewportPos) const;
    qreal caretX() const;
    void ensureCaretVisible();
    void moveCaret(Position pos, bool keepAnchor, bool keepDesiredX = false);
    void selectionFinished();
    bool moveByKey(QKeyEvent *event);
    void pageUpDown(bool down, bool keepAnchor);
    void extendUnitSelection(Position pos);
    std::pair<Position, Position> wordAround(Position pos) const;
    std::pair<Position, Position> lineAround(qsizetype line) const;
    QString textBetween(Position from, Position to) const;

    std::shared_ptr<const TextLineSource> fSource;
    qsizetype fLineCount = 0;
    Position fAnchor;
    Position fCaret;
    qreal fDesiredX = -1;   // x kept while moving up and down, -1 when not set
    qreal fPageCaretY = -1; // caret's screen y kept over successive page moves, -1 when not set
    qreal fLineHeight = 0;
    qreal fAscent = 0;
    qreal fWidestLine = 0; // widest line laid out so far, with both margins
    QTextOption fTextOption;
    mutable QCache<qsizetype, QTextLayout> fLayouts;
    bool fUpdatingBars = false;
    bool fCaretShown = false;
    bool fHadSelection = false;
    QBasicTimer fAutoScrollTimer;
    QBasicTimer fTripleClickTimer;
    QPoint fTripleClickPoint;
    QPoint fDragPos;
    bool fMouseSelecting = false;
    SelectionUnit fUnit = SelectionUnit::Character;
    Position fUnitStart; // the word or line selected by the double or triple click
    Position fUnitEnd;
};
