#pragma once

#include "edl/cuetable.h"
#include "timeline/musictimeline.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace tarvello {

/// Identifiers of the kinds of findings (stable: the command line's JSON and the report use them).
namespace FindingKind {
/// A listed cue whose record in/out belong to one event and whose title stands under another event.
inline constexpr char16_t NameFromOtherEvent[] = u"name-from-other-event";
/// A listed title whose text comes from a line of its own event other than its clip name (a source
/// file, a "TO CLIP NAME" or a patch line).
inline constexpr char16_t NameFromOtherLine[] = u"name-from-other-line";
/// A listed title holding text from more than one line of the EDL.
inline constexpr char16_t MergedLines[] = u"merged-lines";
/// A listed title from which the clean-up removed text ("CLAUDIA.WAV" listed as "CLIA.WAV").
inline constexpr char16_t TextRemoved[] = u"text-removed";
/// A listed title that is only the tail of its clip name ("sONG.MP3" listed as "ONG.MP3").
inline constexpr char16_t NameCut[] = u"name-cut";
/// A listed title that is no audio file: its clip name does not end in an audio extension (".NEW.01").
inline constexpr char16_t NotAudio[] = u"not-audio";
/// An audio event not listed because of small letters in its clip name or extension.
inline constexpr char16_t SkippedSmallLetters[] = u"skipped-small-letters";
/// An audio event not listed because the rules do not list its extension (".AIF", ".FLAC", ...).
inline constexpr char16_t SkippedExtension[] = u"skipped-extension";
/// An audio event not listed for another reason: characters outside the names the rules accept ("É",
/// "•", a tab), or an event line whose timecodes are not one space apart.
inline constexpr char16_t SkippedOther[] = u"skipped-other";
/// The FCM line disagrees with the chosen frame rate, or a timecode's frames are not below it.
inline constexpr char16_t FrameRateMismatch[] = u"frame-rate-mismatch";
/// An event line whose record out stands before its record in.
inline constexpr char16_t RecordOutBeforeIn[] = u"record-out-before-in";
/// An audio event whose name has no audio extension (cut by the editing system before it, or production
/// sound): it is not taken into the corrected list, the totals or the cue sheet.
inline constexpr char16_t NameWithoutExtension[] = u"name-without-extension";
} // namespace FindingKind

/// Every kind identifier, in the order a report lists them.
QStringList FindingKinds();

/// The kind in plain German for the report: "Titel eines anderen Events" for name-from-other-event.
/// An unknown identifier is returned as it is.
QString FindingKindText(QStringView kind);

/// One disagreement between the listed cues and the EDL.
struct Finding
{
    QString kind;  ///< one of FindingKind
    QString file;  ///< the EDL as named by the caller
    QString event; ///< the event number as written ("003"); for an FCM line the event that follows it,
                   ///< or the dissolve whose two lines it stands between
    int line = 0;  ///< 1-based line of the clip name (or of the event or FCM line) the finding is about
    QString clip;  ///< the clip name as it stands on that line, trimmed (a name the editing system wrapped
                   ///< over several lines joined); empty for an FCM line
    std::optional<QString> listed; ///< the listed title (without the spaces before it), when listed
    bool operator==(const Finding &) const = default;
};

/// The number of findings of each kind found, in the order of FindingKinds(); kinds without a finding
/// are left out.
QList<std::pair<QString, int>> FindingCounts(const QList<Finding> &findings);

/// One row of the corrected list: a music use of the EDL's timeline (one audio event line with its own
/// clip name), with the range it plays over.
struct CorrectedRow
{
    QString file;
    QString event;    ///< event number as written
    int line = 0;     ///< line of the clip name
    QString in, out;  ///< record in and out as timecode labels at the rate (out: where the music ends, the
                      ///< end of a dissolve for the line it comes from)
    QString length;   ///< real time: seconds begun as "MM:SS", or "HH:MM:SS:FF" in frames mode
    QString workName; ///< the clip name (a wrapped one joined), trimmed, up to and with its audio extension
    bool operator==(const CorrectedRow &) const = default;

    /// The row in the cue table's form {In, Out, Länge, title}; the title is the work name, without the
    /// listing's spaces.
    CueRow toCueRow() const { return CueRow{{in, out, length, workName}}; }
};

/// One work's total over the cues of the timelines (JoinUsesIntoCues): titles are one work when their
/// WorkKey is the same; the length is the sum of the cues' real lengths in seconds begun.
struct TitleTotal
{
    QString workName; ///< as its first cue writes it
    int cues = 0;
    qint64 seconds = 0; ///< sum of the cues' seconds begun
    QString
        length; ///< seconds as minutes:seconds (minutes not wrapped at the hour), or HH:MM:SS in frames mode
    bool operator==(const TitleTotal &) const = default;
};

