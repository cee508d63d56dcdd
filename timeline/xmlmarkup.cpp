// A look over XML bytes before Qt's reader takes them, for what that reader would spend far too long on.
// Qt's reader compares each attribute of an element with every attribute before it, so one element with
// a million attributes (a few megabytes) would take hours: the markup is walked once here and such an
// element refused before any of it is parsed.

#include "timeline/timelinereading.h"

#include <algorithm>
#include <cstring>

namespace tarvello {

namespace {

/// The text's code units as Qt's reader sees them: bytes (UTF-8 and other ASCII-based encodings) or
/// units of two or four bytes (UTF-16, UTF-32) in either order. Markup characters are ASCII in all of them.
template <int Width, bool BigEndian>
struct Units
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

template <class Text>
class MarkupWalk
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

template <int Width, bool BigEndian>
qint64 crowdedTagLine(QByteArrayView bytes)
{
    const Units<Width, BigEndian> units{reinterpret_cast<const uchar *>(bytes.data()), bytes.size() / Width};
    return MarkupWalk<Units<Width, BigEndian>>(units).crowdedTagLine();
}

} // namespace

qint64 LineOfCrowdedXmlTag(QByteArrayView bytes)
{
    // The encoding as Qt's reader finds it: a byte-order mark, else the first character "<" in one of the
    // wide forms, else bytes.
    const auto starts = [&](const char *head, qsizetype length) {
        return bytes.size() >= length && std::memcmp(bytes.data(), head, size_t(length)) == 0;
    };
    if (starts("\xFF\xFE\0\0", 4) || starts("<\0\0\0", 4))
        return crowdedTagLine<4, false>(bytes);
    if (starts("\0\0\xFE\xFF", 4) || starts("\0\0\0<", 4))
        return crowdedTagLine<4, true>(bytes);
    if (starts("\xFF\xFE", 2) || starts("<\0", 2))
        return crowdedTagLine<2, false>(bytes);
    if (starts("\xFE\xFF", 2) || starts("\0<", 2))
        return crowdedTagLine<2, true>(bytes);
    return crowdedTagLine<1, false>(bytes);
}

} // namespace tarvello
