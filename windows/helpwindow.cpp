/*
 * Builds the fixed-size help dialog. A tab widget fills everything but a bottom strip of buttons.
 * Its first tab, "EDL Settings", scrolls a 600×1515 canvas holding four pictures at fixed
 * positions, and createTopicPages then adds the topic tabs. Only OK, which is also the default
 * button, closes the dialog from the keyboard, because a plain Escape is swallowed.
 */
#include "windows/helpwindow.h"

#include "widgets/fonts.h"
#include "widgets/iconlist.h"
#include "widgets/pictureview.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Both the tab area and the button panel use this height, so together they fill the dialog: 552 −
// 34 leaves 518 for the tabs.
constexpr int kButtonStripHeight = 34;
// The pictures end at 1,499; a little room below the last one.
constexpr int kContentHeight = 1515;
constexpr int kContentWidth = 600;

} // namespace

HelpWindow::HelpWindow(const IconList &icons, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hilfe"));
    // The fixed size matters because the tab area and the button panel are placed by setGeometry
    // from width() and height(), not by a layout.
    setFixedSize(795, 552);
    setFont(tarvello::SansFont(11));
    // pages and scrollBox are created here; createTopicPages adds tabs to pages, and the focus
    // lines below use scrollBox.
    createPage();
    createTopicPages();
    createButtons(icons);
    // The pictures take the keyboard at showing: arrow keys scroll them, Enter still presses OK.
    scrollBox->setFocusPolicy(Qt::StrongFocus);
    scrollBox->setFocus(Qt::OtherFocusReason);
}

void HelpWindow::createPage()
{
    pages = new QTabWidget(this);
    pages->setGeometry(0, 0, width(), height() - kButtonStripHeight);
    pages->setDocumentMode(false);

    page = new QWidget;
    pages->addTab(page, QStringLiteral("EDL Settings"));

    scrollBox = new QScrollArea(page);
    scrollBox->setFrameShape(QFrame::NoFrame);
    scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollBox->setWidgetResizable(true);
    scrollBox->verticalScrollBar()->setSingleStep(kScrollStep);
    // The pictures follow the thumb while it is dragged, not only when it is let go.
    scrollBox->verticalScrollBar()->setTracking(true);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollBox);

    auto *content = new QWidget;
    // The scroll area resizes its widget, so this minimum keeps the canvas from being squeezed
    // below the pictures. The vertical bar then covers the full 1515.
    content->setMinimumSize(kContentWidth, kContentHeight);
    createPictures(content);
    scrollBox->setWidget(content);
}

void HelpWindow::createPictures(QWidget *content)
{
    titlePicture = new PictureView(QStringLiteral(":/info/edl-manager-title.svg"), content);
    titlePicture->setGeometry(195, 16, 221, 35);
    managerPicture = new PictureView(QStringLiteral(":/info/edl-manager-window.svg"), content);
    managerPicture->setGeometry(40, 63, 539, 625);
    commentsPicture = new PictureView(QStringLiteral(":/info/edl-options-comments.svg"), content);
    commentsPicture->setGeometry(152, 702, 326, 400);
    optionsPicture = new PictureView(QStringLiteral(":/info/edl-options-options.svg"), content);
    // This last picture starts at 1102 and is 397 high, so it ends at 1499, which is where
    // kContentHeight takes its value.
    optionsPicture->setGeometry(152, 1102, 324, 397);
}

void HelpWindow::createButtons(const IconList &icons)
{
    buttonPanel = new QWidget(this);
    buttonPanel->setGeometry(0, height() - kButtonStripHeight, width(), kButtonStripHeight);

    okButton = new QPushButton(icons.icon(12), QStringLiteral("OK"), buttonPanel);
    okButton->setGeometry(315, 2, 85, 30);
    okButton->setIconSize(IconList::kIconSize);
    // As the default button, OK is pressed by Enter from anywhere in the dialog.
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &HelpWindow::okClicked);

    // The cancel button exists but is never shown, so Escape has nothing to press.
    cancelButton = new QPushButton(icons.icon(11), QStringLiteral("Beenden"), buttonPanel);
    cancelButton->setGeometry(406, 2, 85, 30);
    cancelButton->setIconSize(IconList::kIconSize);
    // With auto-default off, the hidden button cannot take Enter away from OK.
    cancelButton->setAutoDefault(false);
    cancelButton->hide();
}

void HelpWindow::okClicked()
{
    accept();
}

void HelpWindow::keyPressEvent(QKeyEvent *event)
{
    // Only Escape with no modifier is swallowed; Escape with a modifier still goes to QDialog's
    // own handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
