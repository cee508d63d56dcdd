// Fuzz target: the linear-time matcher against PCRE2 on small texts. Each input byte picks one character
// from an alphabet made of what the two patterns care about, so short inputs reach deep cases; any
// difference in matches, groups or order aborts.

#include "common/patternreference.h"
#include "edl/musicpattern.h"
#include "fuzz/fuzztarget.h"

#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tarvello;

namespace {

// Whole characters (the emoji is two UTF-16 units): the EDL reader never produces a lone surrogate.
const QStringList &alphabet()
{
    static const QStringList chars = [] {
        QStringList list;
        const QString all = QString::fromUtf8("0123456789:: .       \r\n\tMP3WAV4IFFNEW"
                                              "AIFMP3WAVNEWabcxÄÖÜäöüß_-é😀\"'");
        for (qsizetype i = 0; i < all.size(); ++i) {
            const qsizetype n = all[i].isHighSurrogate() ? 2 : 1;
            list << all.mid(i, n);
            i += n - 1;
        }
        return list;
    }();
    return chars;
}

void compare(MusicPattern pattern, const QRegularExpression &re, const QString &text)
{
    const QStringList ours = OurMatches(pattern, text);
    const QStringList reference = ReferenceMatches(re, text);
    if (ours == reference)
        return;
    std::fprintf(stderr, "text: %s\nours:      %s\nreference: %s\n",
                 text.toUtf8().toPercentEncoding(" :.").constData(), ours.join(u" / ").toUtf8().constData(),
                 reference.join(u" / ").toUtf8().constData());
    std::abort();
}

} // namespace

namespace fuzz_matcher {

int TestOneInput(const uint8_t *data, size_t size)
{
    if (size > 600)
        return 0;
    static const QRegularExpression listing = ReferencePattern(MusicPattern::Listing);
    static const QRegularExpression cue = ReferencePattern(MusicPattern::Cue);
    // Timecode-shaped pieces make matches likely: byte values above the alphabet insert them.
    QString text;
    const QStringList &chars = alphabet();
    for (size_t i = 0; i < size; ++i) {
        const uint8_t b = data[i];
        if (b >= 0xF0)
            text += QStringLiteral("01:00:00:00 ");
        else if (b >= 0xE8)
            text += QStringLiteral("01:00:00:00      ");
        else
            text += chars[b % chars.size()];
    }
    compare(MusicPattern::Listing, listing, text);
    compare(MusicPattern::Cue, cue, text);
    return 0;
}

} // namespace fuzz_matcher

TARVELLO_FUZZ_ENTRY_POINT(fuzz_matcher)
