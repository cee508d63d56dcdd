#include "edl/cleanup.h"

#include "edl/cleanupdeletions.h"
#include "edl/edlfile.h"

#include <QStringView>

#include <cstring>

namespace tarvello {

namespace {

bool occursAt(const char16_t *text, const CleanupDeletion &d)
{
    for (qsizetype k = 0; k < d.text.size(); ++k)
        if (!CleanupSameChar(text[k], d.text[k].unicode(), d.ignoreCase))
            return false;
    return true;
}

// Start of the first occurrence at or after `from` in data[0, size), or -1.
qsizetype findOccurrence(const char16_t *data, qsizetype size, qsizetype from, const CleanupDeletion &d)
{
    const qsizetype length = d.text.size();
    if (d.anchor < 0) {
        // Only letters: a character other than the first letter in either case, or a non-ASCII character
        // that may upper-case to it, rules its position out at once.
        const char16_t first = d.text[0].unicode();
        const char16_t firstLower = first + (u'a' - u'A');
        for (qsizetype i = from; i + length <= size; ++i) {
            const char16_t c = data[i];
            if ((c == first || c == firstLower || c >= 0x80) && occursAt(data + i, d))
                return i;
        }
        return -1;
    }
    const QStringView all(data, size);
    const QChar anchorChar = d.text[d.anchor];
    for (qsizetype a = from + d.anchor; a < size; ++a) {
        a = all.indexOf(anchorChar, a);
        if (a < 0)
            return -1;
        const qsizetype start = a - d.anchor;
        if (start + length > size)
            return -1;
        if (occursAt(data + start, d))
            return start;
    }
    return -1;
}

// One left-to-right pass: every occurrence is cut out and the search goes on after it, so text that a
// removal brings together is not searched again. The text is compacted in place: the write position
// never passes the read position, and occurrences are only looked for at or after the read position.
void removeAll(QString &text, const CleanupDeletion &d)
{
    const qsizetype size = text.size();
    qsizetype next = findOccurrence(reinterpret_cast<const char16_t *>(text.constData()), size, 0, d);
    if (next < 0)
        return; // nothing to remove: the text is not even detached
    char16_t *data = reinterpret_cast<char16_t *>(text.data());
    qsizetype w = next;
    qsizetype i = next + d.text.size();
    for (;;) {
        next = findOccurrence(data, size, i, d);
        const qsizetype keep = (next < 0 ? size : next) - i;
        std::memmove(data + w, data + i, size_t(keep) * sizeof(char16_t));
        w += keep;
        if (next < 0)
            break;
        i = next + d.text.size();
    }
    text.truncate(w);
}

} // namespace

void CleanEdlText(QString &edlText)
{
    for (const CleanupDeletion &d : kCleanupDeletions)
        removeAll(edlText, d);
}

QStringList CleanHeldLines(const QStringList &heldLines)
{
    QString edlText = JoinLines(heldLines);
    CleanEdlText(edlText);
    return SplitLines(edlText);
}

} // namespace tarvello
