#pragma once

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tarvello {

/// What a network worker thread shares with the object that gets its results.
///
/// A transfer can hang in places no abort flag reaches (a name lookup that never answers blocks
/// libcurl's clean-up until the resolver returns). So the receiver never has to wait for a worker:
/// it cuts the link, and the worker, whenever it ends, posts nothing more and frees what it owns.
class WorkerLink
{
public:
    explicit WorkerLink(QObject *receiver) : fReceiver(receiver) {}

    /// Queues `call` on the receiver's thread while the link is not cut. Worker side.
    void post(std::function<void()> call)
    {
        std::lock_guard lock(fMutex);
        if (fReceiver)
            QMetaObject::invokeMethod(fReceiver, std::move(call), Qt::QueuedConnection);
    }

    /// After this, post() does nothing. Calls already queued die with the receiver.
    void cut()
    {
        std::lock_guard lock(fMutex);
        fReceiver = nullptr;
    }

    /// Marks the worker's end (it touches nothing of the receiver's afterwards). Worker side.
    void markEnded()
    {
        {
            std::lock_guard lock(fMutex);
            fEnded = true;
        }
        fEndedChanged.notify_all();
    }

    /// Waits until the worker has ended or the time is up; true when it has ended.
    bool waitEnded(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(fMutex);
        return fEndedChanged.wait_for(lock, timeout, [this] { return fEnded; });
    }

private:
    std::mutex fMutex;
    std::condition_variable fEndedChanged;
    QObject *fReceiver;
    bool fEnded = false;
};

/// How long an owner going away waits for its workers to end after telling them to stop: enough for
/// a transfer that notices the abort, never long enough to hold up the program's end.
constexpr std::chrono::milliseconds kWorkerStopWait{250};

} // namespace tarvello
