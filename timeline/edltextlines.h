#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

namespace tarvello {

/// Where the lines of an EDL's text are, for readers that go through a long EDL a few lines at a time and
/// look single lines up again, without holding the whole text decoded. Either the text as decoded (held as
/// it is), or the file's bytes: then it stands for the text DecodeEdlText gives (the byte-order mark
/// dropped, every line break CR LF, a last line ended with one, the text cut at a NUL), and lines are
/// decoded when they are asked for; the bytes take half the room of the decoded text or less.
///
/// Lines are 1-based. Line n starts at start(n) in the text; start(lineCount() + 1) is where the text after
/// the last line break starts (its size when it ends in a line break).
class EdlTextLines
{
public:
    EdlTextLines() = default;
    /// The text as it is; line breaks are CR LF, a lone CR and a lone LF.
    static EdlTextLines fromText(QString text);
    /// A file's bytes as read: throws the readers' UTF-8 Error, as DecodeEdlText does, for bytes that are
    /// not well-formed UTF-8.
    static EdlTextLines fromBytes(QByteArray bytes);
    /// The file at path held as its bytes (ReadInputBytes' errors); the UTF-8 Error names the file, since
    /// the decoder's message does not say which of several reels it was.
    static EdlTextLines fromFile(const QString &path);

    /// Lines ended by a line break.
    int lineCount() const { return int(fStarts.size()) - 1; }
    /// Characters of the text.
    qsizetype size() const { return fSize; }
    qsizetype start(int line) const { return fStarts[size_t(line - 1)]; }
    /// The line of a position in the text (a position after the last line break gives lineCount() + 1).
    int lineOf(qsizetype position) const;
    /// A line without its line break.
    QString lineText(int line) const;
    /// The first character of a line, and the last one before its line break; a null QChar for an empty
    /// line, and a character that is no ASCII stands as U+FFFD where the text is held as bytes.
    QChar firstChar(int line) const;
    QChar lastChar(int line) const;
    /// True when line `line` ends in CR LF (always where the text is held as bytes).
    bool endsInCrLf(int line) const;

    /// The text of lines [first, end) with their line breaks (end may be lineCount() + 2 for the text after
    /// the last line break). buffer holds it where the text is held as bytes; the view is valid as long as
    /// buffer is and the lines are.
    QStringView text(int first, int end, QString *buffer) const;

    /// Hands the whole text to read, a run of `lines` lines at a time with their line breaks (the last run
    /// also holds any text after the last line break).
    void forEachRun(int lines, const std::function<void(QStringView)> &read) const;

    /// Lets go of the text.
    void clear() { *this = EdlTextLines(); }

private:
    bool fromFile() const { return !fByteStarts.empty(); }
    QChar endChar(int line, bool first) const;
    /// The bytes of a line without its line break.
    QByteArrayView lineBytes(int line) const;

    QString fText;                      ///< the text, when held decoded
    QByteArray fBytes;                  ///< the file's bytes without the byte-order mark, up to a NUL
    std::vector<qsizetype> fStarts;     ///< where each line starts in the text, and where the rest starts
    std::vector<qsizetype> fByteStarts; ///< where each line starts in fBytes (only when held as bytes)
    qsizetype fSize = 0;
};

} // namespace tarvello
