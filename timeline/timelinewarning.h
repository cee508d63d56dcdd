#pragma once

// What a reader noticed about a timeline, as a value: its kind, where it is (file, line, clip) and the
// values its text needs. The German text of every kind is written in one place, TimelineWarningText, and
// made only where a warning is shown or written.

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

struct TimelineWarning
{
    enum class Kind : quint8 {
        // A clip of xmeml or OpenTimelineIO that cannot be placed; it is no use.
        ClipEndsBeforeStart,  ///< its end (`to`) lies before its start (`from`)
        ClipWithoutBounds,    ///< it has neither start nor end
        ClipMissingSequence,  ///< it refers to a nested sequence (`label`, its id) the file does not hold
        ClipWithoutDuration,  ///< it has no duration
        ClipNegativeDuration, ///< its duration is negative (`amount` at `rate` a second)
        ClipBeforeStart,      ///< it begins before the timeline's start (`label`); counted from there
        // A clip of FCPXML.
        FcpxmlClipReversed,          ///< it ends before it begins; not counted
        FcpxmlTimeMapBackwards,      ///< its time map runs backwards; its content is not counted
        FcpxmlMissingReference,      ///< it refers to something (`label`) the file does not hold
        FcpxmlClipBeforeStart,       ///< it lies wholly before the timeline's start (`label`)
        FcpxmlClipPartlyBeforeStart, ///< it begins before the timeline's start (`label`); counted from there
        FcpxmlRoleByExtension,       ///< its role (`label`) is no music, dialogue or effects role; `music`
                                     ///< tells how its name was judged
        // The choice among several edits of a file: `names` in the file's order.
        SeveralSequences, ///< xmeml: the first of `names` was read
        SeveralProjects,  ///< FCPXML: `label` was read
        // The file as a whole.
        FcpxmlNoFrameRate,      ///< the sequence's format names no rate: 25 is used
        OtioNoFrameRate,        ///< no time names a frame rate: 25 is used
        OtioAudioRateOnly,      ///< times are counted at an audio rate (`amount` a second) only: 25 is used
        EdlDropFrameAtRate,     ///< drop-frame timecode (first at `line`) at a rate (`label`) without it
        EdlUnreadableTimecodes, ///< timecodes the rate (`label`) cannot read: `lines` of events `names`
        RateAskedDiffers,       ///< the rate asked for (`otherLabel`) is not the timeline's (`label`)
        // The tracks of a DAW session: `names` in the file's order, the clips of each in `counts`.
        SessionNoMusic,             ///< no clip of the tracks taken is heard: `names` are the tracks named
                                    ///< as music; `label` the track patterns given ("" for the default)
        SessionTracksTaken,         ///< the tracks whose clips were read as the music
        SessionTracksMixes,         ///< named as music, left out as bounces, prints, stems or mixes
        SessionTracksInternational, ///< named as music, left out as the international version's
        SessionTracksInactive,      ///< named as music, left out as inactive
        SessionTracksMuted,         ///< named as music, left out as muted
        SessionTracksNotChosen,     ///< named as music, left out as no pattern matches them
    };

    /// What a kind is about, as the check sorts its findings.
    enum class Group : quint8 {
        ClipNotPlaced,
        ClipBeforeStart,
        RoleByExtension,
        SeveralEdits,
        Rate,
        MusicTracks
    };

    Kind kind = Kind::ClipWithoutBounds;
    QString file;       ///< the file as named by the caller
    int line = 0;       ///< 1-based line in the file (0 where the format has no lines)
    QString clip;       ///< the clip's name as the timeline writes it, for a warning about one clip
    QString event;      ///< the clip's id in the timeline, where it has one
    QString label;      ///< the value the text quotes as written: a timecode, a reference, a role, a rate
    QString otherLabel; ///< a second one: the rate asked for
    QStringList names;  ///< the edits of a file; the events of unreadable event lines
    QList<int> lines;   ///< the unreadable event lines
    QList<int> counts;  ///< the clips of each of `names` (a session's tracks)
    double amount = 0;  ///< a duration, a counting rate
    double rate = 0;    ///< the rate a duration is counted at
    qint64 from = 0;    ///< a clip's start frame
    qint64 to = 0;      ///< a clip's end frame
    bool music = false; ///< a clip judged by its name is music

    Group group() const;
    bool operator==(const TimelineWarning &) const = default;
};

/// The German text of a warning, without its file:
/// `Clip "Song.wav" (Zeile 12) kann nicht platziert werden: ohne Dauer; er fehlt in der Musikfolge.`
QString TimelineWarningText(const TimelineWarning &warning);

/// The names quoted and joined by commas, the first ten of a long list and how many more (a text stays
/// readable): `"A", "B" und 3 weitere`.
QString QuotedNameList(const QStringList &names);

/// The texts of warnings, in their order.
QStringList TimelineWarningTexts(const QList<TimelineWarning> &warnings);

/// The text with the file's name before it, as a list over several files shows it:
/// `reel1.edl: Bei 25 fps gibt es ...`.
QString TimelineWarningTextWithFile(const TimelineWarning &warning);
QStringList TimelineWarningTextsWithFile(const QList<TimelineWarning> &warnings);

} // namespace tarvello
