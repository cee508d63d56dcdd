#include "export/windows1252.h"

#include "export/windows1252table.h"

#include <algorithm>

namespace tarvello {

char Windows1252Byte(char16_t code)
{
    if (code < 0x80)
        return char(code); // the table maps ASCII to itself
    const auto table = Windows1252Table();
    const auto it = std::lower_bound(table.begin(), table.end(), code,
                                     [](const Windows1252Mapping &m, char16_t c) { return m.code < c; });
    if (it == table.end() || it->code != code)
        return '?';
    return char(it->byte);
}

QByteArray EncodeWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the BMP gives one "?"
        bytes += Windows1252Byte(c.unicode());
    }
    return bytes;
}

QByteArray Windows1252Lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += EncodeWindows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace tarvello
