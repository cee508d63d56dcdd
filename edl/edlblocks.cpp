#include "edl/edlblocks.h"

#include "edl/cleanup.h"
#include "edl/edlfile.h"
#include "edl/heldtext.h"

#include <algorithm>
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

EdlBlockReader::EdlBlockReader(QByteArrayView bytes, qsizetype blockBytes, bool keepByteOrderMark)
    : fBytes(bytes), fBlockBytes(blockBytes < 1 ? 1 : blockBytes)
{
    if (!keepByteOrderMark && fBytes.startsWith("\xEF\xBB\xBF"))
        fBegin = 3;
    RequireWellFormedUtf8(fBytes.sliced(fBegin));
    // A NUL ends the text; the bytes after it were checked all the same.
    // (An empty text has no data pointer at all, which memchr must not be given.)
    const void *nul = fBytes.size() > fBegin
                          ? std::memchr(fBytes.data() + fBegin, 0, size_t(fBytes.size() - fBegin))
                          : nullptr;
    fEnd = nul ? static_cast<const char *>(nul) - fBytes.data() : fBytes.size();
    fPos = fBegin;
}

qsizetype EdlBlockReader::decodedLength() const
{
    const auto *data = reinterpret_cast<const unsigned char *>(fBytes.data());
    return decodedLengthOf(data + fBegin, data + fEnd);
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

namespace {

/// Cleans and lists the blocks of one or more readers in turn, as one text.
class BlockLister
{
public:
    BlockLister(const ListingSink &sink, const JobControl &control) : fSink(sink), fControl(control)
    {
        fOnMatch = [this](const MusicMatchGroups &m) {
            if (fSink.listed)
                fSink.listed(m.group(3), m.group(4), m.group(5));
        };
    }

    /// False when control cancelled. Progress is reported as doneBefore plus the reader's bytes, of total
    /// (the reader's own total when total is negative).
    bool list(EdlBlockReader &reader, qint64 doneBefore = 0, qint64 total = -1)
    {
        for (;;) {
            if (fControl.cancelled && fControl.cancelled())
                return false;
            if (!reader.next(fBlock))
                return true;
            CleanEdlText(fBlock);
            if (fSink.cleaned)
                fSink.cleaned(fBlock);
            fListing.feed(fBlock, fOnMatch);
            if (fControl.progress)
                fControl.progress(doneBefore + reader.bytesDone(), total < 0 ? reader.bytesTotal() : total);
        }
    }

private:
    const ListingSink &fSink;
    const JobControl &fControl;
    MusicMatchStream fListing{MusicPattern::Listing};
    MusicMatchStream::Callback fOnMatch;
    QString fBlock;
};

bool listBlocks(EdlBlockReader &reader, const ListingSink &sink, const JobControl &control)
{
    if (sink.measured)
        sink.measured(reader.decodedLength());
    return BlockLister(sink, control).list(reader);
}

// The length of bytes without a UTF-8 sequence that their end cuts off.
qsizetype completeUtf8Length(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const unsigned char c = p[i];
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: its lead byte comes earlier
        if (c < 0xC0)
            return n;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        return n - i < length ? i : n;
    }
    return n;
}

// The end of the last line break in bytes where a piece may end: the byte after it is known, and no
// deletion can reach across it (as EdlBlockReader's blocks end). 0 when there is none.
qsizetype lastSafeBreakEnd(QByteArrayView bytes)
{
    const char *data = bytes.data();
    for (qsizetype i = bytes.size() - 2; i >= 0; --i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        qsizetype start = i;
        qsizetype end = i + 1;
        if (c == '\r' && data[end] == '\n') {
            if (++end >= bytes.size())
                continue;
        } else if (c == '\n' && i > 0 && data[i - 1] == '\r') {
            start = i - 1;
        }
        const char before = start > 0 ? data[start - 1] : '\0';
        if (before != ' ' || data[end] != '*')
            return end;
    }
    return 0;
}

/// Lists text that arrives in pieces of any size: each time, up to the last line break that no deletion
/// reaches across, as blocks of one text.
class PieceLister
{
public:
    PieceLister(const ListingSink &sink, const JobControl &control, qint64 total, bool dropByteOrderMark,
                qsizetype blockBytes)
        : fLister(sink, control), fTotal(total), fDropByteOrderMark(dropByteOrderMark),
          fBlockBytes(blockBytes)
    {
    }

    /// False when control cancelled.
    bool add(QByteArrayView bytes)
    {
        fPending += bytes;
        const qsizetype cut = lastSafeBreakEnd(fPending);
        return cut == 0 || listUpTo(cut); // without a cut (one line longer than a piece) it waits for more
    }

    bool finish() { return fPending.isEmpty() || listUpTo(fPending.size()); }

private:
    bool listUpTo(qsizetype cut)
    {
        EdlBlockReader reader(QByteArrayView(fPending).first(cut), fBlockBytes,
                              !(fFirst && fDropByteOrderMark));
        if (!fLister.list(reader, fConsumed, fTotal))
            return false;
        fFirst = false;
        fConsumed += cut;
        fPending.remove(0, cut);
        return true;
    }

    BlockLister fLister;
    qint64 fTotal;
    bool fDropByteOrderMark;
    qsizetype fBlockBytes;
    QByteArray fPending;
    qint64 fConsumed = 0;
    bool fFirst = true;
};

} // namespace

