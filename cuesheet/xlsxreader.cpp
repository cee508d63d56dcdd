/*
 * Reads the first worksheet of an .xlsx workbook into rows of text cells. Workbook holds the whole
 * file in memory, opens it with libzip and inflates parts by name on request. It counts inflated
 * bytes against XlsxReadLimits, both per part and in total across all parts. ReadFirstXlsxSheet
 * first reads the shared string table, then finds the first sheet's part through workbook.xml and
 * its relationships, and then streams that sheet's XML. Each cell's value is placed at the column
 * its reference names, and only rows with some text are kept. Every failure throws an Error that
 * names the file.
 */
#include "cuesheet/xlsxreader.h"

#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>

namespace tarvello {

namespace {

/// The parts of an .xlsx, which is a ZIP archive, read with libzip from the file's bytes in memory. A
/// part is inflated when asked for, and never beyond the limits: what the archive says about a part's
/// size is checked but not trusted, since a hostile file can claim anything there.
class Workbook
{
public:
    // A constructor that returns has an open archive; every failure throws instead, so the
    // destructor never sees a null archive.
    Workbook(const QString &path, const XlsxReadLimits &limits) : fPath(path), fLimits(limits)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("kann nicht gelesen werden: %1").arg(file.errorString()));
        // The size is checked before readAll, so an oversized file is never loaded.
        if (file.size() > fLimits.fileBytes)
            fail(QStringLiteral("ist zu gro\u00DF (mehr als %1)").arg(sizeText(fLimits.fileBytes)));
        fBytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            fail(QStringLiteral("kann nicht gelesen werden: %1").arg(file.errorString()));
        zip_error_t error;
        zip_error_init(&error);
        // The source reads the bytes where they lie (they outlive the archive) and does not free them.
        zip_source_t *source =
            zip_source_buffer_create(fBytes.constData(), zip_uint64_t(fBytes.size()), 0, &error);
        // On success libzip owns the source and frees it with the archive. Only on failure must
        // the source be freed here.
        if (source)
            fArchive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!fArchive) {
            if (source)
                zip_source_free(source);
            const int code = zip_error_code_zip(&error);
            const QString why = libzipText(&error);
            zip_error_fini(&error);
            // Not-a-ZIP and out-of-memory get their own messages; any other libzip error is
            // reported as damage with libzip's text.
            if (code == ZIP_ER_NOZIP)
                fail(QStringLiteral("ist keine XLSX-Arbeitsmappe (kein vollst\u00E4ndiges ZIP-Archiv)"));
            if (code == ZIP_ER_MEMORY)
                fail(QStringLiteral("kann nicht gelesen werden: zu wenig Speicher"));
            fail(QStringLiteral("ist besch\u00E4digt (das ZIP-Archiv ist nicht lesbar: %1)").arg(why));
        }
        zip_error_fini(&error);
    }

    // zip_discard closes the archive without writing anything back.
    ~Workbook() { zip_discard(fArchive); } // read only: nothing to write back

    // The archive handle and the byte buffer it reads are owned here, so copying is refused.
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool has(const QString &part) const { return locate(part) >= 0; }

    /// The inflated bytes of part (its name compared without case).
    QByteArray read(const QString &part)
    {
        const zip_int64_t index = locate(part);
        if (index < 0)
            fail(QStringLiteral("ist keine XLSX-Arbeitsmappe (\"%1\" fehlt)").arg(part));
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(fArchive, zip_uint64_t(index), 0, &stat) != 0)
            damaged(part, libzipText(zip_get_error(fArchive)));
        // An encrypted part cannot be inflated, so the whole workbook is refused.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            fail(QStringLiteral("ist verschl\u00FCsselt"));
        if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
            fail(QStringLiteral("\"%1\" ist mit einem unbekannten Verfahren gepackt").arg(part));
        // The room for this part is the smaller of the per-part limit and what remains of the
        // total. Example: a 50 MB part limit, a 200 MB total and 180 MB already read leave 20 MB.
        const qint64 left = std::min(fLimits.partBytes, fLimits.totalBytes - fRead);
        // The declared size refuses a part early; the reading below stops at the limit whatever it says.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > zip_uint64_t(left))
            tooLarge(part);
        zip_file_t *file = zip_fopen_index(fArchive, zip_uint64_t(index), 0);
        if (!file)
            damaged(part, libzipText(zip_get_error(fArchive)));
        QByteArray bytes;
        // The reservation is capped at 1 MiB, so a false declared size cannot reserve a large
        // amount of memory up front.
        bytes.reserve(
            qsizetype(std::min<zip_uint64_t>((stat.valid & ZIP_STAT_SIZE) ? stat.size : 0, 1 << 20)));
        char buffer[64 * 1024];
        for (;;) {
            const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
            if (got < 0) {
                const QString why = libzipText(zip_file_get_error(file));
                zip_fclose(file);
                damaged(part, why);
            }
            if (got == 0)
                break;
            // The check comes before appending, so the buffer never holds more than the room
            // allowed.
            if (bytes.size() + got > left) {
                zip_fclose(file);
                tooLarge(part);
            }
            bytes.append(buffer, qsizetype(got));
        }
        zip_fclose(file);
        // Only parts that are read whole count toward the total.
        fRead += bytes.size();
        return bytes;
    }

    // Public so the free functions of this file can throw in the workbook's name.
    [[noreturn]] void fail(const QString &reason) const
    {
        throw Error(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(fPath), reason));
    }

