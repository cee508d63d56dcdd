// Hostile peers on 127.0.0.1 against the HTTP client and the FTP upload: a peer that drips, a reset
// mid-body, a 2 GB announced length with a short body, broken chunked encoding, a header line of 1 MB,
// an FTP server that drops the upload or falls silent. Each ends in a reported failure (or, for the drip,
// a cancel) within the client's short time-outs, and the event loop keeps running throughout: a timer on
// the main thread keeps ticking while the transfer lasts.

#include "common/httptestserver.h"
#include "online/ftpupload.h"
#include "online/httpclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <sys/socket.h>

using tarvello::HttpClient;

namespace {

using Behaviour = HttpTestServer::Behaviour;

/// Sends head, then one byte of body every interval until the body is out.
Behaviour drip(const QByteArray &head, const QByteArray &body, int intervalMs)
{
    return [=](QTcpSocket *socket) {
        socket->write(head);
        auto *timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [=] {
            if (*sent < body.size())
                socket->write(body.mid((*sent)++, 1));
            else
                socket->disconnectFromHost();
        });
        timer->start(intervalMs);
    };
}

/// Sends bytes and then resets the connection (RST, not an orderly close).
Behaviour resetAfter(const QByteArray &bytes)
{
    return [=](QTcpSocket *socket) {
        socket->write(bytes);
        socket->flush();
        QTimer::singleShot(100, socket, [socket] {
            const linger hard{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            socket->abort();
        });
    };
}

Behaviour sendAndClose(const QByteArray &bytes)
{
    return [=](QTcpSocket *socket) {
        socket->write(bytes);
        socket->disconnectFromHost();
    };
}

HttpClient::Limits shortLimits()
{
    HttpClient::Limits limits;
    limits.inactivityMs = 1000;
    limits.connectTimeoutMs = 2000;
    limits.maxTextBytes = 1024 * 1024;
    limits.maxFileBytes = qint64(4) * 1024 * 1024 * 1024; // lets a 2 GB announcement through to the body
    return limits;
}

/// Counts ticks of a 20 ms timer on the main thread: proof that the event loop ran.
struct Heartbeat
{
    Heartbeat()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(20);
        clock.start();
    }
    /// True when the loop ran at least a tenth of the ticks it could have: a loop blocked by the transfer
    /// ticks hardly at all, while a loaded machine that delays timers still keeps well above a tenth.
    bool alive() const { return ticks * 20 * 10 >= clock.elapsed() - 100; }
    QTimer timer;
    QElapsedTimer clock;
    qint64 ticks = 0;
};

const QByteArray kOkHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";

} // namespace

class TestNetworkFaults : public QObject
{
    Q_OBJECT

private slots:
    void hostileHttpPeerIsReported_data();
    void hostileHttpPeerIsReported();
    void drippingPeerCanBeCancelled();
    void drippingTextHitsTotalLimit();
    void ftpServerFailures_data();
    void ftpServerFailures();
};

void TestNetworkFaults::hostileHttpPeerIsReported_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("download");
    QTest::addColumn<QString>("errorPart"); // part of the reported failure

    QTest::newRow("reset mid-body") << QByteArray("/reset") << true << QString();
    QTest::newRow("reset mid-body, text") << QByteArray("/reset") << false << QString();
    QTest::newRow("2 GB announced, short body, close") << QByteArray("/huge") << true << QString();
    QTest::newRow("2 GB announced, text limit") << QByteArray("/huge") << false << QString();
    QTest::newRow("invalid chunk size") << QByteArray("/chunked") << false << QString();
    QTest::newRow("header line of 1 MB") << QByteArray("/longheader") << false << QString();
    QTest::newRow("body stops, connection stays open")
        << QByteArray("/stall") << true << QString("Zeit\u00FCberschreitung");
    QTest::newRow("drips slower than a byte a second")
        << QByteArray("/slowdrip") << false << QString("Zeit\u00FCberschreitung");
}

void TestNetworkFaults::hostileHttpPeerIsReported()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, download);
    QFETCH(QString, errorPart);

    HttpTestServer server;
    server.set("/reset", resetAfter(kOkHead + "Content-Length: 100000\r\n\r\n" + QByteArray(5000, 'r')));
    server.set("/huge", sendAndClose(kOkHead + "Content-Length: 2147483648\r\n\r\nshort body"));
    server.set("/chunked",
               sendAndClose(kOkHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n"));
    server.set("/longheader", sendAndClose(kOkHead + "X-Long: " + QByteArray(1024 * 1024, 'h') +
                                           "\r\nContent-Length: 2\r\n\r\nok"));
    server.set("/slowdrip", drip(kOkHead + "Content-Length: 100\r\n\r\n", QByteArray(100, 's'), 2500));
    server.set("/stall",
               [](QTcpSocket *socket) { socket->write(kOkHead + "Content-Length: 10\r\n\r\nabc"); });

    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Tarvello_Update.rar"));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier archive") == 15);
    earlier.close();

    HttpClient client(shortLimits());
    QList<qint64> begins;
    QList<qint64> works;
    connect(&client, &HttpClient::WorkBegin, this, [&](qint64 max) { begins << max; });
    connect(&client, &HttpClient::Work, this, [&](qint64 count) { works << count; });
    std::optional<QString> error;
    bool succeeded = false;
    Heartbeat heartbeat;
    if (download)
        client.download(
            server.url(path), target, this, [&] { succeeded = true; }, [&](const QString &e) { error = e; });
    else
        client.getText(
            server.url(path), this, [&](const QString &) { succeeded = true; },
            [&](const QString &e) { error = e; });

    QTRY_VERIFY_WITH_TIMEOUT(error || succeeded, 8000);
    QVERIFY2(!succeeded, "a broken answer was taken as success");
    QVERIFY(!error->isEmpty());
    if (!errorPart.isEmpty())
        QVERIFY2(error->contains(errorPart), qPrintable(*error));
    QVERIFY2(
        heartbeat.alive(),
        qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(heartbeat.ticks).arg(heartbeat.clock.elapsed())));
    QCOMPARE(client.activeCount(), 0);
    for (qint64 w : works)
        QVERIFY(w >= 0 && (begins.isEmpty() || begins.last() == 0 || w <= begins.last()));
    if (path == "/huge" && download)
        QCOMPARE(begins, QList<qint64>{2147483648LL});
    if (download) {
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier archive"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Tarvello_Update.rar")});
    }
}