bool ListEdlBytes(QByteArrayView bytes, const ListingSink &sink, const JobControl &control,
                  qsizetype blockBytes)
{
    EdlBlockReader reader(bytes, blockBytes);
    return listBlocks(reader, sink, control);
}

bool ListEdlFileInPieces(const QString &path, const ListingSink &sink, const JobControl &control,
                         qsizetype pieceBytes, qsizetype blockBytes)
{
    pieceBytes = std::max<qsizetype>(pieceBytes, 1);
    EdlFileReader file(path);
    QByteArray buffer(pieceBytes + 4, Qt::Uninitialized);

    // First pass: the whole file must be well-formed UTF-8 (after a byte-order mark), and a NUL ends
    // the text. Nothing reaches the sink before this is known.
    qint64 offset = 0; // of buffer[0] in the file
    qint64 textEnd = -1;
    qsizetype carried = 0;
    for (;;) {
        if (control.cancelled && control.cancelled())
            return false;
        const qsizetype n = file.read(buffer.data() + carried, pieceBytes);
        const qsizetype filled = carried + n;
        const QByteArrayView piece(buffer.constData(), filled);
        if (offset == 0 && filled < 3 && n > 0) { // too short yet to tell a byte-order mark
            carried = filled;
            continue;
        }
        const qsizetype begin = offset == 0 && piece.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        const qsizetype complete = n == 0 ? filled : completeUtf8Length(piece);
        RequireWellFormedUtf8(piece.sliced(begin, complete - begin));
        if (textEnd < 0 && complete > begin) {
            const void *nul = std::memchr(piece.data() + begin, 0, size_t(complete - begin));
            if (nul)
                textEnd = offset + (static_cast<const char *>(nul) - piece.data());
        }
        if (n == 0) {
            if (textEnd < 0)
                textEnd = offset + filled;
            break;
        }
        carried = filled - complete;
        std::memmove(buffer.data(), buffer.constData() + complete, size_t(carried));
        offset += complete;
    }

    // Second pass: pieces up to the text's end, each cut after its last line break that no deletion
    // reaches across, decoded, cleaned and listed as one text.
    file.rewind();
    if (sink.measured)
        sink.measured(qsizetype(textEnd));
    PieceLister lister(sink, control, textEnd, true, blockBytes);
    for (qint64 read = 0; read < textEnd;) {
        const qsizetype n = file.read(buffer.data(), pieceBytes);
        if (n == 0)
            break; // the file shrank meanwhile
        const qsizetype kept = qsizetype(std::min<qint64>(n, textEnd - read));
        read += kept;
        if (!lister.add(QByteArrayView(buffer.constData(), kept)))
            return false;
    }
    return lister.finish();
}

bool RelistHeldText(const HeldText &text, const ListingSink &sink, const JobControl &control,
                    qsizetype blockBytes)
{
    if (sink.measured)
        sink.measured(qsizetype(text.size()));
    PieceLister lister(sink, control, text.size(), false, blockBytes);
    return text.forEachChunk([&lister](QByteArrayView chunk) { return lister.add(chunk); }) &&
           lister.finish();
}

} // namespace tarvello
