#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

/// An HTTP server on 127.0.0.1 (free port) in the test process whose answers the test picks per path.
/// Every answer is raw bytes, so status lines, headers and broken heads are exactly what the test says;
/// a path may also get a behaviour that keeps writing, stalls or resets the connection as it likes.
class HttpTestServer : public QObject
{
public:
    enum class Mode {
        Answer, ///< send `raw`, then close
        Silent, ///< accept and never answer
        Stall,  ///< send `raw` (an unfinished head) and then nothing more
    };
    using Behaviour = std::function<void(QTcpSocket *)>;
    struct Route
    {
        QByteArray raw;
        Mode mode = Mode::Answer;
        Behaviour behaviour; ///< when set, runs instead of the raw answer
    };

    HttpTestServer()
    {
        QObject::connect(&fServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = fServer.nextPendingConnection()) {
                fSockets << socket;
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            }
        });
        fServer.listen(QHostAddress::LocalHost, 0);
    }

    ~HttpTestServer() override
    {
        for (const QPointer<QTcpSocket> &s : fSockets)
            if (s)
                s->abort();
    }

    QString url(const QByteArray &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(fServer.serverPort())
            .arg(QString::fromLatin1(path));
    }

    void set(const QByteArray &path, const QByteArray &raw, Mode mode = Mode::Answer)
    {
        fRoutes[path] = {raw, mode, {}};
    }
    /// The request for path is answered by behaviour, which gets the connection.
    void set(const QByteArray &path, Behaviour behaviour)
    {
        fRoutes[path] = {{}, Mode::Answer, std::move(behaviour)};
    }

    /// A complete answer with Content-Length; `headers` are extra lines without the final CR LF.
    static QByteArray response(const QByteArray &status, const QByteArray &body,
                               const QByteArray &headers = {})
    {
        QByteArray r = "HTTP/1.1 " + status + "\r\n";
        if (!headers.isEmpty())
            r += headers + "\r\n";
        r += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        return r;
    }

    /// Request heads received so far, in order.
    QList<QByteArray> requests;

    /// Request paths received so far, in order.
    QList<QByteArray> paths;

private:
    void onRead(QTcpSocket *socket)
    {
        QByteArray &buffer = fBuffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.clear();
        requests << head;
        const QByteArray path = head.split(' ').value(1);
        paths << path;
        const auto it = fRoutes.constFind(path);
        if (it == fRoutes.cend()) {
            socket->write(response("404 Not Found", "no such file"));
            socket->disconnectFromHost();
            return;
        }
        if (it->behaviour) {
            it->behaviour(socket);
            return;
        }
        if (it->mode == Mode::Silent)
            return;
        socket->write(it->raw);
        if (it->mode == Mode::Answer)
            socket->disconnectFromHost();
    }

    QTcpServer fServer;
    QHash<QByteArray, Route> fRoutes;
    QHash<QTcpSocket *, QByteArray> fBuffers;
    QList<QPointer<QTcpSocket>> fSockets;
};
