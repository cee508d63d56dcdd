#include "timeline/edltextlines.h"

#include "base/errors.h"
#include "edl/edlfile.h"

#include <algorithm>
#include <cstring>

namespace tarvello {

namespace {

/// True when one of the eight bytes at p is a CR, an LF or not ASCII: the lines are indexed eight bytes at
/// a time where none is.
bool breakOrHighByteIn(const char *p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    const auto hasByte = [&](unsigned char b) {
        const quint64 x = word ^ (ones * b);
        return ((x - ones) & ~x & highs) != 0;
    };
    return (word & highs) != 0 || hasByte('\r') || hasByte('\n');
}

/// Decodes bytes that are well-formed UTF-8 (fromBytes made sure of it) to out, with every line break
/// made CR LF; gives the end of what it wrote. One pass, with no decoder to set up: runs of lines go into a
/// buffer that is used again for each, single lines straight into their string.
char16_t *decodeLines(QByteArrayView bytes, char16_t *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8 && !breakOrHighByteIn(reinterpret_cast<const char *>(p))) {
            for (int k = 0; k < 8; ++k) // eight ASCII characters of one line
                out[k] = p[k];
            out += 8;
            p += 8;
            continue;
        }
        const unsigned c = *p++;
        if (c >= 0x80) {
            if (c < 0xE0) {
                *out++ = char16_t(((c & 0x1F) << 6) | (p[0] & 0x3F));
                p += 1;
            } else if (c < 0xF0) {
                *out++ = char16_t(((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F));
                p += 2;
            } else {
                const char32_t u =
                    ((c & 0x07) << 18) | ((p[0] & 0x3F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
                *out++ = QChar::highSurrogate(u);
                *out++ = QChar::lowSurrogate(u);
                p += 3;
            }
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && p < end && *p == '\n')
                ++p;
            *out++ = u'\r';
            *out++ = u'\n';
        } else {
            *out++ = char16_t(c);
        }
    }
    return out;
}

} // namespace

EdlTextLines EdlTextLines::fromText(QString text)
{
    EdlTextLines lines;
    lines.fStarts.push_back(0);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            lines.fStarts.push_back(i + 1);
    }
    lines.fSize = n;
    lines.fText = std::move(text);
    return lines;
}

EdlTextLines EdlTextLines::fromFile(const QString &path)
{
    QByteArray bytes = ReadInputBytes(path);
    try {
        return fromBytes(std::move(bytes));
    } catch (const Error &e) {
        throw Error(QStringLiteral("\"%1\": %2").arg(path, e.message()));
    }
}

EdlTextLines EdlTextLines::fromBytes(QByteArray bytes)
{
    qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    RequireWellFormedUtf8(QByteArrayView(bytes).sliced(from));
    qsizetype nul = bytes.indexOf('\0', from);
    if (nul < 0)
        nul = bytes.size();
    bytes.truncate(nul);
    if (from > 0)
        bytes.remove(0, from);
    bytes.squeeze();

    EdlTextLines lines;
    const char *data = bytes.constData();
    const qsizetype n = bytes.size();
    // Room for every line at once.
    size_t breaks = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i + 8 <= n && !breakOrHighByteIn(data + i)) {
            i += 7;
            continue;
        }
        breaks += data[i] == '\n' || (data[i] == '\r' && (i + 1 == n || data[i + 1] != '\n'));
    }
    lines.fStarts.reserve(breaks + 2);
    lines.fByteStarts.reserve(breaks + 2);
    lines.fStarts.push_back(0);
    lines.fByteStarts.push_back(0);
    qsizetype position = 0; // in the text: UTF-16 units, every line break two
    for (qsizetype i = 0; i < n; ++i) {
        if (i + 8 <= n && !breakOrHighByteIn(data + i)) { // eight characters of one line
            i += 7;
            position += 8;
            continue;
        }
        const auto c = static_cast<unsigned char>(data[i]);
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            position += 2;
            lines.fStarts.push_back(position);
            lines.fByteStarts.push_back(i + 1);
        } else if ((c & 0xC0) != 0x80) {
            position += c >= 0xF0 ? 2 : 1; // a four-byte character is a surrogate pair
        }
    }
    if (lines.fByteStarts.back() < n) { // the last line gets its line break
        position += 2;
        lines.fStarts.push_back(position);
        lines.fByteStarts.push_back(n);
    }
    lines.fSize = position;
    lines.fBytes = std::move(bytes);
    return lines;
}

