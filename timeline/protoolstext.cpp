/*
 * Splits a session's text export into its header, files, clip sources and tracks, keeping every
 * time as text. ReadSessionText first scans the raw bytes to refuse NULs and over-long lines. It
 * then decodes them as UTF-8 or Mac Roman, turns a text with only '\r' breaks into '\n' ones, and
 * hands the result to SessionTextReader. The reader walks the lines once and switches section at
 * each spaced-out title, sending each line to the part of the SessionText it builds. Inside the
 * track listing fColumns is the shared state: it is cleared at each track name and title and set
 * by the CHANNEL header row, and clip rows are read only while it is set.
 */
#include "timeline/protoolstext.h"

#include "edl/edlfile.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinelimits.h"

#include <QStringView>

#include <cstring>

namespace tarvello {

namespace {

// Mac Roman's characters 0x80 to 0xFF (Apple's table, with the euro sign at 0xDB and Apple's logo, a
// private-use character, at 0xF0); 0x00 to 0x7F are ASCII.
const char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, //
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, //
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, //
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, //
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, //
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, //
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, //
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, //
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, //
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, //
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, //
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, //
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, //
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, //
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, //
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, //
};

QByteArrayView withoutBom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

/// A section's title: letters spaced out ("T R A C K  L I S T I N G"), no two characters together and no
/// tab. Returns the letters alone ("TRACKLISTING"), or nothing for any other line.
QString sectionTitle(QStringView line)
{
    // Fewer than five characters cannot spell three spaced letters ("A B C" is the shortest), and
    // a line with a tab is a data row.
    if (line.size() < 5 || line.contains(u'\t'))
        return {};
    QString letters;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u' ')
            continue;
        // A non-space followed by another non-space is a word, so "SESSION NAME:" fails at "SE".
        // Runs of spaces between words are skipped, which joins the words: "TRACK LISTING" becomes
        // "TRACKLISTING".
        if (i + 1 < line.size() && line[i + 1] != u' ')
            return {};
        letters.append(line[i]);
    }
    // Spaced lines that yield only one or two letters are not taken as titles.
    return letters.size() >= 3 ? letters : QString();
}

/// The value of a header line "KEY:<tab>VALUE" (or "KEY: VALUE"), trimmed; nothing when the line is of
/// another key.
bool headerValue(QStringView line, QLatin1StringView key, QString *value)
{
    // The key must be followed at once by ':', so "STATE" does not match "STATES:". "SAMPLE
    // RATE:\t48000.000000" gives "48000.000000".
    if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != u':')
        return false;
    *value = line.sliced(key.size() + 1).trimmed().toString();
    return true;
}

// The part of the export the next lines belong to; it is Header until the first title.
enum class Section { Header, Files, Clips, Tracks, Other };

class SessionTextReader
{
public:
    SessionTextReader(const QString &file, const QString &text) : fFile(file), fText(text) {}

    SessionText read();

private:
    bool nextLine(QStringView *line);
    void readClipSource(QStringView line);
    void readTrackLine(QStringView line);
    void readClipRow(QStringView line);
    [[noreturn]] void fail(const QString &what) const { ThrowTimelineError(fFile, what, fLine); }

    QString fFile;
    QString fText;
    // The offset where the next line starts.
    qsizetype fPos = 0;
    // The number of the line nextLine last returned, counted from 1; errors and clip rows carry
    // it.
    int fLine = 0;
    // Clip rows counted over all tracks, against kMaxTimelineUses.
    qsizetype fRows = 0;
    SessionText fSession;
    QList<QStringView> fColumns; ///< the current track's clip list columns; empty before its header row
};

bool SessionTextReader::nextLine(QStringView *line)
{
    if (fPos >= fText.size())
        return false;
    // A last line without '\n' ends at the text's end. fPos then passes the size, so a text ending
    // in '\n' yields no empty last line.
    qsizetype end = fText.indexOf(u'\n', fPos);
    if (end < 0)
        end = fText.size();
    *line = QStringView(fText).sliced(fPos, end - fPos);
    if (line->endsWith(u'\r'))
        line->chop(1);
    fPos = end + 1;
    ++fLine;
    return true;
}

