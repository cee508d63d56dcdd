/*
 * Keeps exact time as reduced fractions whose terms stay below 2^62, so any product of two terms
 * fits in 128 bits, and throws Fraction::TimeOverflow when a result would grow past that. It also
 * gives the timeline readers shared reporting helpers. ThrowTimelineError raises the German Error
 * that names the file and, optionally, the line. TellTimelineNote and the two TellClip helpers
 * append a note, together with its warning text, to the MusicTimeline. ChooseTimelineEdit picks
 * the edit to read when a file holds several, and CheckedFrames narrows a 128-bit frame count
 * after a range check.
 */
#include "timeline/timelinereading.h"

#include "base/errors.h"
#include "timeline/timelinelimits.h"

#include <QDir>

#include <algorithm>

namespace tarvello {

namespace {

// Each term stays below 2^62 in magnitude, so one product is below 2^124 and a sum of two products
// is below 2^125, inside the signed 128-bit range.
constexpr __int128 kFractionLimit = __int128(1) << 62;

// Euclid's algorithm on absolute values. gcd(-6, 4) goes 6,4 then 4,2 then 2,0 and returns 2.
// gcd(0, b) returns |b|.
__int128 gcd(__int128 a, __int128 b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const __int128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

// Normalises every fraction: the denominator becomes positive and the terms are divided by their
// gcd, so 6/-4 becomes -3/2 and 0/5 becomes 0/1.
Fraction::Fraction(__int128 n, __int128 d) : num(n), den(d)
{
    if (den == 0)
        throw TimeOverflow{};
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const __int128 g = gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    // The bound is checked after reduction, so 2^63/2 is accepted as 2^62/1 only if the reduced
    // terms fit; here 2^62 itself is rejected.
    if (num >= kFractionLimit || num <= -kFractionLimit || den >= kFractionLimit)
        throw TimeOverflow{};
}

// Adds over the least common denominator: 1/6 + 1/4 gives g = 2, numerator 1*2 + 1*3 = 5,
// denominator 3*4 = 12, so 5/12. The constructor then reduces and checks the bound again.
Fraction Fraction::operator+(const Fraction &o) const
{
    const __int128 g = gcd(den, o.den);
    return Fraction(num * (o.den / g) + o.num * (den / g), den / g * o.den);
}

Fraction Fraction::operator-(const Fraction &o) const
{
    // Negating the other numerator is enough, because the constructor normalises the sign.
    return *this + Fraction(-o.num, o.den);
}

Fraction Fraction::operator*(const Fraction &o) const
{
    // Cross-reduce first so that terms below 2^62 never overflow 128 bits.
    const __int128 g1 = std::max<__int128>(1, gcd(num, o.den));
    const __int128 g2 = std::max<__int128>(1, gcd(o.num, den));
    // 2/3 * 9/4 gives g1 = gcd(2,4) = 2 and g2 = gcd(9,3) = 3, so the result is (1*3)/(1*2) = 3/2.
    return Fraction((num / g1) * (o.num / g2), (den / g2) * (o.den / g1));
}

Fraction Fraction::operator/(const Fraction &o) const
{
    // Multiplies by the reciprocal. Dividing by zero builds a fraction with denominator 0, which
    // throws TimeOverflow.
    return *this * Fraction(o.den, o.num);
}

__int128 Fraction::rounded() const
{
    // floor(num/den + 1/2) is computed as floor((2num + den) / 2den), with den always positive.
    const __int128 twice = 2 * num + den;
    const __int128 d = 2 * den;
    // C++ division truncates toward zero, so negative values use a ceiling trick to reach the
    // floor. For -5/2, twice = -8 and d = 4, giving -((8+3)/4) = -2.
    return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}

void ThrowTimelineError(const QString &file, const QString &what, qint64 line)
{
    // A line of 0 or less leaves out the "Zeile N: " prefix.
    const QString where = line > 0 ? QStringLiteral("Zeile %1: ").arg(line) : QString();
    throw Error(QStringLiteral("Zeitleiste \"%1\" kann nicht gelesen werden: %2%3")
                    .arg(QDir::toNativeSeparators(file), where, what));
}

void TellTimelineNote(MusicTimeline &timeline, TimelineNote notice)
{
    // The warning text is copied out before the note is moved into the list.
    timeline.warnings.append(notice.warning);
    timeline.notes.append(std::move(notice));
}

namespace {

QString clipAndLine(const QString &clip, int line)
{
    // The name is trimmed, and the line is added only when it is positive.
    const QString name = QStringLiteral("Clip \"%1\"").arg(clip.trimmed());
    return line > 0 ? name + QStringLiteral(" (Zeile %1)").arg(line) : name;
}

/// The names quoted, the first ten of a long list and how many more (a warning stays readable).
QString quotedList(const QStringList &names)
{
    // With 13 names, ten are quoted and " und 3 weitere" is appended. An empty list gives an empty
    // string.
    constexpr qsizetype kShown = 10;
    QStringList quoted;
    for (qsizetype i = 0; i < std::min(names.size(), kShown); ++i)
        quoted.append(u'"' + names[i] + u'"');
    QString text = quoted.join(QStringLiteral(", "));
    if (names.size() > kShown)
        text += QStringLiteral(" und %1 weitere").arg(names.size() - kShown);
    return text;
}

} // namespace

void TellClipNotPlaced(MusicTimeline &timeline, const QString &clip, const QString &event, int line,
                       const QString &why)
{
    TellTimelineNote(timeline,
                     {TimelineNote::Kind::NotPlaced, clip, line,
                      QStringLiteral("%1 kann nicht platziert werden: %2; er fehlt in der Musikfolge.")
                          .arg(clipAndLine(clip, line), why),
                      event});
}

void TellClipBeforeStart(MusicTimeline &timeline, const QString &clip, const QString &event, int line,
                         const QString &startLabel)
{
    TellTimelineNote(timeline, {TimelineNote::Kind::BeforeStart, clip, line,
                                QStringLiteral("%1 beginnt vor dem Anfang der Zeitleiste; gezählt ab %2.")
                                    .arg(clipAndLine(clip, line), startLabel),
                                event});
}

qsizetype ChooseTimelineEdit(MusicTimeline &timeline, const QString &file, const QStringList &names,
                             const QString &wanted, const QString &noun, const QString &plural)
{
    if (names.size() <= 1)
        return 0;
    // The names are stored before the lookup, so they remain on the timeline even when the wanted
    // edit is missing and the function throws.
    timeline.sequences = names;
    if (wanted.isEmpty()) {
        TellTimelineNote(timeline,
                         {TimelineNote::Kind::SeveralEdits, names.first(), 0,
                          QStringLiteral("Die Datei enthält %1 %2: gelesen \"%3\", nicht gelesen %4.")
                              .arg(names.size())
                              .arg(plural, names.first(), quotedList(names.mid(1))),
                          QString()});
        return 0;
    }
    // Only an exact, case-sensitive match is found. With duplicate names, the first one wins.
    const qsizetype found = names.indexOf(wanted);
    if (found < 0)
        ThrowTimelineError(file, QStringLiteral("%1 \"%2\" nicht gefunden; die Datei enthält %3")
                                     .arg(noun, wanted, quotedList(names)));
    return found;
}

qint64 CheckedFrames(const QString &file, __int128 frames, qint64 line)
{
    // The bounds are inclusive, and the narrowing cast happens only after this check.
    if (frames > kMaxTimelineFrames || frames < -kMaxTimelineFrames)
        ThrowTimelineError(file, QStringLiteral("Zeitangabe außerhalb jedes Schnitts"), line);
    return qint64(frames);
}

} // namespace tarvello
