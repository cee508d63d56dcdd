#pragma once

// Helpers shared by the export tests: the cue rows of the eleven-line example, file access, and a way
// to make the disk "full" for files this process writes.

#include "edl/cleanup.h"
#include "edl/cuetable.h"
#include "edl/edlfile.h"
#include "edl/eventlisting.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>

#include <csignal>
#include <sys/resource.h>

namespace exporttest {

inline QString fixture(const QString &name)
{
    return QStringLiteral(TARVELLO_SOURCE_DIR "/tests/export/data/") + name;
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable: ") + path.toUtf8() + '>';
    return file.readAll();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// The cue rows that the open and compute commands make of film01.edl at 25 fps without frames.
inline QList<tarvello::CueRow> film01Rows()
{
    const QStringList cleaned =
        tarvello::CleanHeldLines(tarvello::ReadEdlLines(fixture(QStringLiteral("film01.edl"))));
    return tarvello::ComputeCueTable(tarvello::BuildEventListing(cleaned).lines, QStringLiteral("25"), true,
                                     QLocale::c())
        .rows;
}

/// Many rows, to outgrow a small file size limit.
inline QList<tarvello::CueRow> manyRows(int count)
{
    QList<tarvello::CueRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({{QStringLiteral("01:00:00:00"), QStringLiteral("01:00:10:00"), QStringLiteral("00:10"),
                      QStringLiteral("        TRACK %1.WAV").arg(i)}});
    return rows;
}

/// While alive, files this process writes cannot grow beyond `bytes`: a write past it fails with EFBIG,
/// as on a full disk (SIGXFSZ is ignored meanwhile). Works for root too.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &fSaved);
        fOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = fSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &fSaved);
        std::signal(SIGXFSZ, fOldHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit fSaved{};
    void (*fOldHandler)(int) = nullptr;
};

/// The names in a folder, sorted, hidden ones included (to spot leftover temporary files).
inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace exporttest
