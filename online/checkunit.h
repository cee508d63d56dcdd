#pragma once

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class TInetCheckThread;

/// Result handler of a probe; runs on the main thread while the probe's worker waits.
/// `aResult` is the outcome (true: the host answered with any status).
using TResultNotify = std::function<void(TInetCheckThread *Sender, bool &aResult)>;

/// Connectivity probe: one HEAD request on a worker thread, its outcome handed synchronously to the
/// handler on the main thread, after which the object frees itself.
///
/// Usage: `auto *t = new TInetCheckThread(url); t->setOnResult(this, handler); t->start();` and keep no
/// pointer. Any number of probes may run at once. At application quit every probe still waiting is
/// aborted and freed without handing over (AbortAll()).
class TInetCheckThread : public QThread
{
    Q_OBJECT

public:
    static constexpr char kUserAgent[] = "Opera/9.80 (Windows NT 6.1; U; ru) Presto/2.10.289 Version/12.00";
    static constexpr int kDefaultLineTimeoutMs = 90000;

    /// A probe of `aURL`, not yet started. `lineTimeoutMs`: the longest silence while waiting for the
    /// response head (whole seconds, rounded up). `connectTimeoutMs`: 0 leaves the connection attempt
    /// to the operating system's limit.
    explicit TInetCheckThread(const QString &aURL, int lineTimeoutMs = kDefaultLineTimeoutMs,
                              int connectTimeoutMs = 0);
    ~TInetCheckThread() override;

    /// The result handler (OnResult). It is only called while `receiver` is alive; an exception it
    /// throws ends the hand-over silently. Set it before start(); a probe without handler just ends.
    void setOnResult(QObject *receiver, TResultNotify handler);

    /// The outcome; false until the request has been made.
    bool result() const { return fResult; }
    QString url() const { return fURL; }

    /// Aborts every probe alive now, waits for their threads and frees them; none of them hands over.
    /// Runs by itself when the application quits. Main thread only.
    static void AbortAll();

    /// Number of probe objects alive (started or not).
    static int liveCount();

protected:
    void run() override;

private:
    bool Probe();
    void HandOver();

    QString fURL;
    bool fResult = false;
    TResultNotify fNotify;
    QPointer<QObject> fReceiver;
    int fLineTimeoutMs;
    int fConnectTimeoutMs;
    std::atomic_bool fAbort{false};
};
