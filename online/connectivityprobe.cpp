#include "online/connectivityprobe.h"

#include "online/curlsupport.h"
#include "online/workerlink.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <poll.h>

namespace {

/// Every live probe, so that the application's end can stop them. `quitting` tells waiting workers to
/// give up their hand-over while abortAll() runs.
struct Registry
{
    QMutex mutex;
    QSet<ConnectivityProbe *> live;
    std::atomic_bool quitting{false};
    bool hooksInstalled = false;
};

Registry &registry()
{
    // Never destroyed: a probe left behind at the program's end may still look at it.
    static Registry *r = new Registry;
    return *r;
}

void InstallQuitHooks()
{
    Registry &r = registry();
    if (r.hooksInstalled || !QCoreApplication::instance())
        return;
    r.hooksInstalled = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     &ConnectivityProbe::abortAll);
    // The application object may also end without exec() returning (tests, early exits).
    qAddPostRoutine(&ConnectivityProbe::abortAll);
}

/// Shared between a worker and the queued call that runs its handler on the main thread, so that
/// neither depends on the other still existing.
struct HandOverState
{
    QMutex mutex;
    bool started = false;   ///< the main thread has begun to run the handler
    bool abandoned = false; ///< the worker stopped waiting; the handler must not run
    QSemaphore done;
};

int AbortCheck(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic_bool *>(flag)->load() ? 1 : 0;
}

/// A head longer than this is not an HTTP answer worth waiting for.
constexpr qsizetype kMaxHeadBytes = 1024 * 1024;

/// Reads a response head line by line: empty lines before the status line are skipped, any non-empty
/// line counts as the status line, an interim "100" head is passed over, and the head ends with an
/// empty line. Lines may end in CR LF or a bare LF.
class HeadReader
{
public:
    /// Feeds received bytes; true once the head is complete.
    bool feed(const char *data, size_t size)
    {
        fPending.append(data, static_cast<qsizetype>(size));
        for (;;) {
            const qsizetype end = fPending.indexOf('\n');
            if (end < 0)
                return false;
            QByteArray line = fPending.left(end);
            fPending.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            ++fLines;
            if (takeLine(line))
                return true;
        }
    }

    /// Complete lines read so far; each one restarts the line time-out.
    qint64 lines() const { return fLines; }
    bool overlong() const { return fPending.size() > kMaxHeadBytes || fHeadBytes > kMaxHeadBytes; }

private:
    bool takeLine(const QByteArray &line)
    {
        fHeadBytes += line.size();
        switch (fState) {
        case State::Status:
            if (line.isEmpty())
                return false;
            fState = IsInterim(line) ? State::InterimHeaders : State::Headers;
            return false;
        case State::InterimHeaders:
            if (line.isEmpty())
                fState = State::Status;
            return false;
        case State::Headers:
            return line.isEmpty();
        }
        return false;
    }

    static bool IsInterim(const QByteArray &statusLine)
    {
        const QList<QByteArray> words = statusLine.simplified().split(' ');
        return words.size() >= 2 && words[0].startsWith("HTTP/") && words[1] == "100";
    }

    enum class State { Status, InterimHeaders, Headers };
    State fState = State::Status;
    QByteArray fPending;
    qint64 fHeadBytes = 0;
    qint64 fLines = 0;
};

/// Waits up to `ms` for the socket to be readable (or writable); false on a poll error.
bool WaitSocket(curl_socket_t socket, bool forWriting, int ms)
{
    pollfd p{};
    p.fd = socket;
    p.events = forWriting ? POLLOUT : POLLIN;
    const int rc = ::poll(&p, 1, ms);
    return rc >= 0 || errno == EINTR;
}

/// The request target and Host header of `url`.
void RequestParts(const QString &url, QByteArray &target, QByteArray &host)
{
    const QUrl u(url);
    target = u.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (u.hasQuery())
        target += '?' + u.query(QUrl::FullyEncoded).toLatin1();
    host = u.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1();
}

} // namespace

ConnectivityProbe::ConnectivityProbe(const QString &address, int lineTimeoutMs, int connectTimeoutMs)
    : fUrl(address), fLineTimeoutMs(lineTimeoutMs), fConnectTimeoutMs(connectTimeoutMs)
{
    tarvello::EnsureCurlInitialized();
    InstallQuitHooks();
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    QMutexLocker lock(&registry().mutex);
    registry().live.insert(this);
}

ConnectivityProbe::~ConnectivityProbe()
{
    QMutexLocker lock(&registry().mutex);
    registry().live.remove(this);
}

void ConnectivityProbe::setOnResult(QObject *receiver, ProbeResultHandler handler)
{
    fReceiver = receiver;
    fHandler = std::move(handler);
}

