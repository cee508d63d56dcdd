#include "windows/updatecontactdialog.h"

#include "online/connectivityprobe.h"
#include "online/contactmessage.h"
#include "online/ftpupload.h"
#include "online/responsetext.h"
#include "widgets/iconlist.h"
#include "widgets/prompts.h"
#include "widgets/showntext.h"

#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>

#include <limits>

namespace {

constexpr int kClientWidth = 301;
constexpr int kClientHeight = 354;

QPushButton *MakeButton(QWidget *parent, const QString &caption, const QIcon &icon, int x, int y, int w,
                        int h)
{
    auto *button = new QPushButton(icon, caption, parent);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setIconSize(IconList::kIconSize);
    button->setGeometry(x, y, w, h);
    return button;
}

// The version text comes from a server: a captive portal may answer with megabytes, as one line or as
// hundreds of thousands, and laying either out in the box would freeze the window for seconds. The
// box shows the beginning, cut off with "…"; the comparison still uses the whole text.
constexpr qsizetype kMaxShownVersionLines = 20;
constexpr qsizetype kMaxShownVersionChars = 1000;

QString ShownVersion(const QString &version)
{
    qsizetype breaks = 0;
    for (qsizetype i = 0; i < version.size(); ++i) {
        if (i == kMaxShownVersionChars)
            return version.left(i) + u'…';
        const QChar c = version[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 >= version.size() || version[i + 1] != u'\n'))) {
            if (++breaks == kMaxShownVersionLines)
                return version.left(i) + u'…';
        }
    }
    return version;
}

int ClampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

UpdateContactDialog::UpdateContactDialog(const IconList &icons, Prompts &prompts, QWidget *parent)
    : UpdateContactDialog(icons, prompts, Options{}, parent)
{
}

UpdateContactDialog::UpdateContactDialog(const IconList &icons, Prompts &prompts, const Options &options,
                                         QWidget *parent)
    : QDialog(parent), fPrompts(prompts), fOptions(options)
{
    // The caption follows the page shown; the dialog starts on the message page.
    setWindowTitle(QStringLiteral("Nachricht senden"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(kClientWidth, kClientHeight);

    http = new tarvello::HttpClient(fOptions.httpLimits, this);
    connect(http, &tarvello::HttpClient::WorkBegin, this, &UpdateContactDialog::downloadStarted);
    connect(http, &tarvello::HttpClient::Work, this, &UpdateContactDialog::downloadProgressed);
    connect(http, &tarvello::HttpClient::WorkEnd, this, &UpdateContactDialog::downloadEnded);
    fFtp = new tarvello::FtpUploader(fOptions.ftpReadTimeoutMs, this);
    fPause = new QTimer(this);
    fPause->setSingleShot(true);
    connect(fPause, &QTimer::timeout, this, [this] {
        fPauseRunning = false;
        // The archive lies in the working directory, not beside the program (whose folder is seldom
        // writable): the line names where it really is.
        addVersionText(QStringLiteral("Update erfolgreich"));
        addVersionText(QStringLiteral("Ausführbare Datei wurde unter „%1“ gespeichert.")
                           .arg(QDir::toNativeSeparators(fArchivePath)));
        addVersionText(QStringLiteral("Starten Sie das Programm mit der aktuellen ausführbaren Datei neu."));
        applyButtonStates();
    });

    pages = new QTabWidget(this);
    updatePage = new QWidget;
    messagePage = new QWidget;
    pages->addTab(updatePage, QStringLiteral("Software Update"));
    pages->addTab(messagePage, QStringLiteral("Nachricht senden"));
    createUpdatePage(icons);
    createMessagePage(icons);
    pages->setCurrentIndex(1);
    pages->setGeometry(0, 0, kClientWidth, kClientHeight);
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0)
            updatePageShown();
        else if (index == 1)
            messagePageShown();
    });
    applyButtonStates();
}

UpdateContactDialog::~UpdateContactDialog() = default;

