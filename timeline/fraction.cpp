#include "timeline/fraction.h"

#include <algorithm>
#include <cmath>

namespace tarvello {

namespace {

constexpr __int128 kFractionLimit = __int128(1) << 62;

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
    if (num >= kFractionLimit || num <= -kFractionLimit || den >= kFractionLimit)
        throw TimeOverflow{};
}

Fraction Fraction::operator+(const Fraction &o) const
{
    const __int128 g = gcd(den, o.den);
    return Fraction(num * (o.den / g) + o.num * (den / g), den / g * o.den);
}

Fraction Fraction::operator-(const Fraction &o) const
{
    return *this + Fraction(-o.num, o.den);
}

Fraction Fraction::operator*(const Fraction &o) const
{
    // Cross-reduce first so that terms below 2^62 never overflow 128 bits.
    const __int128 g1 = std::max<__int128>(1, gcd(num, o.den));
    const __int128 g2 = std::max<__int128>(1, gcd(o.num, den));
    return Fraction((num / g1) * (o.num / g2), (den / g2) * (o.den / g1));
}

Fraction Fraction::operator/(const Fraction &o) const
{
    return *this * Fraction(o.den, o.num);
}

__int128 Fraction::rounded() const
{
    const __int128 twice = 2 * num + den;
    const __int128 d = 2 * den;
    return twice >= 0 ? twice / d : -((-twice + d - 1) / d);
}

Fraction FractionNear(double value)
{
    if (!std::isfinite(value) || std::abs(value) >= 0x1p62)
        throw Fraction::TimeOverflow{};
    if (value == std::trunc(value))
        return Fraction(__int128(value));
    // The double exactly as n / 2^k, k at most 120 so that it fits; what is shifted off lies far below any
    // time a timeline means.
    int exponent = 0;
    const double mantissa = std::frexp(std::abs(value), &exponent);
    __int128 n = __int128(std::ldexp(mantissa, 53));
    int k = 53 - exponent;
    while (k > 120) {
        n >>= 1;
        --k;
    }
    if (n == 0)
        return Fraction(0);
    const __int128 d = __int128(1) << k;
    // The first convergent within 2^-50 of n/d (relative), or the last whose denominator is at most a
    // million.
    Fraction last;
    const Fraction near = FirstCloseConvergent(
                              n, d, 1'000'000,
                              [&](__int128 h, __int128 k) {
                                  const __int128 error = n * k - h * d;
                                  return (error < 0 ? -error : error) <= (n * k) >> 50;
                              },
                              &last)
                              .value_or(last);
    return value < 0 ? Fraction(-near.num, near.den) : near;
}

} // namespace tarvello
