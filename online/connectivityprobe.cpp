#include "online/connectivityprobe.h"

#include "online/curlsupport.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QSet>

#include <memory>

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
    static Registry r;
    return r;
}

void InstallQuitHooks()
{
    Registry &r = registry();
    if (r.hooksInstalled || !QCoreApplication::instance())
        return;
    r.hooksInstalled = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &ConnectivityProbe::abortAll);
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

size_t DiscardBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

int AbortCheck(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic_bool *>(flag)->load() ? 1 : 0;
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
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &DiscardBody);
    // The head must keep coming: a silence longer than the line time-out ends the probe.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((fLineTimeoutMs + 999) / 1000));
    if (fConnectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(fConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &AbortCheck);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &fAbort);
    return curl_easy_perform(h) == CURLE_OK;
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
    for (ConnectivityProbe *probe : probes) {
        probe->wait();
        delete probe;
    }
    r.quitting = false;
}

int ConnectivityProbe::liveCount()
{
    QMutexLocker lock(&registry().mutex);
    return static_cast<int>(registry().live.size());
}