void TestNetworkFaults::drippingPeerCanBeCancelled()
{
    // Ten bytes a second stay far above the inactivity limit of one byte a second, even when a busy
    // machine delays the drip, and the body would take 100 s: only the user ends it. The loop keeps
    // running meanwhile, and a cancel ends it without a handler, long before the drip would.
    HttpTestServer server;
    server.set("/drip", drip(kOkHead + "Content-Length: 1000\r\n\r\n", QByteArray(1000, 'd'), 100));
    HttpClient::Limits limits = shortLimits();
    limits.inactivityMs = 5000;
    HttpClient client(limits);
    qint64 received = 0;
    connect(&client, &HttpClient::Work, this, [&](qint64 count) { received = count; });
    std::optional<QString> outcome;
    Heartbeat heartbeat;
    const quint64 id = client.getText(
        server.url("/drip"), this, [&](const QString &t) { outcome = t; },
        [&](const QString &e) { outcome = e; });
    QTRY_VERIFY_WITH_TIMEOUT(received >= 4 || outcome, 20000);
    QVERIFY2(!outcome, qPrintable(outcome.value_or(QString())));
    QVERIFY(heartbeat.alive());
    client.cancel(id);
    QTRY_COMPARE_WITH_TIMEOUT(client.activeCount(), 0, 20000);
    QVERIFY(received < 1000);
    QTest::qWait(200);
    QVERIFY(!outcome);
}

void TestNetworkFaults::drippingTextHitsTotalLimit()
{
    // A text request against a peer that never falls silent: the news and version files are small, so
    // a text request has a limit on its whole duration and ends with a reported failure on its own.
    // The inactivity limit is off here, so only the limit on the whole duration can end it.
    HttpTestServer server;
    server.set("/drip", drip(kOkHead + "Content-Length: 1000\r\n\r\n", QByteArray(1000, 'd'), 100));
    HttpClient::Limits limits = shortLimits();
    limits.inactivityMs = 0;
    limits.textTotalMs = 2000;
    HttpClient client(limits);
    qint64 received = 0;
    connect(&client, &HttpClient::Work, this, [&](qint64 count) { received = count; });
    std::optional<QString> error;
    bool succeeded = false;
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    client.getText(
        server.url("/drip"), this, [&](const QString &) { succeeded = true; },
        [&](const QString &e) { error = e; });
    QTRY_VERIFY_WITH_TIMEOUT(error || succeeded, 60000);
    QVERIFY(!succeeded);
    QVERIFY2(error->contains(u"Zeit\u00FCberschreitung"_qs), qPrintable(*error));
    QVERIFY2(clock.elapsed() >= limits.textTotalMs, "ended before its limit");
    QVERIFY2(received < 1000, "the whole body arrived");
    QVERIFY(heartbeat.alive());
    QCOMPARE(client.activeCount(), 0);
}

void TestNetworkFaults::ftpServerFailures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("server closes during the upload") << "close-on-append";
    QTest::newRow("server falls silent after login") << "silent-after-login";
}

void TestNetworkFaults::ftpServerFailures()
{
    QFETCH(QString, mode);
    QTemporaryDir root;
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(TARVELLO_SOURCE_DIR "/tests/hardening/hostileftp.py"), root.path(),
                   QStringLiteral("kontakt"), QStringLiteral("geheim"), mode});
    QVERIFY2(process.waitForReadyRead(10000), "FTP test server did not start");
    const int port = process.readLine().trimmed().toInt();
    QVERIFY(port > 0);

    tarvello::FtpUploader uploader(1500);
    std::optional<QString> failure;
    bool ok = false;
    Heartbeat heartbeat;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(uploader.append(QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("kontakt"),
                            QStringLiteral("geheim"), QStringLiteral("info.txt"),
                            QByteArray("Name: Test\r\nNachricht\r\n"), this,
                            [&](bool success, const QString &e) {
                                ok = success;
                                failure = e;
                            }));
    QTRY_VERIFY_WITH_TIMEOUT(failure.has_value(), 10000);
    qInfo("%s after %lld ms: %s", qPrintable(mode), clock.elapsed(), qPrintable(*failure));
    QVERIFY2(!ok, "a failed upload was reported as sent");
    QVERIFY(!failure->isEmpty());
    QVERIFY(heartbeat.alive());
    QVERIFY(!uploader.busy());
    process.kill();
    process.waitForFinished();
}

QTEST_GUILESS_MAIN(TestNetworkFaults)
#include "tst_networkfaults.moc"
