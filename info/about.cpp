/*
 * Builds the about dialog: a bevelled panel with two pictures whose mirrored reflections it
 * paints, heading and value rows, two link labels and an OK button. The constructor fixes the size
 * first, since the panel's width comes from it. It creates the panel before the rows placed on it,
 * and colours the links last. A link click reaches Label8Click or Label9Click through
 * TLinkLabel::clicked, and those hand an address to the URL opener.
 */
#include "info/about.h"

#include "app/imagelist.h"
#include "app/maker.h"
#include "info/fonts.h"
#include "info/picture.h"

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
constexpr int kRowHeight = 17;
constexpr int kRowTextPixelSize = 13;

// The reflection: 38 % of the picture's height, starting at 35 % opacity.
constexpr qreal kReflectionFraction = 0.38;
constexpr qreal kReflectionOpacity = 0.35;

} // namespace

void TLinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Emits clicked only when the left button is released inside the label, so pressing on a link
    // and dragging off before letting go opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void TBevelPanel::addReflection(TPicture *picture)
{
    fReflections.append(Reflection{picture, {}});
    // Resetting the cached ratio makes the next paint rebuild every reflection, including the one
    // just added, since no screen ratio is zero.
    fCachedRatio = 0;
}

void TBevelPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Lowered outer bevel, raised inner bevel.
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);

    const qreal ratio = devicePixelRatioF();
    // Reflection images are built in device pixels and kept until the pixel ratio changes; the
    // initial zero forces a build on the first paint.
    if (ratio != fCachedRatio) {
        for (Reflection &reflection : fReflections) {
            const QRectF content = reflection.picture->contentRect();
            // Copies only the picture's drawn content out of its image, scaling the content
            // rectangle into device pixels: at ratio 2, content at (10, 5) sized 80 by 80 becomes
            // the region at (20, 10) sized 160 by 160.
            const QImage drawn = reflection.picture->image(ratio).copy(
                QRectF(content.topLeft() * ratio, content.size() * ratio).toAlignedRect());
            reflection.image = MirroredReflection(drawn, kReflectionFraction, kReflectionOpacity);
        }
        fCachedRatio = ratio;
    }
    // Clipping two pixels in on each side keeps the reflections off the two one-pixel bevels.
    painter.setClipRect(rect().adjusted(2, 2, -2, -2));
    for (const Reflection &reflection : std::as_const(fReflections)) {
        // Content rectangles are relative to the picture, so they are moved by the picture's
        // position into panel coordinates; each reflection then starts at the content's
        // bottom-left corner.
        const QRectF content = reflection.picture->contentRect().translated(reflection.picture->pos());
        painter.drawImage(QPointF(content.left(), content.bottom()), reflection.image);
    }
}

TAboutBox::TAboutBox(const TImageList &icons, QWidget *parent, UrlOpener opener)
    : QDialog(parent), fOpenUrl(std::move(opener))
{
    if (!fOpenUrl)
        fOpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    setWindowTitle(QStringLiteral("\u00DCber Tarvello"));
    setFixedSize(442, 295);
    setFont(tarvello::info::SansFont(11));
    createPanel();
    createRows();
    createButton(icons);
    colourLinks();
}

void TAboutBox::createPanel()
{
    // Equal margins left and right inside the 442-pixel client area.
    Panel1 = new TBevelPanel(this);
    // Relies on the fixed size set before createPanel: 442 − 16 gives a 426-pixel panel with 8
    // pixels on each side.
    Panel1->setGeometry(8, 3, width() - 16, 249);

    sImage2 = new TPicture(QStringLiteral(":/info/globe.svg"), Panel1);
    sImage2->setGeometry(17, 18, 105, 105);
    Panel1->addReflection(sImage2);

    sImage1 = new TPicture(QStringLiteral(":/info/logo.svg"), Panel1);
    sImage1->setGeometry(132, 126, 200, 200);
    Panel1->addReflection(sImage1);
}

void TAboutBox::createRows()
{
    const QFont bold = tarvello::info::SansFont(kRowTextPixelSize, true);
    auto heading = [&](const QString &text, int top) {
        auto *label = new QLabel(text, Panel1);
        label->setFont(bold);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Each heading is 160 pixels wide and right-aligned, so its text ends at kHeadingRight: it
        // spans 59 to 219.
        label->setGeometry(kHeadingRight - 160, top, 160, kRowHeight);
        return label;
    };
    auto place = [&](QLabel *label, int top) {
        label->setFont(bold);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Sizes the label to its text, then forces the row height, so each value starts at
        // kValueLeft, 23 pixels right of the headings' end, and is as wide as its text.
        label->adjustSize();
        label->setGeometry(kValueLeft, top, label->width(), kRowHeight);
        return label;
    };

    Label1 = heading(QStringLiteral("Programmname:"), 24);
    Label2 = place(new QLabel(QStringLiteral("Tarvello"), Panel1), 24);
    Label3 = heading(QStringLiteral("Version:"), 48);
    Label4 = place(new QLabel(QStringLiteral("3.4.0"), Panel1), 48);
    Label5 = heading(QString::fromUtf8(tarvello::info::kRightsHeading), 73);
    Label6 = place(new QLabel(QString::fromUtf8(tarvello::info::kRightsNotice), Panel1), 73);
    Label7 = heading(QStringLiteral("Kontakt:"), 99);
    // The link shows the bare address; Label8Click adds the mailto: prefix when it is clicked.
    Label8 = new TLinkLabel(QString::fromLatin1(tarvello::maker::kContactMail), Panel1);
    place(Label8, 99);
    Label10 = heading(QStringLiteral("Website:"), 124);
    Label9 = new TLinkLabel(QString::fromLatin1(tarvello::maker::kWebHost), Panel1);
    place(Label9, 124);

    for (TLinkLabel *link : {Label8, Label9})
        link->setCursor(Qt::PointingHandCursor);
    connect(Label8, &TLinkLabel::clicked, this, &TAboutBox::Label8Click);
    connect(Label9, &TLinkLabel::clicked, this, &TAboutBox::Label9Click);
}

void TAboutBox::createButton(const TImageList &icons)
{
    OKButton = new QPushButton(icons.icon(12), QStringLiteral("OK"), this);
    OKButton->setGeometry(169, 258, 85, 30);
    OKButton->setIconSize(TImageList::kIconSize);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::colourLinks()
{
    // The links keep the desktop style's own highlight colour: the program's theme palette recolours
    // selections, not these links.
    const QColor highlight = LinkColour();
    for (TLinkLabel *link : {Label8, Label9}) {
        QPalette palette = link->palette();
        palette.setColor(QPalette::WindowText, highlight);
        link->setPalette(palette);
    }
}

QColor TAboutBox::LinkColour()
{
    return QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Highlight);
}

void TAboutBox::Label8Click()
{
    fOpenUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(tarvello::maker::kContactMail)));
}

void TAboutBox::Label9Click()
{
    fOpenUrl(QUrl(QString::fromLatin1(tarvello::maker::kWebUrl)));
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Escape closes nothing; Enter still presses OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // After the dialog's palette or style changes, the links are coloured again from the style's
    // standard palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        colourLinks();
}
