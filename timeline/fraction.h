#pragma once

// Exact rational numbers for times and rates: a time of "1001/30000s", a rate of 30000/1001 frames a
// second, a scale between two rates. Sums and products stay exact; rounding happens only where a frame
// number is made.

#include <optional>

namespace tarvello {

/// An exact time or ratio as a fraction: "1001/30000s" of FCPXML, a rate 30000/1001. Kept reduced; a
/// result whose terms no longer fit in 62 bits throws TimeOverflow (only hostile files get there).
struct Fraction
{
    __int128 num = 0;
    __int128 den = 1;

    struct TimeOverflow
    {
    };

    Fraction() = default;
    Fraction(__int128 n, __int128 d = 1);
    Fraction operator+(const Fraction &o) const;
    Fraction operator-(const Fraction &o) const;
    Fraction operator*(const Fraction &o) const;
    Fraction operator/(const Fraction &o) const;
    bool operator<(const Fraction &o) const { return num * o.den < o.num * den; }
    bool operator==(const Fraction &o) const = default;
    /// The nearest whole number (halves away from minus infinity): 5/2 gives 3, -5/2 gives -2.
    __int128 rounded() const;
};

/// The convergents h/k of the continued fraction of num/den (num >= 0, den > 0), simplest first, up to
/// the last whose denominator is at most maxDenominator: the first for which closeEnough(h, k) holds, or
/// nullopt when none does. `last` (when given) is then the last convergent walked, num/den itself where
/// the walk reached it. Every simplification of a time or rate to a fraction a person would write goes
/// through here; each caller says what close enough means for it.
template <typename CloseEnough>
std::optional<Fraction> FirstCloseConvergent(__int128 num, __int128 den, __int128 maxDenominator,
                                             CloseEnough closeEnough, Fraction *last = nullptr)
{
    __int128 a = num, b = den;
    __int128 h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    while (b != 0) {
        const __int128 q = a / b;
        const __int128 r = a - q * b;
        a = b;
        b = r;
        const __int128 h2 = q * h1 + h0;
        const __int128 k2 = q * k1 + k0;
        if (k2 > maxDenominator)
            break;
        h0 = h1;
        h1 = h2;
        k0 = k1;
        k1 = k2;
        if (closeEnough(h2, k2))
            return Fraction(h2, k2);
    }
    if (last)
        *last = Fraction(h1, k1);
    return std::nullopt;
}

/// The simplest fraction within a few units of the last place of a number read as a double: 25.0 gives
/// 25, 23.976 gives 2997/125, 23.976023976023978 (24000/1001 as a double) gives 24000/1001, 0.5 gives
/// 1/2. A number that is no such fraction with a denominator up to a million is taken as the last
/// convergent of its continued fraction with one, less than a millionth away: 0.1234567891234 gives 10/81.
/// Throws Fraction::TimeOverflow for a number that is not finite or beyond 2^62.
Fraction FractionNear(double value);

} // namespace tarvello
