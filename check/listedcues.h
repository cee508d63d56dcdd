#pragma once

#include "timeline/edltextlines.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace tarvello {

/// One listed cue, traced back to the EDL's lines.
struct ListedCue
{
    int timecodeLine = 0; ///< line of the record-in timecode (the event line)
    int titleLine = 0;    ///< line of the title's first non-blank character
    int titleLastLine = 0;
    bool textRemoved = false; ///< the clean-up cut text out of the title or right before it
    bool nameCut = false; ///< kept text of a comment's value stands before the title (when its line is one)
    QString title;        ///< as listed, without the blanks before it
};

} // namespace tarvello

// A string and numbers, which stay whole when moved by copying their memory.
Q_DECLARE_TYPEINFO(tarvello::ListedCue, Q_RELOCATABLE_TYPE);

namespace tarvello {

/// The EDL listed as the open command lists it (clean-up and listing pattern), each listed cue traced back to
/// the lines it came from, and the look-ups the check makes by line.
class ListedCues
{
public:
    /// Lists the text of the lines. It is cleaned and listed a block at a time, so its cleaned text is never
    /// held whole: a block ends at a line break no deletion can touch, so cleaning block by block gives what
    /// cleaning the whole text gives, and only a cue's timecodes still waiting for their clip name carry over
    /// to the next block, as when the open command lists in blocks.
    void trace(const EdlTextLines &lines);

    qsizetype size() const { return fCues.size(); }
    const ListedCue &operator[](qsizetype i) const { return fCues[i]; }

    /// The listed cue whose record-in timecode stands on `line` (the last one listed when several do), or -1.
    int cueOfEventLine(int line) const;
    /// True when `line` is one of the lines a listed title was made of.
    bool inListedTitle(int line) const;

    /// Lets go of the title lines, then of everything.
    void clearTitleLines() { fTitleLines = decltype(fTitleLines)(); }
    void clear()
    {
        fCues = {};
        fCueLines = decltype(fCueLines)();
        clearTitleLines();
    }

private:
    QList<ListedCue> fCues;
    std::vector<std::pair<int, int>> fCueLines; ///< record-in line and index of each listed cue, sorted
    std::vector<std::pair<int, int>>
        fTitleLines; ///< the lines of the listed titles, as sorted disjoint ranges
};

} // namespace tarvello
