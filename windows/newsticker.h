#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class QDate;
class QLocale;
class QTime;

namespace tarvello {

/// The ticker text used when the internet cannot be reached: 70 blanks, the hint to the contact page,
/// 33 blanks, "Unsere Webseiten:", 2 blanks and the maker's bare web host (261 characters in all).
QString DefaultNewsText();

/// The clock's date: the locale's short date format with a four-digit year ("13.12.2026" in German).
QString ClockDateText(const QLocale &locale, const QDate &date);

/// The clock's time: the locale's long time format without the time zone ("09:05:03" in German).
QString ClockTimeText(const QLocale &locale, const QTime &time);

/// State and drawing of the status bar's news ticker: the text scrolls one pixel to the left per tick
/// through a panel 465 pixels wide and re-enters at the right edge once it has left on the left.
class NewsTicker
{
public:
    static constexpr int kPanelWidth = 465;               ///< width of the ticker panel and of its picture
    static constexpr int kPictureHeight = 20;             ///< height of the status bar
    static constexpr int kVisibleWidth = kPanelWidth - 4; ///< 461: the part put on screen
    static constexpr int kVisibleHeight = kPictureHeight - 4; ///< 16

    /// The font is the system's general font at 8 points.
    NewsTicker();
    explicit NewsTicker(const QFont &font);

    /// The text being scrolled. Line breaks are drawn as blanks, on one line.
    const QString &text() const { return fText; }
    void setText(const QString &text);

    /// The text's left edge within the panel.
    int x() const { return fX; }
    void setX(int x) { fX = x; }

    /// Width W of the text in pixels.
    int textWidth() const;

    /// One tick: when x() <= -W the text restarts at the panel's right edge (465); the picture of
    /// 465 x 20 is drawn with the text at x(), y = 1 on `background`; then x() moves one pixel left.
    /// Returns the visible 461 x 16 top-left part of the picture, drawn at `devicePixelRatio` (the
    /// screen's), so that the text is as sharp as the rest of the window on a scaled screen.
    QImage tick(const QColor &background, const QColor &textColor, qreal devicePixelRatio = 1.0);

private:
    /// A piece of the drawn text with its width. The text is measured once, in pieces, so that a
    /// tick draws only what falls inside the panel, however long the text is.
    struct Piece
    {
        QString text;
        int width = 0;
    };

    QString fText;
    QList<Piece> fPieces;
    int fWidth = 0;
    int fX = 0;
    QFont fFont;
};

} // namespace tarvello
