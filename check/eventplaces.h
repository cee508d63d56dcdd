#pragma once

#include "timeline/edlreader.h"
#include "timeline/edltextlines.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace tarvello {

/// A line's place among the tolerant reader's events: its event, which event line of it, whether it is one
/// of its comments.
struct LineOwner
{
    int event = -1; ///< the event the line stands in (from its first line up to the next one); -1 before any
    int eventLine = -1; ///< index in the event's lines when this is an event line
    bool comment = false;
};

/// Where the lines of an EDL's text are, and where the lines of its events are as the tolerant reader hands
/// them over one at a time; the event's strings are read again from the text where they are needed. The
/// lines must outlive it.
class EventPlaces
{
public:
    /// What is kept of an event.
    struct Span
    {
        int firstLine = 0;
        int lastEventLine = 0;
        int fromLine = 0;             ///< line of its first FROM CLIP NAME comment; 0 without one
        int toLine = 0;               ///< line of its first TO CLIP NAME comment; 0 without one
        qsizetype firstEventLine = 0; ///< index of its first event line in the list of event lines
    };

    explicit EventPlaces(const EdlTextLines &lines) : fLines(lines) {}

    /// Keeps the places of the next event read.
    void add(const EdlEvent &event);
    /// Lets go of the places kept ("= {}" would keep a vector's memory: a new one gives it back).
    void clear()
    {
        fSpans = decltype(fSpans)();
        fEventLines = decltype(fEventLines)();
    }
    /// The reader's line count, once it has read the whole text: later lines belong to no event.
    void setLineCount(int lines) { fLineCount = lines; }

    qsizetype events() const { return qsizetype(fSpans.size()); }
    const Span &span(qsizetype event) const { return fSpans[size_t(event)]; }

    /// The 1-based line of a position in the text.
    int lineOf(qsizetype position) const { return fLines.lineOf(position); }
    /// The position where a line starts.
    qsizetype startOf(int line) const { return fLines.start(line); }
    /// A line without its line break.
    QString lineText(int line) const { return fLines.lineText(line); }

    LineOwner ownerOf(int line) const;
    /// The number of an event as written (the first field of its first line); "" for -1.
    QString eventNumber(int event) const;
    /// The clip name as it stands on a line: a comment's value, else the whole line trimmed.
    QString clipAt(int line, const LineOwner &owner) const;

private:
    const EdlTextLines &fLines;
    std::vector<Span> fSpans;
    std::vector<int> fEventLines; ///< the lines of the events' event lines, event by event
    int fLineCount = 0;
};

} // namespace tarvello
