/*
 * Tests ConnectivityProbe, which sends one HEAD request to a URL and hands a reachable or
 * unreachable verdict to a handler bound to a receiver object. HttpTestServer serves a canned raw
 * answer per path in one of three modes (Answer, Silent, Stall) and records each request's path
 * and head. Outcomes starts probes and collects the verdicts they hand over. After every test,
 * cleanup waits until ConnectivityProbe::liveCount() is zero, so each test must leave every probe
 * ended. The last tests check that abortAll and quitting the application end waiting probes at
 * once, without calling their handlers.
 */
#include "common/httptestserver.h"
#include "online/connectivityprobe.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

/// Collects outcomes as a handler receives them.
struct Outcomes : QObject
{
    // Verdicts in the order the handler received them; urls holds the matching sender URL at the
    // same index.
    QList<bool> results;
    QList<QString> urls;

    // The probe is made with new and never deleted here: the tests expect it to end itself, which
    // cleanup checks through liveCount. The 1000 ms line time-out keeps the Silent and Stall rows
    // well inside outcome's 8000 ms wait.
    void start(const QString &url, int lineTimeoutMs = 1000)
    {
        auto *probe = new ConnectivityProbe(url, lineTimeoutMs);
        // Binding to this ties the handler to this Outcomes object;
        // handlerOfDestroyedReceiverIsNotCalled shows that a handler whose receiver is gone is not
        // called.
        probe->setOnResult(this, [this](ConnectivityProbe *sender, bool &result) {
            results << result;
            urls << sender->url();
        });
        probe->start();
    }
};

// Port 0 lets the system pick a free port; once the server is closed, nothing listens there, so a
// connection to the URL is refused.
QString ClosedPortUrl()
{
    QTcpServer server; // take a free port and give it back: nothing listens there afterwards
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

} // namespace

