/*
 * Tests, offscreen, the help, warranty and about windows as the main window owns them: their fixed
 * sizes and title-bar buttons, where they centre, which keys close them, the help's pictures and
 * kept scroll position, the warranty's lines and how they fit, and the about box's links. QtTest
 * calls init before and cleanup after each test function and each data row, so every check gets
 * freshly built windows parented to a 500 x 400 main widget. The window helper turns a data row's
 * name column into one of the three dialogs. The about box's URL opener only records into fOpened,
 * so a link click is checked without a browser.
 */
#include "widgets/fonts.h"
#include "widgets/iconlist.h"
#include "widgets/pictureview.h"
#include "windows/aboutbox.h"
#include "windows/helpwindow.h"
#include "windows/warrantywindow.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>

#include <memory>

class TestInfoWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowFrame_data();
    void windowFrame();

    void centring_data();
    void centring();

    void helpPicturesAndScrolling();
    void helpKeepsScrollPosition();

    void keyboard_data();
    void keyboard();
    void warrantyOpensWithFocusInTextAndClosesByOk();

    void warrantyText();
    void warrantyTextStaysReachable();

    void aboutLinks_data();
    void aboutLinks();
    void aboutPanelRunsPastRightEdge();

private:
    // Any name other than "help" or "warranty" gives the about box, so a misspelt name in a data
    // table silently tests the about box.
    QDialog *window(const QString &name) const;

    // Lives as long as the test object and is handed to all three windows, unlike the windows
    // themselves, which each init rebuilds.
    IconList fIcons;
    // Parent of the three dialogs: resetting it in cleanup deletes them through Qt's parent
    // ownership, so the raw pointers below are only valid between init and cleanup.
    std::unique_ptr<QWidget> fMain;
    HelpWindow *fHelp = nullptr;
    WarrantyWindow *fWarranty = nullptr;
    AboutBox *fAbout = nullptr;
    // Every URL the about box asked to open, in order; cleared in init so aboutLinks sees only its
    // own click.
    QList<QUrl> fOpened;
};

void TestInfoWindows::initTestCase()
{
    // As at start-up: the windows are laid out for the bundled faces.
    QVERIFY(tarvello::LoadBundledFonts());

    // A themed palette, as the program applies at start: the about box's links must not follow it.
    QPalette themed = QApplication::palette();
    // aboutLinks asserts the link colour is not this one, so the links must take the style's
    // standard highlight rather than the application palette set here.
    themed.setColor(QPalette::Highlight, QColor(0x4A, 0x63, 0x7D));
    QApplication::setPalette(themed);
}

void TestInfoWindows::init()
{
    // As at start-up: the main window owns all three; the opener only records.
    // Small enough that the dialogs centred on it stay on the offscreen desktop (800 x 600), and off
    // the desktop's centre, so "centred on the main window" and "centred on the desktop" differ.
    fMain = std::make_unique<QWidget>();
    // The frame's centre is then near (250, 200), the 800 x 600 desktop's near (400, 300): a
    // Manhattan distance of about 300, far beyond the 2-pixel tolerance in centring.
    fMain->setGeometry(0, 0, 500, 400);
    fMain->show();
    fOpened.clear();
    fWarranty = new WarrantyWindow(fIcons, fMain.get());
    fHelp = new HelpWindow(fIcons, fMain.get());
    // The callback receives each URL the box would open; here it only appends it to fOpened.
    fAbout = new AboutBox(fIcons, fMain.get(), [this](const QUrl &url) { fOpened << url; });
}

void TestInfoWindows::cleanup()
{
    fMain.reset();
}

QDialog *TestInfoWindows::window(const QString &name) const
{
    if (name == QLatin1String("help"))
        return fHelp;
    if (name == QLatin1String("warranty"))
        return fWarranty;
    return fAbout;
}

