#include "export/textexport.h"

#include "export/commatext.h"
#include "export/savefile.h"
#include "export/windows1252.h"

#include <QFile>
#include <QFileInfo>

namespace tarvello {

QByteArray CueTableTextBytes(const QList<CueRow> &rows)
{
    QStringList lines;
    lines.reserve(rows.size());
    for (const CueRow &row : rows)
        lines.append(CommaText(row.fields));
    return Windows1252Lines(lines);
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
