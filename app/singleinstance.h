#pragma once

#include <QString>

namespace tarvello {

/// Marks the one running instance of an executable file name with an advisory lock (flock) on the file
/// "<runtimeDir>/<fileName>.instance". The kernel releases the lock when the process ends, also after a
/// crash or a kill, so a dead instance never blocks the next start. The descriptor is close-on-exec, so a
/// browser or helper started by the program cannot keep the lock alive after the program is gone.
class InstanceLock
{
public:
    enum class Outcome {
        Acquired,       ///< this process now owns the lock for as long as the object lives
        AlreadyRunning, ///< another live process holds the lock for the same file name
        Unavailable,    ///< no lock: no usable runtime folder (empty, relative) or no lock file
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    /// Tries once, without waiting, to take the lock for fileName ("tarvello") in runtimeDir.
    Outcome acquire(const QString &runtimeDir, const QString &fileName);

    /// The lock file's path after acquire(); empty before.
    QString path() const { return fPath; }

    /// The user's runtime folder: $XDG_RUNTIME_DIR when it is an absolute path to a folder, else Qt's
    /// per-user fallback below the temporary folder, or empty when Qt finds that one unusable.
    static QString defaultRuntimeDir();

private:
    int fFd = -1;
    QString fPath;
};

} // namespace tarvello
