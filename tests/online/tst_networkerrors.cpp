// What the user reads when a transfer fails: a German sentence that says what happened and names the
// server, never libcurl's English ("Could not resolve host: …", "server response timeout",
// "response reading failed (errno: 115)"). Every peer is on 127.0.0.1; the unknown host is answered by
// the name lookup below without asking any resolver.

#include "common/httptestserver.h"
#include "online/curlsupport.h"
#include "online/ftpupload.h"
#include "online/httpclient.h"

#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <cstring>
#include <dlfcn.h>
#include <netdb.h>
#include <optional>

// Names ending in ".nxdomain.test" do not exist; every other name is looked up as usual.
extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints,
                           struct addrinfo **res)
{
    static const char suffix[] = ".nxdomain.test";
    const size_t n = node ? std::strlen(node) : 0;
    if (n >= sizeof suffix - 1 && std::strcmp(node + n - (sizeof suffix - 1), suffix) == 0)
        return EAI_NONAME;
    using Real = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return real(node, service, hints, res);
}

namespace {

/// An FTP server of a few lines: greets, asks for the password, and refuses every login.
class RefusingFtpPeer : public QObject
{
public:
    RefusingFtpPeer()
    {
        connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = fServer.nextPendingConnection()) {
                socket->setParent(this);
                socket->write("220 Bereit\r\n");
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    while (socket->canReadLine()) {
                        const QByteArray line = socket->readLine();
                        socket->write(line.startsWith("USER") ? "331 Passwort bitte\r\n"
                                                              : "530 Login incorrect\r\n");
                    }
                });
            }
        });
        fServer.listen(QHostAddress::LocalHost, 0);
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(fServer.serverPort()); }

private:
    QTcpServer fServer;
};

quint16 ClosedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

/// libcurl's own words in a text: the text of any of its result codes, or the fragments its detailed
/// messages are made of.
bool HasLibcurlEnglish(const QString &text)
{
    for (int code = 1; code < CURL_LAST; ++code) {
        const QString own = QString::fromLatin1(curl_easy_strerror(static_cast<CURLcode>(code)));
        if (!own.startsWith(u"Unknown error") && text.contains(own, Qt::CaseInsensitive))
            return true;
    }
    static const QRegularExpression fragments(
        QStringLiteral(
            "\\b(could|couldn't|failed|timeout|timed|response|reading|resolve|errno|connect|denied)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return text.contains(fragments);
}

} // namespace

class TestNetworkErrors : public QObject
{
    Q_OBJECT

private slots:
    void failuresReadInGerman_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QStringList>("parts"); // what the sentence must say; PORT stands for the peer's port

        QTest::newRow("FTP: unknown host")
            << "ftp-unknown" << QStringList{u"\u201Ekontakt.nxdomain.test\u201C"_qs, u"aufl\u00F6sen"_qs};
        QTest::newRow("FTP: nothing listens")
            << "ftp-refused" << QStringList{u"Keine Verbindung zu 127.0.0.1, Port PORT"_qs};
        QTest::newRow("FTP: server never greets")
            << "ftp-silent" << QStringList{u"Zeit\u00FCberschreitung"_qs, u"Server 127.0.0.1"_qs};
        QTest::newRow("FTP: login refused")
            << "ftp-login" << QStringList{u"Anmeldung abgelehnt"_qs, u"Server 127.0.0.1"_qs};
        QTest::newRow("HTTP: unknown host")
            << "http-unknown" << QStringList{u"\u201Esoftware.nxdomain.test\u201C"_qs};
        QTest::newRow("HTTP: nothing listens")
            << "http-refused" << QStringList{u"Keine Verbindung zu 127.0.0.1, Port PORT"_qs};
        QTest::newRow("HTTP: closed without an answer") << "http-empty" << QStringList{u"ohne Antwort"_qs};
    }

    void failuresReadInGerman()
    {
        QFETCH(QString, peer);
        QFETCH(QStringList, parts);
        HttpTestServer http;
        http.set("/empty", [](QTcpSocket *socket) { socket->disconnectFromHost(); });
        RefusingFtpPeer ftp;
        const quint16 closed = ClosedPort();
        const QString silentHost =
            QUrl(http.url("/")).authority(); // an HTTP server never greets an FTP client

        std::optional<QString> error;
        quint16 port = closed;
        tarvello::FtpUploader uploader(1000);
        tarvello::HttpClient::Limits limits;
        limits.inactivityMs = 1000;
        tarvello::HttpClient client(limits);
        const auto upload = [&](const QString &host) {
            QVERIFY(uploader.append(host, u"kontakt"_qs, u"geheim"_qs, u"info.txt"_qs, "Text\r\n", this,
                                    [&](bool, const QString &e) { error = e; }));
        };
        const auto get = [&](const QString &url) {
            client.getText(
                url, this, [&](const QString &) { error = QString(); }, [&](const QString &e) { error = e; });
        };
        if (peer == u"ftp-unknown")
            upload(u"kontakt.nxdomain.test"_qs);
        else if (peer == u"ftp-refused")
            upload(QStringLiteral("127.0.0.1:%1").arg(closed));
        else if (peer == u"ftp-silent")
            upload(silentHost);
        else if (peer == u"ftp-login")
            upload(ftp.host());
        else if (peer == u"http-unknown")
            get(u"http://software.nxdomain.test/Tarvello/ver.txt"_qs);
        else if (peer == u"http-refused")
            get(QStringLiteral("http://127.0.0.1:%1/Tarvello/ver.txt").arg(closed));
        else
            get(http.url("/empty"));

        QTRY_VERIFY_WITH_TIMEOUT(error.has_value(), 20000);
        for (QString part : parts) {
            part.replace(u"PORT"_qs, QString::number(port));
            QVERIFY2(error->contains(part), qPrintable(*error));
        }
        QVERIFY2(!HasLibcurlEnglish(*error), qPrintable(*error));
        QVERIFY2(error->endsWith(u'.'), qPrintable(*error));
    }

    // No result code falls through to libcurl's English text.
    void everyResultCodeHasAGermanSentence()
    {
        for (int code = 1; code < CURL_LAST; ++code) {
            const QString text = tarvello::NetworkErrorText(static_cast<CURLcode>(code),
                                                            u"ftp://ftp.example.test/info.txt"_qs, true);
            QVERIFY2(!text.isEmpty() && !HasLibcurlEnglish(text),
                     qPrintable(QString::number(code) + u": "_qs + text));
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkErrors)
#include "tst_networkerrors.moc"