private:
    zip_int64_t locate(const QString &part) const
    {
        // ZIP_FL_NOCASE matches part names without case; a missing part gives -1.
        return zip_name_locate(fArchive, part.toUtf8().constData(), ZIP_FL_NOCASE);
    }

    [[noreturn]] void damaged(const QString &part, const QString &why) const
    {
        fail(QStringLiteral("ist besch\u00E4digt (\"%1\" kann nicht entpackt werden: %2)").arg(part, why));
    }

    [[noreturn]] void tooLarge(const QString &part) const
    {
        // Names whichever limit was the tighter one for this part. With the numbers above, 50 MB
        // is more than the 20 MB left, so the total limit is reported.
        const bool partLimit = fLimits.partBytes <= fLimits.totalBytes - fRead;
        fail(partLimit ? QStringLiteral("ist zu gro\u00DF (\"%1\" ist entpackt mehr als %2)")
                             .arg(part, sizeText(fLimits.partBytes))
                       : QStringLiteral("ist zu gro\u00DF (entpackt mehr als %1)")
                             .arg(sizeText(fLimits.totalBytes)));
    }

    static QString sizeText(qint64 bytes)
    {
        // Rounds down to whole MB: 3.5 MiB shows as "3 MB", and anything under 1 MiB is shown in
        // bytes.
        return bytes >= 1024 * 1024 ? QStringLiteral("%1 MB").arg(bytes / (1024 * 1024))
                                    : QStringLiteral("%1 Bytes").arg(bytes);
    }

    static QString libzipText(zip_error_t *error) { return QString::fromUtf8(zip_error_strerror(error)); }

    QString fPath;
    XlsxReadLimits fLimits;
    QByteArray fBytes; ///< the whole file; the archive reads from it
    zip_t *fArchive = nullptr;
    qint64 fRead = 0; ///< inflated bytes handed out so far
};

void checkXml(const QXmlStreamReader &xml, const Workbook &book, const QString &part)
{
    if (xml.hasError())
        book.fail(QStringLiteral("\"%1\" ist kein gültiges XML: %2").arg(part, xml.errorString()));
}

