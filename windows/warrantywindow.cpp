#include "windows/warrantywindow.h"

#include "widgets/fonts.h"
#include "widgets/iconlist.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>
#include <QtMath>

namespace {

constexpr int kButtonStripHeight = 45;
constexpr int kTextPixelSize = 19;
// Below this the terms would no longer read comfortably; a scroll bar appears instead.
constexpr int kSmallestTextPixelSize = 15;

/// Height of `lines` as the text box lays them out: each wrapped at `width` as the box wraps them.
qreal WrappedTextHeight(const QStringList &lines, const QFont &font, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int rows = 0;
    for (const QString &text : lines) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            ++rows;
        }
        layout.endLayout();
    }
    return rows * QFontMetricsF(font).lineSpacing();
}

} // namespace

WarrantyWindow::WarrantyWindow(const IconList &, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Garantiebestimmungen"));
    // A title bar without any buttons: no system menu, no close, minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(693, 465);
    createTextBox();
    createButtons();
}

QStringList WarrantyWindow::warrantyLines()
{
    return {
        QStringLiteral("    "),
        QString(47, QLatin1Char(' ')) + QStringLiteral("Garantiebestimmungen"),
        QString(),
        QStringLiteral(
            "Obwohl die Software ausgiebig getestet worden ist, können auf Grund der vielfältigen "),
        QStringLiteral("Hardware- und Softwareumgebungen in denen die Software benutzt werden kann, "),
        QStringLiteral("keinerlei Garantie- oder Haftungsansprüche geltend gemacht werden."),
        QString(),
        QStringLiteral("DIE SOFTWARE WIRD IN DER VORLIEGENDEN FORM OHNE"),
        QStringLiteral("JEDE GEWÄHRLEISTUNG GELIEFERT. WEDER FÜR IHRE"),
        QStringLiteral("LEISTUNG NOCH FÜR DIE ERGEBNISSE, DIE MIT IHR ODER"),
        QStringLiteral("DEM BEGLEITENDEN MATERIAL ERZIELT WERDEN, WIRD EINE"),
        QStringLiteral("GEWÄHR ÜBERNOMMEN. ES WIRD WEDER AUSDRÜCKLICH NOCH"),
        QStringLiteral("STILLSCHWEIGEND GEWÄHRLEISTET, DASS DIE SOFTWARE"),
        QStringLiteral("KEINE SCHUTZRECHTE DRITTER VERLETZT, DASS SIE"),
        QStringLiteral("MARKTGÄNGIG IST ODER DASS SIE SICH FÜR EINEN"),
        QStringLiteral("BESTIMMTEN ZWECK EIGNET. DER HERSTELLER HAFTET IN"),
        QStringLiteral("KEINEM FALL FÜR UNMITTELBARE ODER MITTELBARE SCHÄDEN,"),
        QStringLiteral("FÜR FOLGESCHÄDEN ODER BESONDERE SCHÄDEN, EINSCHLIESSLICH"),
        QStringLiteral("ENTGANGENER GESCHÄFTSGEWINNE UND ENTGANGENER EINSPARUNGEN."),
        QString(),
    };
}

void WarrantyWindow::createTextBox()
{
    textPanel = new QWidget(this);
    textPanel->setGeometry(0, 0, width(), height() - kButtonStripHeight);

    textBox = new QPlainTextEdit(textPanel);
    textBox->setGeometry(1, 1, textPanel->width() - 2, textPanel->height() - 2);
    textBox->document()->setDocumentMargin(2);
    textBox->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    textBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    textBox->setReadOnly(true);
    // Read-only, yet the caret moves with the keyboard so every line can be reached.
    textBox->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    textBox->setPlainText(warrantyLines().join(QLatin1Char('\n')));
    fitTextToBox();
}

void WarrantyWindow::fitTextToBox()
{
    // The terms are laid out to fit the box at 19 pixels in Times New Roman. A desktop without that
    // face (or one of its metric twins) sets them wider, so lines wrap and the end would fall below the
    // box, which has no scroll bar: step the size down until the text fits, and only if even the
    // smallest readable size overflows, show a scroll bar so nothing stays out of reach.
    const int margin = qCeil(textBox->document()->documentMargin());
    const int frame = textBox->frameWidth();
    const qreal textWidth = textBox->width() - 2 * frame - 2 * margin;
    const qreal textHeight = textBox->height() - 2 * frame - 2 * margin;
    QStringList lines = warrantyLines();
    lines.removeLast(); // the closing empty line may fall below the edge
    for (int size = kTextPixelSize; size >= kSmallestTextPixelSize; --size) {
        const QFont font = tarvello::SerifFont(size);
        if (WrappedTextHeight(lines, font, textWidth) <= textHeight) {
            textBox->setFont(font);
            return;
        }
    }
    textBox->setFont(tarvello::SerifFont(kSmallestTextPixelSize));
    textBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void WarrantyWindow::createButtons()
{
    buttonPanel = new QWidget(this);
    buttonPanel->setGeometry(0, height() - kButtonStripHeight, width(), kButtonStripHeight);

    okButton =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), buttonPanel);
    okButton->setGeometry(291, 8, 75, 30);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &WarrantyWindow::okClicked);
}

void WarrantyWindow::okClicked()
{
    accept();
}

void WarrantyWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the desktop, not on the main window.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    textBox->setFocus(Qt::OtherFocusReason);
}

void WarrantyWindow::keyPressEvent(QKeyEvent *event)
{
    // The text box takes Enter and Escape like any multi-line text box; Escape closes nothing anywhere.
    const bool inText = textBox->hasFocus();
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inText) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}
