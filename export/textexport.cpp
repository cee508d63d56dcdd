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
    const bool quoted = std::any_of(field.begin(), field.end(), [](char b) {
        return (b >= 0x01 && b <= 0x20) || b == '"' || b == ',';
    });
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

QByteArray CueTableTextBytes(const QList<CueRow> &rows)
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

bool WriteCueTableAsText(QIODevice &device, const QList<CueRow> &rows, QString *reason)
{
    return WriteAllBytes(device, CueTableTextBytes(rows), reason);
}

QString TextBackupName(const QString &target)
{
    static const QString txt = QStringLiteral(".txt");
    const QString stem = target.endsWith(txt) ? target.chopped(txt.size()) : target;
    return stem + QStringLiteral(".bak");
}

bool SaveCueTableAsText(const QString &target, const QList<CueRow> &rows, QString *reason)
{
    if (const QFileInfo existing(target); !target.isEmpty() && existing.exists() && !existing.isDir()) {
        const QString backup = TextBackupName(target);
        QFile::remove(backup);
        QFile::rename(target, backup);
    }
    return SaveReplacing(
        target, [&](QIODevice &device, QString *why) { return WriteCueTableAsText(device, rows, why); }, reason);
}

} // namespace tarvello
