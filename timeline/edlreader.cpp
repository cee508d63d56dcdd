/*
 * Reads edit decision list text line by line into a document of events and keeps the first TITLE
 * line and every FCM line; it skips any other line that is neither an event line nor a star
 * comment. Each event groups the event lines that share a number with the star comments after
 * them. EdlTolerantReader keeps its state between read calls, so a line split across two calls is
 * read as two lines, and finish must come last. With a callback, each finished event is handed
 * over and only the one being built is kept. A NUL ends reading for good.
 */
#include "timeline/edlreader.h"

#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

namespace tarvello {

namespace {

// Only space and tab separate fields; other whitespace stays inside them.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

/// An event line's fields, with room inside for the usual number of them.
using Fields = QVarLengthArray<QStringView, 16>;

// Splits on runs of blanks into views of the line, dropping empty fields: "001  AX  V" gives three
// fields, and an all-blank line gives none.
Fields fieldsOf(QStringView line)
{
    Fields fields;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        const qsizetype start = i;
        while (i < line.size() && !isBlank(line[i]))
            ++i;
        if (i > start)
            fields.append(line.mid(start, i - start));
    }
    return fields;
}

bool isDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "01:00:05:00", also with ';' or '.' before the frames (drop-frame lists write "01:00:05;00").
bool isTimecode(QStringView s)
{
    // Checks only the shape: any two digits fit each place, so "99:99:99:99" passes.
    if (s.size() != 11 || s[2] != u':' || s[5] != u':')
        return false;
    if (s[8] != u':' && s[8] != u';' && s[8] != u'.')
        return false;
    return isDigits(s.mid(0, 2)) && isDigits(s.mid(3, 2)) && isDigits(s.mid(6, 2)) && isDigits(s.mid(9, 2));
}

/// Hands out one shared string for values that repeat from line to line (reels, tracks, transitions), so
/// a long EDL does not hold a string of its own for each "A1" or "C".
class RecentValues
{
public:
    // Searches at most 16 kept strings and returns the kept one on a hit, sharing its data. A miss
    // fills the list up to 16, then overwrites slots in turn: the 17th new value replaces slot 0
    // and the 18th replaces slot 1.
    QString get(QStringView value)
    {
        for (const QString &known : fValues)
            if (known == value)
                return known;
        QString added = value.toString();
        if (fValues.size() < kSize)
            fValues.append(added);
        else
            fValues[fNext++ % kSize] = added;
        return added;
    }

private:
    static constexpr qsizetype kSize = 16;
    QList<QString> fValues;
    qsizetype fNext = 0;
};

struct LineValues
{
    // One cache per column, so the frequent values of one column do not push out another's.
    RecentValues reels, tracks, transitions;
};

// An event line: a number, at least the reel, and four timecodes at its end.
bool readEventLine(QStringView text, int lineNumber, EdlEventLine *out, LineValues &values)
{
    if (text.isEmpty() || text.front() < u'0' || text.front() > u'9')
        return false; // the event number comes first
    const Fields f = fieldsOf(text);
    if (f.size() < 6 || !isDigits(f[0]))
        return false;
    const qsizetype n = f.size();
    for (qsizetype k = n - 4; k < n; ++k)
        if (!isTimecode(f[k]))
            return false;
    out->line = lineNumber;
    out->number = f[0].toString();
    out->reel = values.reels.get(f[1]);
    // Six fields mean no track column, and with six or seven fields the transition comes out
    // empty.
    out->track = n > 6 ? values.tracks.get(f[2]) : QString();
    if (n == 8) {
        out->transition = values.transitions.get(f[3]);
    } else {
        // Longer lines join every field between the track and the timecodes with one blank, so the
        // fields D and 030 become "D 030".
        QStringList transition;
        for (qsizetype k = 3; k < n - 4; ++k)
            transition.append(f[k].toString());
        out->transition = values.transitions.get(transition.join(u' '));
    }
    out->sourceIn = f[n - 4].toString();
    out->sourceOut = f[n - 3].toString();
    out->recordIn = f[n - 2].toString();
    out->recordOut = f[n - 1].toString();
    return true;
}

// Without a colon, the whole trimmed text is the value, the keyword stays empty and the kind keeps
// its default.
EdlComment readComment(QStringView afterStar, int lineNumber)
{
    EdlComment comment;
    comment.line = lineNumber;
    const qsizetype colon = afterStar.indexOf(u':');
    if (colon < 0) {
        comment.value = afterStar.trimmed().toString();
        return comment;
    }
    // The keywords every event repeats are one shared string each.
    static const QString kFrom = QStringLiteral("FROM CLIP NAME");
    static const QString kTo = QStringLiteral("TO CLIP NAME");
    static const QString kSource = QStringLiteral("SOURCE FILE");
    // simplified() collapses inner whitespace and toUpper drops case, so "from  clip name" becomes
    // "FROM CLIP NAME".
    comment.keyword = afterStar.first(colon).toString().simplified().toUpper();
    comment.value = afterStar.sliced(colon + 1).trimmed().toString();
    if (comment.keyword == kFrom) {
        comment.kind = EdlCommentKind::FromClipName;
        comment.keyword = kFrom;
    } else if (comment.keyword == kTo) {
        comment.kind = EdlCommentKind::ToClipName;
        comment.keyword = kTo;
    } else if (comment.keyword == kSource) {
        comment.kind = EdlCommentKind::SourceFile;
        comment.keyword = kSource;
    } else if (comment.keyword.startsWith(u"PATCH")) {
        comment.kind = EdlCommentKind::Patch;
    }
    return comment;
}

// "KEYWORD:" at the start of a line, in any case, with blanks before the colon allowed.
bool startsWithKeyword(QStringView line, QStringView keyword, QStringView *rest)
{
    // "title : X" is accepted and "TITLES: X" is not, since only blanks may stand between the
    // keyword and the colon.
    if (!line.startsWith(keyword, Qt::CaseInsensitive))
        return false;
    QStringView after = line.sliced(keyword.size());
    while (!after.isEmpty() && isBlank(after.front()))
        after = after.sliced(1);
    if (after.isEmpty() || after.front() != u':')
        return false;
    *rest = after.sliced(1).trimmed();
    return true;
}

} // namespace

