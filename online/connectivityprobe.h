#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class ConnectivityProbe;

/// Result handler of a probe; runs on the main thread while the probe's worker waits.
/// `reachable` is the outcome (true: the host answered with any status).
using ProbeResultHandler = std::function<void(ConnectivityProbe *sender, bool &reachable)>;

/// Connectivity probe: one HEAD request on a worker thread, its outcome handed synchronously to the
/// handler on the main thread, after which the object frees itself.
///
/// Usage: `auto *t = new ConnectivityProbe(url); t->setOnResult(this, handler); t->start();` and keep no
/// pointer. Any number of probes may run at once. At application quit every probe still waiting is
/// aborted and freed without handing over (abortAll()).
class ConnectivityProbe : public QThread
{
    Q_OBJECT

public:
    static constexpr char kUserAgent[] = "Opera/9.80 (Windows NT 6.1; U; ru) Presto/2.10.289 Version/12.00";
    static constexpr int kDefaultLineTimeoutMs = 90000;

    /// A probe of `address`, not yet started. `lineTimeoutMs`: the longest silence while waiting for the
    /// response head (whole seconds, rounded up). `connectTimeoutMs`: 0 leaves the connection attempt
    /// to the operating system's limit.
    explicit ConnectivityProbe(const QString &address, int lineTimeoutMs = kDefaultLineTimeoutMs,
                               int connectTimeoutMs = 0);
    ~ConnectivityProbe() override;

    /// The result handler. It is only called while `receiver` is alive; an exception it
    /// throws ends the hand-over silently. Set it before start(); a probe without handler just ends.
    void setOnResult(QObject *receiver, ProbeResultHandler handler);

    /// The outcome; false until the request has been made.
    bool result() const { return fResult; }
    QString url() const { return fUrl; }

    /// Aborts every probe alive now, waits for their threads and frees them; none of them hands over.
    /// Runs by itself when the application quits. Main thread only.
    static void abortAll();

    /// Number of probe objects alive (started or not).
    static int liveCount();

protected:
    void run() override;

private:
    bool probe();
    void handOver();

    QString fUrl;
    bool fResult = false;
    ProbeResultHandler fHandler;
    QPointer<QObject> fReceiver;
    int fLineTimeoutMs;
    int fConnectTimeoutMs;
    std::atomic_bool fAbort{false};
};