SessionText SessionTextReader::read()
{
    QStringView line;
    Section section = Section::Header;
    while (nextLine(&line)) {
        // Only the first line is checked. The header branch reads that same line again for the
        // session name.
        if (fLine == 1 && !line.startsWith(QLatin1StringView("SESSION NAME:")))
            fail(QStringLiteral("keine Sitzungsübersicht als Text (die erste Zeile ist nicht "
                                "\"SESSION NAME:\")"));
        const QString title = sectionTitle(line);
        if (!title.isEmpty()) {
            // A new section ends any clip list, so its lines are never taken as clips of the last
            // track.
            fColumns.clear();
            if (title == u"ONLINEFILESINSESSION" || title == u"OFFLINEFILESINSESSION") {
                section = Section::Files;
            } else if (title == u"ONLINECLIPSINSESSION" || title == u"OFFLINECLIPSINSESSION") {
                section = Section::Clips;
            } else if (title == u"TRACKLISTING") {
                section = Section::Tracks;
                // Set at the title even when no track follows it.
                fSession.hasTrackListing = true;
            } else {
                section = Section::Other; // plug-ins, markers and whatever a later version adds
            }
            continue;
        }
        switch (section) {
        case Section::Header: {
            QString value;
            if (headerValue(line, QLatin1StringView("SESSION NAME"), &value)) {
                fSession.name = value;
            } else if (headerValue(line, QLatin1StringView("SAMPLE RATE"), &value)) {
                fSession.sampleRate = value;
                fSession.sampleRateLine = fLine;
            } else if (headerValue(line, QLatin1StringView("SESSION START TIMECODE"), &value)) {
                fSession.startTimecode = value;
                fSession.startTimecodeLine = fLine;
            } else if (headerValue(line, QLatin1StringView("TIMECODE FORMAT"), &value)) {
                fSession.timecodeFormat = value;
                fSession.timecodeFormatLine = fLine;
            }
            break;
        }
        case Section::Files: {
            const qsizetype tab = line.indexOf(u'\t');
            // This skips lines without a tab or starting with one, and the "Filename" column row.
            // A file name listed again replaces the folder given earlier.
            if (tab > 0 && !line.startsWith(QLatin1StringView("Filename")))
                fSession.fileFolders.insert(line.first(tab).trimmed().toString(),
                                            line.sliced(tab + 1).trimmed().toString());
            break;
        }
        case Section::Clips:
            readClipSource(line);
            break;
        case Section::Tracks:
            readTrackLine(line);
            break;
        case Section::Other:
            break;
        }
    }
    return std::move(fSession);
}

// "CLIP NAME<tab>Source File[<tab>[n]]", read from the end so that a clip name holding a tab stays whole.
void SessionTextReader::readClipSource(QStringView line)
{
    // This is the column header row of the clip section.
    if (line.startsWith(QLatin1StringView("CLIP NAME")))
        return;
    QList<QStringView> fields = line.split(u'\t');
    SessionClipSource source;
    const QStringView channel = fields.last().trimmed();
    // Only a third or later field in brackets is a channel: "Intro\tIntro.wav\t[2]" gives channel
    // 2 and file "Intro.wav". With two fields a bracketed one stays the file, and a non-number
    // inside the brackets gives 0.
    if (fields.size() > 2 && channel.startsWith(u'[') && channel.endsWith(u']')) {
        source.channel = channel.sliced(1, channel.size() - 2).toInt();
        fields.removeLast();
    }
    if (fields.size() < 2)
        return;
    source.file = fields.last().trimmed().toString();
    const QStringView last = fields[fields.size() - 2];
    // The name runs from the first field to the end of the field before the file, so "A\tB\tC.wav"
    // gives the name "A\tB". A name seen again replaces its earlier source.
    const QStringView name = QStringView(fields.first().data(), last.data() + last.size()).trimmed();
    if (!name.isEmpty())
        fSession.clipSources.insert(name.toString(), std::move(source));
}

void SessionTextReader::readTrackLine(QStringView line)
{
    QString value;
    if (headerValue(line, QLatin1StringView("TRACK NAME"), &value)) {
        fColumns.clear();
        fSession.tracks.append(SessionTrack{value, QString(), fLine, {}});
        return;
    }
    // Lines of the listing before any TRACK NAME belong to no track and are dropped.
    if (fSession.tracks.isEmpty())
        return;
    if (fColumns.isEmpty()) {
        // Before the clip list: comments (which may run over several lines), delay, state, plug-ins.
        if (headerValue(line, QLatin1StringView("STATE"), &value)) {
            fSession.tracks.last().state = value;
        } else if (line.startsWith(QLatin1StringView("CHANNEL")) && line.contains(u'\t')) {
            fColumns = line.split(u'\t');
            for (QStringView &column : fColumns)
                column = column.trimmed();
        }
        return;
    }
    // Blank lines inside a clip list are skipped; the list ends only at the next track name or
    // title.
    if (!line.trimmed().isEmpty())
        readClipRow(line);
}

