/*
 * Builds the default ticker text and the clock's date and time strings by rewriting locale
 * formats. NewsTicker keeps its text as measured pieces made by setText. Each tick draws only the
 * pieces inside the panel at fX and then moves fX one pixel left. setText never touches fX, so a
 * new text carries on from the old position.
 */
#include "windows/newsticker.h"

#include "widgets/fonts.h"
#include "widgets/maker.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QTime>

namespace tarvello {

QString DefaultNewsText()
{
    return QString(70, u' ') +
           QStringLiteral("Wenn Sie einen Fehler finden, können Sie sich bei uns melden, in Programm unter "
                          "Menü -> Kontakten -> Nachrichten senden.") +
           QString(33, u' ') + QStringLiteral("Unsere Webseiten:") + QString(2, u' ') +
           QString::fromLatin1(maker::kWebHost);
}

namespace {

/// Splits a QLocale date/time format into pattern letters and literal text and lets `edit` rewrite
/// each run of one pattern letter; quoted literals are kept as they are.
template <typename Edit> QString RewriteFormat(const QString &format, Edit edit)
{
    QString out;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            // An unclosed quote runs to the end, so the rest of the format is copied unchanged as
            // literal text.
            const qsizetype stop = end < 0 ? format.size() : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < format.size() && format[j] == c)
                ++j;
            out += edit(c, j - i);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace

QString ClockDateText(const QLocale &locale, const QDate &date)
{
    // Any run of y becomes yyyy, so a format like "dd.MM.yy" turns into "dd.MM.yyyy".
    const QString format = RewriteFormat(locale.dateFormat(QLocale::ShortFormat), [](QChar c, qsizetype n) {
        return c == u'y' ? QStringLiteral("yyyy") : QString(n, c);
    });
    return locale.toString(date, format);
}

QString ClockTimeText(const QLocale &locale, const QTime &time)
{
    const QString format = RewriteFormat(locale.timeFormat(QLocale::LongFormat), [](QChar c, qsizetype n) {
        // Runs of t, the time zone, are dropped, so "HH:mm:ss t" becomes "HH:mm:ss " and then
        // "HH:mm:ss" after trimming.
        return c == u't' ? QString() : QString(n, c);
    });
    return locale.toString(time, format.trimmed());
}

NewsTicker::NewsTicker() : NewsTicker(tarvello::SansFont(11)) {}

NewsTicker::NewsTicker(const QFont &font) : fFont(font) {}

void NewsTicker::setText(const QString &text)
{
    fText = text;
    QString drawn = text;
    // CR LF is replaced before lone CR and LF, so one Windows line break becomes one blank rather
    // than two.
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    drawn.replace(u'\r', u' ');
    drawn.replace(u'\n', u' ');
    constexpr qsizetype kPieceLength = 128;
    const QFontMetrics metrics(fFont);
    fPieces.clear();
    fWidth = 0;
    qsizetype i = 0;
    while (i < drawn.size()) {
        qsizetype n = std::min(kPieceLength, drawn.size() - i);
        // Only a cut inside the text can split a pair. If a high surrogate sits at position 127,
        // that piece takes 129 units.
        if (n < drawn.size() - i && drawn[i + n - 1].isHighSurrogate())
            ++n; // keep a surrogate pair together
        Piece piece{drawn.mid(i, n), 0};
        piece.width = metrics.horizontalAdvance(piece.text);
        fWidth += piece.width;
        fPieces.append(piece);
        i += n;
    }
}

int NewsTicker::textWidth() const
{
    return fWidth;
}

QImage NewsTicker::tick(const QColor &background, const QColor &textColor, qreal devicePixelRatio)
{
    // A ratio of zero or below falls back to 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    // The size is in device pixels: at ratio 2 the image is 930 x 40, while painting still uses
    // 465 x 20 logical units.
    QImage picture(QSize(kPanelWidth, kPictureHeight) * ratio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(background);
    // "At or below" rather than "equal": a narrower new text may find the position already past its end.
    if (fX <= -fWidth)
        fX = kPanelWidth;
    if (!fPieces.isEmpty()) {
        QPainter painter(&picture);
        painter.setFont(fFont);
        painter.setPen(textColor);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(background);
        // The baseline lies one pixel plus the ascent below the top, so the glyphs' top is at y =
        // 1.
        const int baseline = 1 + QFontMetrics(fFont).ascent();
        int x = fX;
        for (const Piece &piece : std::as_const(fPieces)) {
            // Pieces are in order, so once one starts past the right edge, every later one does
            // too. Pieces wholly left of 0 are skipped but still advance x.
            if (x >= kPanelWidth)
                break;
            if (x + piece.width > 0)
                painter.drawText(x, baseline, piece.text);
            x += piece.width;
        }
    }
    // With W = 300, fX counts down to -300 after drawing, and the next tick sets it to 465.
    --fX;
    // The copy rectangle is scaled by ratio because copy works in device pixels: 922 x 32 at ratio
    // 2.
    QImage visible = picture.copy(QRect(QPoint(0, 0), QSize(kVisibleWidth, kVisibleHeight) * ratio));
    visible.setDevicePixelRatio(ratio);
    return visible;
}

} // namespace tarvello