// Expects a line whose first non-blank character is '*'. The length and the trailing blanks are
// measured on the raw line; everything else comes from readComment on the text after the asterisk.
EdlComment ReadEdlCommentLine(QStringView line, int lineNumber)
{
    const QStringView afterStar = line.trimmed().sliced(1);
    EdlComment comment = readComment(afterStar, lineNumber);
    comment.length = line.size();
    qsizetype trailing = 0;
    while (trailing < line.size() && isBlank(line[line.size() - 1 - trailing]))
        ++trailing;
    comment.trailingBlanks = trailing;
    // "* text": what follows the one blank after the asterisk is text as written, its own blanks included.
    if (line.front() == u'*' && afterStar.startsWith(u' ') && !afterStar.contains(u':')) {
        // Counts the spaces after the one blank, so "*   text" gives 2. The count is set only when
        // the star starts the raw line, no colon occurs, and a non-blank follows the spaces.
        qsizetype text = 1;
        while (text < afterStar.size() && afterStar[text] == u' ')
            ++text;
        if (text < afterStar.size() && !isBlank(afterStar[text]))
            comment.continuationBlanks = text - 1;
    }
    return comment;
}

// Returns a pointer into comments, or null; the pointer stays valid only until that list changes.
const EdlComment *EdlEvent::firstComment(EdlCommentKind kind) const
{
    for (const EdlComment &c : comments)
        if (c.kind == kind)
            return &c;
    return nullptr;
}

EdlDocument ReadEdlTolerantly(QStringView text)
{
    return ReadEdlTolerantly(text, nullptr);
}

// With a callback, each finished event goes to it and the returned document holds no events.
EdlDocument ReadEdlTolerantly(QStringView text, const std::function<void(const EdlEvent &)> &eventRead)
{
    EdlTolerantReader reader(eventRead);
    reader.read(text);
    return reader.finish();
}

struct EdlTolerantReader::State
{
    std::function<void(const EdlEvent &)> eventRead;
    EdlDocument doc;
    LineValues values;
    // Counts lines from 1 over every read call, empty lines included.
    int lineNumber = 0;
    bool ended = false; ///< a NUL was read: it ends the text
};

EdlTolerantReader::EdlTolerantReader(std::function<void(const EdlEvent &)> eventRead) : fState(new State)
{
    fState->eventRead = std::move(eventRead);
}

EdlTolerantReader::~EdlTolerantReader() = default;