/// The path inside the archive of the first sheet, through the workbook and its relationships.
QString firstSheetPart(Workbook &book)
{
    // Only the first sheet element is used, and only its namespaced "id" attribute, which links it
    // to a relationship.
    QString relationId;
    {
        QXmlStreamReader xml(book.read(QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd() && relationId.isEmpty()) {
            xml.readNext();
            if (!xml.isStartElement() || xml.name() != u"sheet")
                continue;
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                    relationId = a.value().toString();
            }
        }
        checkXml(xml, book, QStringLiteral("xl/workbook.xml"));
    }
    // A workbook that names no relationship falls back to the usual path of the first sheet.
    if (relationId.isEmpty())
        return QStringLiteral("xl/worksheets/sheet1.xml");
    QXmlStreamReader xml(book.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship" &&
            xml.attributes().value(QStringLiteral("Id")) == relationId) {
            const QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // A leading slash makes the target absolute within the archive; otherwise it is
            // relative to xl/. Example: "worksheets/s1.xml" gives "xl/worksheets/s1.xml".
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    checkXml(xml, book, QStringLiteral("xl/_rels/workbook.xml.rels"));
    // Reached when no relationship has the sheet's id.
    book.fail(QStringLiteral("ist keine XLSX-Arbeitsmappe (das erste Blatt fehlt)"));
}

/// The text of an element's <t> children (rich text has several runs), up to its end.
QString textRuns(QXmlStreamReader &xml)
{
    // Must be called on a start element; its name marks where to stop, so any text after that
    // element is not taken in.
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        // Rich text splits a value into several runs, each with its own t element; they are joined
        // in order.
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isStartElement() && (xml.name() == u"rPh" || xml.name() == u"phoneticPr"))
            xml.skipCurrentElement(); // phonetic guides are no part of the value
        else if (xml.isEndElement() && xml.name() == end)
            break;
    }
    return text;
}

QStringList sharedStrings(Workbook &book)
{
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    // Without a shared string table the list is empty, so any shared-string cell then fails as a
    // missing text.
    if (!book.has(part))
        return {};
    QStringList strings;
    QXmlStreamReader xml(book.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        // Each si element is one entry, and its position is the index that cells of type "s" refer
        // to.
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(textRuns(xml));
    }
    checkXml(xml, book, part);
    return strings;
}

/// The column of a cell reference: "A7" gives 0, "AB3" gives 27; -1 when it names none.
int columnOf(QStringView reference)
{
    // Letters count in base 26 without a zero digit. "AB3" gives A=1, then 1×26+2=28, and returns
    // 27. Reading stops at the first character that is not an uppercase letter, so lowercase
    // letters name no column.
    int column = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++letters;
        // The early stop also keeps a long run of letters from overflowing the int.
        if (column > 16384)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

} // namespace

QList<SheetRow> ReadFirstXlsxSheet(const QString &path, const XlsxReadLimits &limits)
{
    Workbook book(path, limits);
    const QStringList strings = sharedStrings(book);
    const QString part = firstSheetPart(book);
    QXmlStreamReader xml(book.read(part));
    QList<SheetRow> rows;
    SheetRow row;
    int nextLine = 1;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            row = SheetRow{};
            bool ok = false;
            const int line = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            row.line = ok && line > 0 ? line : nextLine;
            nextLine = row.line + 1;
        } else if (xml.isEndElement() && xml.name() == u"row") {
            // Blank rows are dropped, but the rows kept still carry their sheet line numbers.
            bool hasText = false;
            for (const QString &cell : std::as_const(row.cells))
                hasText = hasText || !cell.trimmed().isEmpty();
            if (hasText)
                rows.append(row);
        } else if (xml.isStartElement() && xml.name() == u"c") {
            const QString type = xml.attributes().value(QStringLiteral("t")).toString();
            // A cell without a usable reference goes after the row's last cell.
            int column = columnOf(xml.attributes().value(QStringLiteral("r")));
            if (column < 0)
                column = int(row.cells.size());
            QString value;
            if (type == u"inlineStr") {
                value = textRuns(xml);
            } else {
                // For other types only the v text is taken, as written in the file; other child
                // elements are skipped whole.
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v")
                        value = xml.readElementText();
                    else if (xml.isStartElement())
                        xml.skipCurrentElement();
                    else if (xml.isEndElement() && xml.name() == u"c")
                        break;
                }
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    // A shared-string index must be in range, or the file is refused with the
                    // row's line.
                    if (!ok || index < 0 || index >= strings.size())
                        book.fail(QStringLiteral("Zeile %1: Verweis auf einen fehlenden Text").arg(row.line));
                    value = strings[index];
                }
            }
            // Gaps are filled with empty strings so each cell keeps its sheet column: cells at A1
            // and C1 give ["a", "", "c"].
            while (row.cells.size() <= column)
                row.cells.append(QString());
            row.cells[column] = value;
        }
    }
    // Parse errors are checked after the loop, because the reader's atEnd also becomes true on an
    // error.
    checkXml(xml, book, part);
    return rows;
}

} // namespace tarvello
