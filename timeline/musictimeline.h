#pragma once

#include "timeline/framerange.h"
#include "timeline/timelinerate.h"
#include "timeline/timelinewarning.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <vector>

namespace tarvello {

/// The key a work is known by: its title in Unicode normal form C, without case and surrounding blanks,
/// so that " Sunrise.mp3 " and "SUNRISE.MP3" are one work, and so are "CAFÉ.MP3" with a composed "É" and
/// with "E" and a combining accent. The works catalogue files works under the same key.
QString WorkKey(const QString &title);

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

/// One continuous use of one work in one timeline: the music uses of that work whose ranges overlap or
/// abut, on any tracks (a stereo pair, a 5.1 group, a song cut into abutting pieces).
struct MusicCue
{
    QString title; ///< the title of its first use
    QString key;   ///< WorkKey(title)
    qint64 in = 0;
    qint64 out = 0;        ///< exclusive
    QList<qsizetype> uses; ///< indexes into MusicTimeline::uses, by record in
    qint64 frames() const { return out - in; }
    bool operator==(const MusicCue &) const = default;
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
    QStringList sequences; ///< the names of the edits the file holds where it holds several (one is read)
    /// What the reader noticed, in the order it noticed it: clips it cannot place, the choice of edit,
    /// rate contradictions.
    QList<TimelineWarning> warnings;
    QList<UnreadableUse> unreadable; ///< uses left out because the rate cannot read their timecodes
};

/// Works numbered by their WorkKey (or another key of a title) without a key string kept for each: a work
/// is kept as the title it was first met with, and a key is made again only to compare two titles whose
/// keys' hashes are equal. One numbering may serve several timelines.
class WorkNumbers
{
public:
    using KeyOf = QString (*)(const QString &title);
    explicit WorkNumbers(KeyOf key = WorkKey) : fKey(key) {}

    /// The number of the work of title: 0, 1, 2 ... in the order the works are first met.
    qsizetype numberOf(const QString &title);
    /// The number of the work whose key (as made by the key function) is key when it has been met, else -1.
    qsizetype findKey(const QString &key) const;
    qsizetype size() const { return qsizetype(fWorks.size()); }
    QString keyOf(qsizetype work) const { return fKey(fWorks[size_t(work)].title); }

private:
    struct Work
    {
        QString title;
        size_t hash;
    };
    void grow();
    /// The slot of the key (with its hash): where its work stands, or the free slot where it would go.
    size_t slotOf(const QString &key, size_t hash) const;

    KeyOf fKey;
    std::vector<Work> fWorks;
    std::vector<qsizetype> fSlots;
};

/// A cue of JoinUsesIntoCues without its list of uses: where it plays, its work's number and its first use
/// (the use its title comes from).
struct CueSpan
{
    qint64 in = 0;
    qint64 out = 0;         ///< exclusive
    qsizetype work = 0;     ///< in the WorkNumbers given
    qsizetype firstUse = 0; ///< index into MusicTimeline::uses
    qint64 frames() const { return out - in; }
};

/// The cues of JoinUsesIntoCues, in its order, as CueSpans with their works numbered in works: a few
/// numbers a cue, for callers that need no list of uses per cue.
std::vector<CueSpan> JoinUsesIntoCueSpans(const MusicTimeline &timeline, WorkNumbers &works);

/// Joins the music uses (UseKind::Music) of a timeline into cues: uses of one work (WorkKey) whose ranges
/// overlap or abut are one cue, whatever their tracks; a gap of one frame starts a new cue. Uses of no
/// length are never a cue. Cues are ordered by record in, then by title.
QList<MusicCue> JoinUsesIntoCues(const MusicTimeline &timeline);

} // namespace tarvello

// Plain values (strings, numbers, lists): a growing list moves them by copying their memory.
Q_DECLARE_TYPEINFO(tarvello::MusicUse, Q_RELOCATABLE_TYPE);