void UpdateContactDialog::createUpdatePage(const IconList &icons)
{
    // Every activation sets this text anew; it starts as the running version, as activation shows it.
    versionLabel =
        new QLabel(QStringLiteral("Ihre Version Tarvello  ") + QLatin1String(kRunningVersion), updatePage);
    versionLabel->move(16, 14);
    versionLabel->adjustSize();

    versionGroup = new QGroupBox(QStringLiteral("Update Informationen"), updatePage);
    versionGroup->setGeometry(0, 33, 297, 248);
    versionBox = new QPlainTextEdit(versionGroup);
    versionBox->setReadOnly(true);
    versionBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    versionBox->setGeometry(versionGroup->contentsRect().adjusted(2, 16, -2, -2));

    checkButton = MakeButton(updatePage, QStringLiteral("Prüfen"), icons.icon(9), 31, 283, 95, 30);
    updateButton = MakeButton(updatePage, QStringLiteral("Update"), icons.icon(10), 31, 284, 95, 30);
    updateButton->hide();
    updateCloseButton = MakeButton(updatePage, QStringLiteral("Beenden"), icons.icon(11), 157, 284, 89, 30);

    progressBar = new QProgressBar(updatePage);
    progressBar->setTextVisible(false);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    updatePage->installEventFilter(this);

    connect(checkButton, &QPushButton::clicked, this, &UpdateContactDialog::checkVersion);
    connect(updateButton, &QPushButton::clicked, this, &UpdateContactDialog::downloadUpdate);
    connect(updateCloseButton, &QPushButton::clicked, this, &UpdateContactDialog::closeUpdatePage);
}

void UpdateContactDialog::createMessagePage(const IconList &icons)
{
    addressGroup = new QGroupBox(QStringLiteral("E-Mail-Adresse"), messagePage);
    addressGroup->setGeometry(1, 19, 290, 39);
    addressEdit = new QLineEdit(addressGroup);
    addressEdit->setGeometry(3, 14, 283, 21);
    addressEdit->setPlaceholderText(QStringLiteral("Ihre E-Mail-Adresse"));

    subjectGroup = new QGroupBox(QStringLiteral("Betreff"), messagePage);
    subjectGroup->setGeometry(1, 59, 290, 39);
    subjectEdit = new QLineEdit(subjectGroup);
    subjectEdit->setGeometry(3, 14, 283, 21);
    subjectEdit->setPlaceholderText(QStringLiteral("Betreff"));

    // Above the fields, where the page has room: shown while a message is on its way.
    sendingLabel = new QLabel(QStringLiteral("Nachricht wird gesendet …"), messagePage);
    sendingLabel->setGeometry(4, 1, 287, 17);
    sendingLabel->hide();

    textGroup = new QGroupBox(QStringLiteral("Text"), messagePage);
    textGroup->setGeometry(4, 99, 289, 193);
    messageEdit = new QPlainTextEdit(textGroup);
    messageEdit->setGeometry(3, 16, 283, 174);
    messageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageEdit->setTabChangesFocus(true);

    sendButton = MakeButton(messagePage, QStringLiteral("Senden"), icons.icon(2), 40, 295, 95, 30);
    sendButton->setDefault(true);
    messageCloseButton = MakeButton(messagePage, QStringLiteral("Beenden"), icons.icon(11), 152, 295, 95, 30);

    // A change of any of the three fields re-evaluates "Senden", whatever order the user fills them in.
    connect(addressEdit, &QLineEdit::textChanged, this, &UpdateContactDialog::updateSendEnabled);
    connect(subjectEdit, &QLineEdit::textChanged, this, &UpdateContactDialog::updateSendEnabled);
    connect(messageEdit, &QPlainTextEdit::textChanged, this, &UpdateContactDialog::updateSendEnabled);
    connect(sendButton, &QPushButton::clicked, this, &UpdateContactDialog::sendMessage);
    connect(messageCloseButton, &QPushButton::clicked, this, &UpdateContactDialog::closeMessagePage);
}

void UpdateContactDialog::keyPressEvent(QKeyEvent *event)
{
    // The dialog has no cancel button: Escape closes it no more than it closes the help or about window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpdateContactDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    pages->setGeometry(rect());
}

bool UpdateContactDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The bar runs along the bottom edge of the update page, 10 pixels high.
    if (watched == updatePage && event->type() == QEvent::Resize)
        progressBar->setGeometry(0, updatePage->height() - 10, updatePage->width(), 10);
    return QDialog::eventFilter(watched, event);
}

void UpdateContactDialog::showModalOnPage(int pageIndex)
{
    pages->setCurrentIndex(pageIndex);
    if (pageIndex == 0)
        updatePageShown();
    else
        messagePageShown();
    exec();
}

