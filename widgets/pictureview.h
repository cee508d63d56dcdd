#pragma once

#include <QImage>
#include <QSvgRenderer>
#include <QWidget>

/// A fixed picture control: draws a vector picture from the resources scaled proportionally into its
/// rectangle, centred, with the background showing through where the picture is transparent.
class PictureView : public QWidget
{
    Q_OBJECT

public:
    /// `resource` is a Qt resource path such as ":/info/edl-title.svg".
    PictureView(const QString &resource, QWidget *parent = nullptr);

    /// True when the picture was found and parsed; an empty control otherwise.
    bool isValid() const { return fRenderer.isValid(); }

    /// Where the scaled picture lies inside the control, in the control's coordinates.
    QRectF contentRect() const;

    /// The picture as drawn in the control, at `devicePixelRatio`, transparent around the content.
    QImage image(qreal devicePixelRatio = 1.0) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    mutable QSvgRenderer fRenderer;
};

/// A mirrored reflection of `image`: the image flipped upside down, cut to `fraction` of its height,
/// starting at `startOpacity` at its top edge and fading out to nothing at its bottom edge.
/// Keeps the source's device pixel ratio.
QImage MirroredReflection(const QImage &image, qreal fraction, qreal startOpacity);
