#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tarvello {

/// A timeline's frame rate: exact frames per second as a fraction, and whether its timecodes are
/// drop-frame labels. 29.97 is 30000/1001: ten minutes of it are 17,982 frames, not 17,964 or 18,000.
struct TimelineRate
{
    qint64 numerator = 25; ///< frames per second = numerator / denominator
    qint64 denominator = 1;
    bool dropFrame = false; ///< timecodes are drop-frame labels (only at 30000/1001 and 60000/1001)

    double fps() const { return double(numerator) / double(denominator); }
    /// Frames of one timecode second: the rate rounded (24 for 23.976, 30 for 29.97).
    int timecodeBase() const;
    /// The rate as people write it: "25", "29.97", "23.976", "59.94"; " DF" after a drop-frame one.
    QString text() const;
    /// The exact rate of a rate as written: 23.976 gives 24000/1001, 29.97 30000/1001, 59.94 60000/1001,
    /// 25 gives 25/1. Nothing for a rate outside (0, 1000] or not a number. dropFrame is kept only
    /// where drop-frame labels exist (29.97 and 59.94).
    static std::optional<TimelineRate> fromFps(double fps, bool dropFrame = false);
    bool operator==(const TimelineRate &) const = default;
};

/// The frame number of a timecode label "HH:MM:SS:FF" (or with ';' / '.' before the frames) counted from
/// 00:00:00:00 at rate; drop-frame labels skip the numbers drop-frame timecode leaves out (frames 0 and 1
/// of every minute but each tenth at 29.97). Nothing when the text is no timecode or its frames are not
/// below the rate's timecode base.
std::optional<qint64> TimecodeLabelToFrame(QStringView timecode, const TimelineRate &rate);

/// The label of frame number `frame` at rate (drop-frame labels with ';' before the frames). A frame before
/// 00:00:00:00 counts back from 24 hours: frame -250 at 25 is 23:59:50:00.
QString FrameToTimecodeLabel(qint64 frame, const TimelineRate &rate);

/// Real time of `frames` at rate in whole seconds begun: 0 frames give 0, one frame gives 1 (a use under
/// one second counts as one second, as collecting societies count).
qint64 SecondsBegun(qint64 frames, const TimelineRate &rate);

/// Seconds as minutes:seconds with the minutes not wrapped at the hour: 3725 gives "62:05".
QString MinutesSecondsText(qint64 seconds);

/// What a use on an audio track is.
enum class UseKind {
    Music,    ///< a music file: its name ends in an audio extension, or the timeline calls it music
    Unnamed,  ///< its name has no audio extension (cut by the editing system, or production sound)
    NotMusic, ///< the timeline says it is no music (dialogue or effects role)
    Declared, ///< the user declared it no music (a production's decision)
};

/// Where a use's name came from.
enum class UseNameSource { ClipName, ToClipName, SourceFile, Timeline };

/// One piece of one clip on one audio track over a record range [in, out) in frames of the timeline's
/// rate.
struct MusicUse
{
    QString clip;      ///< the clip name as the timeline writes it (a wrapped EDL name joined)
    QString title;     ///< the work's title from the clip: the name up to its audio extension, trimmed
    QString mediaPath; ///< the media file the timeline names for the clip (empty when it names none)
    QString track;     ///< "A1", "A2", ...
    QString event;     ///< the event number as written, or the clip's id in the timeline
    int line = 0;      ///< 1-based line of the clip name in the file (0 where the format has no lines)
    UseNameSource nameSource = UseNameSource::ClipName;
    UseKind kind = UseKind::Music;
    qint64 in = 0;  ///< record in (frame number of the timeline's timecode)
    qint64 out = 0; ///< record out, exclusive
    bool operator==(const MusicUse &) const = default;
};

/// Something a reader tells about one clip (or about the file's choice of edit) beside its uses: the check
/// makes its findings from these; the text stands in MusicTimeline::warnings as well.
struct TimelineNote
{
    enum class Kind {
        NotPlaced,   ///< a clip that stands nowhere on the timeline: its times contradict themselves or it
                     ///< refers to something the file does not hold; it is no use
        BeforeStart, ///< a clip that begins before the timeline's start: counted from the start on
        RoleByExtension, ///< a clip whose audio role is no music, dialogue or effects role: judged by its
                         ///< name
        SeveralEdits,    ///< the file holds several edits, one was read (clip and line empty)
    };
    Kind kind = Kind::NotPlaced;
    QString clip;    ///< the clip's name as the timeline writes it
    int line = 0;    ///< 1-based line of the clip in the file (0 where the format has no lines)
    QString warning; ///< the German text, as it stands in MusicTimeline::warnings
    QString event;   ///< the clip's id in the timeline, where it has one
    bool operator==(const TimelineNote &) const = default;
};

/// A use whose record timecodes do not exist at its timeline's rate (frame 27 at 25 fps): it cannot be
/// placed, so it is left out of the uses and kept here with its timecodes as written.
struct UnreadableUse
{
    MusicUse use;     ///< in and out are 0
    QString recordIn; ///< as written
    QString recordOut;
    int eventLine = 0; ///< the line of its event line
    bool operator==(const UnreadableUse &) const = default;
};

/// An edit as music uses, read from one file.
struct MusicTimeline
{
    QString file;   ///< the file as named by the caller
    QString format; ///< "edl", "xmeml", "fcpxml", "otio"
    QString title;  ///< the edit's own title ("" when it has none)
    TimelineRate rate;
    qsizetype events = 0;  ///< events (clips) the file holds on any track; none: the file is no edit at all
    QList<MusicUse> uses;  ///< every use on an audio track, music or not, in the order of the file
    QStringList warnings;  ///< what the reader noticed about the file as a whole (rate contradictions)
    QStringList sequences; ///< the names of the edits the file holds where it holds several (one is read)
    QList<TimelineNote> notes;       ///< the warnings that are about one clip or the choice of edit, as facts
    QList<UnreadableUse> unreadable; ///< uses left out because the rate cannot read their timecodes
};

} // namespace tarvello

// Plain values (strings, numbers, lists): a growing list moves them by copying their memory.
Q_DECLARE_TYPEINFO(tarvello::MusicUse, Q_RELOCATABLE_TYPE);
