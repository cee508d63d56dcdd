#include "check/eventplaces.h"

#include <algorithm>

namespace tarvello {

EventPlaces::EventPlaces(QStringView text) : fText(text)
{
    fStarts.push_back(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (text[i] == u'\r' || text[i] == u'\n')
            fStarts.push_back(i + 1);
    }
}

void EventPlaces::add(const EdlEvent &event)
{
    const EdlComment *from = event.firstComment(EdlCommentKind::FromClipName);
    const EdlComment *to = event.firstComment(EdlCommentKind::ToClipName);
    fSpans.push_back({event.firstLine(), event.lines.last().line, from ? from->line : 0, to ? to->line : 0,
                      qsizetype(fEventLines.size())});
    for (const EdlEventLine &line : event.lines)
        fEventLines.push_back(line.line);
}

int EventPlaces::lineOf(qsizetype position) const
{
    return int(std::upper_bound(fStarts.begin(), fStarts.end(), position) - fStarts.begin());
}

QStringView EventPlaces::lineText(int line) const
{
    const qsizetype start = startOf(line);
    qsizetype end = start;
    while (end < fText.size() && fText[end] != u'\r' && fText[end] != u'\n')
        ++end;
    return fText.mid(start, end - start);
}

LineOwner EventPlaces::ownerOf(int line) const
{
    LineOwner owner;
    if (line < 1 || line > fLineCount)
        return owner;
    const auto after = std::upper_bound(fSpans.begin(), fSpans.end(), line,
                                        [](int l, const Span &span) { return l < span.firstLine; });
    if (after == fSpans.begin())
        return owner; // before the first event
    owner.event = int(after - fSpans.begin()) - 1;
    const Span &span = *(after - 1);
    const qsizetype end = after == fSpans.end() ? qsizetype(fEventLines.size()) : after->firstEventLine;
    for (qsizetype l = span.firstEventLine; l < end; ++l) {
        if (fEventLines[size_t(l)] == line) {
            owner.eventLine = int(l - span.firstEventLine);
            return owner;
        }
    }
    // The reader takes every line that starts with "*" after an event's first line as that event's comment.
    const QStringView trimmed = lineText(line).trimmed();
    owner.comment = line > span.firstLine && !trimmed.isEmpty() && trimmed.front() == u'*';
    return owner;
}

QString EventPlaces::eventNumber(int event) const
{
    if (event < 0)
        return QString();
    const QStringView line = lineText(fSpans[size_t(event)].firstLine).trimmed();
    qsizetype end = 0;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
        ++end;
    return line.first(end).toString();
}

QString EventPlaces::clipAt(int line, const LineOwner &owner) const
{
    if (owner.event >= 0 && owner.comment)
        return ReadEdlCommentLine(lineText(line), line).value;
    return lineText(line).trimmed().toString();
}

} // namespace tarvello
