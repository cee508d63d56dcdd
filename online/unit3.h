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
class TImageList;
class TInetCheckThread;

namespace tarvello {
class FtpUploader;
}

/// The update-and-contact dialog: page 0 "Software Update" (version check and update download),
/// page 1 "Nachricht senden" (contact message by FTP). It owns the program's HTTP client IdHTTP1,
/// which the main window's news fetch shares.
///
/// Transfers never block the window. While the dialog's own check or download runs, its network
/// buttons are disabled (a second click cannot start another); closing the dialog cancels that
/// transfer, so no result lands in a closed dialog and an interrupted download writes no file.
/// A probe outcome that arrives meanwhile is remembered and applied when the transfer ends.
class TForm3 : public QDialog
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

    TForm3(const TImageList &icons, Prompts &prompts, QWidget *parent = nullptr);
    TForm3(const TImageList &icons, Prompts &prompts, const Options &options, QWidget *parent = nullptr);
    ~TForm3() override;

    /// Selects the page (0 update, 1 message), sets the caption and shows the dialog modally.
    void ShowModalOnPage(int pageIndex);

    // Handlers, public so that the main window and tests can drive them.
    void FormActivate();
    void thrOnResult(TInetCheckThread *Sender, bool &aResult);
    void TabSheet2Show();
    void TabSheet1Show();
    void Button3Click();
    void Button4Click();
    void DownloadUpdate(const QString &url, const QString &fileName);
    void Button5Click();
    void IdHTTP1WorkBegin(qint64 aWorkCountMax);
    void IdHTTP1Work(qint64 aWorkCount);
    void IdHTTP1WorkEnd();
    void FormClose();
    void Edit2Change();
    void Button1Click();
    void Button2Click();

    /// True while the dialog's own check, download or send is under way.
    bool transferRunning() const { return fTransferId != 0 || fSending || fPauseRunning; }

    QString RemoteVersion;

    tarvello::HttpClient *IdHTTP1 = nullptr;

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet2 = nullptr; // "Software Update"
    QWidget *TabSheet1 = nullptr; // "Nachricht senden"

    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;

    QGroupBox *Email_Adresse = nullptr;
    QLineEdit *Edit1 = nullptr;
    QGroupBox *Betreff = nullptr;
    QLineEdit *Edit2 = nullptr;
    QGroupBox *Text = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void createUpdatePage(const TImageList &icons);
    void createMessagePage(const TImageList &icons);
    void applyButtonStates();
    void addMemo1Text(const QString &text);
    void setVersionLabel();
    void checkFinished(const QString &text);
    void downloadFinished();
    void transferFailed(const QString &message);
    void sendFinished(bool ok, const QString &error);

    Prompts &fPrompts;
    Options fOptions;
    tarvello::FtpUploader *fFtp = nullptr;
    QTimer *fPause = nullptr;

    // What the handlers decided; the widgets also stay disabled while a transfer of the dialog runs.
    bool fButton3Enabled = false;
    bool fButton4Enabled = false;
    bool fButton1Enabled = false;

    quint64 fTransferId = 0;
    bool fSending = false;
    bool fPauseRunning = false;
    bool fSkipActivationProbe = false;
};
