/*
 * Records what a reader noticed as TimelineWarning values on the timeline instead of finished
 * text, stamping each with the timeline's file as it is appended. ClipWarning fills the fields
 * shared by single-clip warnings, and TellClipBeforeStart adds the start label. ChooseTimelineEdit
 * picks the edit to read in the same way as the note-based version, but it stores the
 * several-sequences case as names for TimelineWarningText to word later.
 */
#include "timeline/timelinetelling.h"

#include "timeline/timelineerror.h"

namespace tarvello {

void TellTimelineWarning(MusicTimeline &timeline, TimelineWarning warning)
{
    // The timeline's file overwrites any file the caller set, so callers can leave it empty.
    warning.file = timeline.file;
    timeline.warnings.append(std::move(warning));
}

TimelineWarning ClipWarning(TimelineWarning::Kind kind, const QString &clip, int line, const QString &event)
{
    TimelineWarning warning;
    warning.kind = kind;
    warning.clip = clip;
    warning.line = line;
    warning.event = event;
    return warning;
}

void TellClipBeforeStart(MusicTimeline &timeline, const QString &clip, const QString &event, int line,
                         const QString &startLabel)
{
    TimelineWarning warning = ClipWarning(TimelineWarning::Kind::ClipBeforeStart, clip, line, event);
    warning.label = startLabel;
    TellTimelineWarning(timeline, std::move(warning));
}

qsizetype ChooseTimelineEdit(MusicTimeline &timeline, const QString &file, const QStringList &names,
                             const QString &wanted)
{
    if (names.size() <= 1)
        return 0;
    // Set before the lookup, so the names stay on the timeline even when the wanted sequence is
    // missing and the function throws.
    timeline.sequences = names;
    if (wanted.isEmpty()) {
        TimelineWarning warning;
        warning.kind = TimelineWarning::Kind::SeveralSequences;
        // The clip field holds the first name, the sequence that is read; names keeps all of them
        // in the file's order.
        warning.clip = names.first();
        warning.names = names;
        TellTimelineWarning(timeline, std::move(warning));
        return 0;
    }
    const qsizetype found = names.indexOf(wanted);
    if (found < 0)
        ThrowTimelineError(file, QStringLiteral("Sequenz \"%1\" nicht gefunden; die Datei enthält %2")
                                     .arg(wanted, QuotedNameList(names)));
    return found;
}

} // namespace tarvello
