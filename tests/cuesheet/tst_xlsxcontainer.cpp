// The workbook reader's ZIP container: the ways real writers store a workbook are read, and hostile or
// damaged archives (bombs, sizes that lie, damaged data, cut files) are refused with a message naming
// the file, without inflating past the limits.

#include "base/errors.h"
#include "common/testfiles.h"
#include "cuesheet/xlsxreader.h"

#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using namespace tarvello;

namespace {

// Directory of ready-made workbooks, each stored the way a particular writer stores it; a row's
// file name from writersWaysAreRead_data is appended to it.
const QString kVariants = QStringLiteral(TARVELLO_TEST_DATA "/catalogue/zip-variants/");

// One archive entry: name is its path inside the archive and data its uncompressed content.
struct Part
{
    QByteArray name;
    QByteArray data;
};

/// A ZIP archive of parts written by libzip: deflated, or stored when store.
QByteArray archiveOf(const QList<Part> &parts, bool store = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Without keeping the source, zip_close would free it, and the written archive could not be
    // read back from it.
    zip_source_keep(buffer); // read back after zip_close
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const Part &part : parts) {
        zip_source_t *data =
            zip_source_buffer(archive, part.data.constData(), zip_uint64_t(part.data.size()), 0);
        const zip_int64_t index = zip_file_add(archive, part.name.constData(), data, 0);
        // Level 9 deflate keeps the padded sheets small in the archive. Storing leaves the text as
        // it is inside the archive bytes, which the damaged-data case needs so it can find and
        // edit it.
        zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    zip_close(archive);
    QByteArray bytes;
    zip_stat_t stat;
    // The source now holds the finished archive. Its stat gives the size, and the read fills the
    // array; a failed stat or open returns an empty array.
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(qsizetype(stat.size));
        // A negative read result becomes 0 and a short read shrinks the array, so the array never
        // holds bytes that were not read.
        bytes.resize(qsizetype(std::max<zip_int64_t>(0, zip_source_read(buffer, bytes.data(), stat.size))));
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

/// A workbook whose first sheet is sheet, with more parts (shared strings) before it.
QList<Part> workbookParts(const QByteArray &sheet, const QList<Part> &more = {})
{
    // The extra parts go first, so the worksheet is always the last entry in the archive.
    return more +
           QList<Part>{{"xl/workbook.xml",
                        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        "relationships\"><sheets><sheet r:id=\"rId1\"/></sheets></workbook>"},
                       {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" "
                                                      "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                       {"xl/worksheets/sheet1.xml", sheet}};
}

/// Where the directory entry and the local header of part say how large it is inflated.
void claimSize(QByteArray &zip, const QByteArray &part, quint32 size)
{
    const auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = char((size >> (8 * i)) & 0xFF);
    };
    // Walks each central directory header, found by its signature. At offset 46 each header holds
    // the entry's file name, at 24 its uncompressed size, and at 42 the offset of its local
    // header. The local header repeats the uncompressed size at offset 22, so both places are
    // rewritten with the same lie.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, part.size()) == part) {
            put(at + 24);
            const qsizetype local = qsizetype(quint8(zip[at + 42])) | qsizetype(quint8(zip[at + 43])) << 8;
            put(local + 22);
        }
    }
}

// Padding spaces sit inside sheetData, so they add inflated bytes but no rows. Spaces deflate
// well, so the archive stays small while the part's inflated size passes the limit.
QByteArray sheetXml(const QByteArray &cells, qsizetype padding = 0)
{
    return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
           cells + QByteArray(padding, ' ') + "</sheetData></worksheet>";
}

// One row of two inline-string cells. The damaged-data case edits the second cell's text.
const QByteArray kRow =
    "<row><c t=\"inlineStr\"><is><t>IPI</t></is></c><c t=\"inlineStr\"><is><t>00050013231</t></is></c></row>";

} // namespace

class TestXlsxContainer : public QObject
{
    Q_OBJECT

private slots:
    void writersWaysAreRead_data();
    void writersWaysAreRead();
    void hostileArchiveRefused_data();
    void hostileArchiveRefused();

private:
    // Holds one archive file per data row of hostileArchiveRefused, named after the row.
    QTemporaryDir fDir;
};

