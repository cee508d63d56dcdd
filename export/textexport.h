#pragma once

#include "edl/cuetable.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace tarvello {

/// The cue table as comma text: one line per row with all the fields the row holds (a broken-off row
/// gives two), in Windows-1252, every line followed by CR LF. No rows give no bytes.
QByteArray CueTableTextBytes(CueRowRange rows);

/// Writes CueTableTextBytes(rows) to an open device. False, with the device's reason in *reason, when
/// the device takes fewer bytes than given.
bool WriteCueTableAsText(QIODevice &device, CueRowRange rows, QString *reason = nullptr);

/// The backup name of a text export: the target with its final ".txt" replaced by ".bak"
/// ("/f/a.edl.txt" gives "/f/a.edl.bak"); a target that does not end in ".txt" gets ".bak" appended.
QString TextBackupName(const QString &target);

/// Saves the cue table as comma text under target. A file (not a folder) that already bears the name is
/// first moved to TextBackupName(target), replacing an older backup; failures of that move are ignored.
/// The text is then written to a temporary file beside the target and renamed into place, so a failed
/// write leaves no partial file: the previous contents survive as the backup (or, when the move failed,
/// as the target itself). In a folder that takes no new file (NeedsWriteInPlace), the target's bytes are
/// copied over an existing backup file instead and the target is overwritten in place; without such a
/// backup file (or when it takes no writes) the target is overwritten all the same, and its earlier text is
/// lost. Returns false, with the reason in *reason, when the file was not written.
bool SaveCueTableAsText(const QString &target, CueRowRange rows, QString *reason = nullptr);

} // namespace tarvello
