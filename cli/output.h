#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace tarvello::cli {

/// Writes text to stream as UTF-8, as every command prints.
inline void write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

/// The message for an export of the cue sheet or the catalogue that could not be saved.
inline QString NotSavedText(const QString &path, const QString &reason)
{
    return QStringLiteral("Nicht gespeichert: \"%1\": %2\n").arg(path, reason);
}

/// Reports running out of memory as the window's error box does. Writes the bytes as they are, since
/// making a string may fail again.
inline void WriteOutOfMemory(std::FILE *stream)
{
    std::fputs("Out of memory.\n", stream);
    std::fflush(stream);
}

} // namespace tarvello::cli