void ConnectivityProbe::run()
{
    fResult = probe();
    if (fHandler && !fAbort)
        handOver();
}

bool ConnectivityProbe::probe()
{
    tarvello::CurlEasy easy = tarvello::NewCurlEasy("http,https");
    if (!easy)
        return false;
    CURL *h = easy.get();
    const QByteArray url = fUrl.toUtf8();
    // libcurl only resolves and connects (TLS included for https); the head is read here, because
    // every status line counts, also one that libcurl's HTTP parser would refuse.
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    if (fConnectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &fAbort);
    if (curl_easy_perform(h) != CURLE_OK)
        return false;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK || socket == CURL_SOCKET_BAD)
        return false;

    QByteArray target, host;
    RequestParts(fUrl, target, host);
    const QByteArray request = "HEAD " + target + " HTTP/1.1\r\nHost: " + host +
                               "\r\nUser-Agent: " + kUserAgent +
                               "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    constexpr int kSlice = 100; // how often a wait looks at the abort flag, in milliseconds

    QDeadlineTimer lineDeadline(fLineTimeoutMs);
    qsizetype sent = 0;
    while (sent < request.size()) {
        if (fAbort || lineDeadline.hasExpired())
            return false;
        size_t n = 0;
        const CURLcode rc =
            curl_easy_send(h, request.constData() + sent, static_cast<size_t>(request.size() - sent), &n);
        if (rc == CURLE_AGAIN) {
            if (!WaitSocket(socket, true, kSlice))
                return false;
            continue;
        }
        if (rc != CURLE_OK)
            return false;
        sent += static_cast<qsizetype>(n);
    }

    // Each line of the head must arrive within the line time-out of the one before.
    HeadReader head;
    lineDeadline.setRemainingTime(fLineTimeoutMs);
    char buffer[4096];
    for (;;) {
        if (fAbort || lineDeadline.hasExpired())
            return false;
        size_t n = 0;
        const CURLcode rc = curl_easy_recv(h, buffer, sizeof buffer, &n);
        if (rc == CURLE_AGAIN) {
            if (!WaitSocket(socket, false,
                            static_cast<int>(
                                std::min<qint64>(kSlice, std::max<qint64>(1, lineDeadline.remainingTime())))))
                return false;
            continue;
        }
        if (rc != CURLE_OK || n == 0)
            return false; // an error, or the connection closed before the head was complete
        const qint64 linesBefore = head.lines();
        if (head.feed(buffer, n))
            return true;
        if (head.overlong())
            return false;
        if (head.lines() != linesBefore)
            lineDeadline.setRemainingTime(fLineTimeoutMs);
    }
}

void ConnectivityProbe::handOver()
{
    auto state = std::make_shared<HandOverState>();
    // `this` lives in the main thread, so the call runs there; it cannot outlive the object because
    // abortAll() and the self-deletion both wait for run() to return first.
    QMetaObject::invokeMethod(
        this,
        [this, state] {
            {
                QMutexLocker lock(&state->mutex);
                if (state->abandoned)
                    return;
                state->started = true;
            }
            try {
                bool result = fResult;
                if (fReceiver)
                    fHandler(this, result);
            } catch (...) {
                // An error of the handler ends the hand-over without a message.
            }
            state->done.release();
        },
        Qt::QueuedConnection);

    for (;;) {
        if (state->done.tryAcquire(1, 50))
            return;
        if (registry().quitting) {
            QMutexLocker lock(&state->mutex);
            if (!state->started) {
                state->abandoned = true;
                return;
            }
        }
    }
}

void ConnectivityProbe::abortAll()
{
    Registry &r = registry();
    QList<ConnectivityProbe *> probes;
    {
        QMutexLocker lock(&r.mutex);
        r.quitting = true;
        probes = r.live.values();
    }
    for (ConnectivityProbe *probe : probes)
        probe->fAbort = true;
    // A probe stuck where the abort flag does not reach (a name lookup that never answers keeps libcurl
    // from returning) is left behind rather than waited for: it ends by itself, hands nothing over and
    // deletes itself if the event loop still runs; at the program's end it goes with the process.
    const QDeadlineTimer deadline{std::chrono::milliseconds(tarvello::kWorkerStopWait)};
    for (ConnectivityProbe *probe : probes) {
        if (probe->wait(deadline)) {
            delete probe;
        } else {
            QMutexLocker lock(&r.mutex);
            r.live.remove(probe);
        }
    }
    r.quitting = false;
}

int ConnectivityProbe::liveCount()
{
    QMutexLocker lock(&registry().mutex);
    return static_cast<int>(registry().live.size());
}
