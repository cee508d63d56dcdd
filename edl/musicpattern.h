#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace tarvello {

/// The listing pattern: four timecodes of an event line, then the first music clip name after them.
inline constexpr char16_t kListingPattern[] =
    u"(\\d{2}:\\d{2}:\\d{2}:\\d{2}) (\\d{2}:\\d{2}:\\d{2}:\\d{2}) (\\d{2}:\\d{2}:\\d{2}:\\d{2}) "
    u"(\\d{2}:\\d{2}:\\d{2}:\\d{2}).*?([ -_A-Z\u00C4\u00D6\u00DC]+.MP3|[ -_A-Z\u00C4\u00D6\u00DC]+.WAV|"
    u"[ -_A-Z\u00C4\u00D6\u00DC]+.M4A|[ -_A-Z\u00C4\u00D6\u00DC]+.AIFF|[ -_A-Z\u00C4\u00D6\u00DC]+.NEW)";

/// The cue pattern: record-in and record-out of a listing line (six spaces apart), then the title.
inline constexpr char16_t kCuePattern[] =
    u"(\\d{2}:\\d{2}:\\d{2}:\\d{2})      (\\d{2}:\\d{2}:\\d{2}:\\d{2}).*?([ -_A-Z\u00C4\u00D6\u00DC]+.MP3|"
    u"[ -_A-Z\u00C4\u00D6\u00DC]+.WAV|[ -_A-Z\u00C4\u00D6\u00DC]+.M4A|[ -_A-Z\u00C4\u00D6\u00DC]+.AIFF|"
    u"[ -_A-Z\u00C4\u00D6\u00DC]+.AIF|[ -_A-Z\u00C4\u00D6\u00DC]+.NEW)";

enum class MusicPattern { Listing, Cue };

/// A half-open range [begin, end) of UTF-16 positions in the searched text.
struct TextSpan
{
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype length() const { return end - begin; }
};

/// One match: its whole range and its capture groups (5 for the listing pattern, 3 for the cue pattern).
struct PatternMatch
{
    TextSpan whole;
    std::array<TextSpan, 5> groups{};
    int groupCount = 0;

    /// Group n, counted from 1 as in the pattern.
    QStringView group(QStringView text, int n) const
    {
        const TextSpan &s = groups[n - 1];
        return text.mid(s.begin, s.length());
    }
};

/// True for a character of the name class "[ -_A-ZÄÖÜ]": U+0020..U+005F and Ä, Ö, Ü.
constexpr bool IsNameClassChar(char16_t c)
{
    return (c >= 0x20 && c <= 0x5F) || c == 0xC4 || c == 0xD6 || c == 0xDC;
}

/// Finds the first match of the pattern that starts at or after `from`, with the match, groups and order a
/// backtracking engine gives (dot matches any character including CR and LF; case-sensitive). Runs in
/// time linear in text.size() - from. Returns nullopt when there is no further match.
std::optional<PatternMatch> FindMusicMatch(MusicPattern pattern, QStringView text, qsizetype from);

/// Where a pattern's timecodes stand: `count` of them (4 for the listing pattern, 2 for the cue pattern),
/// timecode t at t * `stride` from the first, the whole timecode part `length` long (47 or 28).
struct MusicTimecodeLayout
{
    int count;
    qsizetype stride;
    qsizetype length;
};
MusicTimecodeLayout MusicTimecodes(MusicPattern pattern);

/// The first half of FindMusicMatch: the first position at or after `from` where the pattern's timecodes
/// stand, or -1.
qsizetype FindMusicTimecodes(MusicPattern pattern, QStringView text, qsizetype from);

/// The second half of FindMusicMatch: the clip name (the last group) that the lazy gap and the alternatives
/// take when the timecodes end at p, or nullopt when none follows up to the end of the text. A clip name
/// never spans a line break, so a text cut just after a CR LF gives the same answer piece by piece.
std::optional<TextSpan> FindMusicClipName(MusicPattern pattern, QStringView text, qsizetype p);

} // namespace tarvello