void TestInfoWindows::windowFrame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // windowFrame requires size, minimum and maximum size all equal to this, so the window cannot
    // be resized.
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("closeButton");

    QTest::newRow("help") << "help"
                          << "Hilfe" << QSize(795, 552) << true;
    QTest::newRow("warranty without title-bar buttons") << "warranty"
                                                        << "Garantiebestimmungen" << QSize(693, 465) << false;
    QTest::newRow("about") << "about" << QStringLiteral("\u00DCber Tarvello") << QSize(442, 295) << true;
}

void TestInfoWindows::windowFrame()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(bool, closeButton);

    QDialog *dialog = window(name);
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(dialog->size(), client);
    QCOMPARE(dialog->minimumSize(), client);
    QCOMPARE(dialog->maximumSize(), client);
    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The system menu must come and go together with the close button: both are present for help
    // and about, both absent for the warranty.
    QCOMPARE(bool(flags & Qt::WindowCloseButtonHint), closeButton);
    QCOMPARE(bool(flags & Qt::WindowSystemMenuHint), closeButton);
}

void TestInfoWindows::centring_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("onDesktop");

    QTest::newRow("about on the main window") << "about" << false;
    QTest::newRow("warranty on the desktop") << "warranty" << true;
}

void TestInfoWindows::centring()
{
    QFETCH(QString, name);
    QFETCH(bool, onDesktop);

    QDialog *dialog = window(name);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The about box must centre on the main window's frame, the warranty on the screen's available
    // area.
    const QPoint expected =
        onDesktop ? fMain->screen()->availableGeometry().center() : fMain->frameGeometry().center();
    QVERIFY2((dialog->frameGeometry().center() - expected).manhattanLength() <= 2,
             qPrintable(QStringLiteral("centre %1,%2, expected %3,%4")
                            .arg(dialog->frameGeometry().center().x())
                            .arg(dialog->frameGeometry().center().y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

void TestInfoWindows::helpPicturesAndScrolling()
{
    fHelp->open();
    QVERIFY(QTest::qWaitForWindowExposed(fHelp));

    // The EDL settings are the first page and the one shown (the further pages: tst_helppages).
    QCOMPARE(fHelp->pages->tabText(0), QStringLiteral("EDL Settings"));
    QCOMPARE(fHelp->pages->currentIndex(), 0);
    QVERIFY(!fHelp->cancelButton->isVisible());
    QVERIFY(fHelp->okButton->isDefault());

    const QScrollBar *bar = fHelp->scrollBox->verticalScrollBar();
    // Pinned both to the class constant and to 43, so changing the constant alone fails here.
    QCOMPARE(bar->singleStep(), HelpWindow::kScrollStep);
    QCOMPARE(bar->singleStep(), 43);
    QVERIFY(bar->hasTracking());

    // Every picture was found in the resources, and the last one can be scrolled fully into view.
    const QList<std::pair<PictureView *, QRect>> pictures = {
        {fHelp->titlePicture, QRect(195, 16, 221, 35)},
        {fHelp->managerPicture, QRect(40, 63, 539, 625)},
        {fHelp->commentsPicture, QRect(152, 702, 326, 400)},
        {fHelp->optionsPicture, QRect(152, 1102, 324, 397)},
    };
    for (const auto &[picture, place] : pictures) {
        QVERIFY(picture->isValid());
        QCOMPARE(picture->geometry(), place);
    }
    const int viewport = fHelp->scrollBox->viewport()->height();
    // The last picture's bottom is 1102 + 397 - 1 = 1498; if the viewport were 480 high, the
    // scroll maximum would have to be at least 1018.
    QVERIFY(bar->maximum() + viewport >= fHelp->optionsPicture->geometry().bottom());
}

void TestInfoWindows::helpKeepsScrollPosition()
{
    fHelp->open();
    QVERIFY(QTest::qWaitForWindowExposed(fHelp));
    // One step by the scroll bar's arrow, one by the keyboard, which starts in the pictures.
    QScrollBar *bar = fHelp->scrollBox->verticalScrollBar();
    // One single step is kScrollStep, 43; the Down key adds another 43, giving 86, and the content
    // widget moves up by the same amount.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(bar->value(), 43);
    // Focus starts in the scroll box, so the Down key scrolls instead of moving between buttons.
    QCOMPARE(fHelp->focusWidget(), fHelp->scrollBox);
    QTest::keyClick(fHelp->scrollBox, Qt::Key_Down);
    QCOMPARE(bar->value(), 86);
    QCOMPARE(fHelp->scrollBox->widget()->y(), -86);

    // OK only hides the dialog; reopening the same object must show the content still scrolled to
    // 86.
    QTest::mouseClick(fHelp->okButton, Qt::LeftButton);
    QVERIFY(!fHelp->isVisible());
    fHelp->open();
    QVERIFY(QTest::qWaitForWindowExposed(fHelp));
    QCOMPARE(bar->value(), 86);
    QCOMPARE(fHelp->scrollBox->widget()->y(), -86);
}

void TestInfoWindows::keyboard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");

    QTest::newRow("Enter closes help") << "help" << int(Qt::Key_Return) << true;
    QTest::newRow("keypad Enter closes help") << "help" << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape keeps help") << "help" << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter closes about") << "about" << int(Qt::Key_Return) << true;
    QTest::newRow("Escape keeps about") << "about" << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter in text keeps warranty") << "warranty" << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter in text keeps warranty") << "warranty" << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape keeps warranty") << "warranty" << int(Qt::Key_Escape) << false;
}

void TestInfoWindows::keyboard()
{
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(bool, closes);

    QDialog *dialog = window(name);
    dialog->open();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QApplication::setActiveWindow(dialog);
    // A dialog without a focus widget gets the key itself.
    QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(focus, Qt::Key(key));
    // Closing means both hidden and accepted; a key that must not close leaves the dialog visible.
    QCOMPARE(dialog->isVisible(), !closes);
    if (closes)
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Whatever the key did, the window's own text is untouched.
    if (dialog == fWarranty)
        QCOMPARE(fWarranty->textBox->toPlainText(), WarrantyWindow::warrantyLines().join(QLatin1Char('\n')));
}

void TestInfoWindows::warrantyOpensWithFocusInTextAndClosesByOk()
{
    fWarranty->open();
    QVERIFY(QTest::qWaitForWindowExposed(fWarranty));
    QCOMPARE(fWarranty->focusWidget(), fWarranty->textBox);
    QVERIFY(fWarranty->textBox->isReadOnly());
    QVERIFY(fWarranty->okButton->isDefault());
    QVERIFY(!fWarranty->okButton->icon().isNull());

    QTest::mouseClick(fWarranty->okButton, Qt::LeftButton);
    QVERIFY(!fWarranty->isVisible());
}

void TestInfoWindows::warrantyText()
{
    // 20 pieces with the last one empty: the text ends in a newline after its 19th line.
    const QStringList lines = fWarranty->textBox->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 20);
    QCOMPARE(lines, WarrantyWindow::warrantyLines());
    QCOMPARE(lines[0], QStringLiteral("    "));
    QCOMPARE(lines[1], QString(47, QLatin1Char(' ')) + QStringLiteral("Garantiebestimmungen"));
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3],
             QStringLiteral(
                 "Obwohl die Software ausgiebig getestet worden ist, können auf Grund der vielfältigen "));
    QCOMPARE(lines[4],
             QStringLiteral("Hardware- und Softwareumgebungen in denen die Software benutzt werden kann, "));
    QCOMPARE(lines[5], QStringLiteral("keinerlei Garantie- oder Haftungsansprüche geltend gemacht werden."));
    QCOMPARE(lines[6], QString());
    for (int i = 7; i <= 18; ++i) {
        QVERIFY2(lines[i].size() >= 39 && lines[i].size() <= 63, qPrintable(lines[i]));
        QCOMPARE(lines[i], lines[i].toUpper());
    }
    QCOMPARE(lines[19], QString());

    QCOMPARE(fWarranty->textBox->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(fWarranty->textBox->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Together with warrantyTextStaysReachable, which requires at least 17, the pixel size lies in
    // 17 to 19.
    QCOMPARE(fWarranty->textBox->font().pixelSize() <= 19, true);
}

void TestInfoWindows::warrantyTextStaysReachable()
{
    // The terms are set in the bundled face of Times' widths at the largest size that fits, on any
    // machine the same: the last line of text is on screen without a scroll bar.
    fWarranty->open();
    QVERIFY(QTest::qWaitForWindowExposed(fWarranty));
    QPlainTextEdit *memo = fWarranty->textBox;
    QCOMPARE(QFontInfo(memo->font()).family(), tarvello::kSerifFamily);
    QVERIFY(memo->font().pixelSize() >= 17);
    const QScrollBar *bar = memo->verticalScrollBar();
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->value(), 0);
    // Adds the heights of blocks 0 to 18 to the top margin; the trailing empty block 19 is left
    // out, so only the last line with text must fit the viewport.
    qreal bottom = memo->document()->documentMargin();
    for (QTextBlock block = memo->document()->begin(); block.blockNumber() <= 18; block = block.next())
        bottom += memo->document()->documentLayout()->blockBoundingRect(block).height();
    QVERIFY2(bottom <= memo->viewport()->height(),
             qPrintable(QStringLiteral("text ends at %1 of %2").arg(bottom).arg(memo->viewport()->height())));
}

