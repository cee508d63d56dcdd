#include "export/textexport.h"

#include "export/savefile.h"
#include "export/windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tarvello {

namespace {

/// One field's bytes as comma text: quoted when they hold a byte 0x01-0x20, a quote or a comma, with
/// inner quotes doubled. Deciding by the bytes quotes a fullwidth comma or quote, written as "," or
/// "\"", like the ASCII one.
void appendField(QByteArray &line, QByteArrayView field)
{
    const bool quoted = std::any_of(field.begin(), field.end(),
                                    [](char b) { return (b >= 0x01 && b <= 0x20) || b == '"' || b == ','; });
    if (!quoted) {
        line += field;
        return;
    }
    line += '"';
    for (const char b : field) {
        if (b == '"')
            line += '"';
        line += b;
    }
    line += '"';
}

} // namespace

QByteArray CueTableTextBytes(CueRowRange rows)
{
    QByteArray bytes;
    bytes.reserve(rows.size() * 64);
    QByteArray field;
    for (const CueRow &row : rows) {
        for (qsizetype i = 0; i < row.fields.size(); ++i) {
            if (i > 0)
                bytes += ',';
            field.resize(0);
            AppendWindows1252(field, row.fields[i]);
            appendField(bytes, field);
        }
        bytes += "\r\n";
    }
    return bytes;
}

bool WriteCueTableAsText(QIODevice &device, CueRowRange rows, QString *reason)
{
    return WriteAllBytes(device, CueTableTextBytes(rows), reason);
}

QString TextBackupName(const QString &target)
{
    static const QString txt = QStringLiteral(".txt");
    const QString stem = target.endsWith(txt) ? target.chopped(txt.size()) : target;
    return stem + QStringLiteral(".bak");
}

namespace {

/// Copies the target's bytes over an existing backup file, for a folder where the target cannot be moved.
/// A failure is ignored, as a failed move is: the earlier text then survives nowhere.
void backUpInPlace(const QString &target, const QString &backup)
{
    QFile old(target);
    if (!old.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = old.readAll();
    if (old.error() != QFileDevice::NoError)
        return;
    QString ignored;
    SaveReplacing(
        backup, [&](QIODevice &device, QString *r) { return WriteAllBytes(device, bytes, r); }, &ignored);
}

} // namespace

bool SaveCueTableAsText(const QString &target, CueRowRange rows, QString *reason)
{
    if (const QFileInfo existing(target); !target.isEmpty() && existing.exists() && !existing.isDir()) {
        const QString backup = TextBackupName(target);
        if (NeedsWriteInPlace(target)) {
            // The folder takes no new name, so the earlier text is overwritten in place: it survives only
            // where a backup file that already exists can take it. Without one the text is written all
            // the same, as where the move to the backup fails, and as the HTML page is.
            backUpInPlace(target, backup);
        } else {
            QFile::remove(backup);
            QFile::rename(target, backup);
        }
    }
    return SaveReplacing(
        target, [&](QIODevice &device, QString *why) { return WriteCueTableAsText(device, rows, why); },
        reason);
}

} // namespace tarvello