void UpdateContactDialog::updatePageShown()
{
    setWindowTitle(QStringLiteral("Software Update"));
}

void UpdateContactDialog::messagePageShown()
{
    setWindowTitle(QStringLiteral("Nachricht senden"));
}

void UpdateContactDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The message page opens ready for typing, in its first field.
    if (pages->currentWidget() == messagePage)
        addressEdit->setFocus(Qt::OtherFocusReason);
}

void UpdateContactDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        startConnectivityProbe();
}

void UpdateContactDialog::setVersionLabel()
{
    // The version text comes from a server: a captive portal may answer with megabytes on one line.
    versionLabel->setText(ShownLine(QString(QStringLiteral("Ihre Version Tarvello  ") + remoteVersion)));
    versionLabel->adjustSize();
}

void UpdateContactDialog::startConnectivityProbe()
{
    remoteVersion = QString::fromLatin1(kRunningVersion);
    setVersionLabel();
    // Closing our own "no connection" box activates the dialog again; probing then would show the
    // box again and again while the network is missing.
    if (fSkipActivationProbe) {
        fSkipActivationProbe = false;
        return;
    }
    auto *probe = new ConnectivityProbe(fOptions.endpoints.probeUrl, fOptions.probeLineTimeoutMs);
    probe->setOnResult(this,
                       [this](ConnectivityProbe *sender, bool &result) { probeFinished(sender, result); });
    probe->start();
}

void UpdateContactDialog::probeFinished(ConnectivityProbe *, bool &reachable)
{
    if (reachable) {
        fCheckEnabled = true;
        fUpdateEnabled = true;
        // "Senden" comes back with the connection when the message is complete.
        updateSendEnabled();
        return;
    }
    fSendEnabled = false;
    fCheckEnabled = false;
    fUpdateEnabled = false;
    applyButtonStates();
    fSkipActivationProbe = true;
    fPrompts.message(this, QStringLiteral(" Internetverbindung ist nicht verfügbar! :("));
    if (!isVisible())
        fSkipActivationProbe = false;
}

void UpdateContactDialog::applyButtonStates()
{
    // The HTTP commands wait while any transfer of the dialog runs, the upload of a message included.
    const bool busy = transferRunning();
    checkButton->setEnabled(fCheckEnabled && !busy);
    updateButton->setEnabled(fUpdateEnabled && !busy);
    sendButton->setEnabled(fSendEnabled && !fSending);
    // The fields hold the message being sent: nothing typed meanwhile could be sent or kept.
    for (QLineEdit *edit : {addressEdit, subjectEdit})
        edit->setReadOnly(fSending);
    messageEdit->setReadOnly(fSending);
    sendingLabel->setVisible(fSending);
    if (fSending)
        messagePage->setCursor(Qt::BusyCursor);
    else
        messagePage->unsetCursor();
}

void UpdateContactDialog::addVersionText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');
    versionBox->appendPlainText(ShownLines(lines.split(u'\n')));
}

void UpdateContactDialog::checkVersion()
{
    if (transferRunning())
        return;
    versionBox->clear();
    remoteVersion = QString::fromLatin1(kRunningVersion);
    setVersionLabel();
    versionLabel->setVisible(true);
    fTransferId = http->getText(
        fOptions.endpoints.versionUrl, this, [this](const QString &text) { checkFinished(text); },
        [this](const QString &message) { transferFailed(message); });
    applyButtonStates();
}

void UpdateContactDialog::checkFinished(const QString &text)
{
    fTransferId = 0;
    remoteVersion = text;
    if (tarvello::OrdinalCompare(remoteVersion, QString::fromLatin1(kRunningVersion)) > 0) {
        addVersionText(QStringLiteral("Neue Version ") + ShownVersion(remoteVersion) +
                       QStringLiteral(" gefunden"));
        addVersionText(QStringLiteral("Klicken Sie auf Update"));
        checkButton->hide();
        updateButton->show();
    } else {
        addVersionText(QStringLiteral("Tarvello\r\nist auf dem neuesten Stand."));
        checkButton->show();
        updateButton->hide();
    }
    applyButtonStates();
}

void UpdateContactDialog::transferFailed(const QString &message)
{
    fTransferId = 0;
    applyButtonStates();
    fPrompts.error(this, WithFullStop(message));
}

