#pragma once

#include <QChar>
#include <QStringView>

namespace tarvello {

/// One of the eight clip-name deletions of CleanEdlText.
struct CleanupDeletion
{
    QStringView text;
    bool ignoreCase;
    // Index of a character that is not a letter, so it matches only itself in any case: the search jumps
    // from one of these to the next instead of testing every position.
    // -1 when the text has only letters.
    int anchor;
};

/// The deletions in the order they run. CleanEdlText and the check's traced clean-up both read this
/// table, so the trace always follows the real clean-up.
inline constexpr CleanupDeletion kCleanupDeletions[] = {
    {u"*FROM CLIP NAME: ", true, 0}, {u"* FROM CLIP NAME: ", true, 0}, {u"*  FROM CLIP NAME: ", true, 0},
    {u" \r\n*", false, 1},           {u"FROM CLIP NAME: ", true, 14},  {u"AUD", true, -1},
    {u" 3     4 ", true, 1},         {u" 1     2 ", true, 1},
};

/// Whether a character of the text matches one of a deletion's. Case is ignored by upper-casing the
/// text's character, one character to one. The deletion texts are upper-case ASCII, so ASCII characters
/// need no table look-up; only other characters (such as the dotless i, whose upper case is I) go
/// through QChar::toUpper.
inline bool CleanupSameChar(char16_t textChar, char16_t patternChar, bool ignoreCase)
{
    if (textChar == patternChar)
        return true;
    if (!ignoreCase)
        return false;
    if (textChar < 0x80)
        return textChar >= u'a' && textChar <= u'z' && textChar - (u'a' - u'A') == patternChar;
    return QChar::toUpper(char32_t(textChar)) == patternChar;
}

} // namespace tarvello
