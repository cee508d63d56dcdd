#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace tarvello {

/// Writes all bytes to an open device and flushes a file's buffer. False, with the device's reason in
/// *reason, when fewer bytes were taken (a full disk, /dev/full).
bool WriteAllBytes(QIODevice &device, const QByteArray &bytes, QString *reason);

/// True when both names lead to one file: the same path, or (for existing files) the same inode, as a
/// symbolic or hard link gives.
bool SameFile(const QString &a, const QString &b);

/// True when path can be saved only by overwriting it in place: its folder takes no new file (no
/// temporary file can be made beside it, nor can it be renamed) while path is an existing regular file
/// that takes writes.
bool NeedsWriteInPlace(const QString &path);

/// Writes path through a temporary file in its folder (QSaveFile): `write` fills the device and returns
/// false, setting *reason, to give up; only a complete write replaces path, so a failure at any step
/// leaves an earlier file of that name as it was. Where NeedsWriteInPlace(path), the bytes are made
/// first and then written over the file itself: a failure of `write` still leaves it as it was, while a
/// failure of the disk leaves it incomplete. Returns false with the reason in *reason on failure.
bool SaveReplacing(const QString &path, const std::function<bool(QIODevice &, QString *)> &write,
                   QString *reason);

} // namespace tarvello
