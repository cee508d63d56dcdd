#include "edl/musicpattern.h"

#include <QChar>

namespace tarvello {

// How the matcher reproduces the backtracking engine in one forward pass.
//
// Both patterns are PREFIX .*? (N+.EXT1|N+.EXT2|...), where PREFIX is a fixed-length run of timecodes and
// N is the name class. For a fixed prefix position the lazy gap tries q = p, p+1, ... and, at each q,
// the alternatives in order; N+ takes the maximal run [q, R) of name characters and gives them back
// one by one, so an alternative succeeds at q exactly when some e in (q, R] has a character at e
// (the any-character dot) followed by its extension. Within one run the set of such e does not depend
// on q, so if the first candidate q of a run fails, every later q of that run fails too: each run is
// examined once, from its first candidate. The greedy N+ then takes the largest e of the first
// alternative (in pattern order) that has one.
//
// Whether a suffix exists only gets harder the later the search starts, so if the first prefix position
// has no suffix anywhere up to the end of the text, no later prefix can match either and the search ends.

namespace {

constexpr QStringView kListingExtensions[] = {u"MP3", u"WAV", u"M4A", u"AIFF", u"NEW"};
constexpr QStringView kCueExtensions[] = {u"MP3", u"WAV", u"M4A", u"AIFF", u"AIF", u"NEW"};

inline bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

inline bool isName(QStringView text, qsizetype i)
{
    return IsNameClassChar(text[i].unicode());
}

// "\d{2}:\d{2}:\d{2}:\d{2}" at i.
bool timecodeAt(QStringView text, qsizetype i)
{
    if (text.size() - i < 11)
        return false;
    for (int k = 0; k < 11; ++k) {
        const QChar c = text[i + k];
        if (k % 3 == 2 ? c != u':' : !isDigit(c))
            return false;
    }
    return true;
}

struct PatternShape
{
    int timecodes; // 4 for the listing pattern, 2 for the cue pattern
    int separator; // spaces between the timecodes: 1 or 6
    const QStringView *extensions;
    int extensionCount;

    qsizetype prefixLength() const { return timecodes * 11 + (timecodes - 1) * separator; }
};

constexpr PatternShape kListingShape{4, 1, kListingExtensions, 5};
constexpr PatternShape kCueShape{2, 6, kCueExtensions, 6};

bool prefixAt(const PatternShape &shape, QStringView text, qsizetype s)
{
    if (text.size() - s < shape.prefixLength())
        return false;
    qsizetype i = s;
    for (int t = 0; t < shape.timecodes; ++t) {
        if (!timecodeAt(text, i))
            return false;
        i += 11;
        if (t + 1 < shape.timecodes) {
            for (int k = 0; k < shape.separator; ++k)
                if (text[i + k] != u' ')
                    return false;
            i += shape.separator;
        }
    }
    return true;
}

// Position just after the "any character" at e: one UTF-16 unit, or two for a surrogate pair, since a
// character outside the Basic Multilingual Plane is one character.
inline qsizetype afterAnyChar(QStringView text, qsizetype e)
{
    if (text[e].isHighSurrogate() && e + 1 < text.size() && text[e + 1].isLowSurrogate())
        return e + 2;
    return e + 1;
}

inline bool extensionAt(QStringView text, qsizetype at, QStringView ext)
{
    if (text.size() - at < ext.size())
        return false;
    for (qsizetype k = 0; k < ext.size(); ++k)
        if (text[at + k] != ext[k])
            return false;
    return true;
}

// Every extension begins with one of these letters; most positions are ruled out by this one test.
inline bool mayStartExtension(QStringView text, qsizetype at)
{
    if (at >= text.size())
        return false;
    const char16_t c = text[at].unicode();
    return c == u'M' || c == u'W' || c == u'A' || c == u'N';
}

struct SuffixMatch
{
    qsizetype begin;
    qsizetype end;
};

// Examines the run of name characters [q, runEnd) from its first candidate q. Returns the match of the
// first alternative that fits, with its largest dot position.
std::optional<SuffixMatch> suffixInRun(const PatternShape &shape, QStringView text, qsizetype q,
                                       qsizetype runEnd)
{
    // best[a]: largest dot position e in (q, runEnd] for alternative a, found scanning e downward.
    std::array<qsizetype, 6> best;
    best.fill(-1);
    int found = 0;
    const qsizetype lastDot = runEnd < text.size() ? runEnd : runEnd - 1;
    for (qsizetype e = lastDot; e > q && found < shape.extensionCount; --e) {
        const qsizetype extStart = afterAnyChar(text, e);
        if (!mayStartExtension(text, extStart))
            continue;
        for (int a = 0; a < shape.extensionCount; ++a) {
            if (best[a] < 0 && extensionAt(text, extStart, shape.extensions[a])) {
                best[a] = e;
                ++found;
            }
        }
        if (best[0] >= 0)
            break; // the first alternative wins whenever it fits
    }
    for (int a = 0; a < shape.extensionCount; ++a)
        if (best[a] >= 0)
            return SuffixMatch{q, afterAnyChar(text, best[a]) + shape.extensions[a].size()};
    return std::nullopt;
}

std::optional<SuffixMatch> findSuffix(const PatternShape &shape, QStringView text, qsizetype p)
{
    const qsizetype n = text.size();
    qsizetype q = p;
    while (q < n) {
        if (!isName(text, q)) {
            ++q;
            continue;
        }
        qsizetype runEnd = q + 1;
        while (runEnd < n && isName(text, runEnd))
            ++runEnd;
        if (auto m = suffixInRun(shape, text, q, runEnd))
            return m;
        q = runEnd;
    }
    return std::nullopt;
}

} // namespace

MusicTimecodeLayout MusicTimecodes(MusicPattern pattern)
{
    const PatternShape &shape = pattern == MusicPattern::Listing ? kListingShape : kCueShape;
    return {shape.timecodes, 11 + shape.separator, shape.prefixLength()};
}

qsizetype FindMusicTimecodes(MusicPattern pattern, QStringView text, qsizetype from)
{
    const PatternShape &shape = pattern == MusicPattern::Listing ? kListingShape : kCueShape;
    const qsizetype prefixLength = shape.prefixLength();
    for (qsizetype s = from; s + prefixLength <= text.size(); ++s) {
        if (isDigit(text[s]) && prefixAt(shape, text, s))
            return s;
    }
    return -1;
}

std::optional<TextSpan> FindMusicClipName(MusicPattern pattern, QStringView text, qsizetype p)
{
    const PatternShape &shape = pattern == MusicPattern::Listing ? kListingShape : kCueShape;
    if (const auto suffix = findSuffix(shape, text, p))
        return TextSpan{suffix->begin, suffix->end};
    return std::nullopt;
}

std::optional<PatternMatch> FindMusicMatch(MusicPattern pattern, QStringView text, qsizetype from)
{
    const MusicTimecodeLayout timecodes = MusicTimecodes(pattern);
    const qsizetype s = FindMusicTimecodes(pattern, text, from);
    if (s < 0)
        return std::nullopt;
    // No later timecodes can find a clip name either when these find none.
    const auto name = FindMusicClipName(pattern, text, s + timecodes.length);
    if (!name)
        return std::nullopt;
    PatternMatch m;
    m.whole = {s, name->end};
    m.groupCount = timecodes.count + 1;
    for (int t = 0; t < timecodes.count; ++t) {
        const qsizetype begin = s + t * timecodes.stride;
        m.groups[t] = {begin, begin + 11};
    }
    m.groups[timecodes.count] = *name;
    return m;
}

} // namespace tarvello
