#include "widgets/statusbar.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    setFixedHeight(kHeight);
    fTexts[3] = QStringLiteral("Version 3.4");
}

QString StatusBar::panelText(int index) const
{
    return index >= 0 && index < panelCount() ? fTexts[index] : QString();
}

void StatusBar::setPanelText(int index, const QString &text)
{
    if (index < 0 || index >= panelCount() || fTexts[index] == text)
        return;
    fTexts[index] = text;
    update(panelRect(index));
}

QRect StatusBar::panelRect(int index) const
{
    int left = 0;
    for (int i = 0; i < index; ++i)
        left += kPanelWidths[i];
    // As in the classic status bar, the last panel reaches to the bar's right edge.
    const int width =
        index == panelCount() - 1 ? std::max(kPanelWidths[index], this->width() - left) : kPanelWidths[index];
    return QRect(left, 0, width, kHeight);
}

QRect StatusBar::tickerArea()
{
    return QRect(kPanelWidths[0] + kPanelWidths[1] + 3, 3, kPanelWidths[kTickerPanel] - 4, kHeight - 4);
}

void StatusBar::drawTicker(const QImage &image)
{
    fTicker = image;
    update(tickerArea());
}

void StatusBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette pal = palette();
    p.fillRect(rect(), pal.window());
    const QColor shadow = pal.color(QPalette::Mid);
    const QColor light = pal.color(QPalette::Light);
    for (int i = 0; i < panelCount(); ++i) {
        // Each panel is a sunken bevel two pixels inside its slot, as the classic status bar draws it.
        const QRect r = panelRect(i).adjusted(1, 2, -2, -1);
        p.setPen(shadow);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (fTexts[i].isEmpty())
            continue;
        p.setPen(pal.color(QPalette::WindowText));
        const QRect textRect = r.adjusted(3, 0, -2, 0);
        const int align = (i < 2 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        p.drawText(textRect, align, p.fontMetrics().elidedText(fTexts[i], Qt::ElideRight, textRect.width()));
    }
    if (!fTicker.isNull()) {
        const QRect area = tickerArea();
        p.setClipRect(area);
        // The image may be drawn at the screen's pixel ratio: its source rectangle is in device pixels.
        const QSizeF source = QSizeF(area.size()) * fTicker.devicePixelRatio();
        p.drawImage(QRectF(area), fTicker, QRectF(QPointF(0, 0), source));
    }
}
