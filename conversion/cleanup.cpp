#include "conversion/cleanup.h"

#include "conversion/edlfile.h"

#include <QStringView>

namespace tarvello {

namespace {

struct Deletion
{
    QStringView text;
    bool ignoreCase;
};

constexpr Deletion kDeletions[] = {
    {u"*FROM CLIP NAME: ", true},
    {u"* FROM CLIP NAME: ", true},
    {u"*  FROM CLIP NAME: ", true},
    {u" \r\n*", false},
    {u"FROM CLIP NAME: ", true},
    {u"AUD", true},
    {u" 3     4 ", true},
    {u" 1     2 ", true},
};

// Compares one character with one of the (upper-case) deletion text, case ignored by upper-casing the
// text's character on its own: one character to one, as the removal never changes lengths.
inline bool sameChar(QChar textChar, QChar patternChar, bool ignoreCase)
{
    if (textChar == patternChar)
        return true;
    return ignoreCase && textChar.toUpper() == patternChar.toUpper();
}

bool occursAt(const QString &text, qsizetype at, const Deletion &d)
{
    if (text.size() - at < d.text.size())
        return false;
    for (qsizetype k = 0; k < d.text.size(); ++k)
        if (!sameChar(text[at + k], d.text[k], d.ignoreCase))
            return false;
    return true;
}

// One left-to-right pass: every occurrence is cut out and the search goes on after it, so text that a
// removal brings together is not searched again.
void removeAll(QString &text, const Deletion &d)
{
    const QChar first = d.text[0];
    const QChar firstUpper = first.toUpper();
    QString out;
    qsizetype copied = 0; // text[copied, i) still has to be copied to out
    bool removedAny = false;
    for (qsizetype i = 0; i + d.text.size() <= text.size();) {
        const QChar c = text[i];
        if ((c == first || (d.ignoreCase && c.toUpper() == firstUpper)) && occursAt(text, i, d)) {
            if (!removedAny) {
                out.reserve(text.size());
                removedAny = true;
            }
            out.append(QStringView(text).mid(copied, i - copied));
            i += d.text.size();
            copied = i;
        } else {
            ++i;
        }
    }
    if (!removedAny)
        return;
    out.append(QStringView(text).mid(copied));
    text = std::move(out);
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
