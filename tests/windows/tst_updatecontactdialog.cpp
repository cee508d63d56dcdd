// The update-and-contact dialog: its layout, the version check and download, the probe's outcome,
// the keys it ignores and the texts it shows.

#include "dialogtestbase.h"

// Every test function builds its own dialog from the base's icons, prompts and options, and init
// and cleanup run the base's setUp and tearDown around each one. The dialog's German texts are
// compared verbatim.
class TestUpdateContactDialog : public DialogTestBase
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Fixes the dialog's size, its tab captions and placeholders, and the geometry of every button
    // and of the version group. The dialog opens on page 1, the message page.
    void layout()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        QCOMPARE(form.size(), QSize(301, 354));
        QCOMPARE(form.pages->currentIndex(), 1);
        QCOMPARE(form.pages->tabText(0), u"Software Update"_qs);
        QCOMPARE(form.pages->tabText(1), u"Nachricht senden"_qs);
        // The check and update buttons sit on nearly the same spot; in every buttonStates row
        // exactly one of the two is shown.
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

    // Relies on showModalOnPage running its own event loop until the dialog closes. The zero-delay
    // timer queued before the call fires inside that loop, records the caption of the page just
    // shown and closes the dialog, so the call returns.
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
        // Switching the tab directly retitles the window too.
        form.pages->setCurrentIndex(0);
        QCOMPARE(form.windowTitle(), u"Software Update"_qs);
    }

    // Each row is a list of events replayed on a fresh dialog, then the expected shown and enabled
    // state of the check and update buttons. The local version is 3.4.0, as the label test in
    // check shows, so 3.4.1 counts as newer.
    void buttonStates_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("checkVisible");
        QTest::addColumn<bool>("checkEnabled");
        QTest::addColumn<bool>("updateVisible");
        QTest::addColumn<bool>("updateEnabled");

        // Before any probe outcome the check button is shown but disabled.
        QTest::newRow("program start") << QStringList{} << true << false << false << false;
        QTest::newRow("probe reachable") << QStringList{"online"} << true << true << false << true;
        QTest::newRow("probe not reachable")
            << QStringList{"online", "offline"} << true << false << false << false;
        QTest::newRow("check finds newer")
            << QStringList{"online", "check 3.4.1"} << false << true << true << true;
        QTest::newRow("check finds none newer")
            << QStringList{"online", "check 3.4.1", "check 3.4.0"} << true << true << false << true;
        // After a download the update button stays shown but disabled, so the finished archive is
        // not fetched again.
        QTest::newRow("download finished")
            << QStringList{"online", "check 3.4.1", "download"} << false << true << true << false;
        QTest::newRow("dialog closed")
            << QStringList{"online", "check 3.4.1", "close"} << true << true << false << true;
        // Rejecting resets which button is shown, but not the enabled flags a probe set, even
        // after two closes.
        QTest::newRow("enabled states survive closing")
            << QStringList{"online", "close", "close"} << true << true << false << true;
    }

    // Replays the row's events in order, waiting after each check or download until no transfer
    // runs, then compares the four button states.
    void buttonStates()
    {
        QFETCH(QStringList, events);
        UpdateContactDialog form(fIcons, fPrompts, options());
        // Serving the archive lets download rows succeed, which the final check for no error
        // prompts requires.
        fServer->set("/Tarvello/update/Update.rar", HttpTestServer::response("200 OK", "RAR"));
        for (const QString &event : events) {
            if (event == u"online") {
                online(form);
            } else if (event == u"offline") {
                bool no = false;
                // A probe outcome of false, with a null first argument, reports the server
                // unreachable.
                form.probeFinished(nullptr, no);
            } else if (event.startsWith(u"check ")) {
                // mid(6) drops the six characters of "check ", so "check 3.4.1" serves 3.4.1 as
                // the remote version.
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

    // The rows fit a plain text comparison with the local 3.4.0. "3.10.0" sorts before it because
    // '1' precedes '4', "4" sorts after it, the same text with CR LF appended sorts after it
    // because it is longer with the same start, and an empty answer is not newer.
    void check_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("memoText");
        QTest::addColumn<bool>("offered");

        const QString upToDate = u"Tarvello\nist auf dem neuesten Stand."_qs;
        QTest::newRow("3.4.1 newer") << HttpTestServer::response("200 OK", "3.4.1")
                                     << u"Neue Version 3.4.1 gefunden\nKlicken Sie auf Update"_qs << true;
        QTest::newRow("3.4.0 equal") << HttpTestServer::response("200 OK", "3.4.0") << upToDate << false;
        QTest::newRow("3.10.0 not newer")
            << HttpTestServer::response("200 OK", "3.10.0") << upToDate << false;
        QTest::newRow("4 newer") << HttpTestServer::response("200 OK", "4")
                                 << u"Neue Version 4 gefunden\nKlicken Sie auf Update"_qs << true;
        // The answer is shown as received, so its CR LF ends up as a line break inside the
        // message.
        QTest::newRow("3.4.0 CR LF newer, breaks the line")
            << HttpTestServer::response("200 OK", "3.4.0\r\n")
            << u"Neue Version 3.4.0\n gefunden\nKlicken Sie auf Update"_qs << true;
        QTest::newRow("empty file not newer") << HttpTestServer::response("200 OK", "") << upToDate << false;
    }

    // Serves the row's answer as the version file, then checks the message box, which of the two
    // buttons is offered, and the local version label.
    void check()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, memoText);
        QFETCH(bool, offered);
        fServer->set("/Tarvello/ver.txt", response);
        UpdateContactDialog form(fIcons, fPrompts, options());
        online(form);
        // Prefilled text proves that checkVersion empties the box before the answer arrives.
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

    // Without a served version file the server answers 404. The status line goes to the error
    // prompts and the box stays empty. The remote version falls back to the local 3.4.0, so
    // nothing is offered, and the check button stays usable.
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

    // Downloads a 300000-byte archive over an older file of the same name, then checks where it
    // lands and what the box reports.
    void download()
    {
        // The older archive must be replaced by the download, not kept or appended to.
        QFile old(QDir::current().absoluteFilePath(UpdateContactDialog::kArchiveFileName));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("previous archive");
        old.close();
        const QByteArray body(300000, 'R');
        fServer->set("/Tarvello/update/Update.rar", HttpTestServer::response("200 OK", body));
        UpdateContactDialog form(fIcons, fPrompts, options());
        online(form);
        form.downloadUpdate();
        QVERIFY(!form.updateButton->isEnabled()); // no second download while this one runs
        // The archive goes where the working directory was as the download began, and the success lines
        // name that place in full.
        const QString expected = QDir::current().absoluteFilePath(UpdateContactDialog::kArchiveFileName);
        // Moving the working directory mid-download checks that the target path was fixed when the
        // download began.
        QDir::setCurrent(QDir::tempPath());
        QTRY_VERIFY(!form.transferRunning());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), body);
        const QStringList lines = memo(form).split(u'\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], u"Update erfolgreich"_qs);
        QCOMPARE(lines[1], u"Ausführbare Datei wurde unter „%1“ gespeichert."_qs.arg(expected));
        QCOMPARE(lines[2], u"Starten Sie das Programm mit der aktuellen ausführbaren Datei neu."_qs);
        // Takes the path between „ and “ in the second line; it must be absolute and hold the
        // body.
        QFile named(lines[1].section(u'„', 1).section(u'“', 0, 0));
        QVERIFY(QFileInfo(named).isAbsolute());
        QVERIFY(named.open(QIODevice::ReadOnly));
        QCOMPARE(named.readAll(), body);
        QVERIFY(!form.updateButton->isEnabled());
        // After success the bar is back at 0 but keeps the body's 300000 bytes as its maximum.
        QCOMPARE(form.progressBar->value(), 0);
        QCOMPARE(form.progressBar->maximum(), body.size());
    }

    // No archive is served, so the download gets a 404 and its status line goes to the error
    // prompts. The working directory must hold no file at all, hidden ones included, and the
    // update button stays enabled for another try.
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

    // A second click and a probe outcome during a running check, then a close, must leave one
    // request, no text and no prompt.
    void overlappingEventsStayHarmless()
    {
        // In this mode the version request gets no answer, so the check keeps running until the
        // dialog cancels it.
        fServer->set("/Tarvello/ver.txt", {}, HttpTestServer::Mode::Silent);
        UpdateContactDialog form(fIcons, fPrompts, options());
        online(form);
        form.checkVersion();
        QVERIFY(form.transferRunning());
        form.checkVersion(); // a second click while the check runs starts nothing
        online(form);        // nor does a probe outcome re-enable the buttons
        QVERIFY(!form.checkButton->isEnabled());
        // Exactly one request reaches the server despite the second click.
        QTRY_COMPARE(fServer->paths.size(), 1);

        form.reject(); // closing cancels the check: no late lines in the closed dialog
        QVERIFY(!form.transferRunning());
        QTRY_COMPARE(form.http->activeCount(), 0);
        QVERIFY(memo(form).isEmpty());
        QVERIFY(form.checkButton->isEnabled());
        QVERIFY(fPrompts.shown.isEmpty());
    }

    // The default options leave the probe unreachable, so activating the shown dialog probes and
    // shows the offline message once.
    void offlineMessageDoesNotTrapUser()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form)); // the activation probes
        QTRY_COMPARE(fPrompts.messages, QStringList{u" Internetverbindung ist nicht verfügbar! :("_qs});
        QCOMPARE(form.versionLabel->text(), u"Ihre Version Tarvello  3.4.0"_qs);
        // A call right after the message stands for the activation caused by closing that message
        // box; it must start no probe and show nothing new.
        form.startConnectivityProbe(); // closing our own box activates the dialog again: no new probe
        QTest::qWait(300);
        QCOMPARE(ConnectivityProbe::liveCount(), 0);
        QCOMPARE(fPrompts.messages.size(), 1);
        // Only that one activation is skipped; the next one probes again and shows the message a
        // second time.
        form.startConnectivityProbe(); // a later activation probes again
        QTRY_COMPARE(fPrompts.messages.size(), 2);
    }

    // The probe target is a local server answering 200. The dialog closes before the outcome
    // arrives, and the outcome still enables the check button without showing a prompt.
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

    // Escape, which QDialog normally turns into reject, must leave this dialog open.
    void escapeKeepsDialogOpen()
    {
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        QVERIFY(form.isVisible());
    }

    // A server that answers with one unbroken megabyte: shown cut, and the window keeps running.
    void hugeVersionTextStaysResponsive_data()
    {
        // Each row holds about a mebibyte: 1048576 x's, 524288 lines of "4", or 358400 CR LF lines
        // of "4" (1075200 bytes).
        QTest::addColumn<QByteArray>("version");
        QTest::newRow("one long line") << QByteArray(1024 * 1024, 'x');
        QTest::newRow("many short lines") << QByteArray("4\n").repeated(512 * 1024);
        QTest::newRow("many short CR LF lines") << QByteArray("4\r\n").repeated(350 * 1024);
    }

    // A 50 ms heartbeat records the longest gap between its ticks while the check runs. A gap
    // under five seconds shows that handling the text never blocked the event loop that long.
    void hugeVersionTextStaysResponsive()
    {
        QFETCH(QByteArray, version);
        setVersion(version);
        UpdateContactDialog form(fIcons, fPrompts, options());
        form.show();
        online(form);
        QElapsedTimer sinceBeat;
        qint64 longestGap = 0;
        QTimer heartbeat;
        heartbeat.setInterval(50);
        connect(&heartbeat, &QTimer::timeout,
                [&] { longestGap = std::max(longestGap, sinceBeat.restart()); });
        sinceBeat.start();
        heartbeat.start();
        form.checkVersion();
        // Allows 20 seconds instead of the default five for the megabyte transfer.
        QTRY_VERIFY_WITH_TIMEOUT(!form.transferRunning(), 20000);
        QTest::qWait(200);
        heartbeat.stop();
        // The stored remote version keeps every byte, while the label and the box below stay under
        // 5000 characters and 30 blocks.
        QCOMPARE(form.remoteVersion.size(), version.size()); // the comparison sees the whole text
        QVERIFY(!form.updateButton->isHidden());
        QVERIFY(form.versionLabel->text().size() < 5000);
        // The box shows the beginning, cut off, then the rest of the message.
        const QString shown = memo(form);
        QVERIFY2(shown.size() < 5000, qPrintable(QString::number(shown.size())));
        QVERIFY2(form.versionBox->blockCount() < 30,
                 qPrintable(QString::number(form.versionBox->blockCount())));
        // The box starts with the first six bytes, with CR LF turned into LF. In the CR LF row, 4
        // CR LF 4 CR LF appears as 4 LF 4 LF.
        QVERIFY(shown.startsWith(u"Neue Version "_qs +
                                 QString::fromLatin1(version.left(6)).replace(u"\r\n"_qs, u"\n"_qs)));
        QVERIFY(shown.endsWith(u"… gefunden\nKlicken Sie auf Update"_qs));
        QVERIFY2(longestGap < 5000, qPrintable(QString::number(longestGap)));
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestUpdateContactDialog)
#include "tst_updatecontactdialog.moc"
