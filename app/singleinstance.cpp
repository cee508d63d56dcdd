#include "app/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarvello {

InstanceLock::~InstanceLock()
{
    if (fFd >= 0)
        ::close(fFd);
}

InstanceLock::Outcome InstanceLock::acquire(const QString &runtimeDir, const QString &fileName)
{
    if (fFd >= 0)
        return Outcome::Acquired;
    // Without a runtime folder there is no place shared by all of the user's sessions: a relative path
    // would put the lock into whatever folder the program was started from, where it guards nothing.
    if (runtimeDir.isEmpty() || QDir::isRelativePath(runtimeDir))
        return Outcome::Unavailable;
    fPath = QDir(runtimeDir).filePath(fileName + QStringLiteral(".instance"));
    const QByteArray native = QFile::encodeName(fPath);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Outcome::Unavailable;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Outcome::AlreadyRunning : Outcome::Unavailable;
    }
    fFd = fd;
    return Outcome::Acquired;
}

QString InstanceLock::defaultRuntimeDir()
{
    const QString fromEnv = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromEnv.isEmpty() && QDir::isAbsolutePath(fromEnv) && QDir(fromEnv).exists())
        return fromEnv;
    // Empty when Qt finds no usable folder (its fallback below /tmp belongs to someone else, say).
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

} // namespace tarvello
