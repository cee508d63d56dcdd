/*
 * Tests HttpClient's text fetch and file download against HttpTestServer, which serves a canned
 * raw answer per path in one of three modes (Answer, Silent, Stall) and records every request.
 * Results arrive through success and error callbacks bound to a context object; Result records
 * them, and the tests poll it with QTRY until finished() is true. ShortLimits shrinks the
 * inactivity time-out and size limits, so failing rows end within seconds. ServerThread answers
 * from its own thread, for the case where the test's thread handles no events. Other tests cover
 * request headers, per-client cookies, progress signals, cancelling and destroying the client.
 */
#include "common/httptestserver.h"
#include "online/httpclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

using tarvello::HttpClient;

namespace {

// Inactivity ends a silent transfer after 1000 ms. The text limit is 1048576 bytes, so a body of
// 1024 * 1024 + 1 bytes exceeds it by one; the 8 MiB file limit is exceeded the same way in
// failedDownloadWritesNothing.
HttpClient::Limits ShortLimits()
{
    HttpClient::Limits limits;
    limits.inactivityMs = 1000;
    limits.maxTextBytes = 1024 * 1024;
    limits.maxFileBytes = 8 * 1024 * 1024;
    return limits;
}

/// The outcome of one request.
struct Result
{
    // Optional, so that an empty fetched text (the "empty body" row) can be told apart from no
    // text at all.
    std::optional<QString> text;
    std::optional<QString> error;
    // Set by the download success callback, which passes no value.
    bool done = false;
    bool finished() const { return text || error || done; }
};

// The callbacks capture result by reference, so the Result must stay alive for as long as they can
// run; each test keeps it for its whole body.
void GetText(HttpClient &client, const QString &url, Result &result, QObject *context)
{
    client.getText(
        url, context, [&result](const QString &t) { result.text = t; },
        [&result](const QString &e) { result.error = e; });
}

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file never
// equals an expected empty body.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

/// An HTTP server with one answer on a thread of its own: it answers while the test's thread handles no
/// events.
class ServerThread : public QThread
{
public:
    // Blocks on the semaphore until run() has bound a port, so url() never reports port 0.
    explicit ServerThread(const QByteArray &answer) : fAnswer(answer)
    {
        start();
        fReady.acquire();
    }
    // run() checks the interruption flag between 50 ms accept polls, so wait() returns soon after
    // the request.
    ~ServerThread() override
    {
        requestInterruption();
        wait();
    }
    // The path is fixed; the server ignores the request path and sends the same answer to every
    // connection.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/u.rar").arg(fPort); }
    bool served() const { return fServed; }

protected:
    // Uses only the blocking waitFor calls of QTcpServer and QTcpSocket, so serving needs no event
    // loop on any thread.
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        fPort = server.serverPort();
        fReady.release();
        while (!isInterruptionRequested()) {
            if (!server.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray request;
            // Reads until the blank line that ends the request head, or until 5 s pass with no
            // data.
            while (!request.contains("\r\n\r\n") && socket->waitForReadyRead(5000))
                request += socket->readAll();
            socket->write(fAnswer);
            // Without an event loop, data is sent only inside waitForBytesWritten, so this loop
            // pushes out the whole answer before disconnecting.
            while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(5000)) {
            }
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(5000);
            // Set only after the answer is written and the connection is closed, so the test knows
            // the client could have received everything.
            fServed = true;
        }
    }

private:
    QByteArray fAnswer;
    QSemaphore fReady;
    // Atomic because the worker thread writes these while the test's thread reads them.
    std::atomic<quint16> fPort{0};
    std::atomic_bool fServed{false};
};

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

