#include "cuesheet/xlsxreader.h"

#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QtEndian>
#include <QXmlStreamReader>

#include <zlib.h>

namespace tarvello {

namespace {

// A workbook or one of its parts larger than this is refused instead of being read into memory.
constexpr qint64 kMaxBytes = 256 * 1024 * 1024;

/// The parts of an .xlsx, which is a ZIP archive: its central directory read once, a part inflated
/// when asked for. Stored and deflated parts are read; ZIP64 and encryption are refused.
class Workbook
{
public:
    explicit Workbook(const QString &path) : fPath(path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("kann nicht gelesen werden: %1").arg(file.errorString()));
        if (file.size() > kMaxBytes)
            fail(QStringLiteral("ist zu groß"));
        fBytes = file.readAll();
        readDirectory();
    }

    bool has(const QString &part) const { return fParts.contains(part.toLower()); }

    QByteArray read(const QString &part) const
    {
        const auto it = fParts.constFind(part.toLower());
        if (it == fParts.cend())
            fail(QStringLiteral("ist keine XLSX-Arbeitsmappe (\"%1\" fehlt)").arg(part));
        const Part &p = *it;
        const qint64 local = p.localOffset;
        if (local + 30 > fBytes.size() || u32(local) != 0x04034b50)
            damaged(part);
        const qint64 data = local + 30 + u16(local + 26) + u16(local + 28);
        if (data + p.packedSize > fBytes.size() || p.size > kMaxBytes)
            damaged(part);
        const QByteArray packed = fBytes.mid(data, p.packedSize);
        if (p.method == 0) {
            if (p.packedSize != p.size)
                damaged(part);
            return packed;
        }
        if (p.method != 8)
            fail(QStringLiteral("\"%1\" ist mit einem unbekannten Verfahren gepackt").arg(part));
        QByteArray out(qsizetype(p.size), Qt::Uninitialized);
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            damaged(part);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        stream.avail_in = uInt(packed.size());
        stream.next_out = reinterpret_cast<Bytef *>(out.data());
        stream.avail_out = uInt(out.size());
        const int status = inflate(&stream, Z_FINISH);
        const uLong produced = stream.total_out;
        inflateEnd(&stream);
        if (status != Z_STREAM_END || qint64(produced) != p.size)
            damaged(part);
        return out;
    }

    [[noreturn]] void fail(const QString &reason) const
    {
        throw Error(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(fPath), reason));
    }

private:
    struct Part
    {
        int method = 0;
        qint64 packedSize = 0;
        qint64 size = 0;
        qint64 localOffset = 0;
    };

    [[noreturn]] void damaged(const QString &part) const
    {
        fail(QStringLiteral("ist beschädigt (\"%1\" kann nicht entpackt werden)").arg(part));
    }
    quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(fBytes.constData() + at); }
    quint16 u16(qint64 at) const { return qFromLittleEndian<quint16>(fBytes.constData() + at); }

    void readDirectory()
    {
        // The end record is the last thing in the file, followed only by a comment of up to 64 KB.
        qint64 end = -1;
        for (qint64 at = fBytes.size() - 22; at >= 0 && at >= fBytes.size() - 22 - 65535; --at) {
            if (u32(at) == 0x06054b50) {
                end = at;
                break;
            }
        }
        if (end < 0)
            fail(QStringLiteral("ist keine XLSX-Arbeitsmappe (kein ZIP-Archiv)"));
        const int count = u16(end + 10);
        qint64 at = u32(end + 16);
        for (int i = 0; i < count; ++i) {
            if (at + 46 > fBytes.size() || u32(at) != 0x02014b50)
                fail(QStringLiteral("ist beschädigt (das Inhaltsverzeichnis des ZIP-Archivs ist unvollständig)"));
            Part part;
            part.method = u16(at + 10);
            part.packedSize = u32(at + 20);
            part.size = u32(at + 24);
            part.localOffset = u32(at + 42);
            const int nameLength = u16(at + 28);
            if (at + 46 + nameLength > fBytes.size())
                fail(QStringLiteral("ist beschädigt (das Inhaltsverzeichnis des ZIP-Archivs ist unvollständig)"));
            if (u16(at + 8) & 1)
                fail(QStringLiteral("ist verschlüsselt"));
            const QString name = QString::fromUtf8(fBytes.constData() + at + 46, nameLength);
            fParts.insert(name.toLower(), part);
            at += 46 + nameLength + u16(at + 30) + u16(at + 32);
        }
    }

    QString fPath;
    QByteArray fBytes;
    QHash<QString, Part> fParts; ///< by name without case
};

void checkXml(const QXmlStreamReader &xml, const Workbook &book, const QString &part)
{
    if (xml.hasError())
        book.fail(QStringLiteral("\"%1\" ist kein gültiges XML: %2").arg(part, xml.errorString()));
}

/// The path inside the archive of the first sheet, through the workbook and its relationships.
QString firstSheetPart(Workbook &book)
{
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
    if (relationId.isEmpty())
        return QStringLiteral("xl/worksheets/sheet1.xml");
    QXmlStreamReader xml(book.read(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship"
            && xml.attributes().value(QStringLiteral("Id")) == relationId) {
            const QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    checkXml(xml, book, QStringLiteral("xl/_rels/workbook.xml.rels"));
    book.fail(QStringLiteral("ist keine XLSX-Arbeitsmappe (das erste Blatt fehlt)"));
}

/// The text of an element's <t> children (rich text has several runs), up to its end.
QString textRuns(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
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
    if (!book.has(part))
        return {};
    QStringList strings;
    QXmlStreamReader xml(book.read(part));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.append(textRuns(xml));
    }
    checkXml(xml, book, part);
    return strings;
}

/// The column of a cell reference: "A7" gives 0, "AB3" gives 27; -1 when it names none.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        ++letters;
        if (column > 16384)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

} // namespace

QList<SheetRow> ReadFirstXlsxSheet(const QString &path)
{
    Workbook book(path);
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
            bool hasText = false;
            for (const QString &cell : std::as_const(row.cells))
                hasText = hasText || !cell.trimmed().isEmpty();
            if (hasText)
                rows.append(row);
        } else if (xml.isStartElement() && xml.name() == u"c") {
            const QString type = xml.attributes().value(QStringLiteral("t")).toString();
            int column = columnOf(xml.attributes().value(QStringLiteral("r")));
            if (column < 0)
                column = int(row.cells.size());
            QString value;
            if (type == u"inlineStr") {
                value = textRuns(xml);
            } else {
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
                    if (!ok || index < 0 || index >= strings.size())
                        book.fail(QStringLiteral("Zeile %1: Verweis auf einen fehlenden Text").arg(row.line));
                    value = strings[index];
                }
            }
            while (row.cells.size() <= column)
                row.cells.append(QString());
            row.cells[column] = value;
        }
    }
    checkXml(xml, book, part);
    return rows;
}

} // namespace tarvello
