/*
 * Encodes UTF-16 text as Windows-1252 bytes, one byte per character, through a table sorted by
 * code unit: ASCII is written directly and any unit without an entry becomes '?'. The other
 * functions build on Windows1252Byte and AppendWindows1252.
 */
#include "export/windows1252.h"

#include "export/windows1252table.h"

#include <algorithm>

namespace tarvello {

char Windows1252Byte(char16_t code)
{
    if (code < 0x80)
        return char(code); // the table maps ASCII to itself
    const auto table = Windows1252Table();
    // Binary search over the table, which is sorted by code unit; a miss gives '?'.
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const Windows1252Mapping &m, char16_t c) { return m.code < c; });
    if (it == table.end() || it->code != code)
        return '?';
    return char(it->byte);
}

void AppendWindows1252(QByteArray &bytes, QStringView text)
{
    const qsizetype start = bytes.size();
    // The array grows to the most bytes possible, is written through a raw pointer, and shrinks to
    // the bytes actually written at the end.
    bytes.resize(start + text.size()); // at most one byte per code unit
    char *out = bytes.data() + start;
    const QChar *in = text.data();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = in[i].unicode();
        if (u < 0x80) { // ASCII is its own byte
            *out++ = char(u);
            continue;
        }
        // A surrogate pair skips its low half and looks up only the high half, so two code units
        // give one byte.
        if (QChar::isHighSurrogate(u) && i + 1 < size && in[i + 1].isLowSurrogate())
            ++i; // one character outside the BMP gives one "?"
        *out++ = Windows1252Byte(u);
    }
    bytes.resize(out - bytes.constData());
}

QByteArray EncodeWindows1252(QStringView text)
{
    QByteArray bytes;
    AppendWindows1252(bytes, text);
    return bytes;
}

QString AsWrittenInWindows1252(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += u'?';
            ++i;
            continue;
        }
        const auto byte = static_cast<unsigned char>(Windows1252Byte(c.unicode()));
        // A non-ASCII byte keeps the original character, because encoding it again gives the same
        // byte. For "，" the encoder writes ',', and so does this.
        out += byte < 0x80 ? QChar(byte) : c;
    }
    return out;
}

QByteArray Windows1252Lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        AppendWindows1252(bytes, line);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace tarvello
