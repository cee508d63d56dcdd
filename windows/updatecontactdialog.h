#pragma once

#include "online/endpoints.h"
#include "online/httpclient.h"

#include <QDialog>
#include <QString>

class Prompts;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class IconList;
class ConnectivityProbe;

namespace tarvello {
class FtpUploader;
}

/// The update-and-contact dialog: page 0 "Software Update" (version check and update download),
/// page 1 "Nachricht senden" (contact message by FTP). It owns the program's HTTP client http,
/// which the main window's news fetch shares.
///
/// Transfers never block the window. While the dialog's own check or download runs, its network
/// buttons are disabled (a second click cannot start another); closing the dialog cancels that
/// transfer, so no result lands in a closed dialog and an interrupted download writes no file.
/// A probe outcome that arrives meanwhile is remembered and applied when the transfer ends.
class UpdateContactDialog : public QDialog
{
    Q_OBJECT

public:
    /// Settings that tests shorten or point elsewhere.
    struct Options
    {
        tarvello::Endpoints endpoints = tarvello::Endpoints::fromEnvironment();
        int probeLineTimeoutMs = 90000;
        tarvello::HttpClient::Limits httpLimits;
        int ftpReadTimeoutMs = 60000;
        int downloadPauseMs = 300;
    };

    static constexpr char kRunningVersion[] = "3.4.0";
    static constexpr char kArchiveFileName[] = "Tarvello_Update.rar";

    UpdateContactDialog(const IconList &icons, Prompts &prompts, QWidget *parent = nullptr);
    UpdateContactDialog(const IconList &icons, Prompts &prompts, const Options &options,
                        QWidget *parent = nullptr);
    ~UpdateContactDialog() override;

    /// Selects the page (0 update, 1 message), sets the caption and shows the dialog modally.
    void showModalOnPage(int pageIndex);

    // Handlers, public so that the main window and tests can drive them.
    void startConnectivityProbe();
    void probeFinished(ConnectivityProbe *sender, bool &reachable);
    void updatePageShown();
    void messagePageShown();
    void checkVersion();
    void downloadUpdate();
    void downloadFile(const QString &url, const QString &fileName);
    void closeUpdatePage();
    void downloadStarted(qint64 total);
    void downloadProgressed(qint64 done);
    void downloadEnded();
    void dialogClosed();
    void updateSendEnabled();
    void sendMessage();
    void closeMessagePage();

    /// True while a message is on its way to the server (also after the dialog was closed).
    bool sending() const { return fSending; }

    /// True while the dialog's own check, download or send is under way.
    bool transferRunning() const { return fTransferId != 0 || fSending || fPauseRunning; }

    QString remoteVersion;

    tarvello::HttpClient *http = nullptr;

    QTabWidget *pages = nullptr;
    QWidget *updatePage = nullptr;  // "Software Update"
    QWidget *messagePage = nullptr; // "Nachricht senden"

    QLabel *versionLabel = nullptr;
    QGroupBox *versionGroup = nullptr;
    QPlainTextEdit *versionBox = nullptr;
    QPushButton *checkButton = nullptr;
    QPushButton *updateButton = nullptr;
    QPushButton *updateCloseButton = nullptr;
    QProgressBar *progressBar = nullptr;

    QGroupBox *addressGroup = nullptr;
    QLineEdit *addressEdit = nullptr;
    QGroupBox *subjectGroup = nullptr;
    QLineEdit *subjectEdit = nullptr;
    QGroupBox *textGroup = nullptr;
    QPlainTextEdit *messageEdit = nullptr;
    QLabel *sendingLabel = nullptr; ///< "Nachricht wird gesendet …", while a send runs
    QPushButton *sendButton = nullptr;
    QPushButton *messageCloseButton = nullptr;

signals:
    /// A send has ended; `ok` when the message arrived. Failures have been shown to the user.
    void sendEnded(bool ok);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void createUpdatePage(const IconList &icons);
    void createMessagePage(const IconList &icons);
    void applyButtonStates();
    void addVersionText(const QString &text);
    void setVersionLabel();
    void checkFinished(const QString &text);
    void downloadFinished();
    void transferFailed(const QString &message);
    void sendFinished(bool ok, const QString &error);

    Prompts &fPrompts;
    Options fOptions;
    tarvello::FtpUploader *fFtp = nullptr;
    QTimer *fPause = nullptr;
    QString fArchivePath; ///< full path of the archive being or last downloaded

    // What the handlers decided; the widgets also stay disabled while a transfer of the dialog runs.
    bool fCheckEnabled = false;
    bool fUpdateEnabled = false;
    bool fSendEnabled = false;

    quint64 fTransferId = 0;
    bool fSending = false;
    bool fPauseRunning = false;
    bool fSkipActivationProbe = false;
    // How often the dialog was closed, and that count when the running send began.
    quint64 fClosings = 0;
    quint64 fClosingsAtSend = 0;
};