private slots:
    // text is null unless a text is expected; error is a prefix of the expected message, and an
    // empty prefix accepts any error.
    void textFetch_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");  // expected text, or
        QTest::addColumn<QString>("error"); // expected start of the error message

        using M = HttpTestServer::Mode;
        const auto ok = [](const QByteArray &body, const QByteArray &headers = {}) {
            return HttpTestServer::response("200 OK", body, headers);
        };
        QTest::newRow("charset from header")
            << ok("Gr\xc3\xbc\xc3\x9f", "Content-Type: text/plain; charset=utf-8") << int(M::Answer)
            << u"Grüß"_qs << QString();
        // With no charset in Content-Type, the body is read as Latin-1, giving the same text as
        // the UTF-8 row.
        QTest::newRow("text without charset is latin-1")
            << ok("Gr\xfc\xdf", "Content-Type: text/plain") << int(M::Answer) << u"Grüß"_qs << QString();
        QTest::newRow("body kept whole") << ok("3.4.0\r\n") << int(M::Answer) << u"3.4.0\r\n"_qs << QString();
        // The expected text is a null QString, the same value as in the error rows, so textFetch
        // recognises this row by its data tag.
        QTest::newRow("empty body") << ok({}) << int(M::Answer) << QString() << QString();
        QTest::newRow("404 gives the status line")
            << HttpTestServer::response("404 Not Found", "<html>gone</html>") << int(M::Answer) << QString()
            << u"HTTP/1.1 404 Not Found"_qs;
        QTest::newRow("status line as the server sent it")
            << QByteArray("HTTP/1.0 503 Bitte warten\r\nContent-Length: 0\r\n\r\n") << int(M::Answer)
            << QString() << u"HTTP/1.0 503 Bitte warten"_qs;
        QTest::newRow("redirect followed") << HttpTestServer::response("302 Found", {}, "Location: /target")
                                           << int(M::Answer) << u"arrived"_qs << QString();
        // "/a" redirects to itself; the client gives up and reports the status line of the last
        // hop.
        QTest::newRow("redirect loop gives the last status line")
            << HttpTestServer::response("302 Found", {}, "Location: /a") << int(M::Answer) << QString()
            << u"HTTP/1.1 302 Found"_qs;
        // A redirect from http to a file URL must end in an error; any message is accepted.
        QTest::newRow("redirect to another scheme refused")
            << HttpTestServer::response("302 Found", {}, "Location: file:///etc/passwd") << int(M::Answer)
            << QString() << QString(); // any error
        QTest::newRow("accepts, never answers") << QByteArray() << int(M::Silent) << QString() << QString();
        QTest::newRow("head stops midway")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-") << int(M::Stall) << QString() << QString();
        // One byte over the text limit; the error message starts with the German text given.
        QTest::newRow("body above the text limit") << ok(QByteArray(1024 * 1024 + 1, 'x')) << int(M::Answer)
                                                   << QString() << u"Die Antwort des Servers ist größer"_qs;
        // Only the kept body counts against the limit: an error page or a redirect's body is not kept.
        QTest::newRow("404 with a body above the limit gives the status line")
            << HttpTestServer::response("404 Not Found", QByteArray(1024 * 1024 + 1, 'x')) << int(M::Answer)
            << QString() << u"HTTP/1.1 404 Not Found"_qs;
        // The announced length is far over the limit, but an error page's body is not kept, so the
        // status line is reported rather than the size error.
        QTest::newRow("404 announcing more than the limit gives the status line")
            << QByteArray(
                   "HTTP/1.1 404 Not Found\r\nContent-Length: 5000000\r\nConnection: close\r\n\r\ngone")
            << int(M::Answer) << QString() << u"HTTP/1.1 404 Not Found"_qs;
        QTest::newRow("redirect with a body above the limit followed")
            << HttpTestServer::response("302 Found", QByteArray(1024 * 1024 + 1, 'x'), "Location: /target")
            << int(M::Answer) << u"arrived"_qs << QString();
        // Only "xyz" follows, but the announced 5000000 bytes already exceed the limit, so the
        // fetch fails on the length alone.
        QTest::newRow("body announced above the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5000000\r\nConnection: close\r\n\r\nxyz")
            << int(M::Answer) << QString() << u"Die Antwort des Servers ist größer"_qs;
        // With no Content-Length, the limit is applied to the bytes received until the server
        // closes the connection.
        QTest::newRow("body above the limit without length")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") + QByteArray(1024 * 1024 + 1, 'x')
            << int(M::Answer) << QString() << u"Die Antwort des Servers ist größer"_qs;
    }

    // "/target" is always served, so the redirect rows have somewhere to arrive; the 8000 ms wait
    // covers the one-second inactivity time-out of the Silent and Stall rows.
    void textFetch()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, error);

        HttpTestServer server;
        server.set("/a", raw, HttpTestServer::Mode(mode));
        server.set("/target", HttpTestServer::response("200 OK", "arrived"));
        HttpClient client(ShortLimits());
        Result result;
        GetText(client, server.url("/a"), result, this);
        QTRY_VERIFY_WITH_TIMEOUT(result.finished(), 8000);

        // The empty-body row expects a null text like the error rows, so its data tag marks it as
        // a text row.
        const bool expectText = !text.isNull() || QByteArray(QTest::currentDataTag()) == "empty body";
        if (expectText) {
            QVERIFY2(!result.error, qPrintable(result.error.value_or(QString())));
            QCOMPARE(*result.text, text);
        } else {
            QVERIFY(!result.text);
            QVERIFY2(result.error->startsWith(error), qPrintable(*result.error));
            QVERIFY(!result.error->isEmpty());
        }
        // After the callback has run, the finished request no longer counts as active.
        QCOMPARE(client.activeCount(), 0);
    }

    // Default limits are enough here, since the answer is small and immediate.
    void requestHeaders()
    {
        HttpTestServer server;
        server.set("/a", HttpTestServer::response("200 OK", "x"));
        HttpClient client;
        Result result;
        GetText(client, server.url("/a"), result, this);
        QTRY_VERIFY(result.finished());
        // Appending CR LF lets a header on the last line of the recorded head match the patterns,
        // which end in CR LF.
        const QByteArray head = server.requests.value(0) + "\r\n";
        QVERIFY(head.startsWith("GET /a HTTP/1.1\r\n"));
        QVERIFY(head.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"));
        QVERIFY(
            head.contains("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"));
    }

    // Connecting to a port that was just given back is refused; the error text must name that
    // port.
    void connectionFailureGivesSocketText()
    {
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        const quint16 port = closed.serverPort();
        closed.close();
        HttpClient client;
        Result result;
        GetText(client, QStringLiteral("http://127.0.0.1:%1/x").arg(port), result, this);
        QTRY_VERIFY(result.finished());
        QVERIFY(result.error);
        QVERIFY2(result.error->contains(QString::number(port)), qPrintable(*result.error));
    }

    // requests[1] is the redirect hop to "/home" and requests[2] the later "/news" fetch, both
    // from the first client; requests[3] comes from the second client and must carry no cookie.
    void cookiesKeptForLaterRequests()
    {
        HttpTestServer server;
        // The cookie is set on a redirect hop; later requests of the same client send it back.
        server.set("/login", HttpTestServer::response("302 Found", {},
                                                      "Set-Cookie: sid=42; Path=/\r\nLocation: /home"));
        server.set("/home", HttpTestServer::response("200 OK", "home"));
        server.set("/news", HttpTestServer::response("200 OK", "news"));
        HttpClient client;
        Result first, second;
        GetText(client, server.url("/login"), first, this);
        QTRY_VERIFY(first.finished());
        GetText(client, server.url("/news"), second, this);
        QTRY_VERIFY(second.finished());
        QCOMPARE(server.paths, (QList<QByteArray>{"/login", "/home", "/news"}));
        QVERIFY(server.requests[1].contains("\r\nCookie: sid=42"));
        QVERIFY(server.requests[2].contains("\r\nCookie: sid=42"));

        HttpClient other; // another client's cookies are its own
        Result third;
        GetText(other, server.url("/news"), third, this);
        QTRY_VERIFY(third.finished());
        QVERIFY(!server.requests[3].contains("Cookie:"));
    }

    // A 6 MiB body stays under the 8 MiB file limit. The byte pattern i * 7 makes bytes written
    // out of order or dropped show up in the comparison, and the old file's content must be
    // replaced by it.
    void downloadWithProgress()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Tarvello_Update.rar"_qs);
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old archive");
        }
        QByteArray body(6 * 1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char(i * 7);
        HttpTestServer server;
        server.set("/u.rar", HttpTestServer::response("200 OK", body, "Content-Type: application/x-rar"));
        HttpClient client(ShortLimits());
        QSignalSpy begin(&client, &HttpClient::WorkBegin);
        QSignalSpy work(&client, &HttpClient::Work);
        QSignalSpy end(&client, &HttpClient::WorkEnd);
        Result result;
        client.download(
            server.url("/u.rar"), file, this, [&result] { result.done = true; },
            [&result](const QString &e) { result.error = e; });
        QTRY_VERIFY_WITH_TIMEOUT(result.finished(), 15000);
        QVERIFY2(result.done, qPrintable(result.error.value_or(QString())));
        QCOMPARE(ReadFile(file), body);
        QCOMPARE(begin.size(), 1);
        // WorkBegin carries the total size, here 6291456, and the last Work signal must report the
        // same count.
        QCOMPARE(begin[0][0].toLongLong(), body.size());
        QVERIFY(!work.isEmpty());
        QCOMPARE(work.last()[0].toLongLong(), body.size());
        QCOMPARE(end.size(), 1);
        // Only the target file remains in the folder: any temporary file used while downloading is
        // gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Tarvello_Update.rar"_qs});
    }

    // An empty body still creates the file, empty, and emits WorkEnd once.
    void emptyDownloadWritesEmptyFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"a.rar"_qs);
        HttpTestServer server;
        server.set("/u.rar", HttpTestServer::response("200 OK", {}));
        HttpClient client;
        QSignalSpy end(&client, &HttpClient::WorkEnd);
        Result result;
        client.download(
            server.url("/u.rar"), file, this, [&result] { result.done = true; },
            [&result](const QString &e) { result.error = e; });
        QTRY_VERIFY(result.finished());
        QVERIFY(result.done);
        QCOMPARE(ReadFile(file), QByteArray());
        QCOMPARE(end.size(), 1);
    }

    // Failing rows: an error status, a connection closed after 5000 of the 100000 announced bytes,
    // a body that stalls after 3 bytes until the one-second inactivity time-out, and a body one
    // byte over the 8 MiB limit.
    void failedDownloadWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<int>("mode");
        using M = HttpTestServer::Mode;
        QTest::newRow("404") << HttpTestServer::response("404 Not Found", "not here") << int(M::Answer);
        QTest::newRow("connection drops mid-body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n") + QByteArray(5000, 'x')
            << int(M::Answer);
        QTest::newRow("body stalls") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nxyz")
                                     << int(M::Stall);
        QTest::newRow("above the archive limit")
            << HttpTestServer::response("200 OK", QByteArray(8 * 1024 * 1024 + 1, 'x')) << int(M::Answer);
    }

    void failedDownloadWritesNothing()
    {
        QFETCH(QByteArray, raw);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Tarvello_Update.rar"_qs);
        HttpTestServer server;
        server.set("/u.rar", raw, HttpTestServer::Mode(mode));
        HttpClient client(ShortLimits());
        Result result;
        client.download(
            server.url("/u.rar"), file, this, [&result] { result.done = true; },
            [&result](const QString &e) { result.error = e; });
        QTRY_VERIFY_WITH_TIMEOUT(result.finished(), 8000);
        QVERIFY(result.error);
        // Hidden files are listed too, so a hidden temporary file left behind would also fail the
        // check.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The folder does not exist, so the file cannot be created; the message must start with the
    // German text naming the path in German quotation marks.
    void unwritableTargetIsReported()
    {
        HttpTestServer server;
        server.set("/u.rar", HttpTestServer::response("200 OK", "data"));
        HttpClient client;
        Result result;
        client.download(
            server.url("/u.rar"), u"/nonexistent-dir/Tarvello_Update.rar"_qs, this,
            [&result] { result.done = true; }, [&result](const QString &e) { result.error = e; });
        QTRY_VERIFY(result.finished());
        QVERIFY(result.error);
        QVERIFY2(
            result.error->startsWith(
                u"Die Datei \u201E/nonexistent-dir/Tarvello_Update.rar\u201C l\u00E4sst sich nicht anlegen."_qs),
            qPrintable(*result.error));
    }

    // The server stalls mid-body, so the download is still running when it is cancelled;
    // cancelling must run neither callback, end the transfer within 5 s and leave no file.
    void cancelledDownloadRunsNoHandlerAndWritesNothing()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"a.rar"_qs);
        HttpTestServer server;
        server.set("/u.rar", "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nxyz",
                   HttpTestServer::Mode::Stall);
        HttpClient client;
        Result result;
        const quint64 id = client.download(
            server.url("/u.rar"), file, this, [&result] { result.done = true; },
            [&result](const QString &e) { result.error = e; });
        QTRY_COMPARE(server.paths.size(), 1);
        client.cancel(id);
        QTRY_COMPARE_WITH_TIMEOUT(client.activeCount(), 0, 5000);
        QVERIFY(!result.finished());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The file is replaced only where the result is handled: a download that has fully arrived but is
    // cancelled before the client's thread takes its result (the dialog closed just then) writes nothing.
    void downloadCancelledAfterArrivalWritesNothing()
    {
        // The target does not exist at the start, so any file found later was written by this
        // download.
        QTemporaryDir dir;
        const QString file = dir.filePath(u"Tarvello_Update.rar"_qs);
        const QByteArray body(64 * 1024, 'R');
        // The server runs on its own thread, so it answers while this thread only sleeps and
        // handles no events.
        ServerThread server(HttpTestServer::response("200 OK", body));
        HttpClient client;
        Result result;
        const quint64 id = client.download(
            server.url(), file, this, [&result] { result.done = true; },
            [&result](const QString &e) { result.error = e; });
        // No events are handled meanwhile: the worker may finish, but its result is not taken yet.
        QElapsedTimer clock;
        clock.start();
        // Waits up to 10 s for the server to have sent the whole answer and closed the connection.
        while (!server.served() && clock.elapsed() < 10000)
            QThread::msleep(20);
        QVERIFY(server.served());
        // Uses the same clock, so this waits at most until 3 s after the download began; if
        // serving took longer, it checks only once.
        while (!QFile::exists(file) && clock.elapsed() < 3000)
            QThread::msleep(20);
        QVERIFY2(!QFile::exists(file), "the worker replaced the file before the result was handled");
        // The result is still waiting to be taken on this thread; cancelling now must drop it
        // without writing the file.
        client.cancel(id);
        QTRY_COMPARE_WITH_TIMEOUT(client.activeCount(), 0, 5000);
        QVERIFY(!result.finished());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The server never answers, and with the default limits the client would wait a minute;
    // destroying the client at the end of the block must return within 5 s, and afterwards neither
    // callback may run.
    void destroyingClientStopsItsTransfers()
    {
        HttpTestServer server;
        server.set("/a", {}, HttpTestServer::Mode::Silent);
        Result result;
        QElapsedTimer clock;
        {
            HttpClient client; // default limits: a minute of silence before it would give up
            GetText(client, server.url("/a"), result, this);
            QTRY_COMPARE(server.paths.size(), 1);
            clock.start();
        }
        QVERIFY(clock.elapsed() < 5000);
        QTest::qWait(50);
        QVERIFY(!result.finished());
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
