/*
 * Builds the help dialog: a tab widget over all but a 34-pixel button strip, whose one tab holds a
 * scroll area over a 600-by-1515 content widget with four stacked pictures, and the strip below
 * with OK. The constructor fixes the size before building, since both page and strip are placed
 * from width() and height(), then gives the scroll area focus. Escape without modifiers is
 * swallowed.
 */
#include "info/info.h"

#include "app/imagelist.h"
#include "info/fonts.h"
#include "info/picture.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kButtonStripHeight = 34;
// The pictures end at 1,499; a little room below the last one.
constexpr int kContentHeight = 1515;
constexpr int kContentWidth = 600;

} // namespace

TTForm2::TTForm2(const TImageList &icons, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hilfe"));
    setFixedSize(795, 552);
    setFont(tarvello::info::SansFont(11));
    createPage();
    createButtons(icons);
    // The pictures take the keyboard at showing: arrow keys scroll them, Enter still presses OK.
    JvScrollBox1->setFocusPolicy(Qt::StrongFocus);
    JvScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TTForm2::createPage()
{
    PageControl1 = new QTabWidget(this);
    // The page takes 552 − 34 = 518 pixels, and the button strip starts exactly there.
    PageControl1->setGeometry(0, 0, width(), height() - kButtonStripHeight);
    PageControl1->setDocumentMode(false);

    TabSheet = new QWidget;
    PageControl1->addTab(TabSheet, QStringLiteral("EDL Settings"));

    JvScrollBox1 = new QScrollArea(TabSheet);
    JvScrollBox1->setFrameShape(QFrame::NoFrame);
    JvScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    JvScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A resizable widget may grow with the viewport but never below its minimum size, so the
    // 1,515-pixel height keeps the vertical bar scrolling.
    JvScrollBox1->setWidgetResizable(true);
    JvScrollBox1->verticalScrollBar()->setSingleStep(kScrollStep);
    // The pictures follow the thumb while it is dragged, not only when it is let go.
    JvScrollBox1->verticalScrollBar()->setTracking(true);

    auto *layout = new QVBoxLayout(TabSheet);
    // Zero margins let the scroll area fill the whole tab.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(JvScrollBox1);

    auto *content = new QWidget;
    content->setMinimumSize(kContentWidth, kContentHeight);
    createPictures(content);
    JvScrollBox1->setWidget(content);
}

void TTForm2::createPictures(QWidget *content)
{
    Image3 = new TPicture(QStringLiteral(":/info/edl-manager-title.svg"), content);
    Image3->setGeometry(195, 16, 221, 35);
    Image1 = new TPicture(QStringLiteral(":/info/edl-manager-window.svg"), content);
    Image1->setGeometry(40, 63, 539, 625);
    Image2 = new TPicture(QStringLiteral(":/info/edl-options-comments.svg"), content);
    Image2->setGeometry(152, 702, 326, 400);
    // Image2 ends at 1,102, where Image7 begins, so the two option pages touch.
    Image7 = new TPicture(QStringLiteral(":/info/edl-options-options.svg"), content);
    Image7->setGeometry(152, 1102, 324, 397);
}

void TTForm2::createButtons(const TImageList &icons)
{
    Panel2 = new QWidget(this);
    Panel2->setGeometry(0, height() - kButtonStripHeight, width(), kButtonStripHeight);

    OKBtn = new QPushButton(icons.icon(12), QStringLiteral("OK"), Panel2);
    OKBtn->setGeometry(315, 2, 85, 30);
    OKBtn->setIconSize(TImageList::kIconSize);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &TTForm2::OKBtnClick);

    // The cancel button exists but is never shown, so Escape has nothing to press.
    CancelBtn = new QPushButton(icons.icon(11), QStringLiteral("Beenden"), Panel2);
    CancelBtn->setGeometry(406, 2, 85, 30);
    CancelBtn->setIconSize(TImageList::kIconSize);
    // With auto-default off, the hidden button can never become the one Enter presses.
    CancelBtn->setAutoDefault(false);
    CancelBtn->hide();
}

void TTForm2::OKBtnClick()
{
    accept();
}

void TTForm2::keyPressEvent(QKeyEvent *event)
{
    // Swallowing Escape keeps QDialog from rejecting the help window; other keys, and Escape with
    // modifiers, go on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
