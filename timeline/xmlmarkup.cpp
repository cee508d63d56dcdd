// A look over XML bytes before Qt's reader takes them, for what that reader would spend far too long on.
// Qt's reader compares each attribute of an element with every attribute before it, so one element with
// a million attributes (a few megabytes) would take hours: the markup is walked once here and such an
// element refused before any of it is parsed. The walk sees the markup in the units Qt decodes; an
// encoding that hides it (UTF-7, EBCDIC, ISO-2022, which Qt also reads) is refused instead.

#include "timeline/xmlmarkup.h"

#include "timeline/timelinelimits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tarvello {

namespace {

/// The text's code units as Qt's reader sees them: bytes (UTF-8 and other ASCII-based encodings) or
/// units of two or four bytes (UTF-16, UTF-32) in either order. Markup characters are ASCII in all of them.
template <int Width, bool BigEndian> struct Units
{
    const uchar *bytes;
    qsizetype size;

    char32_t operator[](qsizetype i) const
    {
        const uchar *p = bytes + i * Width;
        if constexpr (Width == 1) {
            return p[0];
        } else {
            char32_t unit = 0;
            for (int k = 0; k < Width; ++k)
                unit |= char32_t(p[BigEndian ? k : Width - 1 - k]) << (8 * (Width - 1 - k));
            return unit;
        }
    }
};

template <class Text> class MarkupWalk
{
public:
    explicit MarkupWalk(const Text &text) : fText(text) {}

    /// The line of the first tag with more than kMaxXmlAttributes attributes, 0 when there is none.
    qint64 crowdedTagLine()
    {
        while (fAt < fText.size) {
            const char32_t c = fText[fAt];
            if (c != u'<') {
                step(c);
                continue;
            }
            if (startsWith("<!--")) {
                skipPast("-->", 4);
            } else if (startsWith("<![CDATA[")) {
                skipPast("]]>", 9);
            } else if (startsWith("<?")) {
                skipPast("?>", 2);
            } else if (startsWith("<!")) {
                skipDocumentType();
            } else if (const qint64 line = tag()) {
                return line;
            }
        }
        return 0;
    }

private:
    void step(char32_t c)
    {
        fLine += c == u'\n';
        ++fAt;
    }
    bool startsWith(const char *marker) const
    {
        const qsizetype length = qsizetype(std::strlen(marker));
        if (fText.size - fAt < length)
            return false;
        for (qsizetype k = 0; k < length; ++k)
            if (fText[fAt + k] != char32_t(uchar(marker[k])))
                return false;
        return true;
    }
    /// Moves past `opening` characters and then past the first `end` after them (to the end when none).
    void skipPast(const char *end, qsizetype opening)
    {
        fAt += opening;
        while (fAt < fText.size && !startsWith(end))
            step(fText[fAt]);
        fAt = std::min(fText.size, fAt + qsizetype(std::strlen(end)));
    }
    /// <!DOCTYPE ... [internal subset] >: quoted literals, comments and processing instructions inside it
    /// may hold any markup character.
    void skipDocumentType()
    {
        fAt += 2;
        int depth = 0;
        while (fAt < fText.size) {
            const char32_t c = fText[fAt];
            if (c == u'"' || c == u'\'') {
                step(c);
                while (fAt < fText.size && fText[fAt] != c)
                    step(fText[fAt]);
                ++fAt;
            } else if (startsWith("<!--")) {
                skipPast("-->", 4);
            } else if (startsWith("<?")) {
                skipPast("?>", 2);
            } else {
                step(c);
                if (c == u'[')
                    ++depth;
                else if (c == u']')
                    --depth;
                else if (c == u'>' && depth <= 0)
                    return;
            }
        }
    }
    /// A start or end tag: its attributes counted by their "=" outside quoted values. A value never holds
    /// "<", so one ends the tag whatever came before (malformed XML, which the reader then refuses).
    qint64 tag()
    {
        const qint64 line = fLine;
        int attributes = 0;
        char32_t quote = 0;
        step(u'<');
        while (fAt < fText.size) {
            const char32_t c = fText[fAt];
            if (c == u'<')
                return 0;
            step(c);
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'=') {
                if (++attributes > kMaxXmlAttributes)
                    return line;
            } else if (c == u'>') {
                return 0;
            }
        }
        return 0;
    }

    const Text &fText;
    qsizetype fAt = 0;
    qint64 fLine = 1;
};

