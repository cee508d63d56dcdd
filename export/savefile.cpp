#include "export/savefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello {

bool SameFile(const QString &a, const QString &b)
{
    if (QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath())
        return true;
    struct stat sa = {};
    struct stat sb = {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

namespace {

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

/// Makes the bytes in memory, then writes them over the existing file.
bool overwriteInPlace(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                      QString *reason)
{
    QBuffer made;
    made.open(QIODevice::WriteOnly);
    if (!write(made, reason))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(reason, file.errorString());
    if (!WriteAllBytes(file, made.data(), reason))
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(reason, file.errorString());
    return true;
}

} // namespace

bool NeedsWriteInPlace(const QString &path)
{
    if (path.isEmpty())
        return false;
    // QSaveFile follows a symbolic link and replaces the file it leads to, so that file's folder counts.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty())
        return false;
    const QByteArray file = QFile::encodeName(real);
    const QByteArray folder = QFile::encodeName(QFileInfo(real).absolutePath());
    struct stat st = {};
    if (::stat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // access() also answers for root: an immutable folder or a read-only mount refuses even root.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
           ::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) == 0;
}

bool WriteAllBytes(QIODevice &device, const QByteArray &bytes, QString *reason)
{
    // A full disk first shows as a short write without an error; writing the rest then fails with the
    // reason ("No space left on device") instead of "Unknown error".
    for (qsizetype done = 0; done < bytes.size();) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            return fail(reason, device.errorString());
        done += qsizetype(n);
    }
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && !file->flush())
        return fail(reason, file->errorString());
    return true;
}

bool SaveReplacing(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                   QString *reason)
{
    try {
        if (path.isEmpty())
            return fail(reason, QStringLiteral("Kein Dateiname"));
        // A writable file in a folder the user may not change: replacing it is impossible, overwriting
        // it is what the user can do with it.
        if (NeedsWriteInPlace(path))
            return overwriteInPlace(path, write, reason);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(reason, file.errorString());
        if (!write(file, reason)) {
            file.cancelWriting();
            return false;
        }
        if (!file.commit())
            return fail(reason, file.errorString());
        return true;
    } catch (const std::bad_alloc &) {
        return fail(reason, QStringLiteral("Out of memory"));
    }
}

} // namespace tarvello
