/*
 * DialogTestBase gives each test a fresh working folder as the current directory and a fresh HTTP
 * test server through setUp. tearDown undoes both once every ConnectivityProbe is gone. setUp must
 * run before options or setVersion, since both use fServer. options points the dialog's news,
 * version and update URLs at that server and sets short timeouts, and online() hands the dialog a
 * finished probe directly. FtpTestServer runs a Python FTP server process that prints its port
 * first, can be stopped and resumed with signals, and logs each upload to a file.
 */
#pragma once

// What the tests of the update-and-contact dialog share: a working folder, the HTTP test server on
// 127.0.0.1, an FTP test server, scripted prompts and the icons.

#include "common/httptestserver.h"
#include "common/scriptedprompts.h"
#include "online/connectivityprobe.h"
#include "widgets/iconlist.h"
#include "windows/updatecontactdialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

QString ClosedPortUrl()
{
    // Port 0 makes the system choose a free port; once the server closes, nothing in the test
    // listens there, so the URL leads to a closed port.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

/// pyftpdlib on a free 127.0.0.1 port, serving a temporary folder with one account.
class FtpTestServer
{
public:
    FtpTestServer(const QString &user, const QString &password)
    {
        // The script gets the served folder, the account's user and password, and the path of the
        // wire log.
        fProcess.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/online/ftptestserver.py"), fRoot.path(),
                        user, password, fWireLog.filePath(QStringLiteral("wire.log"))});
        // The server's first output line is its port. If nothing arrives within 10 seconds or the
        // line is not a number, fPort stays 0 and running() is false.
        if (fProcess.waitForReadyRead(10000))
            fPort = fProcess.readLine().trimmed().toInt();
    }
    ~FtpTestServer()
    {
        // Members are destroyed after this body and in reverse order, so the process has ended
        // before either temporary folder is removed.
        pause(false);
        fProcess.kill();
        fProcess.waitForFinished();
    }
    bool running() const { return fPort > 0; }
    /// Stops or resumes the server process: while stopped, connections wait unanswered.
    void pause(bool stopped)
    {
        ::kill(static_cast<pid_t>(fProcess.processId()), stopped ? SIGSTOP : SIGCONT);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(fPort); }
    QByteArray file(const QString &name) const
    {
        QFile f(fRoot.filePath(name));
        // A file that cannot be opened and an empty file both give an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    /// Every upload as it came over the data connection: "TYPE <a|i> <count>\n" and the bytes.
    QByteArray wire() const
    {
        QFile f(fWireLog.filePath(QStringLiteral("wire.log")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir fRoot;
    // The wire log lives in its own temporary folder, outside the folder the server serves.
    QTemporaryDir fWireLog;
    QProcess fProcess;
    int fPort = 0;
};

} // namespace

class DialogTestBase : public QObject
{
protected:
    std::unique_ptr<QTemporaryDir> fWorkDir;
    std::unique_ptr<HttpTestServer> fServer;
    ScriptedPrompts fPrompts;
    IconList fIcons;

    UpdateContactDialog::Options options(const QString &probeUrl = QString())
    {
        UpdateContactDialog::Options o;
        // With no probe URL given, the probe goes to a closed port, so the dialog starts without a
        // connection unless a test calls online().
        o.endpoints.probeUrl = probeUrl.isEmpty() ? ClosedPortUrl() : probeUrl;
        o.endpoints.newsUrl = fServer->url("/Tarvello/info.txt");
        o.endpoints.versionUrl = fServer->url("/Tarvello/ver.txt");
        o.endpoints.updateUrl = fServer->url("/Tarvello/update/Update.rar");
        o.endpoints.ftpHost = QStringLiteral("127.0.0.1:9");
        // The FTP credentials are left empty.
        o.endpoints.ftpUser.clear();
        o.endpoints.ftpPassword.clear();
        o.probeLineTimeoutMs = 1000;
        o.httpLimits.inactivityMs = 1000;
        o.ftpReadTimeoutMs = 2000;
        o.downloadPauseMs = 10;
        return o;
    }

    void setVersion(const QByteArray &text)
    {
        // Each call replaces what the server answers for ver.txt with a 200 response carrying the
        // text.
        fServer->set("/Tarvello/ver.txt", HttpTestServer::response("200 OK", text));
    }

    static void online(UpdateContactDialog &form)
    {
        bool yes = true;
        // The dialog's probe handler is called directly, with no probe object and a result of
        // true.
        form.probeFinished(nullptr, yes);
    }

    static QString memo(const UpdateContactDialog &form) { return form.versionBox->toPlainText(); }

    void setUp()
    {
        fWorkDir = std::make_unique<QTemporaryDir>();
        // The new folder becomes the current directory, so any relative path the dialog writes to
        // lands inside it.
        QDir::setCurrent(fWorkDir->path());
        fServer = std::make_unique<HttpTestServer>();
        // Scripted answers from an earlier test are dropped.
        fPrompts = ScriptedPrompts();
    }

    void tearDown()
    {
        // Waits until every ConnectivityProbe is destroyed before the server they may still talk
        // to goes away.
        QTRY_COMPARE(ConnectivityProbe::liveCount(), 0);
        fServer.reset();
        // The current directory moves out of the work folder before that folder is deleted.
        QDir::setCurrent(QDir::tempPath());
        fWorkDir.reset();
    }
};