/// One EDL to check: its name for the report and its text as read (ReadEdlText / DecodeEdlText).
struct EdlSource
{
    QString file;
    QString text;
};

/// Counts of one checked EDL.
struct CheckedFile
{
    QString file;
    int events = 0; ///< events the tolerant reader found
    int listed = 0; ///< lines of the event listing (rows of the cue table)
    QString title;  ///< the text of its TITLE line, trimmed; "" without one
    QString fps;    ///< the rate its timeline was read at (TimelineRate::text(): "25", "29.97 DF")
    /// What its reader noticed (where an EDL contradicts the given rate, or a timecode does not exist at
    /// it), and a rate asked for that a timeline does not have
    QList<TimelineWarning> warnings;
};

/// Everything the check found over one or more EDLs.
struct CheckReport
{
    QList<CheckedFile> files;
    QList<Finding> findings;       ///< by file, then by line
    QList<CorrectedRow> corrected; ///< by file, in the order of the EDL
    QList<TitleTotal> totals;      ///< over all files, in the order each work's first cue comes
    QList<MusicTimeline>
        timelines; ///< the music timeline of each file, read once for the totals and the sheet
    bool withoutFrames = true;

    int events() const;
    int listed() const;
    /// The rates the files were read at, each once: "25", or "25, 29.97 DF" for files of different rates.
    QString fps() const;
};

/// Checks the EDLs: lists each one as the open command does (clean-up and listing pattern), reads it
/// with the tolerant reader and reports where the listing and the EDL disagree; reads its music timeline
/// (ReadEdlTimeline) at the frame-rate text (read by locale, as the compute command reads it; "" when none
/// is given: the EDL's own rate then, see ReadEdlTimeline) and builds the corrected list and the totals per
/// work from it, in real time, as minutes:seconds when withoutFrames is set. The listing, cue table and
/// exports are not touched.
/// Throws Error with the compute command's message when the frame rate is no usable number
/// ("'abc' is not a valid floating point value", "Division by zero"), as CheckedFrameRate does.
CheckReport CheckEdls(const QList<EdlSource> &sources, const QString &frameRateText, bool withoutFrames,
                      const QLocale &locale);

/// The frame-rate text read as the check reads it (by locale, as the compute command reads it); throws
/// Error with the compute command's message where the compute command would fail, so a caller can refuse a
/// bad frame rate before reading any file.
double CheckedFrameRate(const QString &frameRateText, const QLocale &locale);

/// A frame-rate text without the drop-frame mark this program writes after a rate ("29.97 DF" and
/// "29.97 NDF" give "29.97"; TimelineRate::text()), trimmed: whether timecodes are drop-frame labels is
/// the file's to say, the number is the rate.
QString WithoutDropFrameMark(const QString &frameRateText);

/// A frame rate as the production document keeps it ("29.97 DF", or as typed in the window: "29,97"):
/// the number with a decimal point, for reading with QLocale::c(); "" when it names no rate.
QString StoredFrameRateNumber(const QString &stored);

/// StoredFrameRateNumber when the check can read it as a rate, else "": what the window reads an EDL at for
/// a production whose document keeps a rate nobody can read (the EDL's own rate).
QString UsableStoredFrameRate(const QString &stored);

/// The frame rate the check is given: none for an empty text, else the text read as CheckedFrameRate
/// reads it (throwing its Error).
std::optional<double> GivenFrameRate(const QString &frameRateText, const QLocale &locale);

/// CheckEdls on files: each is read as the open command reads it (ReadEdlText) and named by its path as
/// given. Throws the reader's Error ("Die Datei ... kann nicht gelesen werden: ...") for the first file that
/// cannot be read; a file that is no UTF-8 gives the reader's message after the file's name ("\"a.edl\": No
/// mapping ...").
CheckReport CheckEdlFiles(const QStringList &paths, const QString &frameRateText, bool withoutFrames,
                          const QLocale &locale);

/// Checks one EDL file as CheckEdlFiles does and adds it to the report (its counts, findings, corrected rows
/// and timeline), leaving the totals to the caller. rate is the frame rate given, as CheckedFrameRate reads
/// it. The file is held as its bytes and let go of before the function returns. Throws as CheckEdlFiles.
void CheckEdlFile(const QString &path, std::optional<double> rate, bool withoutFrames, CheckReport &report);

/// Totals per work of the cues of the timelines (see TitleTotal); uses of different timelines are never
/// one cue.
QList<TitleTotal> TotalsPerTitle(const QList<MusicTimeline> &timelines, bool withoutFrames);

} // namespace tarvello

// Plain values (strings, numbers, lists), which stay whole when moved by copying their memory.
Q_DECLARE_TYPEINFO(tarvello::Finding, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvello::CorrectedRow, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(tarvello::TitleTotal, Q_RELOCATABLE_TYPE);
