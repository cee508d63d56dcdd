/*
 * Keeps, for each event the tolerant reader hands over, its first line, last event line, first
 * FROM and TO CLIP NAME comment lines and where its event lines start in one flat list of line
 * numbers. ownerOf later finds a text line's event by binary search over these spans, so events
 * must be added in the order of their first lines. The event's strings are not kept; they are read
 * again from the text lines when needed.
 */
#include "check/eventplaces.h"

#include <algorithm>

namespace tarvello {

void EventPlaces::add(const EdlEvent &event)
{
    const EdlComment *from = event.firstComment(EdlCommentKind::FromClipName);
    const EdlComment *to = event.firstComment(EdlCommentKind::ToClipName);
    // firstEventLine is the list's size before this event's lines are appended, so the event's
    // lines run up to the next span's firstEventLine.
    fSpans.push_back({event.firstLine(), event.lines.last().line, from ? from->line : 0, to ? to->line : 0,
                      qsizetype(fEventLines.size())});
    for (const EdlEventLine &line : event.lines)
        fEventLines.push_back(line.line);
}

LineOwner EventPlaces::ownerOf(int line) const
{
    LineOwner owner;
    // fLineCount starts at 0, so until setLineCount is called every line gets the empty owner.
    if (line < 1 || line > fLineCount)
        return owner;
    const auto after = std::upper_bound(fSpans.begin(), fSpans.end(), line,
                                        [](int l, const Span &span) { return l < span.firstLine; });
    if (after == fSpans.begin())
        return owner; // before the first event
    owner.event = int(after - fSpans.begin()) - 1;
    const Span &span = *(after - 1);
    // The last span's event lines run to the end of the flat list.
    const qsizetype end = after == fSpans.end() ? qsizetype(fEventLines.size()) : after->firstEventLine;
    for (qsizetype l = span.firstEventLine; l < end; ++l) {
        if (fEventLines[size_t(l)] == line) {
            owner.eventLine = int(l - span.firstEventLine);
            return owner;
        }
    }
    // The reader takes every line that starts with "*" after an event's first line as that event's comment.
    const QString text = lineText(line);
    const QStringView trimmed = QStringView(text).trimmed();
    owner.comment = line > span.firstLine && !trimmed.isEmpty() && trimmed.front() == u'*';
    return owner;
}

QString EventPlaces::eventNumber(int event) const
{
    if (event < 0)
        return QString();
    const QString text = lineText(fSpans[size_t(event)].firstLine);
    const QStringView line = QStringView(text).trimmed();
    qsizetype end = 0;
    // The event number is the first field, ended by a space or a tab.
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
        ++end;
    return line.first(end).toString();
}

QString EventPlaces::clipAt(int line, const LineOwner &owner) const
{
    // A comment line gives only its value; any other line gives its whole trimmed text.
    if (owner.event >= 0 && owner.comment)
        return ReadEdlCommentLine(lineText(line), line).value;
    return lineText(line).trimmed();
}

} // namespace tarvello
