#pragma once

#include "timeline/edlreader.h"
#include "timeline/musictimeline.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>

namespace tarvello {

/// How an EDL's timeline is read.
struct EdlTimelineOptions
{
    /// The rate; none: the EDL's own (29.97 drop-frame for an EDL that says DROP FRAME, else 25).
    std::optional<double> fps;
    /// Called with each event as the tolerant reader completes it, before the next is read: for a reader
    /// that looks at each event once besides the timeline. May be empty.
    std::function<void(const EdlEvent &)> eventRead;
};

/// What reading an EDL's timeline gives.
struct EdlTimelineRead
{
    MusicTimeline timeline;
    EdlDocument document;  ///< the tolerant reader's document without its events: title, frame-code modes,
                           ///< line count
    QList<int> eventLines; ///< for each use of the timeline, the line number of its event line
};

/// The music timeline of EDL text as read from a file, through the tolerant reader. Every event line on
/// an audio track (A, A2, AA, AA/V, B ...) that is not black becomes a use over its record range:
/// - the first line of an event is named by its FROM CLIP NAME, else its SOURCE FILE, else its TO CLIP NAME
///   (the first of them that ends in an audio extension, the first there is when none does); the line a
///   transition goes to by its TO CLIP NAME; a comment line right after the name that only continues it
///   ("* .MP3") is joined to it;
/// - the line a dissolve or wipe comes from plays until the transition ends (record in of the line it goes
///   to plus the transition's frames); the line it goes to plays from its own record in;
/// - a name without an audio extension makes an UseKind::Unnamed use.
/// The rate is options.fps when given (drop-frame labels when the EDL says DROP FRAME or writes ';' before
/// the frames and the rate has them), else 29.97 drop-frame for an EDL that says so, else 25. A given rate
/// the EDL contradicts is told in the timeline's warnings; uses whose timecodes the rate cannot read are
/// left out of the uses, kept in the timeline's unreadable uses and told all together in one warning.
EdlTimelineRead ReadEdlTimeline(const QString &file, QStringView text,
                                const EdlTimelineOptions &options = {});

/// ReadEdlTimeline fed a piece of the text at a time (see EdlTolerantReader): the pieces end at line
/// breaks, and together give what ReadEdlTimeline gives for the whole text.
class EdlTimelineReader
{
public:
    explicit EdlTimelineReader(const QString &file, EdlTimelineOptions options = {});
    ~EdlTimelineReader();
    EdlTimelineReader(const EdlTimelineReader &) = delete;
    EdlTimelineReader &operator=(const EdlTimelineReader &) = delete;

    void read(QStringView lines);
    /// What the pieces read give: the timeline, the document without its events, the event lines.
    EdlTimelineRead finish();

private:
    struct State;
    std::unique_ptr<State> fState;
};

/// Lines handed to the EDL readers at once where the text is decoded a run of lines at a time.
inline constexpr int kEdlReadLines = 4096;

/// ReadEdlTimeline on a file read as the open command reads it; throws the reader's Error.
MusicTimeline ReadEdlTimelineFile(const QString &path, std::optional<double> fps);

/// The warning that tells every use of timeline.unreadable: how many event lines of how many events the
/// rate cannot read, and each line with its event.
TimelineWarning UnreadableUsesWarning(const MusicTimeline &timeline);

/// The rate texts of the timelines (TimelineRate::text()), each once, joined with ", ": "29.97 DF".
QString RatesText(const QList<MusicTimeline> &timelines);

} // namespace tarvello
