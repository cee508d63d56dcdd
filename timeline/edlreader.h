#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>

namespace tarvello {

/// What a comment line ("* KEYWORD: value") of an event says.
enum class EdlCommentKind { FromClipName, ToClipName, SourceFile, Patch, Other };

/// One comment line under an event. `value` is the text after the keyword's colon, trimmed:
/// "* FROM CLIP NAME:  SUNRISE THEME.MP3 " gives kind FromClipName and value "SUNRISE THEME.MP3".
/// A comment without a colon has an empty keyword and the whole text after the asterisk as value.
struct EdlComment
{
    int line = 0; ///< 1-based line number in the file
    EdlCommentKind kind = EdlCommentKind::Other;
    QString keyword; ///< upper-cased, inner blanks reduced to one space: "FROM CLIP NAME"
    QString value;
    qsizetype length = 0;         ///< characters of the line as written, without its line break
    qsizetype trailingBlanks = 0; ///< blanks at the end of the line as written
    /// For a line "* text" without a colon (the asterisk first, one blank after it): the blanks between
    /// that blank and the text, which belong to the text when the line goes on with a wrapped name
    /// ("*  (BED).MP3": 1). -1 for any other comment.
    qsizetype continuationBlanks = -1;
};

/// One event line: "003  SONG2    A3    C        00:00:00:00 00:00:10:00 01:00:40:12 01:00:50:12".
/// Fields may be separated by any run of spaces and tabs; timecodes may use ';' or '.' before the frames.
struct EdlEventLine
{
    int line = 0;   ///< 1-based line number in the file
    QString number; ///< as written: "003", "000012"
    QString reel;
    QString track;      ///< "A3", "V", "AA/V", "NONE"
    QString transition; ///< "C", "D", "W001", "K B" ... with its duration when it has one: "D    002"
    QString sourceIn, sourceOut, recordIn, recordOut; ///< as written
};

/// An event: consecutive event lines with one number (a cut has one; a dissolve or wipe has the line it
/// comes from and the line it goes to) and the comment lines that follow them up to the next event line.
struct EdlEvent
{
    QString number;
    QList<EdlEventLine> lines;
    QList<EdlComment> comments;

    /// The first comment of that kind, or nullptr.
    const EdlComment *firstComment(EdlCommentKind kind) const;
    /// Line of the event's first event line.
    int firstLine() const { return lines.isEmpty() ? 0 : lines.first().line; }
};

/// A frame-code-mode line: "FCM: DROP FRAME" or "FCM: NON-DROP FRAME".
struct EdlFrameCodeMode
{
    int line = 0;
    bool dropFrame = false;
    QString text; ///< the text after the colon, trimmed
};

/// What the tolerant reader found in an EDL. Lines that are none of these (M2, LOC, REM, blank, ...) are
/// skipped; so are comments that stand before the first event.
struct EdlDocument
{
    QString title;
    int titleLine = 0; ///< 0 when the EDL has no TITLE line
    QList<EdlFrameCodeMode> frameCodeModes;
    QList<EdlEvent> events;
    int lineCount = 0;
};

/// Reads an EDL's text as read from the file (before any clean-up), independently of the listing rules.
/// Lines end at CR LF, LF or CR; keywords are recognised in any case ("* from clip name:"); an event line
/// is a number followed by fields and four timecodes at its end. Never throws; text that is no EDL at all
/// gives a document without events.
EdlDocument ReadEdlTolerantly(QStringView text);

/// ReadEdlTolerantly one event at a time: each event goes to eventRead as soon as the next event or the
/// end of the text shows it complete, and is not kept; the document returned holds the rest (title,
/// frame-code modes, line count) without events. For a reader that needs each event once.
EdlDocument ReadEdlTolerantly(QStringView text, const std::function<void(const EdlEvent &)> &eventRead);

/// The tolerant reader fed a piece of the text at a time, so that an EDL is read without its whole text
/// being held: every piece ends at a line break (or where the text ends), and the pieces together give
/// what ReadEdlTolerantly(text, eventRead) gives.
class EdlTolerantReader
{
public:
    explicit EdlTolerantReader(std::function<void(const EdlEvent &)> eventRead = nullptr);
    ~EdlTolerantReader();
    EdlTolerantReader(const EdlTolerantReader &) = delete;
    EdlTolerantReader &operator=(const EdlTolerantReader &) = delete;

    /// Reads the next whole lines.
    void read(QStringView lines);
    /// Hands over the last event and returns the rest of the document (without events when eventRead
    /// was given).
    EdlDocument finish();

private:
    struct State;
    std::unique_ptr<State> fState;
};

/// The comment of one line of an EDL that starts with "*" once trimmed (as the tolerant reader reads it),
/// for a reader that looks a comment up again by its line instead of keeping every event.
EdlComment ReadEdlCommentLine(QStringView line, int lineNumber);

/// The name a FROM CLIP NAME, TO CLIP NAME or SOURCE FILE comment of the event gives, with the comment lines
/// that go on with it joined when the editing system wrapped it (see wrappedname.cpp):
/// "* FROM CLIP NAME:  ... SFP LIGHT FOR M " and "* E.MP3" give "... SFP LIGHT FOR ME.MP3". Else its value.
/// comment must be one of the event's comments.
QString JoinedName(const EdlEvent &event, const EdlComment &comment);

/// True when `name` ends in the extension of an audio file, in any case: ".MP3", ".wav", ".AIF", ".AIFF",
/// ".M4A", ".FLAC", ".OGG", ".AAC", ".BWF", ".WMA". The editing system's clip suffixes after it
/// (".SUB.01", ".COPY.01", ".NEW.01") do not count against it: "CHILI.MP3.SUB.01" is audio.
/// *audioNameLength, when given, receives the length of the name up to and including the extension.
bool HasAudioExtension(QStringView name, qsizetype *audioNameLength = nullptr);

} // namespace tarvello

// Plain values (strings, numbers, lists), which stay whole when moved by copying their memory.
Q_DECLARE_TYPEINFO(tarvello::EdlComment, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvello::EdlEventLine, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvello::EdlEvent, Q_RELOCATABLE_TYPE);
