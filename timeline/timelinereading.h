#pragma once

// What the readers of editing-system timelines (xmeml, FCPXML, OpenTimelineIO) share: the error they
// throw, the notes they tell, the edit they choose, and exact time as a fraction. Their limits, XML
// cursor, clip naming and media URLs have headers of their own (timelinelimits.h, timelinexml.h,
// clipnaming.h, mediaurl.h, stringpool.h).

#include "timeline/musictimeline.h"

#include <QString>
#include <QStringList>

namespace tarvello {

/// An exact time or ratio as a fraction: "1001/30000s" of FCPXML, a rate 30000/1001. Kept reduced; a
/// result whose terms no longer fit in 62 bits throws TimeOverflow (only hostile files get there).
struct Fraction
{
    __int128 num = 0;
    __int128 den = 1;

    struct TimeOverflow
    {
    };

    Fraction() = default;
    Fraction(__int128 n, __int128 d = 1);
    Fraction operator+(const Fraction &o) const;
    Fraction operator-(const Fraction &o) const;
    Fraction operator*(const Fraction &o) const;
    Fraction operator/(const Fraction &o) const;
    bool operator<(const Fraction &o) const { return num * o.den < o.num * den; }
    bool operator==(const Fraction &o) const = default;
    /// The nearest whole number (halves away from minus infinity): 5/2 gives 3, -5/2 gives -2.
    __int128 rounded() const;
};

/// Throws the Error for a timeline that cannot be read: `Zeitleiste "FILE" kann nicht gelesen werden:
/// WHAT` (with "Zeile N: " before WHAT when line > 0).
[[noreturn]] void ThrowTimelineError(const QString &file, const QString &what, qint64 line = 0);

/// Tells a note: kept on the timeline's notes, its text on its warnings.
void TellTimelineNote(MusicTimeline &timeline, TimelineNote notice);

/// Tells a clip that cannot be placed (ClipNotPlaced): `Clip "NAME" (Zeile N) kann nicht platziert werden:
/// WHY; er fehlt in der Musikfolge.` (without the line where line is 0).
void TellClipNotPlaced(MusicTimeline &timeline, const QString &clip, const QString &event, int line,
                       const QString &why);

/// Tells a clip that begins before the timeline's start (ClipBeforeStart): it is counted from `startLabel`.
void TellClipBeforeStart(MusicTimeline &timeline, const QString &clip, const QString &event, int line,
                         const QString &startLabel);

/// Which of the edits a file holds to read (`names` in the file's order, each told apart): with one or none,
/// the first; else the one named `wanted`, or without a wish the first, told as a SeveralEdits note
/// naming the others. `noun` and `plural` name the edits ("Sequenz", "Sequenzen"). Where there are several,
/// their names go to timeline.sequences. Throws the reader's error listing the names when none is `wanted`.
qsizetype ChooseTimelineEdit(MusicTimeline &timeline, const QString &file, const QStringList &names,
                             const QString &wanted, const QString &noun, const QString &plural);

/// Frames held in 64 bits and inside kMaxTimelineFrames, or the reader's error.
qint64 CheckedFrames(const QString &file, __int128 frames, qint64 line = 0);

} // namespace tarvello
