#include "conversion/cleanup.h"

#include "conversion/edlfile.h"

#include <QStringView>

#include <cstring>

namespace tarvello {

namespace {

struct Deletion
{
    QStringView text;
    bool ignoreCase;
    // Index of a character that is not a letter, so it matches only itself in any case: the search jumps
    // from one of these to the next (a fast character search) instead of testing every position.
    // -1 when the text has only letters.
    int anchor;
};

constexpr Deletion kDeletions[] = {
    {u"*FROM CLIP NAME: ", true, 0},
    {u"* FROM CLIP NAME: ", true, 0},
    {u"*  FROM CLIP NAME: ", true, 0},
    {u" \r\n*", false, 1},
    {u"FROM CLIP NAME: ", true, 14},
    {u"AUD", true, -1},
    {u" 3     4 ", true, 1},
    {u" 1     2 ", true, 1},
};

// Case is ignored by upper-casing the text's character, one character to one. The deletion texts are
// upper-case ASCII, so ASCII characters need no table look-up; only other characters (such as the
// dotless i, whose upper case is I) go through QChar::toUpper.
inline bool sameChar(char16_t textChar, char16_t patternChar, bool ignoreCase)
{
    if (textChar == patternChar)
        return true;
    if (!ignoreCase)
        return false;
    if (textChar < 0x80)
        return textChar >= u'a' && textChar <= u'z' && textChar - (u'a' - u'A') == patternChar;
    return QChar::toUpper(char32_t(textChar)) == patternChar;
}

bool occursAt(const char16_t *text, const Deletion &d)
{
    for (qsizetype k = 0; k < d.text.size(); ++k)
        if (!sameChar(text[k], d.text[k].unicode(), d.ignoreCase))
            return false;
    return true;
}

// Start of the first occurrence at or after `from` in data[0, size), or -1.
qsizetype findOccurrence(const char16_t *data, qsizetype size, qsizetype from, const Deletion &d)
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
void removeAll(QString &text, const Deletion &d)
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
    for (const Deletion &d : kDeletions)
        removeAll(edlText, d);
}

QStringList CleanHeldLines(const QStringList &heldLines)
{
    QString edlText = JoinLines(heldLines);
    CleanEdlText(edlText);
    return SplitLines(edlText);
}

} // namespace tarvello