void TestXlsxContainer::writersWaysAreRead_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("cells");
    const QStringList inlineRows{"Clip Name", "Share", "A.WAV", "50"};
    QTest::newRow("stored") << "inline-strings-stored.xlsx" << inlineRows;
    QTest::newRow("deflated, shared strings")
        << "shared-strings-deflated.xlsx" << QStringList{"Work Title", "IPI", "Hafenlichter", "123456789"};
    QTest::newRow("sizes after the data") << "data-descriptors.xlsx" << inlineRows;
    QTest::newRow("ZIP64") << "zip64.xlsx" << inlineRows;
}

void TestXlsxContainer::writersWaysAreRead()
{
    QFETCH(QString, file);
    QFETCH(QStringList, cells);
    QStringList read;
    // The cells of all rows are joined in order into one list, so row breaks are not compared,
    // only the cell sequence.
    for (const SheetRow &row : ReadFirstXlsxSheet(kVariants + file))
        read += row.cells;
    QCOMPARE(read, cells);
}

void TestXlsxContainer::hostileArchiveRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray sheet = "xl/worksheets/sheet1.xml";
    const QByteArray megabyte = sheetXml(kRow, 1024 * 1024);
    // The padding pushes the sheet past 1 MiB inflated, which is more than the part limit set in
    // hostileArchiveRefused.
    QTest::newRow("a part inflates past its limit") << archiveOf(workbookParts(megabyte)) << "zu gro";
    QByteArray lie = archiveOf(workbookParts(megabyte));
    claimSize(lie, sheet, 200);
    // An empty reason matches any message, so only the quoted path at its start is checked.
    QTest::newRow("a part claims to be small") << lie << "";
    QByteArray claim = archiveOf(workbookParts(sheetXml(kRow)));
    // About 4 GiB claimed for a sheet that is really a few hundred bytes.
    claimSize(claim, sheet, 0xFFFFFFF0);
    QTest::newRow("a part claims to be huge") << claim << "";
    const QByteArray strings = "<sst><si><t>" + QByteArray(600 * 1024, 'x') + "</t></si></sst>";
    // Each part stays under the 1 MiB part limit by itself, but together the two parts of roughly
    // 600 KiB each pass the 1 MiB total limit.
    QTest::newRow("the parts together past the limit")
        << archiveOf(workbookParts(sheetXml(kRow, 600 * 1024), {{"xl/sharedStrings.xml", strings}}))
        << "zu gro";
    QByteArray damaged = archiveOf(workbookParts(sheetXml(kRow)), true);
    // Index 4 of "00050013231" is a '0', so the stored cell becomes "00057013231" while the
    // recorded CRC-32 still describes the old bytes.
    damaged[damaged.indexOf("00050013231") + 4] = '7';
    QTest::newRow("stored data that does not match its checksum") << damaged << "besch";
    const QByteArray whole = archiveOf(workbookParts(sheetXml(kRow)));
    // Dropping the last 30 bytes removes the 22-byte end-of-central-directory record, from which
    // the directory is found, and part of the directory before it.
    QTest::newRow("cut short") << whole.first(whole.size() - 30) << "";
    QTest::newRow("a local header and nothing else") << QByteArray("PK\x03\x04 not a workbook") << "";
}

void TestXlsxContainer::hostileArchiveRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // Spaces in the data tag become dashes so each row writes its own file.
    const QString path =
        fDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-') + ".xlsx");
    QVERIFY(writeAll(path, bytes));
    XlsxReadLimits limits;
    limits.partBytes = 1024 * 1024;
    limits.totalBytes = 1024 * 1024;
    try {
        const QList<SheetRow> rows = ReadFirstXlsxSheet(path, limits);
        // Reaching this line means nothing was refused; the row count shows what was read instead.
        QFAIL(qPrintable(QStringLiteral("read %1 rows").arg(rows.size())));
    } catch (const Error &e) {
        // Every refusal must begin with the quoted path of the archive.
        QVERIFY2(e.message().startsWith(u'"' + path + u'"'), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestXlsxContainer)
#include "tst_xlsxcontainer.moc"
