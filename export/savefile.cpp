#include "export/savefile.h"

#include <QFileDevice>
#include <QSaveFile>

#include <new>

namespace tarvello {

namespace {

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool WriteAllBytes(QIODevice &device, const QByteArray &bytes, QString *reason)
{
    if (device.write(bytes) != bytes.size())
        return fail(reason, device.errorString());
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && !file->flush())
        return fail(reason, file->errorString());
    return true;
}

bool SaveReplacing(const QString &path, const std::function<bool(QIODevice &, QString *)> &write, QString *reason)
{
    try {
        if (path.isEmpty())
            return fail(reason, QStringLiteral("Kein Dateiname"));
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
