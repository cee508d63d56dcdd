#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace tarvello {

/// Writes all bytes to an open device and flushes a file's buffer. False, with the device's reason in
/// *reason, when fewer bytes were taken (a full disk, /dev/full).
bool WriteAllBytes(QIODevice &device, const QByteArray &bytes, QString *reason);

/// Writes path through a temporary file in its folder (QSaveFile): `write` fills the device and returns
/// false, setting *reason, to give up; only a complete write replaces path, so a failure at any step
/// leaves an earlier file of that name as it was. Returns false with the reason in *reason on failure.
bool SaveReplacing(const QString &path, const std::function<bool(QIODevice &, QString *)> &write, QString *reason);

} // namespace tarvello