// Lines end at CR, LF or NUL; CR LF is one break, and a lone CR is a break too.
void EdlTolerantReader::read(QStringView text)
{
    State &s = *fState;
    EdlDocument &doc = s.doc;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && !s.ended) {
        qsizetype end = i;
        while (end < size && text[end] != u'\r' && text[end] != u'\n' && text[end] != QChar(0))
            ++end;
        const QStringView raw = text.mid(i, end - i);
        const int lineNumber = ++s.lineNumber;
        const QStringView line = raw.trimmed();
        QStringView rest;
        EdlEventLine eventLine;
        if (!line.isEmpty() && line.front() == u'*') {
            // Comments before the first event are dropped.
            if (!doc.events.isEmpty()) {
                doc.events.last().comments.append(ReadEdlCommentLine(raw, lineNumber));
            }
        } else if (readEventLine(line, lineNumber, &eventLine, s.values)) {
            // A dissolve's two lines carry the same number; its comments follow the second one.
            if (doc.events.isEmpty() || doc.events.last().number != eventLine.number ||
                !doc.events.last().comments.isEmpty()) {
                // With a callback, the finished event is handed over first, then its slot is
                // reused for the new one.
                if (s.eventRead && !doc.events.isEmpty()) {
                    s.eventRead(doc.events.last());
                    // The next event takes the place of the one handed over: its lists keep their room.
                    EdlEvent &next = doc.events.last();
                    next.number = eventLine.number;
                    next.lines.clear();
                    next.comments.clear();
                } else {
                    doc.events.append(EdlEvent{eventLine.number, {}, {}});
                }
            }
            // A line joins the last event when it repeats that number before any comment. "001",
            // "001" share one event, while "001", "* x", "001" make two.
            doc.events.last().lines.append(std::move(eventLine));
        } else if (startsWithKeyword(line, u"TITLE", &rest)) {
            // Only the first TITLE line counts.
            if (doc.titleLine == 0) {
                doc.title = rest.toString();
                doc.titleLine = lineNumber;
            }
        } else if (startsWithKeyword(line, u"FCM", &rest)) {
            const QString mode = rest.toString().simplified().toUpper();
            // Drop frame is read from the normalized text: "drop frame" gives true and "NON-DROP
            // FRAME" gives false. The raw text is kept as written.
            doc.frameCodeModes.append({lineNumber, mode.startsWith(u"DROP"), rest.toString()});
        }
        // The line before the NUL is still read; the text after it and any later read call are
        // ignored.
        if (end < size && text[end] == QChar(0)) {
            s.ended = true; // a NUL ends the text, as when the file is read
            break;
        }
        i = end + 1;
        if (end < size && text[end] == u'\r' && i < size && text[i] == u'\n')
            ++i;
    }
}

// Records the line count and, with a callback, hands over the last event and empties the list. The
// document is then moved out of the reader.
EdlDocument EdlTolerantReader::finish()
{
    State &s = *fState;
    s.doc.lineCount = s.lineNumber;
    if (s.eventRead && !s.doc.events.isEmpty()) {
        s.eventRead(s.doc.events.last());
        s.doc.events.clear();
    }
    return std::move(s.doc);
}

// Strips trailing clip-suffix pairs, then tests the last extension against the audio list,
// ignoring case; a name that is only a dot and an extension (".wav") has none. audioNameLength
// gets the offset in name where that extension ends, so "  Song.mp3.SUB.01" gives 2 + 8 = 10.
bool HasAudioExtension(QStringView name, qsizetype *audioNameLength)
{
    static const QStringView kAudio[] = {u"MP3",  u"WAV", u"AIF", u"AIFF", u"M4A",
                                         u"FLAC", u"OGG", u"AAC", u"BWF",  u"WMA"};
    static const QStringView kSuffixes[] = {u"SUB", u"COPY", u"NEW"};
    QStringView rest = name.trimmed();
    // Strip the editing system's clip suffixes: ".SUB.01", ".COPY.01", ".NEW.01", possibly several.
    for (;;) {
        const qsizetype lastDot = rest.lastIndexOf(u'.');
        // Only a dot and digits that follow a known suffix word are stripped, so "Take.01" stays
        // as it is.
        if (lastDot <= 0 || !isDigits(rest.sliced(lastDot + 1)))
            break;
        const QStringView before = rest.first(lastDot);
        const qsizetype dot = before.lastIndexOf(u'.');
        if (dot < 0)
            break;
        bool suffix = false;
        for (QStringView s : kSuffixes)
            suffix = suffix || before.sliced(dot + 1).compare(s, Qt::CaseInsensitive) == 0;
        if (!suffix)
            break;
        rest = before.first(dot);
    }
    const qsizetype dot = rest.lastIndexOf(u'.');
    if (dot <= 0)
        return false;
    const QStringView extension = rest.sliced(dot + 1);
    // An ASCII extension is compared in capitals, without a case-insensitive comparison for each audio
    // extension; any other goes through those.
    char16_t capitals[4];
    // Extensions longer than four characters skip the capitals buffer. None of them can match,
    // since every listed extension has at most four characters.
    const bool ascii = extension.size() <= 4 && std::all_of(extension.begin(), extension.end(),
                                                            [](QChar c) { return c.unicode() < 0x80; });
    for (qsizetype k = 0; ascii && k < extension.size(); ++k) {
        const char16_t c = extension[k].unicode();
        capitals[k] = c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
    }
    const bool audio = std::any_of(std::begin(kAudio), std::end(kAudio), [&](QStringView a) {
        if (a.size() != extension.size())
            return false;
        return ascii ? a == QStringView(capitals, extension.size())
                     : extension.compare(a, Qt::CaseInsensitive) == 0;
    });
    if (audio && audioNameLength)
        *audioNameLength = (rest.data() - name.data()) + rest.size();
    return audio;
}

} // namespace tarvello
