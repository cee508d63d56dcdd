#pragma once

#include <QFile>
#include <QString>

/// Makes path a sparse file of size NUL bytes (no lines at all): a large EDL that costs nothing to create.
inline bool MakeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}
