#include "edl/edlfile.h"

#include "base/errors.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello {

namespace {

/// The "Cannot open file" error of the EDL's road, which keeps the cause for the German message of the
/// other readers (ReadInputBytes).
class OpenFailure : public Error
{
public:
    OpenFailure(const QString &path, const QString &reason, int error)
        : Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)), fPath(path),
          fReason(reason), fErrno(error)
    {
    }
    /// The same failure told in German.
    QString german() const
    {
        QString reason;
        switch (fErrno) {
        case 0: // the reason is German already
            reason = fReason;
            break;
        case ENOENT:
            reason = QStringLiteral("Datei oder Ordner nicht gefunden");
            break;
        case EACCES:
        case EPERM:
            reason = QStringLiteral("Zugriff verweigert");
            break;
        case EISDIR:
            reason = QStringLiteral("Ist ein Ordner");
            break;
        case ENOTDIR:
            reason = QStringLiteral("Ein Teil des Pfads ist kein Ordner");
            break;
        case ELOOP:
            reason = QStringLiteral("Zu viele symbolische Verkn\u00FCpfungen");
            break;
        case ENAMETOOLONG:
            reason = QStringLiteral("Dateiname zu lang");
            break;
        case EIO:
            reason = QStringLiteral("Ein-/Ausgabefehler");
            break;
        default:
            reason = QStringLiteral("Systemfehler %1 (%2)").arg(fErrno).arg(fReason);
            break;
        }
        return QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(fPath, reason);
    }

private:
    QString fPath;
    QString fReason;
    int fErrno;
};

[[noreturn]] void throwOpenError(const QString &path, const QString &reason)
{
    throw OpenFailure(path, reason, 0);
}

[[noreturn]] void throwOpenError(const QString &path, int error)
{
    throw OpenFailure(path, QString::fromLocal8Bit(strerror(error)), error);
}

// Reads the whole file in one read into a buffer of the file's size; a file that grows meanwhile is read
// to its end.
QByteArray readRegularFile(const QString &path)
{
    EdlFileReader file(path);
    QByteArray bytes(file.size() > 0 ? qsizetype(file.size()) : 0, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(filled + (1 << 16));
        const qsizetype n = file.read(bytes.data() + filled, bytes.size() - filled);
        if (n == 0)
            break;
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

} // namespace

// The descriptor is opened without blocking, so a FIFO or device never hangs the program: only regular
// files are read.
EdlFileReader::EdlFileReader(const QString &path) : fPath(path)
{
    const QByteArray native = QFile::encodeName(path);
    fFd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fFd < 0)
        throwOpenError(path, errno);
    struct stat st
    {
    };
    const int statError = ::fstat(fFd, &st) != 0 ? errno : 0;
    const auto fail = [&](auto reason) {
        ::close(fFd);
        throwOpenError(path, reason);
    };
    if (statError)
        fail(statError);
    if (S_ISDIR(st.st_mode))
        fail(EISDIR);
    if (!S_ISREG(st.st_mode)) // a FIFO, socket or device: no errno says so in words a user knows
        fail(QStringLiteral("Keine regul\u00E4re Datei"));
    fSize = st.st_size;
}

EdlFileReader::~EdlFileReader()
{
    ::close(fFd);
}

qsizetype EdlFileReader::read(char *buffer, qsizetype maxBytes)
{
    for (;;) {
        const ssize_t n = ::read(fFd, buffer, size_t(maxBytes));
        if (n >= 0)
            return qsizetype(n);
        if (errno != EINTR)
            throwOpenError(fPath, errno);
    }
}

void EdlFileReader::rewind()
{
    if (::lseek(fFd, 0, SEEK_SET) < 0)
        throwOpenError(fPath, errno);
}

bool IsWellFormedUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = p + bytes.size();
    while (p < end) {
        if (end - p >= 8) { // eight ASCII bytes at once
            quint64 word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            else if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        if (p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        p += extra + 1;
    }
    return true;
}

void RequireWellFormedUtf8(QByteArrayView bytes)
{
    if (!IsWellFormedUtf8(bytes))
        throw Error(
            QStringLiteral("No mapping for the Unicode character exists in the target multi-byte code page"));
}

QStringList SplitLines(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.first(nul);

    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start).toString());
    return lines;
}

QString JoinLines(const QStringList &lines)
{
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString &line : lines) {
        text += line;
        text += u"\r\n";
    }
    return text;
}

namespace {

// True when text already has the joined form: no NUL, every CR followed by LF, every LF preceded by
// CR, and a CR LF at the end (or no text at all).
bool isJoinedForm(QStringView text)
{
    const qsizetype n = text.size();
    if (n == 0)
        return true;
    if (n < 2 || text[n - 2] != u'\r' || text[n - 1] != u'\n')
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c > u'\r')
            continue;
        if (c == 0 || (c == u'\r' && text[i + 1] != u'\n') ||
            (c == u'\n' && (i == 0 || text[i - 1] != u'\r')))
            return false;
    }
    return true;
}

} // namespace

QString NormalizeLineBreaks(const QString &text)
{
    if (isJoinedForm(text))
        return text; // shares the data: most EDLs are written with CR LF
    return NormalizeLineBreaks(QStringView(text));
}

QString NormalizeLineBreaks(QStringView text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text = text.first(nul);
    QString out;
    out.reserve(text.size() + text.size() / 32 + 2);
    const qsizetype n = text.size();
    qsizetype start = 0; // start of the current line
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        out.append(text.mid(start, i - start));
        out.append(u"\r\n");
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        out.append(text.mid(start));
        out.append(u"\r\n");
    }
    return out;
}

QString DecodeEdlText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    RequireWellFormedUtf8(bytes);
    // The byte-order mark was handled above; a second one is text and must stay.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    return NormalizeLineBreaks(text);
}

QStringList DecodeEdlBytes(const QByteArray &bytes)
{
    return SplitLines(DecodeEdlText(bytes));
}

QByteArray ReadEdlBytes(const QString &path)
{
    return readRegularFile(path);
}

QByteArray ReadInputBytes(const QString &path)
{
    try {
        return readRegularFile(path);
    } catch (const OpenFailure &failure) {
        throw Error(failure.german());
    }
}

QString ReadEdlText(const QString &path)
{
    return DecodeEdlText(readRegularFile(path));
}

QStringList ReadEdlLines(const QString &path)
{
    return SplitLines(ReadEdlText(path));
}

} // namespace tarvello
