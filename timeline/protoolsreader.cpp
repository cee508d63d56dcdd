/*
 * Reads a Pro Tools session text export into music uses, or into a judged list of its tracks. The
 * constructor parses the session once. judgeTracks then reads the timecode rate, turns each
 * track's clip rows into events (channels joined, fades folded into their neighbours) and gives
 * every track a verdict from its name, its state and any chosen patterns. read() turns the events
 * of taken tracks into uses, naming each after the source file it was cut from where the session
 * lists one, and ends with warnings that group the tracks by verdict. Times count from the
 * session's start timecode, which is read on first need.
 */
#include "timeline/protoolsreader.h"

#include "timeline/edlreader.h"
#include "timeline/fraction.h"
#include "timeline/placement.h"
#include "timeline/protoolstext.h"
#include "timeline/stringpool.h"
#include "timeline/timelineerror.h"
#include "timeline/timelinetelling.h"

#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace tarvello {

namespace {

/// A track pattern as an expression over a whole track name, without case: "*" any run of characters, a
/// "/" too (Qt's wildcards stop at one, as in a path), "?" one character, "[...]" one of a set ("[!...]"
/// none of it; "[*]" a star as written), everything else as written; a "[" without its "]" is itself.
QRegularExpression TrackPatternExpression(const QString &pattern)
{
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'*') {
            expression += QStringLiteral(".*");
        } else if (c == u'?') {
            expression += u'.';
        } else if (c == u'[') {
            qsizetype first = i + 1;
            // Both "!" and "^" negate a set: "[!0-9]" becomes "[^0-9]".
            const bool negated = first < pattern.size() && (pattern[first] == u'!' || pattern[first] == u'^');
            if (negated)
                ++first;
            // A "]" right after the opening is a member of the set.
            const qsizetype end =
                pattern.indexOf(u']', first < pattern.size() && pattern[first] == u']' ? first + 1 : first);
            // Without a closing "]" the bracket is matched as written and the scan goes on with
            // the next character, so "Mix [A" matches only the name "Mix [A".
            if (end < 0) {
                expression += QStringLiteral("\\[");
                continue;
            }
            expression += negated ? QStringLiteral("[^") : QStringLiteral("[");
            // Inside the set only backslash, brackets and caret are escaped, so a range such as
            // "[1-4]" stays a range, and "[]ab]" becomes a set of "]", "a" and "b".
            for (qsizetype k = first; k < end; ++k) {
                if (pattern[k] == u'\\' || pattern[k] == u'[' || pattern[k] == u']' || pattern[k] == u'^')
                    expression += u'\\';
                expression += pattern[k];
            }
            expression += u']';
            // The loop's increment then steps past the closing bracket.
            i = end;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    // Anchoring makes the pattern match the whole name: "mx*" takes "MX Score" but not "Old MX".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

using Verdict = ProToolsTrack::Verdict;

/// The longest a sync mark plays: a 2-pop is one frame, a leader's start mark a few seconds.
constexpr qint64 kMaxSyncMarkSeconds = 10;

/// A number written with digits and at most one decimal point ("48000.000000", "25.025"), exactly.
std::optional<Fraction> decimal(QStringView text)
{
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.first(point);
    const QStringView part = point < 0 ? QStringView() : text.sliced(point + 1);
    // Fifteen whole digits and nine fraction digits keep num below 10^24 and den at most 10^9,
    // inside __int128; "1." reads as 1, while ".5", "" and "1.2.3" are refused.
    if (whole.isEmpty() || whole.size() > 15 || part.size() > 9)
        return std::nullopt;
    __int128 num = 0;
    __int128 den = 1;
    for (const QChar c : whole) {
        // QChar::isDigit also accepts digits of other scripts, all coded above '9'; the second
        // test keeps only ASCII digits.
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        num = num * 10 + (c.unicode() - u'0');
    }
    for (const QChar c : part) {
        if (!c.isDigit() || c.unicode() > u'9')
            return std::nullopt;
        num = num * 10 + (c.unicode() - u'0');
        den *= 10;
    }
    // Example: "25.025" gives 25025 over 1000.
    return Fraction(num, den);
}

// Rounds toward minus infinity where C++ division truncates toward zero: num -7 over den 2 gives q
// -3 and the result -4, while 7 over 2 gives 3.
__int128 floorOf(const Fraction &f)
{
    const __int128 q = f.num / f.den;
    return f.num % f.den != 0 && f.num < 0 ? q - 1 : q;
}

/// The track's name without the channel format the DAW writes after it: "Music 1" of "Music 1 (Stereo)".
QString withoutChannelFormat(const QString &name)
{
    // Only a parenthesised group at the very end is removed, together with the spaces around it; a
    // name that is nothing but such a group is kept whole.
    static const QRegularExpression format(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QString base = name;
    base.remove(format);
    return base.isEmpty() ? name : base;
}

bool musicNamed(const QString &name)
{
    // The word must open the name and must not run on into a letter: "MX 1", "Music_Main" and
    // "Score" match, "Musical" and "Mxr" do not.
    static const QRegularExpression music(QStringLiteral("^\\s*(mx|mus|music|musik|score)(?!\\p{L})"),
                                          QRegularExpression::CaseInsensitiveOption);
    return music.match(name).hasMatch();
}

bool mixNamed(const QString &name)
{
    // No letter may come before the word, but letters may follow it: "MX Stems" and "Printmaster"
    // match, "Reprint" does not.
    static const QRegularExpression mix(QStringLiteral("(?<!\\p{L})(bounce|final\\s*mix|print|stem)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return mix.match(name).hasMatch();
}

bool internationalNamed(const QString &name)
{
    // A whole word on both sides: "MX M&E", "M & E" and "MX Intl" match, "Intlx" does not.
    static const QRegularExpression international(
        QStringLiteral("(?<!\\p{L})(intl|international|m\\s*&\\s*e)(?!\\p{L})"),
        QRegularExpression::CaseInsensitiveOption);
    return international.match(name).hasMatch();
}

/// A clip name without its channel (".L", ".Rs", ".1") and its region number ("-01"): the name of the
/// recording it was cut from.
QString recordingName(const QString &clip)
{
    static const QRegularExpression channel(
        QStringLiteral("\\.(L|R|C|Ls|Rs|Lss|Rss|Lsr|Rsr|Lrs|Rrs|Lc|Rc|Cs|Lf|Lfe|LFE|S|M|\\d{1,2})$"));
    static const QRegularExpression region(QStringLiteral("-\\d{2,}$"));
    // The channel suffix goes first, then the region number: "Theme-01.L" becomes "Theme-01" and
    // then "Theme", while "Theme.L-01" keeps its ".L"; a name that would be left blank is returned
    // unchanged.
    QString name = clip;
    name.remove(channel);
    name.remove(region);
    return name.trimmed().isEmpty() ? clip : name;
}

bool syncMarkNamed(const QString &name)
{
    // "2-pop", "2_pop", "beep", "ffoa" and "lfoa" count anywhere, as long as they are not glued to
    // a letter; "start" and "finish" count only at the name's beginning, either alone or followed
    // by a number ("Start 1", "finish-2"), so "Starting" is no mark.
    static const QRegularExpression mark(
        QStringLiteral("(?<![\\p{L}\\d])(2[-_ ]?pop|beep|ffoa|lfoa)(?![\\p{L}])|"
                       "^\\s*(start|finish)([-_ ]*\\d|\\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return mark.match(name).hasMatch();
}

/// A media file as a path: the folder the export names joined to it. A Mac folder written with colons
/// ("Macintosh HD:Users:x:Audio Files:") is made the path of its volume ("/Volumes/Macintosh HD/Users/x/
/// Audio Files/"); without a folder, the file's name alone.
QString mediaPathOf(const QString &fileName, const QString &folder)
{
    if (folder.isEmpty())
        return fileName;
    // Only a folder with colons and no slash or backslash is taken as a Mac path; its empty parts,
    // as after a trailing colon, are dropped.
    if (folder.contains(u':') && !folder.contains(u'/') && !folder.contains(u'\\')) {
        const QStringList parts = folder.split(u':', Qt::SkipEmptyParts);
        return QStringLiteral("/Volumes/") + parts.join(u'/') + u'/' + fileName;
    }
    // A folder with any backslash is joined with a backslash, else with "/", and the separator is
    // added only when the folder does not already end with it.
    const QChar separator = folder.contains(u'\\') ? u'\\' : u'/';
    return folder.endsWith(separator) ? folder + fileName : folder + separator + fileName;
}

enum class Fade : quint8 { None, In, Out, Cross };

Fade fadeOf(const QString &clip)
{
    // Only names wholly in parentheses that contain "fade", matched with case, are fades: "(fade
    // in)" is In, "(cross fade)" is Cross, and any other such name is Out.
    if (!clip.startsWith(u'(') || !clip.endsWith(u')') || !clip.contains(QLatin1StringView("fade")))
        return Fade::None;
    if (clip.contains(QLatin1StringView("cross")))
        return Fade::Cross;
    return clip.contains(QLatin1StringView(" in")) ? Fade::In : Fade::Out;
}

/// One event of a track: its rows on every channel joined.
struct Event
{
    const SessionClipRow *row = nullptr; ///< the first row of it (the first channel's)
    Fade fade = Fade::None;
    // Record frames: the earliest in and the latest out over the event's rows.
    qint64 in = 0;
    qint64 out = 0;
    bool muted = true; ///< muted on every channel
};

// Parses one session in its constructor and builds uses, judgements and warnings over it; read()
// moves fTimeline out, so the public functions below build a fresh reader for each call.
class ProToolsReader
{
public:
    // The bytes are let go of once the session's parts are read from them.
    ProToolsReader(const QString &file, QByteArray bytes, const ProToolsTrackChoice &choice)
        : fFile(file), fSession(ReadSessionText(file, bytes)), fChoice(choice)
    {
        // bytes is this constructor's own parameter, so clearing it lets go of the buffer the
        // callers move in, once ReadSessionText has read it.
        bytes = QByteArray();
    }

    MusicTimeline read();
    QList<ProToolsTrack> tracks();

private:
    void readRate();
    qint64 frameOf(const QString &time, const SessionClipRow &row);
    qint64 sessionStart(int line);
    QList<Event> eventsOf(const SessionTrack &track);
    QList<ProToolsTrack> judgeTracks();
    ProToolsTrack judge(const SessionTrack &track, const QList<Event> &events) const;
    void addUse(const SessionTrack &track, const Event &event);
    void tellTracks(const QList<ProToolsTrack> &tracks);

    QString fFile;
    SessionText fSession;
    ProToolsTrackChoice fChoice;
    // fChoice's patterns, compiled by readRate in the same order.
    QList<QRegularExpression> fPatterns;
    Fraction fFramesPerSecond{25};
    // The frame of the session's start timecode, read by sessionStart on first need.
    std::optional<qint64> fStart;
    // Read from the session the first time a time is given in samples.
    std::optional<Fraction> fSampleRate;
    // Set by readRate to one past the frame read back from the label of frame -1: the frames of a
    // timecode day, added to labels that fall before the session's start.
    qint64 fDayFrames = 0;
    // Indexed as fSession.tracks; each Event points at a row inside fSession, which must stay
    // unchanged while these are used.
    QList<QList<Event>> fEvents;               ///< of each track
    QHash<QString, QString> fFilesByRecording; ///< a listed file's name without extension -> the name
    StringPool fPool;
    MusicTimeline fTimeline;
};

void ProToolsReader::readRate()
{
    // Takes the leading rate and an optional "Drop": "29.97 Drop Frame" gives 29.97 fps with drop
    // frame, "25 Frame" gives 25 fps.
    static const QRegularExpression format(QStringLiteral("^(\\d{1,4}(?:\\.\\d{1,4})?)\\s*(Drop)?"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = format.match(fSession.timecodeFormat);
    const std::optional<TimelineRate> rate =
        match.hasMatch() ? TimelineRate::fromFps(match.captured(1).toDouble(), !match.captured(2).isEmpty())
                         : std::nullopt;
    // Timecode labels of two-digit frames, as every session rate writes them (23.976 to 60).
    if (!rate || rate->timecodeBase() < 1 || rate->timecodeBase() > 99)
        ThrowTimelineError(
            fFile,
            fSession.timecodeFormat.isEmpty()
                ? QStringLiteral("TIMECODE FORMAT fehlt")
                : QStringLiteral("TIMECODE FORMAT \"%1\" ist keine Bildrate").arg(fSession.timecodeFormat),
            fSession.timecodeFormatLine);
    fTimeline.rate = *rate;
    fFramesPerSecond = Fraction(rate->numerator, rate->denominator);
    fDayFrames = *TimecodeLabelToFrame(FrameToTimecodeLabel(-1, *rate), *rate) + 1;
    // The track patterns are compiled here too, so they are ready before judgeTracks judges the
    // first track.
    for (const QString &pattern : std::as_const(fChoice.patterns))
        fPatterns.append(TrackPatternExpression(pattern.trimmed()));
}

qint64 ProToolsReader::sessionStart(int line)
{
    if (!fStart) {
        QString label = fSession.startTimecode;
        label.truncate(11); // without subframes
        const std::optional<qint64> start = TimecodeLabelToFrame(label, fTimeline.rate);
        // The error names the header's line when the export has one, else the line of the row
        // whose time needed the start.
        if (!start)
            ThrowTimelineError(fFile,
                               QStringLiteral("SESSION START TIMECODE \"%1\" ist kein Timecode bei %2 fps")
                                   .arg(fSession.startTimecode, fTimeline.rate.text()),
                               fSession.startTimecodeLine ? fSession.startTimecodeLine : line);
        fStart = start;
    }
    return *fStart;
}

// A time in any of the export's time formats but Bars|Beats as the frame it falls in. Timecode is the
// frame's label (after the session's start, so a session running past midnight counts on); Min:Secs,
// Samples and Feet+Frames count from the session's start.
qint64 ProToolsReader::frameOf(const QString &time, const SessionClipRow &row)
{
    const auto unreadable = [&]() -> qint64 {
        ThrowTimelineError(fFile, QStringLiteral("Zeitangabe \"%1\" nicht lesbar").arg(time), row.line,
                           row.clip);
    };
    // Bars|Beats times are recognised by their "|" and refused before any other reading, with
    // advice to export in timecode.
    if (time.contains(u'|'))
        ThrowTimelineError(
            fFile,
            QStringLiteral("Takte|Schläge lassen sich nicht in Zeit umrechnen; bitte mit Zeitformat "
                           "Timecode exportieren"),
            row.line, row.clip);
    // The format is told by its separators. Three ":" or ";" make timecode (";" as in drop-frame
    // labels), and one or two make Min:Secs. Any other count is read as Feet+Frames when a "+"
    // follows at least one character, else as Samples.
    const qsizetype separators = time.count(u':') + time.count(u';');
    try {
        if (separators == 3) {
            const std::optional<qint64> label = TimecodeLabelToFrame(
                QStringView(time).first(std::min<qsizetype>(time.size(), 11)), fTimeline.rate);
            // Subframes after the label, as in ".45", must be digits but are not counted.
            if (!label || (time.size() > 11 && (time[11] != u'.' || !decimal(QStringView(time).sliced(12)))))
                unreadable();
            const qint64 start = sessionStart(row.line);
            // A label earlier than the start has run past midnight, so it is counted one day on.
            return CheckedFrames(fFile, *label < start ? *label + fDayFrames : *label, row.line);
        }
        Fraction seconds;
        if (separators == 1 || separators == 2) {
            // Min:Secs: "M:SS.mmm", or "H:MM:SS.mmm"
            const QStringList parts = time.split(u':');
            __int128 minutes = 0;
            // Every part but the last must be whole and at most six characters long, and each
            // earlier part counts 60 of the next: "1:02:03.5" gives 62 minutes and 3723.5 seconds.
            for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
                const std::optional<Fraction> n = decimal(parts[i]);
                if (!n || n->den != 1 || parts[i].size() > 6)
                    unreadable();
                minutes = minutes * 60 + n->num;
            }
            const std::optional<Fraction> s = decimal(parts.last());
            if (!s)
                unreadable();
            seconds = Fraction(minutes * 60) + *s;
        } else if (const qsizetype plus = time.indexOf(u'+'); plus > 0) {
            // Feet+Frames of 35 mm film, 16 frames a foot, run at the film's rate: 24 a second, 25 beside
            // 25 and 50 fps.
            const std::optional<Fraction> feet = decimal(QStringView(time).first(plus));
            const std::optional<Fraction> frames = decimal(QStringView(time).sliced(plus + 1));
            if (!feet || feet->den != 1 || !frames)
                unreadable();
            // A timecodeBase that is a multiple of 25 gives 25. At 25 fps, "90+08" is 90 * 16 + 8
            // = 1448 film frames, which is 57.92 s, so frame 1448 after the start.
            const int filmRate = fTimeline.rate.timecodeBase() % 25 == 0 ? 25 : 24;
            seconds = (Fraction(feet->num * 16) + *frames) / Fraction(filmRate);
        } else if (const std::optional<Fraction> samples = decimal(time); samples && samples->den == 1) {
            // The sample rate is read once, on the first time given in samples; a zero rate is
            // refused before it could divide.
            if (!fSampleRate) {
                fSampleRate = decimal(fSession.sampleRate);
                if (!fSampleRate || fSampleRate->num == 0)
                    ThrowTimelineError(
                        fFile,
                        QStringLiteral("SAMPLE RATE \"%1\" ist keine Abtastrate").arg(fSession.sampleRate),
                        fSession.sampleRateLine ? fSession.sampleRateLine : row.line);
            }
            // At 48000 Hz, 96000 samples are 2 s, which is frame 50 after the start at 25 fps.
            seconds = *samples / *fSampleRate;
        } else {
            unreadable();
        }
        // The seconds are floored to the frame they fall in, not rounded: 0.99 s at 25 fps is
        // 24.75, which gives frame 24 after the start.
        return CheckedFrames(fFile, floorOf(seconds * fFramesPerSecond) + sessionStart(row.line), row.line);
    } catch (const Fraction::TimeOverflow &) {
        ThrowTimelineError(fFile, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"), row.line, row.clip);
    }
}

QList<Event> ProToolsReader::eventsOf(const SessionTrack &track)
{
    QList<Event> events;
    // Maps an event number to its index in events, so rows on later channels join the event first
    // seen.
    QHash<QString, qsizetype> byNumber;
    for (const SessionClipRow &row : track.rows) {
        const qint64 in = frameOf(row.start, row);
        const qint64 out = frameOf(row.end, row);
        const auto found = byNumber.constFind(row.event);
        if (found == byNumber.constEnd()) {
            byNumber.insert(row.event, events.size());
            events.append(Event{&row, fadeOf(row.clip), in, out, row.muted});
            continue;
        }
        // Channels of one event widen its span, and the event stays muted only if every row is
        // muted: rows [100, 200] and [98, 201] give [98, 201].
        Event &event = events[*found]; // another channel of the same event
        event.in = std::min(event.in, in);
        event.out = std::max(event.out, out);
        event.muted = event.muted && row.muted;
    }
    // A fade is heard as part of its clip: a fade in of the clip after it, a fade out of the clip before
    // it, a crossfade of both.
    for (qsizetype i = 0; i < events.size(); ++i) {
        const Event &fade = events[i];
        if (fade.fade == Fade::None)
            continue;
        // Only a neighbour that is not itself a fade grows, and only outward: a clip [0, 100]
        // followed by "(fade out)" [100, 125] then ends at 125.
        if ((fade.fade == Fade::Out || fade.fade == Fade::Cross) && i > 0 && events[i - 1].fade == Fade::None)
            events[i - 1].out = std::max(events[i - 1].out, fade.out);
        if ((fade.fade == Fade::In || fade.fade == Fade::Cross) && i + 1 < events.size() &&
            events[i + 1].fade == Fade::None)
            events[i + 1].in = std::min(events[i + 1].in, fade.in);
    }
    return events;
}

ProToolsTrack ProToolsReader::judge(const SessionTrack &track, const QList<Event> &events) const
{
    ProToolsTrack judged;
    judged.name = track.name;
    judged.line = track.line;
    // State words are matched exactly, with case; Hidden and SoloSafe are recorded but decide no
    // verdict.
    for (const QStringView word : QStringView(track.state).split(u' ', Qt::SkipEmptyParts)) {
        judged.inactive |= word == u"Inactive";
        judged.hidden |= word == u"Hidden";
        judged.muted |= word == u"Muted";
        judged.soloSafe |= word == u"SoloSafe";
    }
    // Only events that are not fades count as clips and muted clips; these counts feed the
    // warnings and fTimeline.events.
    for (const Event &event : events) {
        if (event.fade == Fade::None) {
            ++judged.clips;
            judged.mutedClips += event.muted;
        }
    }
    judged.musicNamed = musicNamed(track.name);
    // Chosen patterns decide alone. They are tried on the full name and on the name without its
    // channel format, so "MX Main" takes "MX Main (Stereo)". The name, mix, international, state
    // and mute tests apply only when there are no patterns.
    if (!fPatterns.isEmpty()) {
        const QString base = withoutChannelFormat(track.name);
        const bool chosen = std::any_of(fPatterns.begin(), fPatterns.end(), [&](const QRegularExpression &p) {
            return p.match(track.name).hasMatch() || p.match(base).hasMatch();
        });
        // A track that no pattern chose is NotChosen if it is named like music, which gives it its
        // own warning group apart from NotMusic.
        judged.verdict = chosen ? Verdict::Taken : judged.musicNamed ? Verdict::NotChosen : Verdict::NotMusic;
    } else if (!judged.musicNamed) {
        judged.verdict = Verdict::NotMusic;
    } else if (mixNamed(track.name)) {
        judged.verdict = Verdict::Mix;
    } else if (internationalNamed(track.name)) {
        judged.verdict = Verdict::International;
    } else if (judged.inactive) {
        judged.verdict = Verdict::Inactive;
    } else if (judged.muted) {
        judged.verdict = Verdict::Muted;
    } else {
        judged.verdict = Verdict::Taken;
    }
    return judged;
}

// The one place a session's clip becomes a music use.
void ProToolsReader::addUse(const SessionTrack &track, const Event &event)
{
    // Fades are already folded into their neighbours; muted events and events whose out is not
    // after their in are not heard.
    if (event.fade != Fade::None || event.muted || event.out <= event.in)
        return;
    const SessionClipRow &row = *event.row;
    MusicUse use;
    use.clip = row.clip;
    use.track = fPool(track.name);
    use.event = row.event;
    use.line = row.line;
    use.record.in = event.in;
    use.record.out = event.out;
    // The file the clip was cut from names the work, whatever the clip was renamed to: as the clip list
    // gives it, else the listed file the clip's recording is named after.
    QString sourceFile = fSession.clipSources.value(row.clip).file;
    const QString recording = recordingName(row.clip);
    if (sourceFile.isEmpty())
        sourceFile = fFilesByRecording.value(recording);
    if (!sourceFile.isEmpty()) {
        qsizetype length = sourceFile.size();
        // When HasAudioExtension returns true, the length it reports is kept; otherwise the whole
        // file name becomes the work's name.
        if (!HasAudioExtension(sourceFile, &length))
            length = sourceFile.size();
        use.workName = fPool(sourceFile.first(length).trimmed());
        use.mediaPath = fPool(mediaPathOf(sourceFile, fSession.fileFolders.value(sourceFile)));
        use.nameSource = UseNameSource::SourceFile;
    } else {
        // Without a source file, the work is named after the recording the clip name gives.
        use.workName = fPool(recording);
        use.nameSource = UseNameSource::ClipName;
    }
    // A sync mark must be both sync-named and shorter than kMaxSyncMarkSeconds + 1 seconds: at 25
    // fps, fewer than 275 frames.
    const bool short_ =
        Fraction(use.record.out - use.record.in) < fFramesPerSecond * Fraction(kMaxSyncMarkSeconds + 1);
    use.kind = short_ && syncMarkNamed(use.workName) ? UseKind::SyncMark : UseKind::Music;
    fTimeline.uses.append(std::move(use));
}

void ProToolsReader::tellTracks(const QList<ProToolsTrack> &tracks)
{
    // Builds one warning from the tracks that take accepts, with each track's clip count beside
    // its name; only SessionNoMusic is passed on even when it lists no names.
    const auto tell = [&](TimelineWarning::Kind kind, auto take) {
        TimelineWarning warning;
        warning.kind = kind;
        for (const ProToolsTrack &track : tracks) {
            if (take(track)) {
                warning.names.append(track.name);
                warning.counts.append(track.clips);
            }
        }
        if (!warning.names.isEmpty() || kind == TimelineWarning::Kind::SessionNoMusic)
            TellTimelineWarning(fTimeline, std::move(warning));
        // The returned pointer is used only for SessionNoMusic, the one kind always passed on, to
        // set its label.
        return &fTimeline.warnings.last();
    };
    // Sync marks do not count as music: a session whose only uses are two-pops still warns.
    const bool music = std::any_of(fTimeline.uses.begin(), fTimeline.uses.end(),
                                   [](const MusicUse &use) { return use.kind == UseKind::Music; });
    // With no music use, the warning lists the music-named tracks and takes the chosen patterns as
    // its label, which is empty when none were given.
    if (!music)
        tell(TimelineWarning::Kind::SessionNoMusic, [](const ProToolsTrack &t) {
            return t.musicNamed;
        })->label = fChoice.patterns.join(QStringLiteral(", "));
    // One warning for each verdict that has tracks, in this order; NotMusic tracks are never
    // listed.
    const std::pair<TimelineWarning::Kind, Verdict> groups[] = {
        {TimelineWarning::Kind::SessionTracksTaken, Verdict::Taken},
        {TimelineWarning::Kind::SessionTracksMixes, Verdict::Mix},
        {TimelineWarning::Kind::SessionTracksInternational, Verdict::International},
        {TimelineWarning::Kind::SessionTracksInactive, Verdict::Inactive},
        {TimelineWarning::Kind::SessionTracksMuted, Verdict::Muted},
        {TimelineWarning::Kind::SessionTracksNotChosen, Verdict::NotChosen},
    };
    for (const auto &[kind, verdict] : groups)
        tell(kind, [wanted = verdict](const ProToolsTrack &t) { return t.verdict == wanted; });
}

MusicTimeline ProToolsReader::read()
{
    fTimeline.file = fFile;
    fTimeline.format = QStringLiteral("protools");
    fTimeline.title = fSession.name;
    // Listed files keyed by their name without the last extension: "Theme.wav" is found as
    // "Theme", and "a.b.wav" as "a.b".
    for (auto file = fSession.fileFolders.cbegin(); file != fSession.fileFolders.cend(); ++file)
        fFilesByRecording.insert(file.key().section(u'.', 0, -2), file.key());
    // judgeTracks also fills fEvents in the order of fSession.tracks and judged, which the loop
    // below relies on.
    const QList<ProToolsTrack> judged = judgeTracks();
    for (qsizetype t = 0; t < fSession.tracks.size(); ++t) {
        if (judged[t].verdict != Verdict::Taken)
            continue;
        for (const Event &event : std::as_const(fEvents[t]))
            addUse(fSession.tracks[t], event);
    }
    // events counts the clips of every track, whether taken or not.
    for (const ProToolsTrack &track : judged)
        fTimeline.events += track.clips;
    tellTracks(judged);
    // Moving out leaves the reader spent, so each public function uses a fresh one.
    return std::move(fTimeline);
}

// Judges the tracks and returns them; no uses and no warnings are made.
QList<ProToolsTrack> ProToolsReader::tracks()
{
    return judgeTracks();
}

QList<ProToolsTrack> ProToolsReader::judgeTracks()
{
    // Without a track listing there are no rows to read, so the export is refused before anything
    // else.
    if (!fSession.hasTrackListing)
        ThrowTimelineError(fFile,
                           QStringLiteral("die Datei enthält keine Spurliste (T R A C K  L I S T I N G); "
                                          "bitte mit \"Include Track EDLs\" exportieren"));
    // The rate must be read before eventsOf, because frameOf converts with it.
    readRate();
    QList<ProToolsTrack> judged;
    judged.reserve(fSession.tracks.size());
    fEvents.reserve(fSession.tracks.size());
    for (const SessionTrack &track : std::as_const(fSession.tracks)) {
        fEvents.append(eventsOf(track));
        judged.append(judge(track, fEvents.last()));
    }
    return judged;
}

} // namespace

QString ExactTrackPattern(const QString &name)
{
    // Wraps each "*", "?" and "[" in brackets so that TrackPatternExpression takes it as written:
    // "Mix [A]" becomes "Mix [[]A]". The match still ignores case.
    QString pattern;
    for (const QChar c : name) {
        if (c == u'*' || c == u'?' || c == u'[')
            pattern += u'[' + QString(c) + u']';
        else
            pattern += c;
    }
    return pattern;
}

MusicTimeline ReadProToolsSession(const QString &file, QByteArray bytes, const ProToolsTrackChoice &choice)
{
    // The bytes are moved into the reader, which lets go of them once the session is parsed.
    return ProToolsReader(file, std::move(bytes), choice).read();
}

QList<ProToolsTrack> ReadProToolsTracks(const QString &file, QByteArray bytes,
                                        const ProToolsTrackChoice &choice)
{
    return ProToolsReader(file, std::move(bytes), choice).tracks();
}

QList<ProToolsTrack> ReadProToolsTracksFile(const QString &path, const ProToolsTrackChoice &choice)
{
    QFile file(path);
    // The whole file is read into memory; if it cannot be opened, the error names the path with
    // native separators.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Session \"%1\" kann nicht gelesen werden: %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    return ReadProToolsTracks(path, file.readAll(), choice);
}

} // namespace tarvello
