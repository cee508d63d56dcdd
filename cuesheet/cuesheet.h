#pragma once

#include "cuesheet/notmusic.h"
#include "cuesheet/productionheader.h"
#include "timeline/musictimeline.h"

#include <QJsonObject>
#include <QList>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tarvello {

/// How a piece of music is used in the production, as collecting societies' cue sheets code it: BI, BV
/// (background instrumental, vocal), VI, VV (visual: heard and seen in the scene), MT, ET (main title,
/// end title).
enum class MusicUsage {
    Unspecified,
    BackgroundInstrumental,
    BackgroundVocal,
    VisualInstrumental,
    VisualVocal,
    MainTitle,
    EndTitle,
};

/// Every usage in the order a choice offers them, Unspecified first.
QList<MusicUsage> AllMusicUsages();
/// The German words shown in windows: BackgroundInstrumental gives "Hintergrund, instrumental",
/// Unspecified gives "".
QString MusicUsageLabel(MusicUsage usage);
/// The society code stored in the catalogue and written by every export: "BI", "BV", "VI", "VV", "MT",
/// "ET"; Unspecified gives "".
QString MusicUsageKey(MusicUsage usage);
/// The usage of a code or its German words, compared without case and surrounding blanks; the keys and
/// labels of earlier versions ("background", "Vordergrundmusik", ...) are read too. "" gives
/// Unspecified, an unknown text gives nullopt.
std::optional<MusicUsage> MusicUsageFromText(const QString &text);

/// A rights holder's part in a work: C composer, A author, CA composer and author, AR arranger,
/// E publisher, SE sub-publisher.
enum class PartyRole { Composer, Author, ComposerAuthor, Arranger, Publisher, SubPublisher };

/// One rights holder of a work as a society's cue sheet lists it.
struct RightsHolder
{
    PartyRole role = PartyRole::Composer;
    QString name;
    QString society;             ///< "GEMA", "PRS", ... or any text
    QString ipi;                 ///< IPI name number, digits only as typed
    std::optional<double> share; ///< percent of the work; nothing when unknown
    bool operator==(const RightsHolder &) const = default;
};

/// The works data of one piece of music, as the catalogue holds it and the cue sheet prints it.
struct WorkInfo
{
    QString title;     ///< as the EDL writes it; the catalogue's key
    QString composer;  ///< the names of the composers among the parties, joined with " / "
    QString lyricist;  ///< the names of the authors
    QString publisher; ///< the names of the publishers ("Verlag")
    QString label;     ///< library or record label
    QString catalogueNo;
    QString isrc;
    MusicUsage defaultUsage = MusicUsage::Unspecified;
    QString notes;
    QString
        workTitle; ///< the work's own title: typed, imported or tagged, else the clip name without extension
    QList<RightsHolder> parties;
    QString iswc;
    /// The catalogue's key of the work, as find, findAll and entry give it: every clip name of one work
    /// finds the same; "" when the data came from no catalogue.
    QString catalogueKey;
    bool operator==(const WorkInfo &) const = default;
};

/// Works data held once for every row and total that shows it: copying one shares the data, changing one
/// (through the non-const -> or *) copies it first. A work the catalogue knows nothing about holds just
/// its title, not a whole WorkInfo, until it is changed.
///
/// Read it as a WorkInfo: work->composer, or pass it where a const WorkInfo & is asked for (a WorkInfo of
/// the title alone is made for the call when that is all there is). To read several fields of a row, take
/// a reader once: const auto info = work.read(); info->composer.
class SharedWorkInfo
{
    struct Data;

public:
    /// The held WorkInfo, or one made of the title alone, for as long as the reader lives.
    class Reader
    {
    public:
        explicit Reader(const SharedWorkInfo &work);
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

        const WorkInfo &operator*() const { return *fInfo; }
        const WorkInfo *operator->() const { return fInfo; }

    private:
        const WorkInfo *fInfo;
        std::optional<WorkInfo> fTitleOnly;
    };

    SharedWorkInfo() = default;
    /// Works data of the title alone.
    explicit SharedWorkInfo(const QString &title) : fTitle(title) {}
    SharedWorkInfo(const WorkInfo &info);
    SharedWorkInfo(WorkInfo &&info);

    Reader read() const { return Reader(*this); }
    Reader operator->() const { return Reader(*this); }
    WorkInfo operator*() const { return *read(); }
    operator WorkInfo() const { return *read(); }
    WorkInfo &operator*();
    WorkInfo *operator->() { return &**this; }

