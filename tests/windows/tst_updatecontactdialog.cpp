#include "windows/updatecontactdialog.h"

#include "widgets/iconlist.h"
#include "common/scriptedprompts.h"
#include "online/connectivityprobe.h"
#include "common/httptestserver.h"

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

#include <memory>

namespace {

QString ClosedPortUrl()
{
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
        fProcess.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/online/ftptestserver.py"), fRoot.path(), user, password});
        if (fProcess.waitForReadyRead(10000))
            fPort = fProcess.readLine().trimmed().toInt();
    }
    ~FtpTestServer()
    {
        fProcess.kill();
        fProcess.waitForFinished();
    }
    bool running() const { return fPort > 0; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(fPort); }
    QByteArray file(const QString &name) const
    {
        QFile f(fRoot.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir fRoot;
    QProcess fProcess;
    int fPort = 0;
};

} // namespace

class TestUpdateContactDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> fWorkDir;
    std::unique_ptr<HttpTestServer> fServer;
    ScriptedPrompts fPrompts;
    IconList fIcons;

    UpdateContactDialog::Options options(const QString &probeUrl = QString())
    {
        UpdateContactDialog::Options o;
        o.endpoints.probeUrl = probeUrl.isEmpty() ? ClosedPortUrl() : probeUrl;
        o.endpoints.newsUrl = fServer->url("/Tarvello/info.txt");
        o.endpoints.versionUrl = fServer->url("/Tarvello/ver.txt");
        o.endpoints.updateUrl = fServer->url("/Tarvello/update/Update.rar");
        o.endpoints.ftpHost = QStringLiteral("127.0.0.1:9");
        o.endpoints.ftpUser.clear();
        o.endpoints.ftpPassword.clear();
        o.probeLineTimeoutMs = 1000;
        o.httpLimits.inactivityMs = 1000;
        o.ftpReadTimeoutMs = 2000;
        o.downloadPauseMs = 10;
        return o;
    }

    void setVersion(const QByteArray &text) { fServer->set("/Tarvello/ver.txt", HttpTestServer::response("200 OK", text)); }

    static void online(UpdateContactDialog &form)
    {
        bool yes = true;
        form.probeFinished(nullptr, yes);
    }

    static QString memo(const UpdateContactDialog &form) { return form.versionBox->toPlainText(); }

private slots:
    void init()
    {
        fWorkDir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(fWorkDir->path());
        fServer = std::make_unique<HttpTestServer>();
        fPrompts = ScriptedPrompts();
    }

    void cleanup()
    {
        QTRY_COMPARE(ConnectivityProbe::liveCount(), 0);
        fServer.reset();
        QDir::setCurrent(QDir::tempPath());
        fWorkDir.reset();
    }