void UpdateContactDialog::downloadUpdate()
{
    downloadFile(fOptions.endpoints.updateUrl, QString::fromLatin1(kArchiveFileName));
}

void UpdateContactDialog::downloadFile(const QString &url, const QString &fileName)
{
    if (transferRunning())
        return;
    // Relative to the working directory as the download begins; the success lines name this path.
    fArchivePath = QDir::current().absoluteFilePath(fileName);
    fTransferId = http->download(
        url, fArchivePath, this, [this] { downloadFinished(); },
        [this](const QString &message) { transferFailed(message); });
    applyButtonStates();
}

void UpdateContactDialog::downloadFinished()
{
    fTransferId = 0;
    fUpdateEnabled = false;
    // A short pause before the success lines, without stopping the event loop.
    fPauseRunning = true;
    applyButtonStates();
    fPause->start(fOptions.downloadPauseMs);
}

void UpdateContactDialog::downloadStarted(qint64 total)
{
    progressBar->setMaximum(ClampToInt(total));
}

void UpdateContactDialog::downloadProgressed(qint64 done)
{
    progressBar->setValue(ClampToInt(done));
}

void UpdateContactDialog::downloadEnded()
{
    // A maximum of 0 would leave Qt's bar in its endless "busy" animation.
    if (progressBar->maximum() == 0)
        progressBar->setMaximum(100);
    progressBar->setValue(0);
}

void UpdateContactDialog::closeUpdatePage()
{
    close();
}

void UpdateContactDialog::done(int result)
{
    ++fClosings;
    dialogClosed();
    QDialog::done(result);
}

void UpdateContactDialog::dialogClosed()
{
    if (fTransferId != 0) {
        http->cancel(fTransferId);
        fTransferId = 0;
    }
    fPause->stop();
    fPauseRunning = false;
    fSkipActivationProbe = false;
    checkButton->show();
    updateButton->hide();
    versionBox->clear();
    applyButtonStates();
}

void UpdateContactDialog::updateSendEnabled()
{
    fSendEnabled = !addressEdit->text().isEmpty() && !subjectEdit->text().isEmpty() &&
                   !messageEdit->toPlainText().isEmpty();
    applyButtonStates();
}

void UpdateContactDialog::sendMessage()
{
    if (fSending || !sendButton->isEnabled())
        return;
    const tarvello::Endpoints &endpoints = fOptions.endpoints;
    if (!endpoints.hasFtpAccount()) {
        // Name the files really read: $XDG_CONFIG_HOME moves the first one.
        const QStringList files = tarvello::Endpoints::ftpAccountFiles();
        fPrompts.message(this, QStringLiteral("Fehler: Für das Senden ist kein Zugang eingerichtet "
                                              "(TARVELLO_FTP_USER und TARVELLO_FTP_PASSWORD oder die Zeilen "
                                              "user= und password= in %1 oder %2).")
                                   .arg(files.value(0), files.value(1)));
        return;
    }
    // The raw text keeps what the user typed (toPlainText would turn a no-break space into a blank);
    // its block and line separators become CR LF.
    QString text = messageEdit->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    const QString message = tarvello::BuildContactMessage(addressEdit->text(), subjectEdit->text(), text);
    fSending = fFtp->append(endpoints.ftpHost, endpoints.ftpUser, endpoints.ftpPassword,
                            QStringLiteral("info.txt"), tarvello::ContactMessageBytes(message), this,
                            [this](bool ok, const QString &error) { sendFinished(ok, error); });
    fClosingsAtSend = fClosings;
    applyButtonStates();
}

void UpdateContactDialog::sendFinished(bool ok, const QString &error)
{
    fSending = false;
    if (!ok) {
        // The user's text stays, so a network failure never loses a message. Whoever waits for the send
        // hears of its end before the error box holds up the event loop.
        applyButtonStates();
        emit sendEnded(false);
        fPrompts.message(this, QStringLiteral("Fehler: ") + error);
        return;
    }
    addressEdit->clear();
    subjectEdit->clear();
    messageEdit->clear();
    updateSendEnabled();
    // Only the showing of the dialog that sent closes; one the user opened again meanwhile stays.
    if (fClosings == fClosingsAtSend)
        close();
    emit sendEnded(true);
}

void UpdateContactDialog::closeMessagePage()
{
    close();
}
