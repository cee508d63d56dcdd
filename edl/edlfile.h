#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tarvello {

/// Reads an EDL file as held lines: an optional UTF-8 byte-order mark is dropped, the rest must be
/// well-formed UTF-8, lines end at CR LF, LF or CR, and a NUL ends the text.
/// Throws Error("Cannot open file \"/x/a.edl\". No such file or directory") when the file cannot be
/// opened or read: the reason is the system's ("Is a directory"), or "Keine reguläre Datei" for a FIFO,
/// socket or device, which is never read. Throws Error("No mapping for the Unicode character exists
/// in the target multi-byte code page") for bytes that are not UTF-8.
QStringList ReadEdlLines(const QString &path);

/// Reads an EDL file as ReadEdlLines does, but returns the held lines joined into one text, every line
/// followed by CR LF: JoinLines(ReadEdlLines(path)) without building the list. Throws the same errors.
QString ReadEdlText(const QString &path);

/// The bytes of an EDL file, read once into a buffer of the file's size, not yet decoded. Throws the
/// same "Cannot open file" errors as ReadEdlLines.
QByteArray ReadEdlBytes(const QString &path);

/// ReadEdlBytes for the readers beside the cue table's road (the check, the cue sheet, timelines), whose
/// messages are German: throws Error("Die Datei \"/x/a.edl\" kann nicht gelesen werden: Datei oder Ordner
/// nicht gefunden") instead of "Cannot open file".
QByteArray ReadInputBytes(const QString &path);

/// An EDL file open for reading in pieces, with ReadEdlBytes's checks and errors: the constructor throws
/// the "Cannot open file" Error for a file that cannot be opened, a folder, a FIFO, socket or device.
class EdlFileReader
{
public:
    explicit EdlFileReader(const QString &path);
    ~EdlFileReader();
    EdlFileReader(const EdlFileReader &) = delete;
    EdlFileReader &operator=(const EdlFileReader &) = delete;

    /// The file's size when it was opened.
    qint64 size() const { return fSize; }
    /// Reads up to maxBytes into buffer; 0 at the end of the file. Throws the "Cannot open file" Error
    /// with the system's reason when reading fails.
    qsizetype read(char *buffer, qsizetype maxBytes);
    /// Back to the file's start.
    void rewind();

private:
    QString fPath;
    int fFd = -1;
    qint64 fSize = 0;
};

/// Decodes EDL bytes as ReadEdlLines does after reading them; throws the same UTF-8 error.
QStringList DecodeEdlBytes(const QByteArray &bytes);

/// DecodeEdlBytes joined: the lines, each followed by CR LF.
QString DecodeEdlText(QByteArrayView bytes);

/// Rewrites every line break (CR LF, LF, CR) as CR LF, ends a last unterminated line with CR LF and
/// cuts the text at a NUL: the same as JoinLines(SplitLines(text)). "a\rb" gives "a\r\nb\r\n".
QString NormalizeLineBreaks(QStringView text);
/// As above; returns text itself, without a copy, when it already has that form.
QString NormalizeLineBreaks(const QString &text);

/// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsWellFormedUtf8(QByteArrayView bytes);
/// Throws the readers' Error("No mapping for the Unicode character exists in the target multi-byte code
/// page") when bytes are not well-formed UTF-8.
void RequireWellFormedUtf8(QByteArrayView bytes);

/// Splits text into lines: CR LF, a lone LF and a lone CR each end a line; a break at the very end
/// starts no further line; a NUL ends the text. "a\r\nb\rc\n" gives {"a", "b", "c"}; "" gives {}.
QStringList SplitLines(QStringView text);

/// Joins lines into one text, every line (the last one too) followed by CR LF. {"a","b"} gives "a\r\nb\r\n".
QString JoinLines(const QStringList &lines);

} // namespace tarvello