/// The encoding the XML declaration at the text's start names ("" when it names none), in ASCII.
template <class Text> QString declaredEncoding(const Text &text)
{
    qsizetype at = text.size > 0 && text[0] == 0xFEFF ? 1 : 0;
    const auto next = [&](const char *word) {
        for (qsizetype k = 0; word[k] != 0; ++k, ++at)
            if (at >= text.size || text[at] != char32_t(uchar(word[k])))
                return false;
        return true;
    };
    const auto skipBlanks = [&] {
        while (at < text.size &&
               (text[at] == u' ' || text[at] == u'\t' || text[at] == u'\r' || text[at] == u'\n'))
            ++at;
    };
    if (!next("<?xml"))
        return {};
    // The declaration is short: a name too far on is no declaration's.
    for (const qsizetype end = std::min<qsizetype>(text.size, at + 200); at < end; ++at) {
        if (text[at] == u'?')
            return {};
        const qsizetype word = at;
        if (!next("encoding")) {
            at = word;
            continue;
        }
        skipBlanks();
        if (!next("="))
            return {};
        skipBlanks();
        if (at >= text.size || (text[at] != u'"' && text[at] != u'\''))
            return {};
        const char32_t quote = text[at++];
        QString name;
        while (at < text.size && text[at] != quote && text[at] < 0x80 && name.size() < 64)
            name.append(QChar(char16_t(text[at++])));
        return name;
    }
    return {};
}

template <int Width, bool BigEndian> Units<Width, BigEndian> unitsOf(QByteArrayView bytes)
{
    return {reinterpret_cast<const uchar *>(bytes.data()), bytes.size() / Width};
}

/// Calls walk with the bytes' units as Qt's reader finds their encoding: a byte-order mark, else the first
/// character "<" in one of the wide forms, else bytes; and with the width of a unit.
template <class Walk> auto withUnits(QByteArrayView bytes, Walk walk)
{
    const auto starts = [&](const char *head, qsizetype length) {
        return bytes.size() >= length && std::memcmp(bytes.data(), head, size_t(length)) == 0;
    };
    if (starts("\xFF\xFE\0\0", 4) || starts("<\0\0\0", 4))
        return walk(unitsOf<4, false>(bytes), 4);
    if (starts("\0\0\xFE\xFF", 4) || starts("\0\0\0<", 4))
        return walk(unitsOf<4, true>(bytes), 4);
    if (starts("\xFF\xFE", 2) || starts("<\0", 2))
        return walk(unitsOf<2, false>(bytes), 2);
    if (starts("\xFE\xFF", 2) || starts("\0<", 2))
        return walk(unitsOf<2, true>(bytes), 2);
    return walk(unitsOf<1, false>(bytes), 1);
}

/// Whether an encoding of that name has units of `width` bytes whose ASCII characters are all written as
/// themselves, and no other character with an ASCII unit below "@": so "<", "=", quotes and ">" are the
/// markup wherever they stand.
bool keepsMarkupVisible(const QString &name, int width)
{
    static const QRegularExpression narrow(QStringLiteral(
        "^(utf8|usascii|ascii|iso8859\\d+|latin\\d+|l\\d+|windows125\\d|cp125\\d|windows874|cp874|koi8[ru]|"
        "macintosh|"
        "macroman|tis620|shiftjis|sjis|windows31j|cp932|mskanji|euc(jp|kr|cn)|gbk|gb2312|gb18030|cp936|big5|"
        "big5hkscs|cp949|cp950)$"));
    static const QRegularExpression wide(QStringLiteral("^(utf16(le|be)?|ucs2|iso10646ucs2)$"));
    static const QRegularExpression wider(QStringLiteral("^(utf32(le|be)?|ucs4|iso10646ucs4)$"));
    QString key = name.toLower();
    key.remove(QRegularExpression(QStringLiteral("[-_ .]")));
    const QRegularExpression &known = width == 1 ? narrow : width == 2 ? wide : wider;
    return known.match(key).hasMatch();
}

} // namespace

qint64 LineOfCrowdedXmlTag(QByteArrayView bytes)
{
    return withUnits(bytes, [](const auto &units, int) {
        return MarkupWalk<std::decay_t<decltype(units)>>(units).crowdedTagLine();
    });
}

QString UnwalkableXmlEncoding(QByteArrayView bytes)
{
    return withUnits(bytes, [](const auto &units, int width) {
        const QString name = declaredEncoding(units);
        return name.isEmpty() || keepsMarkupVisible(name, width) ? QString() : name;
    });
}

} // namespace tarvello
