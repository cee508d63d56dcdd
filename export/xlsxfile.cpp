/*
 * Helpers for files that libxlsxwriter writes by name. One closes a workbook and returns a
 * readable error; the other replaces a file through a temporary sibling that is renamed over it.
 */
#include "export/xlsxfile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace tarvello {

QString CloseWorkbook(lxw_workbook *book)
{
    // errno is cleared first so that only an errno set during the close is appended to the reason.
    errno = 0;
    const lxw_error error = workbook_close(book);
    if (error == LXW_NO_ERROR)
        return {};
    QString reason = QString::fromUtf8(lxw_strerror(error));
    if (errno != 0)
        reason += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(errno)) + u')';
    return reason;
}

bool WriteFileReplacing(const QString &path, const std::function<bool(const QString &, QString *)> &write,
                        QString *reason)
{
    const auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QFileInfo info(path);
    QTemporaryFile temporary(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fail(temporary.errorString());
    // The file is kept after close so the writer can open it by name; every failure path below
    // removes it by hand.
    temporary.setAutoRemove(false);
    temporary.close();
    const QString temporaryPath = temporary.fileName();
    const QByteArray temporaryName = QFile::encodeName(temporaryPath);
    // QTemporaryFile makes the file for its owner only; the saved file gets a new file's permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(temporaryName.constData(), 0666 & ~mask);
    try {
        if (!write(temporaryPath, reason)) {
            QFile::remove(temporaryPath);
            return false;
        }
    } catch (...) {
        QFile::remove(temporaryPath);
        throw;
    }
    // std::rename replaces an existing path in one step, so readers see either the old file or the
    // new one.
    if (std::rename(temporaryName.constData(), QFile::encodeName(path).constData()) != 0) {
        // errno is read before QFile::remove can overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporaryPath);
        return fail(why);
    }
    return true;
}

} // namespace tarvello
