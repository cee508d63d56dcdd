#include "check/listedcues.h"

#include "check/cleanuptrace.h"
#include "edl/musicpattern.h"

#include <algorithm>
#include <climits>

namespace tarvello {

namespace {

/// Characters of the text cleaned at once (about 512 KB), unless no line break ends a block sooner.
constexpr qsizetype kBlockChars = 256 * 1024;

QString trimmedTitle(QStringView group)
{
    qsizetype b = 0;
    while (b < group.size() && group[b] == u' ')
        ++b;
    return group.sliced(b).toString();
}

/// The line after the block that starts at line `first`: the line after the first CR LF whose CR stands
/// at least kBlockChars on that no deletion can touch ("\r\n" without a space before it and a "*" after
/// it: " \r\n*" is the only deletion that holds a line break); past the last line when there is none.
int blockEnd(const EdlTextLines &lines, int first)
{
    const qsizetype from = lines.start(first);
    const int count = lines.lineCount();
    for (int k = lines.lineOf(from + kBlockChars + 1); k <= count; ++k) {
        const qsizetype cr = lines.start(k + 1) - 2;
        if (cr <= from || !lines.endsInCrLf(k) || lines.lastChar(k) == u' ')
            continue;
        if (lines.start(k + 1) >= lines.size() || lines.firstChar(k + 1) != u'*')
            return k + 1;
    }
    return count + 2;
}

/// A listed cue's lines, and what the clean-up removed from its title. trace is that of the block at
/// blockStart; the title is a span of its cleaned text.
ListedCue tracedCue(const EdlTextLines &lines, const CleanupTrace &trace, QStringView block,
                    qsizetype blockStart, int timecodeLine, TextSpan title)
{
    const QStringView text(trace.cleaned);
    qsizetype first = title.begin;
    while (first < title.end - 1 && text[first] == u' ')
        ++first;
    ListedCue cue;
    cue.timecodeLine = timecodeLine;
    const qsizetype titleStart = blockStart + trace.originOf(first);
    const qsizetype titleLast = blockStart + trace.originOf(title.end - 1);
    cue.titleLine = lines.lineOf(titleStart);
    cue.titleLastLine = lines.lineOf(titleLast);
    cue.title = trimmedTitle(text.mid(title.begin, title.length()));
    // Each loop below asks for characters one next to the other, through a cursor of its own.
    using Cursor = CleanupTrace::RemovedByCursor;

    // Text cut out of the title (the joining of lines aside), or cut away right before it ("AUD").
    bool removed = false;
    Cursor inTitle(trace);
    for (qsizetype p = titleStart; p <= titleLast && !removed; ++p) {
        const quint8 by = inTitle.at(p - blockStart);
        removed = by != 0 && by != kJoinDeletion;
    }
    const qsizetype lineStart = lines.start(cue.titleLine);
    Cursor beforeTitle(trace);
    for (qsizetype p = titleStart - 1; p >= lineStart && !removed; --p) {
        const quint8 by = beforeTitle.at(p - blockStart);
        if (by == 0)
            break;
        removed = by >= 6;
    }
    cue.textRemoved = removed;

    // Kept characters of a comment's value before the title's start: the title is only the name's tail.
    const QString line = lines.lineText(cue.titleLine);
    const qsizetype colon = line.indexOf(u':');
    qsizetype valueStart = colon < 0 ? line.indexOf(u'*') + 1 : colon + 1;
    while (valueStart < line.size() && (line[valueStart] == u' ' || line[valueStart] == u'\t'))
        ++valueStart;
    bool cut = false;
    Cursor inValue(trace);
    for (qsizetype p = lineStart + valueStart; p < titleStart && !cut; ++p)
        cut = inValue.at(p - blockStart) == 0 && block[p - blockStart] != u' ';
    cue.nameCut = cut;
    return cue;
}

} // namespace

void ListedCues::trace(const EdlTextLines &lines)
{
    const MusicTimecodeLayout layout = MusicTimecodes(MusicPattern::Listing);
    bool waiting = false;
    int waitingLine = 0; // line of the waiting cue's record-in timecode
    QString buffer;
    for (int first = 1; first <= lines.lineCount() + 1 && lines.start(first) < lines.size();) {
        const int end = blockEnd(lines, first);
        const qsizetype blockStart = lines.start(first);
        const QStringView block = lines.text(first, end, &buffer);
        const CleanupTrace trace = TraceCleanup(block);
        const QStringView cleaned(trace.cleaned);
        qsizetype from = 0;
        for (;;) {
            int timecodeLine = waitingLine;
            qsizetype nameFrom = 0;
            if (!waiting) {
                const qsizetype at = FindMusicTimecodes(MusicPattern::Listing, cleaned, from);
                if (at < 0)
                    break;
                timecodeLine = lines.lineOf(blockStart + trace.originOf(at + 2 * layout.stride));
                nameFrom = at + layout.length;
            }
            const std::optional<TextSpan> name = FindMusicClipName(MusicPattern::Listing, cleaned, nameFrom);
            if (!name) {
                waiting = true;
                waitingLine = timecodeLine;
                break;
            }
            waiting = false;
            fCues.append(tracedCue(lines, trace, block, blockStart, timecodeLine, *name));
            from = name->end;
        }
        first = end;
    }
    // Sorted lists to look lines up in.
    fCueLines.reserve(size_t(fCues.size()));
    fTitleLines.reserve(size_t(fCues.size()));
    for (int i = 0; i < fCues.size(); ++i) {
        fCueLines.push_back({fCues[i].timecodeLine, i});
        fTitleLines.push_back({fCues[i].titleLine, fCues[i].titleLastLine});
    }
    std::sort(fCueLines.begin(), fCueLines.end());
    std::sort(fTitleLines.begin(), fTitleLines.end());
    size_t merged = 0; // overlapping ranges joined, so that each line is looked up in one
    for (const auto &range : fTitleLines) {
        if (merged > 0 && range.first <= fTitleLines[merged - 1].second)
            fTitleLines[merged - 1].second = std::max(fTitleLines[merged - 1].second, range.second);
        else
            fTitleLines[merged++] = range;
    }
    fTitleLines.resize(merged);
}

int ListedCues::cueOfEventLine(int line) const
{
    const auto after =
        std::upper_bound(fCueLines.begin(), fCueLines.end(), std::pair<int, int>{line, INT_MAX});
    return after != fCueLines.begin() && (after - 1)->first == line ? (after - 1)->second : -1;
}

bool ListedCues::inListedTitle(int line) const
{
    const auto after =
        std::upper_bound(fTitleLines.begin(), fTitleLines.end(), std::pair<int, int>{line, INT_MAX});
    return after != fTitleLines.begin() && (after - 1)->second >= line;
}

} // namespace tarvello