    void layout()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        QCOMPARE(form.size(), QSize(301, 354));
        QCOMPARE(form.pages->currentIndex(), 1);
        QCOMPARE(form.pages->tabText(0), u"Software Update"_qs);
        QCOMPARE(form.pages->tabText(1), u"Nachricht senden"_qs);
        QCOMPARE(form.checkButton->geometry(), QRect(31, 283, 95, 30));
        QCOMPARE(form.updateButton->geometry(), QRect(31, 284, 95, 30));
        QCOMPARE(form.updateCloseButton->geometry(), QRect(157, 284, 89, 30));
        QCOMPARE(form.versionGroup->geometry(), QRect(0, 33, 297, 248));
        QCOMPARE(form.sendButton->geometry(), QRect(40, 295, 95, 30));
        QCOMPARE(form.messageCloseButton->geometry(), QRect(152, 295, 95, 30));
        QCOMPARE(form.addressEdit->placeholderText(), u"Ihre E-Mail-Adresse"_qs);
        QCOMPARE(form.subjectEdit->placeholderText(), u"Betreff"_qs);
        QVERIFY(form.sendButton->isDefault());
        QVERIFY(form.checkButton->font().bold());
    }

    void captionFollowsPage()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        QStringList captions;
        for (int page : {0, 1}) {
            QTimer::singleShot(0, &form, [&] {
                captions << form.windowTitle();
                form.close();
            });
            form.showModalOnPage(page);
        }
        QCOMPARE(captions, (QStringList{u"Software Update"_qs, u"Nachricht senden"_qs}));
        form.pages->setCurrentIndex(0);
        QCOMPARE(form.windowTitle(), u"Software Update"_qs);
    }

    void buttonStates_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("checkVisible");
        QTest::addColumn<bool>("checkEnabled");
        QTest::addColumn<bool>("updateVisible");
        QTest::addColumn<bool>("updateEnabled");

        QTest::newRow("program start") << QStringList{} << true << false << false << false;
        QTest::newRow("probe reachable") << QStringList{"online"} << true << true << false << true;
        QTest::newRow("probe not reachable") << QStringList{"online", "offline"} << true << false << false << false;
        QTest::newRow("check finds newer") << QStringList{"online", "check 3.4.1"} << false << true << true << true;
        QTest::newRow("check finds none newer") << QStringList{"online", "check 3.4.1", "check 3.4.0"} << true << true
                                                << false << true;
        QTest::newRow("download finished") << QStringList{"online", "check 3.4.1", "download"} << false << true << true
                                           << false;
        QTest::newRow("dialog closed") << QStringList{"online", "check 3.4.1", "close"} << true << true << false << true;
        QTest::newRow("enabled states survive closing") << QStringList{"online", "close", "close"} << true << true
                                                        << false << true;
    }

    void buttonStates()
    {
        QFETCH(QStringList, events);
        UpdateContactDialog form(fIcons, fPrompts, options());
                fServer->set("/Tarvello/update/Update.rar", HttpTestServer::response("200 OK", "RAR"));
        for (const QString &event : events) {
            if (event == u"online") {
                online(form);
            } else if (event == u"offline") {
                bool no = false;
                form.probeFinished(nullptr, no);
            } else if (event.startsWith(u"check ")) {
                setVersion(event.mid(6).toLatin1());
                form.checkVersion();
                QTRY_VERIFY(!form.transferRunning());
            } else if (event == u"download") {
                form.downloadUpdate();
                QTRY_VERIFY(!form.transferRunning());
            } else if (event == u"close") {
                form.reject();
            }
        }
        QTEST(!form.checkButton->isHidden(), "checkVisible");
        QTEST(form.checkButton->isEnabled(), "checkEnabled");
        QTEST(!form.updateButton->isHidden(), "updateVisible");
        QTEST(form.updateButton->isEnabled(), "updateEnabled");
        QVERIFY(fPrompts.errors.isEmpty());
    }

    void check_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("memoText");
        QTest::addColumn<bool>("offered");

        const QString upToDate = u"Tarvello\nist auf dem neuesten Stand."_qs;
        QTest::newRow("3.4.1 newer") << HttpTestServer::response("200 OK", "3.4.1")
                                     << u"Neue Version 3.4.1 gefunden\nKlicken Sie auf Update"_qs << true;
        QTest::newRow("3.4.0 equal") << HttpTestServer::response("200 OK", "3.4.0") << upToDate << false;
        QTest::newRow("3.10.0 not newer") << HttpTestServer::response("200 OK", "3.10.0") << upToDate << false;
        QTest::newRow("4 newer") << HttpTestServer::response("200 OK", "4") << u"Neue Version 4 gefunden\nKlicken Sie auf Update"_qs
                                 << true;
        QTest::newRow("3.4.0 CR LF newer, breaks the line")
            << HttpTestServer::response("200 OK", "3.4.0\r\n") << u"Neue Version 3.4.0\n gefunden\nKlicken Sie auf Update"_qs
            << true;
        QTest::newRow("empty file not newer") << HttpTestServer::response("200 OK", "") << upToDate << false;
    }

    void check()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, memoText);
        QFETCH(bool, offered);
        fServer->set("/Tarvello/ver.txt", response);
        UpdateContactDialog form(fIcons, fPrompts, options());
                online(form);
        form.versionBox->setPlainText(u"old lines"_qs);
        form.checkVersion();
        QVERIFY(memo(form).isEmpty()); // cleared at once
        QTRY_VERIFY(!form.transferRunning());
        QCOMPARE(memo(form), memoText);
        QCOMPARE(!form.updateButton->isHidden(), offered);
        QCOMPARE(!form.checkButton->isHidden(), !offered);
        QCOMPARE(form.versionLabel->text(), u"Ihre Version Tarvello  3.4.0"_qs);
        QVERIFY(fPrompts.errors.isEmpty());
    }

    void missingVersionFileShowsStatusLine()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
                online(form);
        form.checkVersion();
        QTRY_VERIFY(!form.transferRunning());
        QCOMPARE(fPrompts.errors, QStringList{u"HTTP/1.1 404 Not Found."_qs});
        QVERIFY(memo(form).isEmpty());
        QCOMPARE(form.remoteVersion, u"3.4.0"_qs);
        QVERIFY(!form.checkButton->isHidden() && form.checkButton->isEnabled());
    }

    void download()
    {
        QFile old(UpdateContactDialog::kArchiveFileName);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous archive");
        old.close();
        const QByteArray body(300000, 'R');
        fServer->set("/Tarvello/update/Update.rar", HttpTestServer::response("200 OK", body));
        UpdateContactDialog form(fIcons, fPrompts, options());
                online(form);
        form.downloadUpdate();
        QVERIFY(!form.updateButton->isEnabled()); // no second download while this one runs
        QTRY_VERIFY(!form.transferRunning());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), body);
        QCOMPARE(memo(form), u"Update erfolgreich\n"
                             "Ausführbare Datei wurde unter ursprünglichem Programmpfad gespeichert.\n"
                             "Starten sie das Programm mit der aktuellen ausführbaren Datei neu."_qs);
        QVERIFY(!form.updateButton->isEnabled());
        QCOMPARE(form.progressBar->value(), 0);
        QCOMPARE(form.progressBar->maximum(), body.size());
    }

    void failedDownloadLeavesNoFile()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
                online(form);
        form.downloadUpdate();
        QTRY_VERIFY(!form.transferRunning());
        QCOMPARE(fPrompts.errors, QStringList{u"HTTP/1.1 404 Not Found."_qs});
        QVERIFY(!QFile::exists(UpdateContactDialog::kArchiveFileName));
        QVERIFY(QDir::current().entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(memo(form).isEmpty());
        QVERIFY(form.updateButton->isEnabled());
    }

    void overlappingEventsStayHarmless()
    {
        fServer->set("/Tarvello/ver.txt", {}, HttpTestServer::Mode::Silent);
        UpdateContactDialog form(fIcons, fPrompts, options());
                online(form);
        form.checkVersion();
        QVERIFY(form.transferRunning());
        form.checkVersion(); // a second click while the check runs starts nothing
        online(form);        // nor does a probe outcome re-enable the buttons
        QVERIFY(!form.checkButton->isEnabled());
        QTRY_COMPARE(fServer->paths.size(), 1);

        form.reject(); // closing cancels the check: no late lines in the closed dialog
        QVERIFY(!form.transferRunning());
        QTRY_COMPARE(form.http->activeCount(), 0);
        QVERIFY(memo(form).isEmpty());
        QVERIFY(form.checkButton->isEnabled());
        QVERIFY(fPrompts.shown.isEmpty());
    }

    void offlineMessageDoesNotTrapUser()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form)); // the activation probes
        QTRY_COMPARE(fPrompts.messages, QStringList{u" Internetverbindung ist nicht verfügbar! :("_qs});
        QCOMPARE(form.versionLabel->text(), u"Ihre Version Tarvello  3.4.0"_qs);
        form.startConnectivityProbe(); // closing our own box activates the dialog again: no new probe
        QTest::qWait(300);
        QCOMPARE(ConnectivityProbe::liveCount(), 0);
        QCOMPARE(fPrompts.messages.size(), 1);
        form.startConnectivityProbe(); // a later activation probes again
        QTRY_COMPARE(fPrompts.messages.size(), 2);
    }

    void probeOutcomeAfterClosingStillApplies()
    {
        HttpTestServer probeServer;
        probeServer.set("/", HttpTestServer::response("200 OK", {}));
        UpdateContactDialog form(fIcons, fPrompts, options(probeServer.url("/")));
        form.show();
        form.startConnectivityProbe();
        form.close();
        QTRY_VERIFY(form.checkButton->isEnabled());
        QVERIFY(fPrompts.shown.isEmpty());
    }

    void sendEnabledByAnyField_data()
    {
        QTest::addColumn<QStringList>("steps"); // "field=value"
        QTest::addColumn<bool>("enabled");

        QTest::newRow("natural order: address, subject, text")
            << QStringList{"email=a@b", "subject=Hallo", "text=x"} << true;
        QTest::newRow("subject first, others later") << QStringList{"subject=Hallo", "email=a@b", "text=x"} << true;
        QTest::newRow("subject last") << QStringList{"email=a@b", "text=x", "subject=Hallo"} << true;
        QTest::newRow("subject changed once more") << QStringList{"subject=H", "email=a@b", "text=x", "subject=Ha"} << true;
        QTest::newRow("blanks count as filled") << QStringList{"email= ", "text=\n", "subject= "} << true;
        QTest::newRow("subject emptied") << QStringList{"email=a@b", "text=x", "subject=H", "subject="} << false;
        QTest::newRow("email emptied later") << QStringList{"email=a@b", "text=x", "subject=H", "email="} << false;
        QTest::newRow("text emptied later") << QStringList{"email=a@b", "text=x", "subject=H", "text="} << false;
        QTest::newRow("text missing") << QStringList{"email=a@b", "subject=H"} << false;
    }

    void sendEnabledByAnyField()
    {
        QFETCH(QStringList, steps);
        UpdateContactDialog form(fIcons, fPrompts, options());
        for (const QString &step : steps) {
            const QString field = step.section(u'=', 0, 0);
            const QString value = step.section(u'=', 1);
            if (field == u"email")
                form.addressEdit->setText(value);
            else if (field == u"subject")
                form.subjectEdit->setText(value);
            else
                form.messageEdit->setPlainText(value);
        }
        QTEST(form.sendButton->isEnabled(), "enabled");
    }

    void negativeProbeDisablesSend()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.addressEdit->setText(u"a@b"_qs);
        form.messageEdit->setPlainText(u"x"_qs);
        form.subjectEdit->setText(u"s"_qs);
        QVERIFY(form.sendButton->isEnabled());
        bool yes = true;
        form.probeFinished(nullptr, yes);
        QVERIFY(form.sendButton->isEnabled());
        bool no = false;
        form.probeFinished(nullptr, no);
        QVERIFY(!form.sendButton->isEnabled());
        form.probeFinished(nullptr, yes); // a positive outcome does not enable it again
        QVERIFY(!form.sendButton->isEnabled());
    }

    void sendTwoMessages()
    {
        FtpTestServer ftp(u"user0001"_qs, u"Pass0001"_qs);
        QVERIFY(ftp.running());
        HttpTestServer probeServer;
        probeServer.set("/", HttpTestServer::response("200 OK", {}));
        UpdateContactDialog::Options o = options(probeServer.url("/"));
        o.endpoints.ftpHost = ftp.host();
        o.endpoints.ftpUser = u"user0001"_qs;
        o.endpoints.ftpPassword = u"Pass0001"_qs;
        UpdateContactDialog form(fIcons, fPrompts, o);
        QFile local(u"info.txt"_qs); // the user's own file of that name is left alone
        QVERIFY(local.open(QIODevice::WriteOnly));
        local.write("mine");
        local.close();

        const QStringList texts{u"Erste Zeile\nZweite Zeile"_qs, u"Grüße €"_qs, u"1\u00A0000\u00A0€"_qs};
        for (const QString &text : texts) {
            form.show();
            form.addressEdit->setText(u"a@b.de"_qs);
            form.messageEdit->setPlainText(text);
            form.subjectEdit->setText(u"Betreff"_qs);
            form.sendMessage();
            QTRY_VERIFY_WITH_TIMEOUT(!form.transferRunning(), 10000);
            QVERIFY2(fPrompts.shown.isEmpty(), qPrintable(fPrompts.shown.join(u'|')));
            QVERIFY(!form.isVisible());
            QVERIFY(form.addressEdit->text().isEmpty() && form.subjectEdit->text().isEmpty() && form.messageEdit->toPlainText().isEmpty());
            QVERIFY(!form.sendButton->isEnabled());
        }
        const QByteArray one = "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Betreff:\r\n\r\n"
                               " Text:  Erste Zeile\r\nZweite Zeile\r\n";
        const QByteArray two = "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Betreff:\r\n\r\n"
                               " Text:  Gr\xfc\xdf" "e \x80\r\n";
        // The no-break spaces arrive as typed.
        const QByteArray three = "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Betreff:\r\n\r\n"
                                 " Text:  1\xa0" "000\xa0\x80\r\n";
        QCOMPARE(ftp.file(u"info.txt"_qs), one + two + three);
        QVERIFY(local.open(QIODevice::ReadOnly));
        QCOMPARE(local.readAll(), QByteArray("mine"));
    }

    // While a message is on its way its fields are read-only and the HTTP commands wait; a dialog the
    // user closed and opened again meanwhile is not closed by the finished send.
    void fieldsAndCommandsWhileSending()
    {
        FtpTestServer ftp(u"user0001"_qs, u"Pass0001"_qs);
        QVERIFY(ftp.running());
        UpdateContactDialog::Options o = options();
        o.endpoints.ftpHost = ftp.host();
        o.endpoints.ftpUser = u"user0001"_qs;
        o.endpoints.ftpPassword = u"Pass0001"_qs;
        UpdateContactDialog form(fIcons, fPrompts, o);
        form.show();
        online(form);
        form.addressEdit->setText(u"a@b.de"_qs);
        form.subjectEdit->setText(u"Betreff"_qs);
        form.messageEdit->setPlainText(u"Text"_qs);
        QVERIFY(form.checkButton->isEnabled());
        form.sendMessage();
        QVERIFY(form.transferRunning());
        QVERIFY(form.addressEdit->isReadOnly() && form.subjectEdit->isReadOnly() && form.messageEdit->isReadOnly());
        QVERIFY(!form.checkButton->isEnabled());
        QVERIFY(!form.updateButton->isEnabled());

        form.close();
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.transferRunning(), 10000);
        QVERIFY(form.isVisible());
        QVERIFY(!form.addressEdit->isReadOnly() && !form.subjectEdit->isReadOnly() && !form.messageEdit->isReadOnly());
        QVERIFY(!ftp.file(u"info.txt"_qs).isEmpty());
    }

    void escapeKeepsDialogOpen()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
    }

    // A server that answers with one unbroken megabyte: shown cut, and the window keeps running.
    void hugeOneLineVersionTextStaysResponsive()
    {
        setVersion(QByteArray(1024 * 1024, 'x'));
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.show();
        online(form);
        QElapsedTimer sinceBeat;
        qint64 longestGap = 0;
        QTimer heartbeat;
        heartbeat.setInterval(50);
        connect(&heartbeat, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, sinceBeat.restart());
        });
        sinceBeat.start();
        heartbeat.start();
        form.checkVersion();
        QTRY_VERIFY_WITH_TIMEOUT(!form.transferRunning(), 20000);
        QTest::qWait(200);
        heartbeat.stop();
        QCOMPARE(form.remoteVersion.size(), 1024 * 1024); // the comparison sees the whole text
        QVERIFY(form.versionLabel->text().size() < 5000);
        for (const QString &line : memo(form).split(u'\n'))
            QVERIFY(line.size() < 5000);
        QVERIFY2(longestGap < 5000, qPrintable(QString::number(longestGap)));
    }

    void failedSendKeepsMessage_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("rejected login") << u"login"_qs;
        QTest::newRow("server down") << u"down"_qs;
        QTest::newRow("no account configured") << u"account"_qs;
    }

    void failedSendKeepsMessage()
    {
        QFETCH(QString, failure);
        FtpTestServer ftp(u"user0001"_qs, u"Pass0001"_qs);
        QVERIFY(ftp.running());
        HttpTestServer probeServer;
        probeServer.set("/", HttpTestServer::response("200 OK", {}));
        UpdateContactDialog::Options o = options(probeServer.url("/"));
        o.endpoints.ftpHost = failure == u"down" ? u"127.0.0.1:9"_qs : ftp.host();
        o.endpoints.ftpUser = u"user0001"_qs;
        o.endpoints.ftpPassword = failure == u"login" ? u"wrong"_qs : u"Pass0001"_qs;
        if (failure == u"account")
            o.endpoints.ftpPassword.clear();
        UpdateContactDialog form(fIcons, fPrompts, o);
        form.show();
        form.addressEdit->setText(u"a@b.de"_qs);
        form.messageEdit->setPlainText(u"wichtig"_qs);
        form.subjectEdit->setText(u"Betreff"_qs);
        form.sendMessage();
        QTRY_VERIFY_WITH_TIMEOUT(!form.transferRunning(), 10000);
        QCOMPARE(fPrompts.messages.size(), 1);
        QVERIFY(fPrompts.messages[0].startsWith(u"Fehler: "_qs));
        QVERIFY(fPrompts.messages[0].size() > 8);
        QVERIFY(!fPrompts.messages[0].contains(u"Pass0001"_qs));
        QVERIFY(form.isVisible());
        QCOMPARE(form.addressEdit->text(), u"a@b.de"_qs);
        QCOMPARE(form.subjectEdit->text(), u"Betreff"_qs);
        QCOMPARE(form.messageEdit->toPlainText(), u"wichtig"_qs);
        QVERIFY(form.sendButton->isEnabled()); // the user can try again
        QVERIFY(ftp.file(u"info.txt"_qs).isEmpty());
    }
};

QTEST_MAIN(TestUpdateContactDialog)
#include "tst_updatecontactdialog.moc"
