/*
 * Builds the update-and-contact dialog in code and routes its buttons to network work. Activating
 * the window starts a connectivity probe, and its result sets the enable flags. "Prüfen" fetches
 * the remote version text and compares it with kRunningVersion. "Update" downloads the archive,
 * then waits on a single-shot pause before the success lines appear. "Senden" appends the contact
 * message over FTP. The flags, together with fTransferId, fSending and fPauseRunning, are combined
 * in applyButtonStates, and done() runs FormClose, which cancels the running HTTP transfer and
 * resets the update page.
 */
#include "online/unit3.h"

#include "app/imagelist.h"
#include "app/prompts.h"
#include "online/checkunit.h"
#include "online/contactmessage.h"
#include "online/ftpupload.h"
#include "online/responsetext.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <limits>

namespace {

// The starting size of the dialog; the tab widget is given this size here, and resizeEvent keeps
// it filling the dialog afterwards.
constexpr int kClientWidth = 301;
constexpr int kClientHeight = 354;

// Each button is owned by parent and placed at an absolute position; it gets a bold caption and an
// icon at the image list's icon size.
QPushButton *MakeButton(QWidget *parent, const QString &caption, const QIcon &icon, int x, int y, int w, int h)
{
    auto *button = new QPushButton(icon, caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setIconSize(TImageList::kIconSize);
    button->setGeometry(x, y, w, h);
    return button;
}

int ClampToInt(qint64 value)
{
    // HttpClient reports 64-bit counts but QProgressBar takes int: -1 becomes 0 and 5000000000
    // becomes 2147483647.
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

// Default Options read their endpoints from the environment through the member initializer.
TForm3::TForm3(const TImageList &icons, Prompts &prompts, QWidget *parent) : TForm3(icons, prompts, Options{}, parent)
{
}

TForm3::TForm3(const TImageList &icons, Prompts &prompts, const Options &options, QWidget *parent)
    : QDialog(parent), fPrompts(prompts), fOptions(options)
{
    setWindowTitle(QStringLiteral("Form3"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(kClientWidth, kClientHeight);

    // IdHTTP1 exists before the pages; its three progress signals drive ProgressBar1 through the
    // IdHTTP1Work* handlers.
    IdHTTP1 = new tarvello::HttpClient(fOptions.httpLimits, this);
    connect(IdHTTP1, &tarvello::HttpClient::WorkBegin, this, &TForm3::IdHTTP1WorkBegin);
    connect(IdHTTP1, &tarvello::HttpClient::Work, this, &TForm3::IdHTTP1Work);
    connect(IdHTTP1, &tarvello::HttpClient::WorkEnd, this, &TForm3::IdHTTP1WorkEnd);
    fFtp = new tarvello::FtpUploader(fOptions.ftpReadTimeoutMs, this);
    // While fPause runs, fPauseRunning keeps the update buttons disabled; on timeout the success
    // lines are written and the buttons are re-evaluated.
    fPause = new QTimer(this);
    fPause->setSingleShot(true);
    connect(fPause, &QTimer::timeout, this, [this] {
        fPauseRunning = false;
        addMemo1Text(QStringLiteral("Update erfolgreich"));
        addMemo1Text(QStringLiteral("Ausführbare Datei wurde unter ursprünglichem Programmpfad gespeichert."));
        addMemo1Text(QStringLiteral("Starten sie das Programm mit der aktuellen ausführbaren Datei neu."));
        applyButtonStates();
    });

    // TabSheet2 is added first, so index 0 is the update page and index 1 the message page;
    // ShowModalOnPage and the currentChanged lambda depend on this order.
    PageControl1 = new QTabWidget(this);
    TabSheet2 = new QWidget;
    TabSheet1 = new QWidget;
    PageControl1->addTab(TabSheet2, QStringLiteral("Software Update"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Nachricht senden"));
    createUpdatePage(icons);
    createMessagePage(icons);
    // The dialog opens on the message page. This happens before currentChanged is connected, so
    // the caption stays "Form3" until ShowModalOnPage or a tab switch.
    PageControl1->setCurrentIndex(1);
    PageControl1->setGeometry(0, 0, kClientWidth, kClientHeight);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            TabSheet2Show();
        else if (index == 1)
            TabSheet1Show();
    });
    // All three enable flags start false, so every network button is disabled until the probe
    // answers or the subject changes.
    applyButtonStates();
}

TForm3::~TForm3() = default;

void TForm3::createUpdatePage(const TImageList &icons)
{
    Label1 = new QLabel(QStringLiteral("Label1"), TabSheet2);
    Label1->move(16, 14);
    Label1->adjustSize();

    GroupBox1 = new QGroupBox(QStringLiteral("Update Informationen"), TabSheet2);
    GroupBox1->setGeometry(0, 33, 297, 248);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setGeometry(GroupBox1->contentsRect().adjusted(2, 16, -2, -2));

    // Button3 and Button4 share almost the same spot; checkFinished shows only one of them at a
    // time.
    Button3 = MakeButton(TabSheet2, QStringLiteral("Prüfen"), icons.icon(9), 31, 283, 95, 30);
    Button4 = MakeButton(TabSheet2, QStringLiteral("Update"), icons.icon(10), 31, 284, 95, 30);
    Button4->hide();
    Button5 = MakeButton(TabSheet2, QStringLiteral("Beenden"), icons.icon(11), 157, 284, 89, 30);

    ProgressBar1 = new QProgressBar(TabSheet2);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The bar has no geometry yet; eventFilter places it whenever TabSheet2 is resized.
    TabSheet2->installEventFilter(this);

    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm3::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm3::Button5Click);
}

void TForm3::createMessagePage(const TImageList &icons)
{
    Email_Adresse = new QGroupBox(QStringLiteral("E-Mail-Adresse"), TabSheet1);
    Email_Adresse->setGeometry(1, 19, 290, 39);
    Edit1 = new QLineEdit(Email_Adresse);
    Edit1->setGeometry(3, 14, 283, 21);
    Edit1->setPlaceholderText(QStringLiteral("Ihre E-Mail-Adresse"));

    Betreff = new QGroupBox(QStringLiteral("Betreff"), TabSheet1);
    Betreff->setGeometry(1, 59, 290, 39);
    Edit2 = new QLineEdit(Betreff);
    Edit2->setGeometry(3, 14, 283, 21);
    Edit2->setPlaceholderText(QStringLiteral("Betreff"));

    Text = new QGroupBox(QStringLiteral("Text"), TabSheet1);
    Text->setGeometry(4, 99, 289, 193);
    Memo2 = new QPlainTextEdit(Text);
    Memo2->setGeometry(3, 16, 283, 174);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo2->setTabChangesFocus(true);

    Button1 = MakeButton(TabSheet1, QStringLiteral("Senden"), icons.icon(2), 40, 295, 95, 30);
    Button1->setDefault(true);
    Button2 = MakeButton(TabSheet1, QStringLiteral("Beenden"), icons.icon(11), 152, 295, 95, 30);

    // Only the subject re-evaluates "Senden"; typing in the other two fields does not.
    connect(Edit2, &QLineEdit::textChanged, this, &TForm3::Edit2Change);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
}

void TForm3::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PageControl1->setGeometry(rect());
}

bool TForm3::eventFilter(QObject *watched, QEvent *event)
{
    // The bar runs along the bottom edge of the update page, 10 pixels high.
    if (watched == TabSheet2 && event->type() == QEvent::Resize)
        ProgressBar1->setGeometry(0, TabSheet2->height() - 10, TabSheet2->width(), 10);
    // The filter only observes the event and never consumes it.
    return QDialog::eventFilter(watched, event);
}

void TForm3::ShowModalOnPage(int pageIndex)
{
    // currentChanged fires only when the index actually changes, so the caption is also set
    // explicitly below.
    PageControl1->setCurrentIndex(pageIndex);
    if (pageIndex == 0)
        TabSheet2Show();
    else
        TabSheet1Show();
    // exec() runs a nested event loop until done() is reached.
    exec();
}

void TForm3::TabSheet2Show()
{
    setWindowTitle(QStringLiteral("Software Update"));
}

void TForm3::TabSheet1Show()
{
    setWindowTitle(QStringLiteral("Nachricht senden"));
}

void TForm3::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // ActivationChange arrives on both gaining and losing focus; isActiveWindow keeps only the
    // gain, so every activation probes again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm3::setVersionLabel()
{
    Label1->setText(QStringLiteral("Ihre Version Tarvello  ") + RemoteVersion);
    Label1->adjustSize();
}

void TForm3::FormActivate()
{
    // The label shows the running version, because checkFinished later stores the fetched text
    // without updating the label.
    RemoteVersion = QString::fromLatin1(kRunningVersion);
    setVersionLabel();
    // Closing our own "no connection" box activates the dialog again; probing then would show the
    // box again and again while the network is missing.
    if (fSkipActivationProbe) {
        fSkipActivationProbe = false;
        return;
    }
    auto *probe = new TInetCheckThread(fOptions.endpoints.probeUrl, fOptions.probeLineTimeoutMs);
    probe->setOnResult(this, [this](TInetCheckThread *sender, bool &result) { thrOnResult(sender, result); });
    probe->start();
}

void TForm3::thrOnResult(TInetCheckThread *, bool &aResult)
{
    // A successful probe enables only Button3 and Button4; Button1 is decided by Edit2Change.
    if (aResult) {
        fButton3Enabled = true;
        fButton4Enabled = true;
        applyButtonStates();
        return;
    }
    fButton1Enabled = false;
    fButton3Enabled = false;
    fButton4Enabled = false;
    applyButtonStates();
    // The flag is set before the modal box opens, because closing the box re-activates the dialog
    // and FormActivate then returns once without probing.
    fSkipActivationProbe = true;
    fPrompts.message(this, QStringLiteral(" Internetverbindung ist nicht verfügbar! :("));
    // A hidden dialog gets no such activation, so the flag is dropped and the next showing probes
    // normally.
    if (!isVisible())
        fSkipActivationProbe = false;
}

void TForm3::applyButtonStates()
{
    // Only the update buttons wait on HTTP work and the pause; Send waits only on fSending.
    const bool httpBusy = fTransferId != 0 || fPauseRunning;
    Button3->setEnabled(fButton3Enabled && !httpBusy);
    Button4->setEnabled(fButton4Enabled && !httpBusy);
    Button1->setEnabled(fButton1Enabled && !fSending);
}

void TForm3::addMemo1Text(const QString &text)
{
    QString lines = text;
    // CRLF is replaced first so that it becomes one newline and not two: "Tarvello\r\nist…" yields
    // two lines.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    Memo1->appendPlainText(lines);
}

void TForm3::Button3Click()
{
    // transferRunning also counts a send or the pause, so no check starts during either.
    if (transferRunning())
        return;
    Memo1->clear();
    RemoteVersion = QString::fromLatin1(kRunningVersion);
    setVersionLabel();
    Label1->setVisible(true);
    // A nonzero id marks the transfer as running; the result arrives later through one of the two
    // callbacks.
    fTransferId = IdHTTP1->getText(
        fOptions.endpoints.versionUrl, this, [this](const QString &text) { checkFinished(text); },
        [this](const QString &message) { transferFailed(message); });
    applyButtonStates();
}

void TForm3::checkFinished(const QString &text)
{
    fTransferId = 0;
    RemoteVersion = text;
    // The comparison is by code units, not numbers: "3.5.0" beats "3.4.0" because '5' > '4' at the
    // fifth unit.
    if (tarvello::OrdinalCompare(RemoteVersion, QString::fromLatin1(kRunningVersion)) > 0) {
        addMemo1Text(QStringLiteral("Neue Version ") + RemoteVersion + QStringLiteral(" gefunden"));
        addMemo1Text(QStringLiteral("Klicken Sie auf Update"));
        Button3->hide();
        Button4->show();
    } else {
        // addMemo1Text splits this text into two lines.
        addMemo1Text(QStringLiteral("Tarvello\r\nist auf dem neuesten Stand."));
        Button3->show();
        Button4->hide();
    }
    applyButtonStates();
}

void TForm3::transferFailed(const QString &message)
{
    // Clearing the id re-enables the update buttons according to their unchanged flags.
    fTransferId = 0;
    applyButtonStates();
    fPrompts.error(this, WithFullStop(message));
}

void TForm3::Button4Click()
{
    DownloadUpdate(fOptions.endpoints.updateUrl, QString::fromLatin1(kArchiveFileName));
}

void TForm3::DownloadUpdate(const QString &url, const QString &fileName)
{
    if (transferRunning())
        return;
    fTransferId = IdHTTP1->download(
        url, fileName, this, [this] { downloadFinished(); },
        [this](const QString &message) { transferFailed(message); });
    applyButtonStates();
}

void TForm3::downloadFinished()
{
    fTransferId = 0;
    // Update stays disabled after a download until a later probe result enables it again.
    fButton4Enabled = false;
    // A short pause before the success lines, without stopping the event loop.
    fPauseRunning = true;
    applyButtonStates();
    fPause->start(fOptions.downloadPauseMs);
}

void TForm3::IdHTTP1WorkBegin(qint64 aWorkCountMax)
{
    // A clamped maximum of 0 shows Qt's busy animation until IdHTTP1WorkEnd restores 100.
    ProgressBar1->setMaximum(ClampToInt(aWorkCountMax));
}

void TForm3::IdHTTP1Work(qint64 aWorkCount)
{
    ProgressBar1->setValue(ClampToInt(aWorkCount));
}

void TForm3::IdHTTP1WorkEnd()
{
    // A maximum of 0 would leave Qt's bar in its endless "busy" animation.
    if (ProgressBar1->maximum() == 0)
        ProgressBar1->setMaximum(100);
    ProgressBar1->setValue(0);
}

void TForm3::Button5Click()
{
    close();
}

void TForm3::done(int result)
{
    // FormClose runs on every end of the dialog through done(), including close() from Button5,
    // Button2 and sendFinished.
    FormClose();
    QDialog::done(result);
}

void TForm3::FormClose()
{
    if (fTransferId != 0) {
        // The transfer is cancelled so that no callback reaches the dialog after it is closed.
        IdHTTP1->cancel(fTransferId);
        fTransferId = 0;
    }
    // Stopping the pause keeps the success lines from landing in a dialog that is already closed.
    fPause->stop();
    fPauseRunning = false;
    // Cleared so that the next activation probes again.
    fSkipActivationProbe = false;
    Button3->show();
    Button4->hide();
    Memo1->clear();
    applyButtonStates();
}

void TForm3::Edit2Change()
{
    // Any non-blank or blank character counts: a subject of one space still enables Send if the
    // other fields are filled.
    fButton1Enabled = !Edit1->text().isEmpty() && !Edit2->text().isEmpty() && !Memo2->toPlainText().isEmpty();
    applyButtonStates();
}

void TForm3::Button1Click()
{
    // Because the handler is public, this guard also stops a direct call while the button is
    // disabled.
    if (fSending || !Button1->isEnabled())
        return;
    const tarvello::Endpoints &endpoints = fOptions.endpoints;
    if (!endpoints.hasFtpAccount()) {
        fPrompts.message(this, QStringLiteral("Fehler: Für das Senden ist kein Zugang eingerichtet "
                                              "(TARVELLO_FTP_USER und TARVELLO_FTP_PASSWORD oder "
                                              "~/.config/tarvello/ftp.conf)."));
        return;
    }
    QString text = Memo2->toPlainText();
    // QPlainTextEdit separates lines with "\n"; the message carries "\r\n" instead.
    text.replace(u'\n', QStringLiteral("\r\n"));
    const QString message = tarvello::BuildContactMessage(Edit1->text(), Edit2->text(), text);
    // fSending takes the value that append returns and keeps Send disabled until sendFinished
    // clears it.
    fSending = fFtp->append(endpoints.ftpHost, endpoints.ftpUser, endpoints.ftpPassword, QStringLiteral("info.txt"),
                            tarvello::ContactMessageBytes(message), this,
                            [this](bool ok, const QString &error) { sendFinished(ok, error); });
    applyButtonStates();
}

void TForm3::sendFinished(bool ok, const QString &error)
{
    fSending = false;
    if (!ok) {
        // The user's text stays, so a network failure never loses a message.
        applyButtonStates();
        fPrompts.message(this, QStringLiteral("Fehler: ") + error);
        return;
    }
    Edit1->clear();
    Edit2->clear();
    Memo2->clear();
    // With all fields emptied, Edit2Change turns fButton1Enabled false, so Send starts disabled
    // the next time the dialog opens.
    Edit2Change();
    close();
}

void TForm3::Button2Click()
{
    close();
}