    const QString &title() const;
    /// The held WorkInfo; null while the title is all there is.
    const WorkInfo *data() const;

    bool operator==(const SharedWorkInfo &other) const;

private:
    struct Data : QSharedData
    {
        WorkInfo info;
    };
    QSharedDataPointer<Data> d; ///< null while the title is all there is, until one is changed
    QString fTitle;             ///< the title while d is null
};

/// One piece of music as it plays in the cut: a cue of a timeline (the uses of one work that overlap or
/// abut, on any tracks).
struct CueSheetInput
{
    QString title;  ///< the title of the cue's first use
    QString in;     ///< where the cue starts: a timecode label at the timeline's rate
    QString out;    ///< where it ends (exclusive)
    QString length; ///< real time: seconds begun as "MM:SS", or "HH:MM:SS:FF" in frames mode
    QString reel;   ///< the EDL it comes from
    QString clip;   ///< the clip name of the cue's first use, as the timeline writes it
    QString media;  ///< the media file the timeline names for that use (an EDL's SOURCE FILE); "" when none
    qint64 seconds = 0;     ///< real length in seconds begun
    double realSeconds = 0; ///< real length in seconds, frames included
};

/// Count and total length of one work over all reels.
struct CueSheetWork
{
    QString title;
    int cues = 0;
    QString length;
    qint64 seconds = 0;  ///< the sum of the cues' seconds begun
    SharedWorkInfo info; ///< the work's data as the look-up found it (title only when nothing was found)
    bool operator==(const CueSheetWork &) const = default;
};

/// One numbered row of the cue sheet: the cue, its usage and the work's data.
struct CueSheetRow
{
    int number = 0; ///< 1-based, in sheet order
    CueSheetInput cue;
    SharedWorkInfo work; ///< shared with the work's total when the cue's title is the work's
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
    QList<TimelineWarning> warnings;
};

/// The captions of the cue table: "Nr.", "Titel", "Komponist", "Texter", "Verlag", "Label/Library",
/// "Katalognr.", "ISRC", "Nutzung", "In", "Out", "Länge".
QStringList CueSheetColumnCaptions();
/// A row's cells in the order of CueSheetColumnCaptions(); usage as its code ("BI").
QStringList CueSheetRowCells(const CueSheetRow &row);
/// The captions of the totals per work: "Titel", "Cues", "Gesamtlänge".
QStringList CueSheetWorkCaptions();

/// Looks a work up by title; nullopt when nothing is known about it.
using WorkLookup = std::function<std::optional<WorkInfo>(const QString &title)>;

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

/// BuildCueSheet of CueSheetInputsOf(timelines, withoutFrames), each cue made straight into its row
/// rather than collected first, and the timelines let go once the rows are made; the sheet's production,
/// reels and fps are the inputs'.
CueSheet BuildCueSheetOf(QList<MusicTimeline> timelines, bool withoutFrames, const WorkLookup &lookup);

/// The media file the timeline names for use, a relative one taken from the timeline file's folder; a
/// path of another system ("C:\\Media\\a.wav") stays as written. "" when the timeline names none.
QString MediaFileOf(const MusicUse &use, const QString &timelineFile);

/// The title a sheet prints for a work: its own title (typed, imported or tagged), else its clip name
/// without the extension.
QString WorkTitleOf(const WorkInfo &work);

/// The length of all music: the sum of the works' seconds, as minutes:seconds, or as HH:MM:SS when the
/// works' lengths are written so (frames mode).
QString TotalMusicLengthText(const CueSheet &sheet);

/// The rights holders a sheet lists for a work: its parties, else (a work whose data came without them)
/// the composer, lyricist and publisher names as parties of those roles.
QList<RightsHolder> SheetParties(const WorkInfo &work);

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

/// The sheet as one JSON object: {"production", "header": {ProductionHeaderKeys()}, "reels", "fps",
/// "cues": [{"no", "title", "work", "clip", "composer", "lyricist", "publisher", "parties": [{"role",
/// "name", "society", "ipi", "share"}], "label", "catalogue_no", "isrc", "iswc", "usage", "in", "out",
/// "length", "reel", "warnings": [texts]}], "works": [{"title", "work", "cues", "length", "seconds",
/// "parties", "iswc", "warnings"}], "not_music": NotMusicJson}; empty values are "", an unknown share is
/// null, usage and role are codes ("BI", "CA").
QJsonObject CueSheetToJson(const CueSheet &sheet);

} // namespace tarvello
