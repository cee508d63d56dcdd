// Fuzz target: the tag reader on arbitrary bytes, through TagLib on a temporary file. The first input byte
// picks the file's extension (TagLib chooses its reader by it): mp3, wav, aif, m4a, flac, ogg; the rest is
// the file. Invariants: reading either returns tags or throws Error with a reason, never anything else,
// and the file's bytes are the same afterwards (the reader never writes).

#include "base/errors.h"
#include "cuesheet/audiotags.h"
#include "fuzz/fuzztarget.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz_audiotags {

namespace {

using tarvello::fuzz::require;

const char *const kExtensions[] = {"mp3", "wav", "aif", "m4a", "flac", "ogg"};

} // namespace

int TestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    const QString path = folder.filePath(QStringLiteral("input.") +
                                         QLatin1String(kExtensions[data[0] % std::size(kExtensions)]));
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "cannot write the input file");
    }
    try {
        tarvello::ReadAudioTags(path);
    } catch (const tarvello::Error &e) {
        require(!e.message().isEmpty(), "an error without a reason");
    }
    QFile file(path);
    require(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "the reader changed the file");
    return 0;
}

} // namespace fuzz_audiotags

TARVELLO_FUZZ_ENTRY_POINT(fuzz_audiotags)
