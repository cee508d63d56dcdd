#pragma once

#include <QImage>
#include <QStatusBar>
#include <QString>

#include <array>

/// The main window's status bar: 20 pixels high, no size grip, four sunken panels from left to right,
/// 80 (centred), 80 (centred), 465 and 45 pixels wide, the last one reaching to the right edge. Panel 2 hosts
/// the news ticker: whatever image is handed to drawTicker() is shown in its inner area of 461 x 16 pixels at
/// (163, 3), cut off there.
class StatusBar : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int kHeight = 20;
    static constexpr std::array<int, 4> kPanelWidths{80, 80, 465, 45};
    static constexpr int kTickerPanel = 2;

    explicit StatusBar(QWidget *parent = nullptr);

    int panelCount() const { return int(kPanelWidths.size()); }
    QString panelText(int index) const;
    /// Sets a panel's text; the panel is repainted only when the text changed.
    void setPanelText(int index, const QString &text);
    /// The panel's rectangle in status-bar coordinates: panel 2 is (160, 0, 465, 20).
    QRect panelRect(int index) const;

    /// The ticker's visible area: (163, 3, 461, 16).
    static QRect tickerArea();
    /// Shows the top-left 461 x 16 pixels (in the image's device-independent pixels) of image in the
    /// ticker area, replacing what was there.
    void drawTicker(const QImage &image);
    const QImage &tickerImage() const { return fTicker; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<QString, 4> fTexts;
    QImage fTicker;
};
