/*
 * Replays CleanEdlText's eight deletions on a copy of the text and records where each character
 * went. TraceCleanup keeps two things beside the shrinking text. origin holds the input index of
 * every character still present. removedBy holds, for every input index, the 1-based step of the
 * deletion that cut it, or 0 if it survived. Each pass rebuilds the text and origin together, so
 * the two always have the same length.
 */
#include "conversion/cleanuptrace.h"

namespace tarvello {

namespace {

struct Deletion
{
    QStringView text;
    bool ignoreCase;
};

// The deletions of CleanEdlText, in its order.
constexpr Deletion kDeletions[] = {
    {u"*FROM CLIP NAME: ", true}, {u"* FROM CLIP NAME: ", true}, {u"*  FROM CLIP NAME: ", true},
    {u" \r\n*", false},           {u"FROM CLIP NAME: ", true},   {u"AUD", true},
    {u" 3     4 ", true},         {u" 1     2 ", true},
};

// Case is ignored as CleanEdlText ignores it: the text's character upper-cased, one to one.
bool sameChar(char16_t textChar, char16_t patternChar, bool ignoreCase)
{
    if (textChar == patternChar)
        return true;
    if (!ignoreCase)
        return false;
    if (textChar < 0x80) // ASCII needs no table: only a to z change
        return textChar >= u'a' && textChar <= u'z' && textChar - (u'a' - u'A') == patternChar;
    return QChar::toUpper(char32_t(textChar)) == patternChar;
}

// A match that would run past the end of the text counts as no match, since the pass tests every
// position up to the end.
bool occursAt(const QString &text, qsizetype at, const Deletion &d)
{
    if (at + d.text.size() > text.size())
        return false;
    for (qsizetype k = 0; k < d.text.size(); ++k)
        if (!sameChar(text[at + k].unicode(), d.text[k].unicode(), d.ignoreCase))
            return false;
    return true;
}

} // namespace

CleanupTrace TraceCleanup(QStringView text)
{
    CleanupTrace trace;
    trace.cleaned = text.toString();
    trace.origin.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i)
        trace.origin[size_t(i)] = i;
    trace.removedBy.assign(size_t(text.size()), 0);

    quint8 step = 0;
    for (const Deletion &d : kDeletions) {
        ++step;
        // One left-to-right pass; what a removal brings together is not searched again.
        QString kept;
        kept.reserve(trace.cleaned.size());
        std::vector<qsizetype> keptOrigin;
        keptOrigin.reserve(trace.origin.size());
        const QChar first = d.text.front();
        qsizetype i = 0;
        const qsizetype size = trace.cleaned.size();
        while (i < size) {
            const QChar c = trace.cleaned[i];
            // Comparing only the first character rules most positions out before the full
            // comparison runs.
            if (sameChar(c.unicode(), first.unicode(), d.ignoreCase) && occursAt(trace.cleaned, i, d)) {
                for (qsizetype k = 0; k < d.text.size(); ++k)
                    trace.removedBy[size_t(trace.origin[size_t(i + k)])] = step;
                i += d.text.size();
                continue;
            }
            kept += c;
            keptOrigin.push_back(trace.origin[size_t(i)]);
            ++i;
        }
        trace.cleaned = std::move(kept);
        trace.origin = std::move(keptOrigin);
    }
    return trace;
}

} // namespace tarvello
