/*
 * Builds a fixed-size about dialog by absolute placement: a bevelled panel with two pictures, rows
 * of right-aligned headings and left-aligned values, and an OK button. The panel paints mirrored
 * reflections of its registered pictures and caches them per device pixel ratio. Two clickable
 * labels hand their address to an injectable opener. The links are coloured from the style's
 * standard palette and recoloured whenever the dialog's palette or style changes.
 */
#include "windows/aboutbox.h"

#include "widgets/fonts.h"
#include "widgets/iconlist.h"
#include "widgets/maker.h"
#include "widgets/pictureview.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <qdrawutil.h>

namespace {

// Headings are right-aligned and end here; values start at kValueLeft (panel coordinates).
constexpr int kHeadingRight = 219;
constexpr int kValueLeft = 242;
// Every heading and value label gets this fixed height, so rows are placed by their top coordinate
// alone.
constexpr int kRowHeight = 17;
constexpr int kRowTextPixelSize = 13;

// The reflection: 38 % of the picture's height, starting at 35 % opacity.
constexpr qreal kReflectionFraction = 0.38;
constexpr qreal kReflectionOpacity = 0.35;

} // namespace

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The click fires only for a left button released inside the label, so pressing and then
    // dragging off the label cancels it.
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void BevelPanel::addReflection(PictureView *picture)
{
    fReflections.append(Reflection{picture, {}});
    // A ratio of zero never matches a real device pixel ratio, so the next paint rebuilds every
    // reflection, including the new one.
    fCachedRatio = 0;
}

void BevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Lowered outer bevel, raised inner bevel.
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);

    const qreal ratio = devicePixelRatioF();
    // Reflections are rebuilt only when the ratio differs from the one they were made at, for
    // example after the window moves to a screen with another scale.
    if (ratio != fCachedRatio) {
        for (Reflection &reflection : fReflections) {
            const QRectF content = reflection.picture->contentRect();
            // The content rectangle is in logical pixels and is scaled to the device-pixel image;
            // at ratio 2 a content area 105 pixels wide copies 210 image pixels.
            const QImage drawn = reflection.picture->image(ratio).copy(
                QRectF(content.topLeft() * ratio, content.size() * ratio).toAlignedRect());
            reflection.image = MirroredReflection(drawn, kReflectionFraction, kReflectionOpacity);
        }
        fCachedRatio = ratio;
    }
    // The clip keeps the reflections inside the two one-pixel bevels, so they never paint over the
    // border.
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));
    for (const Reflection &reflection : std::as_const(fReflections)) {
        // The content is moved from picture to panel coordinates, so each reflection starts right
        // at the bottom edge of the drawn content.
        const QRectF content = reflection.picture->contentRect().translated(reflection.picture->pos());
        painter.drawImage(QPointF(content.left(), content.bottom()), reflection.image);
    }
}

AboutBox::AboutBox(const IconList &icons, QWidget *parent, UrlOpener opener)
    : QDialog(parent), fOpenUrl(std::move(opener))
{
    if (!fOpenUrl)
        fOpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    setWindowTitle(QStringLiteral("\u00DCber Tarvello"));
    setFixedSize(442, 295);
    setFont(tarvello::SansFont(11));
    createPanel();
    createRows();
    createButton(icons);
    // Runs last because it needs both link labels, which createRows makes.
    colourLinks();
}

void AboutBox::createPanel()
{
    // 441 pixels from x = 8 run past the 442-pixel client area: the window's right edge cuts off the
    // panel's right bevel, as the box has always looked.
    bevelPanel = new BevelPanel(this);
    bevelPanel->setGeometry(8, 3, 441, 249);

    globe = new PictureView(QStringLiteral(":/info/globe.svg"), bevelPanel);
    globe->setGeometry(17, 18, 105, 105);
    bevelPanel->addReflection(globe);

    logo = new PictureView(QStringLiteral(":/info/logo.svg"), bevelPanel);
    logo->setGeometry(132, 126, 200, 200);
    bevelPanel->addReflection(logo);
}

void AboutBox::createRows()
{
    const QFont bold = tarvello::SansFont(kRowTextPixelSize, true);
    auto heading = [&](const QString &text, int top) {
        auto *label = new QLabel(text, bevelPanel);
        label->setFont(bold);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The heading box is 160 pixels wide and ends at kHeadingRight: x = 219 - 160 = 59, so
        // right-aligned text ends at 219.
        label->setGeometry(kHeadingRight - 160, top, 160, kRowHeight);
        return label;
    };
    auto place = [&](QLabel *label, int top) {
        label->setFont(bold);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->adjustSize();
        // adjustSize supplies the text's natural width; the height is then forced to kRowHeight,
        // and values start 23 pixels right of where the headings end.
        label->setGeometry(kValueLeft, top, label->width(), kRowHeight);
        return label;
    };

    nameCaption = heading(QStringLiteral("Programmname:"), 24);
    nameLabel = place(new QLabel(QStringLiteral("Tarvello"), bevelPanel), 24);
    versionCaption = heading(QStringLiteral("Version:"), 48);
    versionLabel = place(new QLabel(QStringLiteral("3.4.0"), bevelPanel), 48);
    rightsHeading = heading(QString::fromUtf8(tarvello::kRightsHeading), 73);
    rightsNotice = place(new QLabel(QString::fromUtf8(tarvello::kRightsNotice), bevelPanel), 73);
    contactCaption = heading(QStringLiteral("Kontakt:"), 99);
    contactLink = new LinkLabel(QString::fromLatin1(tarvello::maker::kContactMail), bevelPanel);
    place(contactLink, 99);
    webCaption = heading(QStringLiteral("Website:"), 124);
    webLink = new LinkLabel(QString::fromLatin1(tarvello::maker::kWebHost), bevelPanel);
    place(webLink, 124);

    for (LinkLabel *link : {contactLink, webLink})
        link->setCursor(Qt::PointingHandCursor);
    connect(contactLink, &LinkLabel::clicked, this, &AboutBox::openContactMail);
    connect(webLink, &LinkLabel::clicked, this, &AboutBox::openWebSite);
}

void AboutBox::createButton(const IconList &icons)
{
    okButton = new QPushButton(icons.icon(12), QStringLiteral("OK"), this);
    okButton->setGeometry(169, 258, 85, 30);
    okButton->setIconSize(IconList::kIconSize);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutBox::colourLinks()
{
    // The links keep the desktop style's own highlight colour: the program's theme palette recolours
    // selections, not these links.
    const QColor highlight = linkColour();
    for (LinkLabel *link : {contactLink, webLink}) {
        QPalette palette = link->palette();
        // QLabel draws its text in the WindowText role, so only that role changes, on a copy of
        // each link's palette.
        palette.setColor(QPalette::WindowText, highlight);
        link->setPalette(palette);
    }
}

QColor AboutBox::linkColour()
{
    // Reads the style's standardPalette rather than the application palette, so the application
    // theme leaves this colour alone.
    return QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Highlight);
}

void AboutBox::openContactMail()
{
    fOpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(tarvello::maker::kContactMail)));
}

void AboutBox::openWebSite()
{
    fOpenUrl(QUrl(QString::fromLatin1(tarvello::maker::kWebUrl)));
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Escape closes nothing; Enter still presses OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting and returning keeps QDialog's own Escape handling, which would reject the
        // dialog, from running.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The link palettes were set explicitly, so they do not follow a new style or palette;
    // recolouring here keeps them in step.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        colourLinks();
}
