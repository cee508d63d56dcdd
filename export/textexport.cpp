#include "export/textexport.h"

#include "export/commatext.h"
#include "export/windows1252.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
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
    const QByteArray bytes = CueTableTextBytes(rows);
    if (device.write(bytes) != bytes.size())
        return fail(reason, device.errorString());
    if (auto *file = qobject_cast<QFileDevice *>(&device); file && !file->flush())
        return fail(reason, file->errorString());
    return true;
}

QString TextBackupName(const QString &target)
{
    static const QString txt = QStringLiteral(".txt");
    const QString stem = target.endsWith(txt) ? target.chopped(txt.size()) : target;
    return stem + QStringLiteral(".bak");
}

bool SaveCueTableAsText(const QString &target, const QList<CueRow> &rows, QString *reason)
{
    try {
        if (target.isEmpty())
            return fail(reason, QStringLiteral("Kein Dateiname"));
        const QFileInfo existing(target);
        if (existing.exists() && !existing.isDir()) {
            const QString backup = TextBackupName(target);
            QFile::remove(backup);
            QFile::rename(target, backup);
        }
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            return fail(reason, file.errorString());
        if (!WriteCueTableAsText(file, rows, reason)) {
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
