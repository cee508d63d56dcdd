#pragma once

// Exact rational numbers for times and rates: a time of "1001/30000s", a rate of 30000/1001 frames a
// second, a scale between two rates. Sums and products stay exact; rounding happens only where a frame
// number is made.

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

/// The simplest fraction within a few units of the last place of a number read as a double: 25.0 gives
/// 25, 23.976 gives 2997/125, 23.976023976023978 (24000/1001 as a double) gives 24000/1001, 0.5 gives
/// 1/2. A number that is no such fraction with a denominator up to a million is taken as the last
/// convergent of its continued fraction with one, less than a millionth away: 0.1234567891234 gives 10/81.
/// Throws Fraction::TimeOverflow for a number that is not finite or beyond 2^62.
Fraction FractionNear(double value);

} // namespace tarvello