int EdlTextLines::lineOf(qsizetype position) const
{
    return int(std::upper_bound(fStarts.begin(), fStarts.end(), position) - fStarts.begin());
}

QByteArrayView EdlTextLines::lineBytes(int line) const
{
    const qsizetype begin = fByteStarts[size_t(line - 1)];
    qsizetype end = size_t(line) < fByteStarts.size() ? fByteStarts[size_t(line)] : fBytes.size();
    // Each line's bytes end in its one line break: CR LF, CR or LF.
    if (end > begin && fBytes[end - 1] == '\n')
        --end;
    if (end > begin && fBytes[end - 1] == '\r')
        --end;
    return QByteArrayView(fBytes).sliced(begin, end - begin);
}

QString EdlTextLines::lineText(int line) const
{
    if (fromFile()) {
        const QByteArrayView bytes = lineBytes(line);
        // The line's UTF-16 units are known from where it and the next one start (less its CR LF).
        const qsizetype units = size_t(line) < fStarts.size() ? fStarts[size_t(line)] - start(line) - 2 : 0;
        QString text(units, Qt::Uninitialized);
        [[maybe_unused]] const char16_t *written =
            decodeLines(bytes, reinterpret_cast<char16_t *>(text.data()));
        Q_ASSERT(written == reinterpret_cast<const char16_t *>(text.constData()) + units);
        return text;
    }
    const qsizetype begin = start(line);
    qsizetype end = begin;
    while (end < fSize && fText[end] != u'\r' && fText[end] != u'\n')
        ++end;
    return fText.mid(begin, end - begin);
}

QChar EdlTextLines::firstChar(int line) const
{
    return endChar(line, true);
}

QChar EdlTextLines::lastChar(int line) const
{
    return endChar(line, false);
}

QChar EdlTextLines::endChar(int line, bool first) const
{
    if (fromFile()) {
        const QByteArrayView bytes = lineBytes(line);
        if (bytes.isEmpty())
            return QChar();
        const char c = first ? bytes.front() : bytes.back();
        return uchar(c) < 0x80 ? QChar(c) : QChar(QChar::ReplacementCharacter);
    }
    const QString text = lineText(line);
    return text.isEmpty() ? QChar() : first ? text.front() : text.back();
}

bool EdlTextLines::endsInCrLf(int line) const
{
    if (fromFile())
        return true;
    const qsizetype next = size_t(line) < fStarts.size() ? fStarts[size_t(line)] : 0;
    return next >= 2 && fText[next - 2] == u'\r' && fText[next - 1] == u'\n';
}

QStringView EdlTextLines::text(int first, int end, QString *buffer) const
{
    const auto startOf = [&](int line) {
        return size_t(line - 1) < fStarts.size() ? fStarts[size_t(line - 1)] : fSize;
    };
    if (!fromFile())
        return QStringView(fText).mid(startOf(first), startOf(end) - startOf(first));
    const auto byteStartOf = [&](int line) {
        return size_t(line - 1) < fByteStarts.size() ? fByteStarts[size_t(line - 1)] : fBytes.size();
    };
    const qsizetype begin = byteStartOf(first);
    const qsizetype units = startOf(end) - startOf(first);
    // Shrinking keeps the buffer's room for the next run of lines.
    buffer->resize(units);
    auto *out = reinterpret_cast<char16_t *>(buffer->data());
    const QByteArrayView bytes = QByteArrayView(fBytes).sliced(begin, byteStartOf(end) - begin);
    char16_t *written = decodeLines(bytes, out);
    if (!bytes.isEmpty() && bytes.back() != '\n' && bytes.back() != '\r') { // the last line gets its break
        *written++ = u'\r';
        *written++ = u'\n';
    }
    Q_ASSERT(written == out + units);
    return QStringView(*buffer);
}

void EdlTextLines::forEachRun(int lines, const std::function<void(QStringView)> &read) const
{
    QString buffer;
    for (int first = 1; first <= lineCount() + 1; first += lines)
        read(text(first, std::min(first + lines, lineCount() + 2), &buffer));
}

} // namespace tarvello
