/*
 * Tests the news ticker's text, position and drawn frames, the locale-dependent clock texts, and
 * NewsFeed, which puts fetched or default news into a ticker once it receives a probe result. Each
 * tick moves the text one pixel left. Once the position reaches minus the text width, it restarts
 * at kPanelWidth - 1. The tick helper draws a white background with black text, and blank checks
 * that a frame holds only that background. The feed tests run a local HTTP server and a real
 * HttpClient, and wait until the feed is no longer fetching.
 */
#include "common/httptestserver.h"
#include "online/httpclient.h"
#include "windows/newsfeed.h"
#include "windows/newsticker.h"

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTest>
#include <QTime>

using tarvello::NewsTicker;

class TestNewsTicker : public QObject
{
    Q_OBJECT

private:
    // blank compares against white, so the first colour is what an empty frame shows.
    static QImage tick(NewsTicker &ticker) { return ticker.tick(Qt::white, Qt::black); }

    // True only when every pixel equals opaque white.
    static bool blank(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != QColor(Qt::white).rgb())
                    return false;
        return true;
    }

private slots:
    void defaultText()
    {
        const QString text = tarvello::DefaultNewsText();
        // The length and both ends are pinned, including the runs of spaces at the start and in
        // the middle.
        QCOMPARE(text.size(), 261);
        QVERIFY(text.startsWith(QString(70, u' ') + u"Wenn Sie einen Fehler finden, können Sie"_qs));
        QVERIFY(text.endsWith(u"Nachrichten senden."_qs + QString(33, u' ') +
                              u"Unsere Webseiten:  tarvello-music.test"_qs));
    }

    void clock_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        // The same date and time read differently by locale: day and month swap places, and the US
        // time drops the hour's leading zero and adds AM.
        QTest::newRow("German") << u"de_DE"_qs << u"13.12.2026"_qs << u"09:05:03"_qs;
        QTest::newRow("US English") << u"en_US"_qs << u"12/13/2026"_qs << u"9:05:03 AM"_qs;
        QTest::newRow("British English") << u"en_GB"_qs << u"13/12/2026"_qs << u"09:05:03"_qs;
    }

    void clock()
    {
        QFETCH(QString, locale);
        const QLocale l(locale);
        QTEST(tarvello::ClockDateText(l, QDate(2026, 12, 13)), "date");
        QTEST(tarvello::ClockTimeText(l, QTime(9, 5, 3)), "time");
    }

    void emptyTextRestartsAtPanelEdge()
    {
        NewsTicker ticker;
        QVERIFY(blank(tick(ticker))); // first tick: W = 0 and x = 0, so x restarts at 465 at once
        QCOMPARE(ticker.x(), 464);
        // Putting an empty text back at 0 restarts it again: a width of 0 makes any position at or
        // left of 0 a restart.
        ticker.setX(0);
        tick(ticker);
        QCOMPARE(ticker.x(), 464);
    }

    void wrap_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after"); // relative to -W when below 0
        // With W the text width, before = 0 puts x at -W, the text just gone, so the tick restarts
        // it at 464.
        QTest::newRow("text just left: restart") << 0 << NewsTicker::kPanelWidth - 1;
        QTest::newRow("one pixel still inside") << 1 << -1;
        QTest::newRow("far past a narrower text: restart") << -1000 << NewsTicker::kPanelWidth - 1;
    }

    void wrap()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        NewsTicker ticker;
        ticker.setText(u"Neuigkeiten"_qs);
        const int w = ticker.textWidth();
        QVERIFY(w > 0);
        // The -1000 row is an absolute position; the others are offsets from -W.
        ticker.setX(before <= -1000 ? before : -w + before);
        tick(ticker);
        // For example, with W = 70 and before = 1, x starts at -69 and ends at -70, one step from
        // the restart.
        QCOMPARE(ticker.x(), after < 0 ? -w + before + after : after);
    }

    void onePixelPerTick()
    {
        NewsTicker ticker;
        ticker.setText(u"Tarvello Neuigkeiten"_qs);
        ticker.setX(100);
        const QImage first = tick(ticker);
        const QImage second = tick(ticker);
        QCOMPARE(first.size(), QSize(461, 16));
        QVERIFY(!blank(first));
        // The text moves one pixel left per tick: columns 1 to 460 of the first frame become
        // columns 0 to 459 of the second.
        QCOMPARE(second.copy(0, 0, 460, 16), first.copy(1, 0, 460, 16));
    }

    void visibleAreaCutsOff()
    {
        NewsTicker ticker;
        ticker.setText(u"XXXX"_qs);
        ticker.setX(NewsTicker::kVisibleWidth); // drawn in the panel, right of the visible part
        QVERIFY(blank(tick(ticker)));
    }

    void longTextTicks()
    {
        // A news file of several MB: each tick draws only the visible piece (the time is printed; the
        // ticker benchmark is the place for a budget).
        NewsTicker ticker;
        // A textWidth above 2,000,000 means the text averages more than one pixel per character.
        ticker.setText(QString(2'000'000, u'W'));
        QVERIFY(ticker.textWidth() > 2'000'000);
        // Starting in the middle of the text keeps the frame from being blank.
        ticker.setX(-1'000'000);
        QElapsedTimer clock;
        clock.start();
        QImage picture;
        for (int i = 0; i < 100; ++i)
            picture = tick(ticker);
        qInfo("100 ticks of a 2,000,000-character text: %lld ms", clock.elapsed());
        QVERIFY(!blank(picture));
    }

    void lineBreaksDrawnOnOneLine()
    {
        NewsTicker withBreaks;
        // Each line break, "\r\n" included, takes the width of one space.
        withBreaks.setText(u"erste\r\nzweite\ndritte"_qs);
        NewsTicker oneLine;
        oneLine.setText(u"erste zweite dritte"_qs);
        // The stored text keeps its breaks; only the measuring and drawing treat them as spaces.
        QCOMPARE(withBreaks.text(), u"erste\r\nzweite\ndritte"_qs);
        QCOMPARE(withBreaks.textWidth(), oneLine.textWidth());
        withBreaks.setX(5);
        oneLine.setX(5);
        QCOMPARE(tick(withBreaks), tick(oneLine));
    }

    void newsFeed_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("text");

        // This is the text each row sets on the ticker before the feed runs.
        const QString before = u"bisherige Meldung"_qs;
        QTest::newRow("reachable: news replaces the text")
            << true
            << HttpTestServer::response("200 OK", "Neu\r\nheute", "Content-Type: text/plain; charset=utf-8")
            << u"Neu\r\nheute"_qs;
        QTest::newRow("reachable, news missing: text kept")
            << true << HttpTestServer::response("404 Not Found", "x") << before;
        // The header promises 50 bytes but only 2 arrive, so the body is incomplete.
        QTest::newRow("reachable, connection dropped: text kept")
            << true << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nab") << before;
        // An unreachable result sends no request and puts in the default text.
        QTest::newRow("not reachable: default text") << false << QByteArray() << tarvello::DefaultNewsText();
    }

    void newsFeed()
    {
        QFETCH(bool, reachable);
        QFETCH(QByteArray, response);
        HttpTestServer server;
        server.set("/Tarvello/info.txt", response);
        tarvello::HttpClient client;
        NewsTicker ticker;
        ticker.setText(u"bisherige Meldung"_qs);
        // A position off its start shows that a new text does not reset x.
        ticker.setX(-7);
        tarvello::NewsFeed feed(ticker, server.url("/Tarvello/info.txt"));
        feed.setHttpClient(&client);
        // A true result starts the fetch; a false one sets the default text.
        feed.probeResult(reachable);
        QTRY_VERIFY(!feed.fetching());
        QCOMPARE(server.paths.size(), reachable ? 1 : 0);
        QTEST(ticker.text(), "text");
        QCOMPARE(ticker.x(), -7); // a new text scrolls on from where the position stands
    }

    void oneNewsFetchAtATime()
    {
        HttpTestServer server;
        // The request stays open: after the wait below, the client still counts it as active.
        server.set("/n", {}, HttpTestServer::Mode::Silent);
        tarvello::HttpClient client;
        NewsTicker ticker;
        tarvello::NewsFeed feed(ticker, server.url("/n"));
        feed.setHttpClient(&client);
        feed.probeResult(true);
        // A second result while the first fetch is still open must not send a second request.
        feed.probeResult(true);
        QTRY_COMPARE(server.paths.size(), 1);
        // This gives a second request time to arrive before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(server.paths.size(), 1);
        QCOMPARE(client.activeCount(), 1);
    }
};

QTEST_MAIN(TestNewsTicker)
#include "tst_newsticker.moc"