class TestConnectivityProbe : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function and waits for up to QTRY's default time-out for all probes to
    // finish.
    void cleanup() { QTRY_COMPARE(ConnectivityProbe::liveCount(), 0); }

    // Every complete head counts as reachable, whatever its status code, even 404 and 500. A head
    // that never ends with an empty line, or a first line the probe does not take as a status
    // line, counts as unreachable.
    void outcome_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("reachable");

        using M = HttpTestServer::Mode;
        QTest::newRow("200") << HttpTestServer::response("200 OK", {}) << int(M::Answer) << true;
        QTest::newRow("redirect counts, not followed")
            << HttpTestServer::response("301 Moved Permanently", {}, "Location: /elsewhere") << int(M::Answer)
            << true;
        QTest::newRow("404") << HttpTestServer::response("404 Not Found", {}) << int(M::Answer) << true;
        QTest::newRow("500") << HttpTestServer::response("500 Internal Server Error", {}) << int(M::Answer)
                             << true;
        QTest::newRow("interim 100 passed over")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") + HttpTestServer::response("200 OK", {})
            << int(M::Answer) << true;
        // Any status line counts, once empty lines before it are skipped.
        QTest::newRow("empty lines before the status line")
            << QByteArray("\r\n\n\r\n") + HttpTestServer::response("200 OK", {}) << int(M::Answer) << true;
        QTest::newRow("status line without a code")
            << QByteArray("HTTP/1.1 OK\r\nServer: x\r\n\r\n") << int(M::Answer) << true;
        QTest::newRow("status line of another protocol")
            << QByteArray("ICY 200 OK\r\nicy-name: x\r\n\r\n") << int(M::Answer) << true;
        QTest::newRow("bare line feeds")
            << QByteArray("HTTP/1.0 200 OK\nServer: x\n\n") << int(M::Answer) << true;
        // The server closes the connection before the empty line that ends the head, so the probe
        // never sees a whole head.
        QTest::newRow("closed before the end of the head")
            << QByteArray("HTTP/1.1 200 OK\r\nServer: x\r\n") << int(M::Answer) << false;
        // Silent accepts the connection and sends nothing; the one-second line time-out ends the
        // probe with false.
        QTest::newRow("accepts, never answers") << QByteArray() << int(M::Silent) << false;
        // Stall sends the partial head and then keeps the connection open, so the line time-out
        // decides here as well.
        QTest::newRow("head stops midway")
            << QByteArray("HTTP/1.1 200 OK\r\nServer: x\r\n") << int(M::Stall) << false;
        QTest::newRow("not HTTP at all") << QByteArray("SSH-2.0-OpenSSH\r\n") << int(M::Answer) << false;
    }

    // Waits up to 8000 ms for exactly one verdict, then checks that the probe made a single HEAD
    // request for "/" with a fixed User-Agent.
    void outcome()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, mode);
        QFETCH(bool, reachable);

        HttpTestServer server;
        server.set("/", raw, HttpTestServer::Mode(mode));
        Outcomes outcomes;
        outcomes.start(server.url("/"));
        QTRY_COMPARE_WITH_TIMEOUT(outcomes.results.size(), 1, 8000);
        QCOMPARE(outcomes.results.first(), reachable);
        // For the 301 row, following the redirect would have added "/elsewhere" to the paths.
        QCOMPARE(server.paths, QList<QByteArray>{"/"}); // one request, redirects not followed
        QVERIFY(server.requests.first().startsWith("HEAD / HTTP/1.1\r\n"));
        QVERIFY(server.requests.first().contains(
            "User-Agent: Opera/9.80 (Windows NT 6.1; U; ru) Presto/2.10.289 Version/12.00\r\n"));
    }

    // A refused connection is reported as false without any server answering.
    void refusedConnectionIsUnreachable()
    {
        Outcomes outcomes;
        outcomes.start(ClosedPortUrl());
        QTRY_COMPARE(outcomes.results, QList<bool>{false});
    }

    // Two probes run at once, one reachable and one refused; each verdict must reach only its own
    // Outcomes, and sender->url() must be the URL its probe was started with.
    void eachProbeReportsToItsOwnHandler()
    {
        HttpTestServer server;
        server.set("/", HttpTestServer::response("200 OK", {}));
        Outcomes first, second;
        first.start(server.url("/"));
        second.start(ClosedPortUrl());
        QTRY_COMPARE(first.results, QList<bool>{true});
        QTRY_COMPARE(second.results, QList<bool>{false});
        QCOMPARE(first.urls, QList<QString>{server.url("/")});
    }

    // With no handler set, the probe still sends its request and ends itself.
    void probeWithoutHandlerJustEnds()
    {
        HttpTestServer server;
        server.set("/", HttpTestServer::response("200 OK", {}));
        (new ConnectivityProbe(server.url("/")))->start();
        QTRY_COMPARE(server.paths.size(), 1);
        QTRY_COMPARE(ConnectivityProbe::liveCount(), 0);
    }

    // The handler throws; the test expects the exception not to escape, the handler to run once,
    // and the probe to end anyway.
    void handlerErrorEndsHandOverSilently()
    {
        auto *probe = new ConnectivityProbe(ClosedPortUrl());
        int calls = 0;
        probe->setOnResult(this, [&calls](ConnectivityProbe *, bool &) {
            ++calls;
            throw std::runtime_error("handler failed");
        });
        probe->start();
        QTRY_COMPARE(calls, 1);
        QTRY_COMPARE(ConnectivityProbe::liveCount(), 0);
    }

    // The receiver is destroyed right after start, before any answer can arrive; the handler must
    // never run, and the probe must still end.
    void handlerOfDestroyedReceiverIsNotCalled()
    {
        HttpTestServer server;
        server.set("/", HttpTestServer::response("200 OK", {}));
        bool called = false;
        {
            QObject receiver;
            auto *probe = new ConnectivityProbe(server.url("/"));
            probe->setOnResult(&receiver, [&called](ConnectivityProbe *, bool &) { called = true; });
            probe->start();
        }
        QTRY_COMPARE(ConnectivityProbe::liveCount(), 0);
        QVERIFY(!called);
    }

    // Both probes wait on a silent server with the default line time-out. abortAll must return
    // within 5 s and bring liveCount to zero at once; the 100 ms qWait gives queued events a
    // chance to run, to show that no handler fires afterwards.
    void abortAllEndsWaitingProbesWithoutHandOver()
    {
        HttpTestServer server;
        server.set("/", {}, HttpTestServer::Mode::Silent);
        Outcomes outcomes;
        outcomes.start(server.url("/"), ConnectivityProbe::kDefaultLineTimeoutMs);
        outcomes.start(server.url("/"), ConnectivityProbe::kDefaultLineTimeoutMs);
        QTRY_COMPARE(server.paths.size(), 2);

        QElapsedTimer clock;
        clock.start();
        ConnectivityProbe::abortAll();
        QVERIFY2(clock.elapsed() < 5000, "quitting must not wait for the line time-out");
        QCOMPARE(ConnectivityProbe::liveCount(), 0);
        QTest::qWait(100);
        QVERIFY(outcomes.results.isEmpty());
    }

    // quit is posted with a zero delay, so exec returns as soon as it begins; the waiting probe
    // must already have been stopped, with no verdict handed over.
    void applicationQuitStopsWaitingProbes()
    {
        HttpTestServer server;
        server.set("/", {}, HttpTestServer::Mode::Silent);
        Outcomes outcomes;
        outcomes.start(server.url("/"), ConnectivityProbe::kDefaultLineTimeoutMs);
        QTRY_COMPARE(server.paths.size(), 1);
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec(); // returns at once; quitting must not wait for the probe
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(ConnectivityProbe::liveCount(), 0);
        QVERIFY(outcomes.results.isEmpty());
    }

    // msleep blocks the main thread, so the refusal is known to the probe's worker but cannot be
    // delivered; abortAll must drop that pending result.
    void abortAllWhileWorkerWaitsForHandOver()
    {
        // The outcome is ready but the main thread never gets to run the handler before quitting.
        Outcomes outcomes;
        outcomes.start(ClosedPortUrl());
        QThread::msleep(300); // the refused connection is reported long before this
        ConnectivityProbe::abortAll();
        QCOMPARE(ConnectivityProbe::liveCount(), 0);
        QTest::qWait(100);
        QVERIFY(outcomes.results.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestConnectivityProbe)
#include "tst_connectivityprobe.moc"
