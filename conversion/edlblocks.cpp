#include "conversion/edlblocks.h"

#include "conversion/cleanup.h"
#include "conversion/edlfile.h"
#include "conversion/errors.h"

#include <cstring>

namespace tarvello {

namespace {

constexpr quint64 kHighBits = 0x8080808080808080ull;
constexpr quint64 kOnes = 0x0101010101010101ull;

// True when none of the eight bytes in word is above 0x7F or below 0x0E (no NUL, CR or LF), so each
// of them is one character that decodes to itself.
inline bool plainAscii(quint64 word)
{
    const quint64 below = (word - kOnes * 0x0E) & ~word; // high bit set where a byte is below 0x0E
    return ((word | below) & kHighBits) == 0;
}

inline quint64 load8(const unsigned char *p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    return word;
}

// Length in UTF-16 units of well-formed UTF-8 bytes [p, end) once decoded with every line break as CR LF
// and a last unterminated line ended with CR LF.
qsizetype decodedLengthOf(const unsigned char *p, const unsigned char *end)
{
    const unsigned char *const begin = p;
    qsizetype units = 0;
    while (p < end) {
        if (end - p >= 8 && plainAscii(load8(p))) {
            units += 8;
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c == '\r') {
            units += 2;
            p += p + 1 < end && p[1] == '\n' ? 2 : 1;
        } else if (c == '\n') {
            units += 2;
            ++p;
        } else if (c < 0x80) {
            ++units;
            ++p;
        } else if (c < 0xE0) {
            ++units;
            p += 2;
        } else if (c < 0xF0) {
            ++units;
            p += 3;
        } else {
            units += 2; // a surrogate pair
            p += 4;
        }
    }
    if (end > begin && end[-1] != '\r' && end[-1] != '\n')
        units += 2;
    return units;
}

// Decodes well-formed UTF-8 bytes [p, end) to out with every line break written as CR LF; returns the end
// of what was written. out must hold decodedLengthOf(p, end) units.
char16_t *decodeNormalized(const unsigned char *p, const unsigned char *end, char16_t *out)
{
    while (p < end) {
        if (end - p >= 8 && plainAscii(load8(p))) {
            for (int k = 0; k < 8; ++k)
                out[k] = p[k];
            out += 8;
            p += 8;
            continue;
        }
        const unsigned char c = *p;
        if (c == '\r' || c == '\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            p += c == '\r' && p + 1 < end && p[1] == '\n' ? 2 : 1;
        } else if (c < 0x80) {
            *out++ = c;
            ++p;
        } else if (c < 0xE0) {
            *out++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            const char32_t code =
                ((c & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = QChar::highSurrogate(code);
            *out++ = QChar::lowSurrogate(code);
            p += 4;
        }
    }
    return out;
}

} // namespace

EdlBlockReader::EdlBlockReader(QByteArrayView bytes, qsizetype blockBytes)
    : fBytes(bytes), fBlockBytes(blockBytes < 1 ? 1 : blockBytes)
{
    if (fBytes.startsWith("\xEF\xBB\xBF"))
        fBegin = 3;
    if (!IsWellFormedUtf8(fBytes.sliced(fBegin)))
        throw Error(
            QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page"));
    // A NUL ends the text; the bytes after it were checked all the same.
    // (An empty text has no data pointer at all, which memchr must not be given.)
    const void *nul =
        fBytes.size() > fBegin ? std::memchr(fBytes.data() + fBegin, 0, size_t(fBytes.size() - fBegin)) : nullptr;
    fEnd = nul ? static_cast<const char *>(nul) - fBytes.data() : fBytes.size();
    fPos = fBegin;
    const auto *data = reinterpret_cast<const unsigned char *>(fBytes.data());
    fDecodedLength = decodedLengthOf(data + fBegin, data + fEnd);
}

qsizetype EdlBlockReader::blockEnd(qsizetype from) const
{
    const char *data = fBytes.data();
    for (qsizetype i = from + fBlockBytes; i < fEnd; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        qsizetype start = i;
        qsizetype end = i + 1;
        if (c == '\n' && i > fBegin && data[i - 1] == '\r')
            start = i - 1;
        else if (c == '\r' && end < fEnd && data[end] == '\n')
            ++end;
        // " \r\n*" is the only deletion that spans a line break, and the deletions before it all end in
        // a space and start with "*": without a space before the break or a "*" after it, no deletion
        // touches the break and none spans it.
        const char before = start > fBegin ? data[start - 1] : '\0';
        const char after = end < fEnd ? data[end] : '\0';
        if (before != ' ' || after != '*')
            return end;
        i = end - 1;
    }
    return fEnd;
}

bool EdlBlockReader::next(QString &text)
{
    text.resize(0);
    if (fPos >= fEnd)
        return false;
    const qsizetype end = blockEnd(fPos);
    const auto *data = reinterpret_cast<const unsigned char *>(fBytes.data());
    // At most two units a byte (a lone LF becomes CR LF), and a CR LF after a last unterminated line.
    text.resize(2 * (end - fPos) + 2);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    char16_t *written = decodeNormalized(data + fPos, data + end, out);
    if (end == fEnd && data[end - 1] != '\r' && data[end - 1] != '\n') {
        *written++ = u'\r';
        *written++ = u'\n';
    }
    text.resize(written - out);
    fPos = end;
    return true;
}

bool ListEdlBytes(QByteArrayView bytes, const ListingSink &sink, const JobControl &control, qsizetype blockBytes)
{
    EdlBlockReader reader(bytes, blockBytes);
    MusicMatchStream listing(MusicPattern::Listing);
    const MusicMatchStream::Callback onMatch = [&](const MusicMatchGroups &m) {
        if (sink.listed)
            sink.listed(m.group(3), m.group(4), m.group(5));
    };
    if (sink.measured)
        sink.measured(reader.decodedLength());
    QString block;
    for (;;) {
        if (control.cancelled && control.cancelled())
            return false;
        if (!reader.next(block))
            break;
        CleanEdlText(block);
        if (sink.cleaned)
            sink.cleaned(block);
        listing.feed(block, onMatch);
        if (control.progress)
            control.progress(reader.bytesDone(), reader.bytesTotal());
    }
    return true;
}

} // namespace tarvello
