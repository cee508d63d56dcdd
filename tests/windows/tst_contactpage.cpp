// The page "Nachricht senden": when "Senden" is enabled, what is uploaded, and the fields while sending.

#include "dialogtestbase.h"
#include "windows/mainwindow.h"

#include <QScopeGuard>

class TestContactPage : public DialogTestBase
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void sendEnabledByAnyField_data()
    {
        QTest::addColumn<QStringList>("steps"); // "field=value"
        QTest::addColumn<bool>("enabled");

        QTest::newRow("natural order: address, subject, text")
            << QStringList{"email=a@b", "subject=Hallo", "text=x"} << true;
        QTest::newRow("subject first, others later")
            << QStringList{"subject=Hallo", "email=a@b", "text=x"} << true;
        QTest::newRow("subject last") << QStringList{"email=a@b", "text=x", "subject=Hallo"} << true;
        QTest::newRow("subject changed once more")
            << QStringList{"subject=H", "email=a@b", "text=x", "subject=Ha"} << true;
        QTest::newRow("blanks count as filled") << QStringList{"email= ", "text=\n", "subject= "} << true;
        QTest::newRow("subject emptied")
            << QStringList{"email=a@b", "text=x", "subject=H", "subject="} << false;
        QTest::newRow("email emptied later")
            << QStringList{"email=a@b", "text=x", "subject=H", "email="} << false;
        QTest::newRow("text emptied later")
            << QStringList{"email=a@b", "text=x", "subject=H", "text="} << false;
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

    // A lost connection disables "Senden"; when a later check finds it again, the button comes back
    // for a complete message (and stays off for an incomplete one).
    void sendFollowsTheConnection()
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
        form.probeFinished(nullptr, yes);
        QVERIFY(form.sendButton->isEnabled());
        QVERIFY(form.checkButton->isEnabled());

        form.probeFinished(nullptr, no);
        form.messageEdit->clear();
        form.probeFinished(nullptr, yes);
        QVERIFY(!form.sendButton->isEnabled());
    }

    // The page opens in the e-mail field, also when the user left it elsewhere the last time.
    void messagePageOpensInFirstField()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.pages->setCurrentIndex(1);
        form.show();
        QCOMPARE(form.focusWidget(), form.addressEdit);
        form.messageEdit->setFocus();
        form.close();
        form.show();
        QCOMPARE(form.focusWidget(), form.addressEdit);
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
            QVERIFY(form.addressEdit->text().isEmpty() && form.subjectEdit->text().isEmpty() &&
                    form.messageEdit->toPlainText().isEmpty());
            QVERIFY(!form.sendButton->isEnabled());
        }
        const QByteArray one = "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Betreff:\r\n\r\n"
                               " Text:  Erste Zeile\r\nZweite Zeile\r\n";
        const QByteArray two = "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Betreff:\r\n\r\n"
                               " Text:  Gr\xfc\xdf"
                               "e \x80\r\n";
        // The no-break spaces arrive as typed.
        const QByteArray three = "\r\n\r\n\r\nNeu Nachrichten:\r\nEmail: a@b.de:\r\nBetref:  Betreff:\r\n\r\n"
                                 " Text:  1\xa0"
                                 "000\xa0\x80\r\n";
        // Each message goes over the wire in ASCII mode with exactly one CR LF per line; the server
        // stores it with its own line ends.
        QByteArray wire;
        for (const QByteArray &m : {one, two, three})
            wire += "TYPE a " + QByteArray::number(m.size()) + '\n' + m;
        QCOMPARE(ftp.wire(), wire);
        QCOMPARE(ftp.file(u"info.txt"_qs), QByteArray(one + two + three).replace("\r\n", "\n"));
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
        QVERIFY(!form.sendingLabel->isVisible());
        form.sendMessage();
        QVERIFY(form.transferRunning());
        QVERIFY(form.sendingLabel->isVisible()); // the page says that the message is on its way
        QVERIFY(form.addressEdit->isReadOnly() && form.subjectEdit->isReadOnly() &&
                form.messageEdit->isReadOnly());
        QVERIFY(!form.checkButton->isEnabled());
        QVERIFY(!form.updateButton->isEnabled());

        form.close();
        form.show();
        QTRY_VERIFY_WITH_TIMEOUT(!form.transferRunning(), 10000);
        QVERIFY(form.isVisible());
        QVERIFY(!form.sendingLabel->isVisible());
        QVERIFY(!form.addressEdit->isReadOnly() && !form.subjectEdit->isReadOnly() &&
                !form.messageEdit->isReadOnly());
        QVERIFY(!ftp.file(u"info.txt"_qs).isEmpty());
    }

    // Closing the main window while a message is on its way never drops it silently: the user is asked,
    // "Warten" keeps the window until the message has arrived, "Verwerfen" closes it at once.
    void quittingWhileSendingAsks_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("closesAtOnce");
        QTest::newRow("wait") << 0 << false;
        QTest::newRow("box closed without a choice waits") << -1 << false;
        QTest::newRow("discard") << 1 << true;
    }

    void quittingWhileSendingAsks()
    {
        QFETCH(int, choice);
        QFETCH(bool, closesAtOnce);
        FtpTestServer ftp(u"user0001"_qs, u"Pass0001"_qs);
        QVERIFY(ftp.running());
        UpdateContactDialog::Options o = options();
        o.endpoints.ftpHost = ftp.host();
        o.endpoints.ftpUser = u"user0001"_qs;
        o.endpoints.ftpPassword = u"Pass0001"_qs;
        o.ftpReadTimeoutMs = 60000;
        MainWindow main(fPrompts);
        UpdateContactDialog form(fIcons, fPrompts, o, &main);
        main.setSecondaryWindows(nullptr, nullptr, nullptr, &form);
        main.show();
        form.show();
        form.addressEdit->setText(u"a@b.de"_qs);
        form.messageEdit->setPlainText(u"wichtig"_qs);
        form.subjectEdit->setText(u"Betreff"_qs);
        ftp.pause(true); // the server takes the connection but does not answer yet
        form.sendMessage();
        QVERIFY(form.sending());
        form.close();
        fPrompts.shown.clear();

        fPrompts.chooseAnswers << choice;
        main.close();
        const QStringList asked{u"choose: Nachricht wird noch gesendet …|Warten|Verwerfen"_qs};
        QCOMPARE(fPrompts.shown.filter(u"choose: "_qs), asked);
        QCOMPARE(main.isVisible(), !closesAtOnce);
        if (closesAtOnce)
            return;
        ftp.pause(false);
        QTRY_VERIFY_WITH_TIMEOUT(!main.isVisible(), 10000);
        QVERIFY(!form.sending());
        QVERIFY(ftp.file(u"info.txt"_qs).contains("wichtig"));
        QCOMPARE(fPrompts.shown.filter(u"choose: "_qs), asked); // asked once, and no error
        QVERIFY2(fPrompts.shown.filter(u"Fehler"_qs).isEmpty(), qPrintable(fPrompts.shown.join(u'|')));
    }

    // The send ends while "Nachricht wird noch gesendet …" is up: the question goes away. A message that
    // arrived lets the window close as the user asked; a failed one keeps the window open, and a later
    // successful send does not close it without asking.
    void questionFollowsTheSend_data()
    {
        QTest::addColumn<bool>("arrives");
        QTest::newRow("send fails while asked") << false;
        QTest::newRow("send arrives while asked") << true;
    }

    void questionFollowsTheSend()
    {
        QFETCH(bool, arrives);
        FtpTestServer ftp(u"user0001"_qs, u"Pass0001"_qs);
        QVERIFY(ftp.running());
        HttpTestServer probeServer; // online: no box of the probe comes between
        probeServer.set("/", HttpTestServer::response("200 OK", {}));
        UpdateContactDialog::Options o = options(probeServer.url("/"));
        o.endpoints.ftpHost = ftp.host();
        o.endpoints.ftpUser = u"user0001"_qs;
        o.endpoints.ftpPassword = u"Pass0001"_qs;
        o.ftpReadTimeoutMs = 1000; // a silent server fails the send after a second
        MainWindow main(fPrompts);
        UpdateContactDialog form(fIcons, fPrompts, o, &main);
        main.setSecondaryWindows(nullptr, nullptr, nullptr, &form);
        main.show();
        const auto fillIn = [&form] {
            form.addressEdit->setText(u"a@b.de"_qs);
            form.messageEdit->setPlainText(u"wichtig"_qs);
            form.subjectEdit->setText(u"Betreff"_qs);
        };
        form.show();
        fillIn();
        ftp.pause(true);
        form.sendMessage();
        QVERIFY(form.sending());
        form.close();
        fPrompts.shown.clear();

        fPrompts.chooseAnswers << 0; // "Warten", were the box still there to be answered
        fPrompts.whileAsked = [&] {
            if (arrives)
                ftp.pause(false);
            QTRY_VERIFY_WITH_TIMEOUT(!form.sending(), 20000);
        };
        main.close();
        const QString question = u"Nachricht wird noch gesendet …"_qs;
        QCOMPARE(fPrompts.shown.value(0), u"choose: "_qs + question + u"|Warten|Verwerfen"_qs);
        QCOMPARE(fPrompts.shown.value(1), u"withdrawn: "_qs + question);
        QCOMPARE(main.isVisible(), !arrives);
        if (arrives) {
            QCOMPARE(fPrompts.shown.size(), 2);
            return;
        }
        QCOMPARE(fPrompts.shown.size(), 3);
        QVERIFY2(fPrompts.shown[2].startsWith(u"message: Fehler: "_qs), qPrintable(fPrompts.shown[2]));
        QCOMPARE(form.messageEdit->toPlainText(), u"wichtig"_qs);

        // The next message goes out while the window stays, and nothing is asked.
        ftp.pause(false);
        fPrompts.whileAsked = nullptr;
        fPrompts.shown.clear();
        form.show();
        form.sendMessage();
        QTRY_VERIFY_WITH_TIMEOUT(!form.sending(), 20000);
        QVERIFY(ftp.file(u"info.txt"_qs).contains("wichtig"));
        QVERIFY2(fPrompts.shown.isEmpty(), qPrintable(fPrompts.shown.join(u'|')));
        QVERIFY(main.isVisible());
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
        QTemporaryDir configHome;
        if (failure == u"account") {
            o.endpoints.ftpPassword.clear();
            qputenv("XDG_CONFIG_HOME", configHome.path().toUtf8());
        }
        const auto restoreConfigHome = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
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
        if (failure == u"account") {
            // The message names the files that are really read.
            QVERIFY2(fPrompts.messages[0].contains(configHome.path() + u"/tarvello/ftp.conf"_qs),
                     qPrintable(fPrompts.messages[0]));
            QVERIFY(fPrompts.messages[0].contains(u"/etc/tarvello/ftp.conf"_qs));
        }
        QVERIFY(form.isVisible());
        QCOMPARE(form.addressEdit->text(), u"a@b.de"_qs);
        QCOMPARE(form.subjectEdit->text(), u"Betreff"_qs);
        QCOMPARE(form.messageEdit->toPlainText(), u"wichtig"_qs);
        QVERIFY(form.sendButton->isEnabled()); // the user can try again
        QVERIFY(ftp.file(u"info.txt"_qs).isEmpty());
    }
};

QTEST_MAIN(TestContactPage)
#include "tst_contactpage.moc"