void TestInfoWindows::aboutLinks_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QUrl>("opened");

    QTest::newRow("contact opens a new mail")
        << "contactLink"
        << "info@tarvello-music.test" << QUrl(QStringLiteral("mailto:info@tarvello-music.test"));
    QTest::newRow("web site opens the browser")
        << "webLink"
        << "tarvello-music.test" << QUrl(QStringLiteral("http://tarvello-music.test/"));
}

void TestInfoWindows::aboutLinks()
{
    QFETCH(QString, link);
    QFETCH(QString, shown);
    QFETCH(QUrl, opened);

    fAbout->open();
    QVERIFY(QTest::qWaitForWindowExposed(fAbout));
    // Any name other than "contactLink" checks the web link.
    LinkLabel *label = link == QLatin1String("contactLink") ? fAbout->contactLink : fAbout->webLink;
    QCOMPARE(label->text(), shown);
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    // The link colour must be the style's own highlight, independent of the themed palette set in
    // initTestCase.
    QCOMPARE(label->palette().color(QPalette::WindowText),
             QApplication::style()->standardPalette().color(QPalette::Active, QPalette::Highlight));
    QVERIFY(label->palette().color(QPalette::WindowText) != QColor(0x4A, 0x63, 0x7D));

    QTest::mouseClick(label, Qt::LeftButton);
    // Exactly one URL, the expected one, and the about box stays open after the click.
    QCOMPARE(fOpened, QList<QUrl>{opened});
    QVERIFY(fAbout->isVisible());
    QCOMPARE(fAbout->nameLabel->text(), QStringLiteral("Tarvello"));
    QCOMPARE(fAbout->versionLabel->text(), QStringLiteral("3.4.0"));
}

void TestInfoWindows::aboutPanelRunsPastRightEdge()
{
    // The panel is wider than the space right of it: its right bevel lies outside the window.
    QCOMPARE(fAbout->bevelPanel->geometry(), QRect(8, 3, 441, 249));
    QVERIFY(fAbout->bevelPanel->geometry().right() >= fAbout->width());
    // The OK button sits below the panel, whose bottom is 3 + 249 - 1 = 251.
    QCOMPARE(fAbout->okButton->geometry(), QRect(169, 258, 85, 30));
}

QTEST_MAIN(TestInfoWindows)
#include "tst_infowindows.moc"
