#pragma once

#include "cuesheet/musicusage.h"
#include "cuesheet/notmusic.h"
#include "cuesheet/productionheader.h"
#include "cuesheet/workinfo.h"
#include "timeline/framerange.h"
#include "timeline/musictimeline.h"
#include "timeline/timelinerate.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tarvello {

/// One piece of music as it plays in the cut: a cue of a timeline (the uses of one work that overlap or
/// abut, on any tracks).
struct CueSheetInput
{
    QString workName;          ///< the work name of the cue's first use
    FrameRange record;         ///< where the cue plays on its reel's record, in frames of rate
    TimelineRate rate;         ///< its reel's rate
    bool withoutFrames = true; ///< its length is written as seconds begun ("MM:SS"), else "HH:MM:SS:FF"
    QString reel;              ///< the EDL it comes from
    QString clip;              ///< the clip name of the cue's first use, as the timeline writes it
    QString media; ///< the media file the timeline names for that use (an EDL's SOURCE FILE); "" when none

    /// Where it starts and ends (exclusive) as timecode labels at its rate.
    QString inText() const { return FrameToTimecodeLabel(record.in, rate); }
    QString outText() const { return FrameToTimecodeLabel(record.out, rate); }
    /// Its real length: seconds begun as "MM:SS", or "HH:MM:SS:FF" in frames mode.
    QString lengthText() const { return RealLengthText(record.frames(), rate, withoutFrames); }
    /// Its real length in whole seconds begun.
    qint64 secondsBegun() const { return SecondsBegun(record.frames(), rate); }
    /// Its real length in seconds, frames included.
    double exactSeconds() const { return double(record.frames()) / rate.fps(); }
};

/// Count and total length of one work over all reels.
struct CueSheetWork
{
    QString workName; ///< as its first cue writes it
    int cues = 0;
    qint64 seconds = 0;        ///< the sum of the cues' seconds begun
    bool withoutFrames = true; ///< the length is written as minutes:seconds, else as HH:MM:SS
    SharedWorkInfo
        info; ///< the work's data as the look-up found it (its work name only when nothing was found)
    /// The seconds as minutes:seconds (minutes not wrapped at the hour), or as HH:MM:SS in frames mode.
    QString lengthText() const;
    bool operator==(const CueSheetWork &) const = default;
};

/// One numbered row of the cue sheet: the cue, its usage and the work's data.
struct CueSheetRow
{
    int number = 0; ///< 1-based, in sheet order
    CueSheetInput cue;
    SharedWorkInfo work; ///< shared with the work's total when the cue's work name is the work's
    MusicUsage usage = MusicUsage::Unspecified;
};

/// A complete cue sheet: the production, the reels (EDL files) it covers, one row per cue and the
/// totals per work.
struct CueSheet
{
    QString production;
    QStringList reels;
    QList<CueSheetRow> rows;
    QList<CueSheetWork> works;
    QString fps;             ///< the rate the reels were read at: "25", "29.97 DF"; several joined with ", "
    ProductionHeader header; ///< what the user typed about the production; header.production may be ""
    QList<NotMusicUse> notMusic; ///< the audio left off the sheet and why ("Nicht als Musik geführt")
    /// What the reels' readers told (shown as "FILE: text", TimelineWarningTextWithFile): a rate the EDL
    /// contradicts, event lines the rate cannot read, clips that cannot be placed, the edit chosen among
    /// several.
    QList<TimelineWarning> warnings = {};
};

/// The captions of the cue table: "Nr.", "Titel", "Komponist", "Texter", "Verlag", "Label/Library",
/// "Katalognr.", "ISRC", "Nutzung", "In", "Out", "Länge".
QStringList CueSheetColumnCaptions();
/// A row's cells in the order of CueSheetColumnCaptions(); usage as its code ("BI").
QStringList CueSheetRowCells(const CueSheetRow &row);
/// The captions of the totals per work: "Titel", "Cues", "Gesamtlänge".
QStringList CueSheetWorkCaptions();

/// Builds the sheet from the cues and the totals per work: rows are numbered from 1 in the
/// order given, each row takes the works data that lookup finds for its title (an empty WorkInfo with
/// the title otherwise) and the work's default usage. The cues are taken over (a caller that moves them in
/// does not hold them beside the rows).
CueSheet BuildCueSheet(const QString &production, const QStringList &reels, QList<CueSheetInput> cues,
                       QList<CueSheetWork> works, const WorkLookup &lookup);

/// What a cue sheet is made of, taken from the music timelines of its reels.
struct CueSheetInputs
{
    QString production;        ///< the title of the first timeline with one, else the first file's name
    QStringList reels;         ///< the timelines' file names, in the order given
    QList<CueSheetInput> cues; ///< the cues of each timeline (JoinUsesIntoCues), reel by reel
    QList<CueSheetWork> works; ///< the totals per work over all reels (TotalsPerTitle)
    QString fps;               ///< RatesText of the timelines
};

/// The inputs of the cue sheet of the timelines (one per reel, from any reader), lengths in real time:
/// seconds begun as minutes:seconds when withoutFrames, else as HH:MM:SS:FF.
CueSheetInputs CueSheetInputsOf(const QList<MusicTimeline> &timelines, bool withoutFrames);

/// BuildCueSheet of CueSheetInputsOf(timelines, withoutFrames), each cue made straight into its row and
/// the timelines let go once the rows are made; the sheet's production, reels and fps are the inputs'.
CueSheet BuildCueSheetOf(QList<MusicTimeline> timelines, bool withoutFrames, const WorkLookup &lookup);

/// The media file the timeline names for use, a relative one taken from the timeline file's folder; a
/// path of another system ("C:\\Media\\a.wav") stays as written. "" when the timeline names none.
QString MediaFileOf(const MusicUse &use, const QString &timelineFile);

/// The length of all music: the sum of the works' seconds, as minutes:seconds, or as HH:MM:SS when the
/// works' lengths are written so (frames mode).
QString TotalMusicLengthText(const CueSheet &sheet);

/// The captions of the sheet's table in the workbook and comma text, one row per rights holder: "Nr.",
/// "Werk", "Clip", "Rolle", "Name", "Gesellschaft", "IPI", "Anteil", "ISWC", "ISRC", "Label/Library",
/// "Katalognr.", "Nutzung", "In", "Out", "Länge", "EDL".
QStringList CueSheetHolderCaptions();
/// A row's lines in that table: one per rights holder (SheetParties) with the cue's cells repeated, or
/// one line with empty holder cells when it has none. Role and usage as codes, the share as ShareText.
QList<QStringList> CueSheetHolderRows(const CueSheetRow &row);

/// The warnings before filing: each work's once (WorkFilingWarnings) as "work title: text", then each
/// row's own (a missing usage) as "Cue N (work title): text".
QStringList CueSheetWarnings(const CueSheet &sheet);

} // namespace tarvello
