// Fuzz target: the catalogue's import on arbitrary bytes, written to a temporary .xlsx file. Inputs that
// start as a ZIP archive does go through the workbook reader (libzip, the parts' XML), the others through
// the text reader. Invariants: the import either returns works or throws Error naming the file, never
// anything else, and the file's bytes are the same afterwards.

#include "base/errors.h"
#include "cuesheet/workscataloguefile.h"
#include "fuzz/fuzztarget.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace fuzz_xlsx {

namespace {

using tarvello::fuzz::require;

} // namespace

int TestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    require(folder.isValid(), "no temporary folder");
    const QString path = folder.filePath(QStringLiteral("library.xlsx"));
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "cannot write the input file");
    }
    try {
        for (const tarvello::ImportedWork &work : tarvello::ReadCatalogueFile(path))
            require(!work.title.isEmpty() || !work.clips.isEmpty(), "a work without title and clip");
    } catch (const tarvello::Error &e) {
        require(e.message().contains(path), "an error that does not name the file");
    }
    QFile file(path);
    require(file.open(QIODevice::ReadOnly) && file.readAll() == bytes, "the reader changed the file");
    return 0;
}

} // namespace fuzz_xlsx

TARVELLO_FUZZ_ENTRY_POINT(fuzz_xlsx)