// A clip row has the columns of its track's header row; the clip name is the field between the columns
// before it and those after it, so a name holding a tab stays whole.
void SessionTextReader::readClipRow(QStringView line)
{
    if (++fRows > kMaxTimelineUses)
        fail(QStringLiteral("mehr als %1 Clips").arg(kMaxTimelineUses));
    // Columns are looked up by name for each row. CLIP NAME must be the third, START TIME and END
    // TIME must come after it, and STATE is optional.
    const qsizetype nameColumn = fColumns.indexOf(QStringView(u"CLIP NAME"));
    const qsizetype startColumn = fColumns.indexOf(QStringView(u"START TIME"));
    const qsizetype endColumn = fColumns.indexOf(QStringView(u"END TIME"));
    const qsizetype stateColumn = fColumns.indexOf(QStringView(u"STATE"));
    if (nameColumn != 2 || startColumn <= nameColumn || endColumn <= nameColumn)
        fail(QStringLiteral("die Spalten der Clipliste sind nicht CHANNEL, EVENT, CLIP NAME, START TIME, "
                            "END TIME"));
    const QList<QStringView> fields = line.split(u'\t');
    const qsizetype after = fColumns.size() - nameColumn - 1; // columns after the name
    // Fewer fields than columns cannot be mapped. Extra fields are tabs inside the clip name.
    if (fields.size() < fColumns.size())
        fail(QStringLiteral("unvollständige Clipzeile (%1 statt %2 Spalten)")
                 .arg(fields.size())
                 .arg(fColumns.size()));
    // With 8 columns and the name at 2, `after` is 5. A 9-field row has firstAfter 4, so START
    // TIME (column 3) is fields[4+3-2-1] = fields[4], and the name spans fields[2] to fields[3].
    const qsizetype firstAfter = fields.size() - after;
    const auto field = [&](qsizetype column) {
        return column < nameColumn ? fields[column].trimmed()
                                   : fields[firstAfter + column - nameColumn - 1].trimmed();
    };
    SessionClipRow row;
    bool ok = false;
    row.channel = field(0).toInt(&ok);
    // The channel must be a whole number of at least 1.
    if (!ok || row.channel < 1)
        fail(QStringLiteral("Kanal \"%1\" ist keine Zahl ab 1").arg(field(0)));
    row.event = field(1).toString();
    const QStringView last = fields[firstAfter - 1];
    row.clip = QStringView(fields[nameColumn].data(), last.data() + last.size()).trimmed().toString();
    row.start = field(startColumn).toString();
    row.end = field(endColumn).toString();
    // Only a STATE column after the name counts, and only the exact word "Muted" marks the row.
    row.muted = stateColumn > nameColumn && field(stateColumn) == u"Muted";
    row.line = fLine;
    // Rows go to the track named last.
    fSession.tracks.last().rows.append(std::move(row));
}

} // namespace

QString DecodeSessionText(QByteArrayView bytes)
{
    bytes = withoutBom(bytes);
    // Valid UTF-8 wins. Otherwise each byte becomes one UTF-16 unit, so the text has as many
    // characters as there are bytes.
    if (IsWellFormedUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (const char c : bytes)
        *out++ = uchar(c) < 0x80 ? char16_t(uchar(c)) : kMacRoman[uchar(c) - 0x80];
    return text;
}

bool LooksLikeSessionText(QByteArrayView head)
{
    return withoutBom(head).startsWith("SESSION NAME:");
}

SessionText ReadSessionText(const QString &file, QByteArrayView bytes)
{
    bytes = withoutBom(bytes);
    // Refused before anything is decoded: a NUL (no text export writes one) and a line no export writes.
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    int line = 1;
    // Lines end at '\n' here as in nextLine, and are numbered from 1 to match the reader's fLine.
    for (qsizetype start = 0; start < size; ++line) {
        const void *newline = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype end = newline ? static_cast<const char *>(newline) - data : size;
        if (end - start > kMaxSessionTextLine)
            ThrowTimelineError(file, QStringLiteral("Zeile länger als %1 Bytes").arg(kMaxSessionTextLine),
                               line);
        if (std::memchr(data + start, '\0', size_t(end - start)))
            ThrowTimelineError(file, QStringLiteral("die Zeile enthält ein NUL-Zeichen"), line);
        start = end + 1;
    }
    QString text = DecodeSessionText(bytes);
    // A text with old Mac line breaks only.
    if (!text.contains(u'\n'))
        text.replace(u'\r', u'\n');
    return SessionTextReader(file, text).read();
}

} // namespace tarvello
