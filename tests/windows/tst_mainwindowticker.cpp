/*
 * Tests the main window's clock panels, its news ticker and the news refresh that follows a
 * connectivity probe, using local HTTP test servers for both the probe and the news. Each test
 * builds its own MainWindow with the shared scripted prompts and a German locale. The news and
 * probe addresses come from environment variables set before the window is built. After each test,
 * cleanup waits until no connectivity probe is left alive, so a probe started by one test cannot
 * report into the next.
 */
#include "common/httptestserver.h"
#include "common/scriptedprompts.h"
#include "online/connectivityprobe.h"
#include "widgets/statusbar.h"
#include "windows/mainwindow.h"
#include "windows/updatecontactdialog.h"

#include <QDate>
#include <QTest>

/// The main window's clock, ticker and news refresh, with the news served on 127.0.0.1.
class TestMainWindowTicker : public QObject
{
    Q_OBJECT

private:
    // One instance serves every test; newsRefreshFromProbe requires that nothing has been shown
    // through it.
    ScriptedPrompts fPrompts;

private slots:
    // QtTest runs this after each test function; the check is retried until every probe has
    // finished.
    void cleanup() { QTRY_COMPARE(ConnectivityProbe::liveCount(), 0); }

    void clockPanels()
    {
        MainWindow form(fPrompts, {}, QLocale(u"de_DE"_qs));
        // The clock text appears only with the first tick, not when the window is built.
        QVERIFY(form.panelBar->panelText(0).isEmpty());
        // The date is read both before and after the tick, so a tick that crosses midnight still
        // matches one of the two days.
        const QDate before = QDate::currentDate();
        form.tick();
        const QString date = form.panelBar->panelText(0);
        QVERIFY(date == before.toString(u"dd.MM.yyyy"_qs) ||
                date == QDate::currentDate().toString(u"dd.MM.yyyy"_qs));
        // Only the shape of the time is checked, since its seconds keep changing.
        QVERIFY(
            QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d$"_qs).match(form.panelBar->panelText(1)).hasMatch());
    }

    void firstTicksBeforeAnyNews()
    {
        MainWindow form(fPrompts, {}, QLocale(u"de_DE"_qs));
        // The window is never shown, so the timer stays idle and tick is called by hand.
        QVERIFY(!form.tickTimer->isActive());
        form.tick();
        QCOMPARE(form.ticker().x(), 464); // empty text: restarted at the panel's right edge at once
        // Each frame has the size of the status bar's ticker area.
        QCOMPARE(form.panelBar->tickerImage().size(), QSize(461, 16));
    }

    void newsRefreshFromProbe_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QByteArray>("news");
        QTest::addColumn<QString>("text");
        // The text "default" is a marker that the test replaces with DefaultNewsText when
        // comparing.
        QTest::newRow("no internet: default text") << false << QByteArray() << u"default"_qs;
        QTest::newRow("internet: news from the server")
            << true << HttpTestServer::response("200 OK", "Heute neu", "Content-Type: text/plain")
            << u"Heute neu"_qs;
        // For both XML content types the body is read by the encoding in its XML declaration, so
        // the expected text keeps the declaration and the decoded umlauts.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>Gr\xc3\xbc\xc3\x9f";
        const QString xmlText = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>Grüß"_qs;
        QTest::newRow("internet: application/xml by its declared encoding")
            << true << HttpTestServer::response("200 OK", xml, "Content-Type: application/xml") << xmlText;
        QTest::newRow("internet: text/xml by its declared encoding")
            << true << HttpTestServer::response("200 OK", xml, "Content-Type: text/xml") << xmlText;
        // The window's ticker starts with empty text, and a failed fetch leaves it empty.
        QTest::newRow("internet, news missing: unchanged")
            << true << HttpTestServer::response("404 Not Found", {}) << QString();
    }

    void newsRefreshFromProbe()
    {
        QFETCH(bool, reachable);
        QFETCH(QByteArray, news);
        QFETCH(QString, text);
        HttpTestServer server;
        server.set("/Tarvello/info.txt", news);
        qputenv("TARVELLO_NEWS_URL", server.url("/Tarvello/info.txt").toUtf8());
        MainWindow form(fPrompts, {}, QLocale(u"de_DE"_qs));
        IconList icons;
        UpdateContactDialog form3(icons, fPrompts, UpdateContactDialog::Options{});
        // The news is fetched through this dialog's HTTP client, so the test waits for that client
        // to go idle before comparing.
        form.setSecondaryWindows(nullptr, nullptr, nullptr, &form3);

        // Reports the probe result directly, with a null sender, in place of a real probe.
        form.probeFinished(nullptr, reachable);
        // The probe result starts the tick timer even though the window was never shown.
        QVERIFY(form.tickTimer->isActive());
        // Only a reachable result sends a request for the news.
        if (reachable)
            QTRY_COMPARE(server.paths.size(), 1);
        QTRY_COMPARE(form3.http->activeCount(), 0);
        QCOMPARE(form.ticker().text(), text == u"default" ? tarvello::DefaultNewsText() : text);
        QVERIFY(fPrompts.shown.isEmpty()); // a failed news fetch shows nothing
    }

    void activationProbeReachesHandler()
    {
        HttpTestServer probe;
        probe.set("/", HttpTestServer::response("200 OK", {}));
        HttpTestServer news;
        news.set("/n", HttpTestServer::response("200 OK", "Nachricht"));
        qputenv("TARVELLO_PROBE_URL", probe.url("/").toUtf8());
        qputenv("TARVELLO_NEWS_URL", news.url("/n").toUtf8());
        MainWindow form(fPrompts, {}, QLocale(u"de_DE"_qs));
        IconList icons;
        UpdateContactDialog form3(icons, fPrompts, UpdateContactDialog::Options{});
        form.setSecondaryWindows(nullptr, nullptr, nullptr, &form3);
        // Runs a real probe; the retried comparison below covers both the probe and the news fetch
        // that follows it.
        form.startConnectivityProbe();
        QTRY_COMPARE(form.ticker().text(), u"Nachricht"_qs);
        // The probe asks the server with HEAD, not GET.
        QCOMPARE(probe.requests.value(0).left(5), QByteArray("HEAD "));
    }
};

QTEST_MAIN(TestMainWindowTicker)
#include "tst_mainwindowticker.moc"
