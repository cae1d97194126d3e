#include "base/portable_math.h"

// The methods are the classic ones for IEEE double: reduce the argument to a
// small interval with a constant split into parts whose products are exact,
// then evaluate a minimax polynomial. The polynomial coefficients are the
// published ones of fdlibm (Sun, 1993), whose error analysis they carry;
// every other constant is written in hexadecimal, exactly as derived from
// the real number it stands for.

#include <bit>
#include <cstdint>

namespace {

// --------------------------------------------------------------- bit helpers

constexpr std::uint64_t SIGN_BIT = 0x8000000000000000ull;
constexpr std::uint64_t MANTISSA_BITS = 0x000fffffffffffffull;
constexpr int EXPONENT_BIAS = 1023;
constexpr int MAX_BIASED_EXPONENT = 0x7ff;

std::uint64_t bits_of(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

double from_bits(std::uint64_t u) {
    return std::bit_cast<double>(u);
}

double magnitude(double x) {
    return from_bits(bits_of(x) & ~SIGN_BIT);
}

bool is_negative(double x) {
    return (bits_of(x) & SIGN_BIT) != 0;
}

int biased_exponent(double x) {
    return static_cast<int>((bits_of(x) >> 52) & MAX_BIASED_EXPONENT);
}

bool is_nan(double x) {
    return x != x;
}

bool is_finite(double x) {
    return biased_exponent(x) != MAX_BIASED_EXPONENT;
}

// The result for an infinite or NaN argument where the result is NaN: a NaN
// argument itself, else one fixed quiet NaN. Arithmetic on infinities would
// give the processor's default NaN, whose sign differs between processors.
double not_a_number_for(double x) {
    return is_nan(x) ? x : from_bits(0x7ff8000000000000ull);
}

// 2^k for k in the normal range [-1022, 1023].
double power_of_two(int k) {
    return from_bits(static_cast<std::uint64_t>(k + EXPONENT_BIAS) << 52);
}

// The nearest integer to v, for |v| < 2^51: adding 1.5 * 2^52 pushes the
// fraction bits out, the rounding of the addition is the rounding wanted.
double round_to_integer(double v) {
    constexpr double SHIFTER = 0x1.8p52;
    return (v + SHIFTER) - SHIFTER;
}

// ------------------------------------------------ exact products (Dekker)

struct double_double {
    double hi;
    double lo;
};

// a = hi + lo with hi holding the upper 26 bits of the mantissa, so that
// products of halves are exact.
double_double split(double a) {
    constexpr double SPLITTER = 0x1p27 + 1.0;
    const double t = SPLITTER * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// a * b = hi + lo exactly, without a fused multiply-add.
double_double exact_product(double a, double b) {
    const double product = a * b;
    const double_double as = split(a);
    const double_double bs = split(b);
    const double error =
        (((as.hi * bs.hi - product) + as.hi * bs.lo) + as.lo * bs.hi) + as.lo * bs.lo;
    return {product, error};
}

// a + b = hi + lo exactly (Knuth), whatever their magnitudes.
double_double exact_sum(double a, double b) {
    const double sum = a + b;
    const double b_part = sum - a;
    const double error = (a - (sum - b_part)) + (b - b_part);
    return {sum, error};
}

// ------------------------------------------------ sin and cos kernels

constexpr double PI_OVER_4 = 0x1.921fb54442d18p-1;

// sin(x + y) for |x| <= pi/4, y a tail below half an ulp of x.
double sin_kernel(double x, double y) {
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double v = z * x;
    const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos(x + y) for |x| <= pi/4, y a tail below half an ulp of x. 1 - x^2/2 is
// formed with its rounding error carried along, which keeps the result
// within an ulp where it approaches 1/sqrt(2).
double cos_kernel(double x, double y) {
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    const double z2 = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + z2 * z2 * (C4 + z * (C5 + z * C6));
    const double half_z = 0.5 * z;
    const double w = 1.0 - half_z;
    return w + (((1.0 - w) - half_z) + (z * r - x * y));
}

// ------------------------------------------------ argument reduction

// x = quadrant * pi/2 + (hi + lo), |hi + lo| <= pi/4 (a hair more after
// rounding); only quadrant mod 4 matters.
struct reduced_angle {
    int quadrant;
    double hi;
    double lo;
};

// Cody-Waite reduction for |x| below MEDIUM_LIMIT: pi/2 in three parts of
// 33 bits, each with its rounded remainder, so that n times a part is exact
// for n < 2^20. The second and third parts are only needed when x is close
// to a multiple of pi/2 and the first subtraction cancels many bits.
constexpr double MEDIUM_LIMIT = 0x1.921fbp+20;  // a little below 2^20 * pi/2

reduced_angle reduce_medium(double x) {
    constexpr double TWO_OVER_PI = 0x1.45f306dc9c883p-1;
    constexpr double PIO2_1 = 0x1.921fb544p+0;
    constexpr double PIO2_1_TAIL = 0x1.0b4611a626331p-34;
    constexpr double PIO2_2 = 0x1.0b4611a6p-34;
    constexpr double PIO2_2_TAIL = 0x1.3198a2e037073p-69;
    constexpr double PIO2_3 = 0x1.3198a2ep-69;
    constexpr double PIO2_3_TAIL = 0x1.b839a252049c1p-104;

    const double n = round_to_integer(x * TWO_OVER_PI);
    double r = x - n * PIO2_1;
    double w = n * PIO2_1_TAIL;
    double hi = r - w;
    const int x_exponent = biased_exponent(x);
    if (x_exponent - biased_exponent(hi) > 16) {
        double t = r;
        w = n * PIO2_2;
        r = t - w;
        w = n * PIO2_2_TAIL - ((t - r) - w);
        hi = r - w;
        if (x_exponent - biased_exponent(hi) > 49) {
            t = r;
            w = n * PIO2_3;
            r = t - w;
            w = n * PIO2_3_TAIL - ((t - r) - w);
            hi = r - w;
        }
    }
    const double lo = (r - hi) - w;
    return {static_cast<int>(n), hi, lo};
}

// The bits of 2/pi after the binary point, 64 to a word, most significant
// first: enough for the largest double.
constexpr std::uint64_t TWO_OVER_PI_BITS[] = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
};
constexpr int TWO_OVER_PI_WORDS = sizeof TWO_OVER_PI_BITS / sizeof TWO_OVER_PI_BITS[0];

// Word i of 2/pi with one word of zeros in front (the integer part and the
// bits before it are zero): word 0 is zero, word 1 the first fraction word.
std::uint64_t two_over_pi_word(int i) {
    if (i <= 0 || i > TWO_OVER_PI_WORDS) {
        return 0;
    }
    return TWO_OVER_PI_BITS[i - 1];
}

// 64 bits of the zero-padded 2/pi starting at bit position `position`
// (position 64 is the first bit after the binary point).
std::uint64_t two_over_pi_bits_at(int position) {
    const int word = position / 64;
    const int shift = position % 64;
    if (shift == 0) {
        return two_over_pi_word(word);
    }
    return (two_over_pi_word(word) << shift) | (two_over_pi_word(word + 1) >> (64 - shift));
}

// GCC and Clang have it on every 64-bit target.
__extension__ typedef unsigned __int128 uint128;

// A non-negative binary fraction m / 2^128 (m != 0) as hi + lo.
double_double fraction_to_double_double(uint128 m) {
    const auto high = static_cast<std::uint64_t>(m >> 64);
    const auto low = static_cast<std::uint64_t>(m);
    const int leading_zeros = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(low);
    const uint128 normalised = m << leading_zeros;
    constexpr std::uint64_t MASK_53 = (1ull << 53) - 1;
    const auto top = static_cast<std::uint64_t>(normalised >> 75);
    const auto next = static_cast<std::uint64_t>(normalised >> 22) & MASK_53;
    return {static_cast<double>(top) * power_of_two(-53 - leading_zeros),
            static_cast<double>(next) * power_of_two(-106 - leading_zeros)};
}

// Payne-Hanek reduction for large finite x. x = m * 2^e with an integer
// mantissa m; x * 2/pi mod 4 needs only the 192 bits of 2/pi whose weights
// land between 2^1 and 2^-190 after the multiplication (the bits before
// give multiples of 4, the bits after less than 2^-137). The product is
// done in integers, so it is exact; the fraction becomes an angle by one
// double-double multiplication with pi/2.
reduced_angle reduce_large(double x) {
    const std::uint64_t u = bits_of(x);
    const std::uint64_t mantissa = (u & MANTISSA_BITS) | (1ull << 52);
    const int e = biased_exponent(x) - EXPONENT_BIAS - 52;

    // The bit of weight 2^-k of 2/pi sits at position 63 + k; the window
    // starts at k = e - 1, whose product with m has weight 2^1.
    const int start = 62 + e;
    const std::uint64_t w2 = two_over_pi_bits_at(start);
    const std::uint64_t w1 = two_over_pi_bits_at(start + 64);
    const std::uint64_t w0 = two_over_pi_bits_at(start + 128);

    // p2:p1:p0 = m * (w2:w1:w0) mod 2^192, a fixed-point number with two
    // integer bits.
    const uint128 product0 = static_cast<uint128>(mantissa) * w0;
    const uint128 product1 = static_cast<uint128>(mantissa) * w1 + (product0 >> 64);
    const uint128 product2 = static_cast<uint128>(mantissa) * w2 + (product1 >> 64);
    const auto p0 = static_cast<std::uint64_t>(product0);
    const auto p1 = static_cast<std::uint64_t>(product1);
    const auto p2 = static_cast<std::uint64_t>(product2);

    int quadrant = static_cast<int>(p2 >> 62);
    // The 128 fraction bits after the two integer bits.
    uint128 fraction =
        (static_cast<uint128>((p2 << 2) | (p1 >> 62)) << 64) | ((p1 << 2) | (p0 >> 62));
    // A fraction of a half or more is the next quadrant less the rest.
    bool negative = false;
    if ((fraction >> 127) != 0) {
        quadrant += 1;
        fraction = -fraction;  // 2^128 - fraction
        negative = true;
    }
    if (fraction == 0) {
        return {quadrant, 0.0, 0.0};
    }
    const double_double f = fraction_to_double_double(fraction);

    constexpr double PIO2_HI = 0x1.921fb54442d18p+0;
    constexpr double PIO2_LO = 0x1.1a62633145c07p-54;
    const double_double p = exact_product(f.hi, PIO2_HI);
    const double tail = p.lo + (f.hi * PIO2_LO + f.lo * PIO2_HI);
    double hi = p.hi + tail;
    double lo = tail - (hi - p.hi);
    if (negative) {
        hi = -hi;
        lo = -lo;
    }
    if (is_negative(x)) {
        return {-quadrant, -hi, -lo};
    }
    return {quadrant, hi, lo};
}

// For finite x with |x| > pi/4.
reduced_angle reduce(double x) {
    if (magnitude(x) < MEDIUM_LIMIT) {
        return reduce_medium(x);
    }
    return reduce_large(x);
}

// ------------------------------------------------ atan kernel

// atan(x + tail) for finite x >= 0 and a tail below half an ulp of x, as
// hi + lo before the last rounding: hi is atan(c) rounded, lo the rest.
// Reduced by the identity atan(x) = atan(c) + atan((x - c) / (1 + x c)) to
// |t| <= 7/16 around one of c = 0, 1/2, 1, 3/2, infinity, then an odd
// polynomial in t; the tail enters through the derivative 1 / (1 + x^2).
double_double atan_parts(double x, double tail) {
    constexpr double ATAN_HI[] = {0x1.dac670561bb4fp-2, 0x1.921fb54442d18p-1, 0x1.f730bd281f69bp-1,
                                  0x1.921fb54442d18p+0};
    constexpr double ATAN_LO[] = {0x1.a2b7f222f65e2p-56, 0x1.1a62633145c07p-55,
                                  0x1.007887af0cbbdp-56, 0x1.1a62633145c07p-54};
    constexpr double A0 = 3.33333333333329318027e-01;
    constexpr double A1 = -1.99999999998764832476e-01;
    constexpr double A2 = 1.42857142725034663711e-01;
    constexpr double A3 = -1.11111104054623557880e-01;
    constexpr double A4 = 9.09088713343650656196e-02;
    constexpr double A5 = -7.69187620504482999495e-02;
    constexpr double A6 = 6.66107313738753120669e-02;
    constexpr double A7 = -5.83357013379057348645e-02;
    constexpr double A8 = 4.97687799461593236017e-02;
    constexpr double A9 = -3.65315727442169155270e-02;
    constexpr double A10 = 1.62858201153657823623e-02;

    if (x >= 0x1p66) {
        return {ATAN_HI[3], ATAN_LO[3]};
    }
    int id = -1;
    double t = x;
    if (x < 0.4375) {
        if (x < 0x1p-27) {
            return {0.0, x + tail};
        }
    } else if (x < 0.6875) {
        id = 0;
        t = (2.0 * x - 1.0) / (2.0 + x);
    } else if (x < 1.1875) {
        id = 1;
        t = (x - 1.0) / (x + 1.0);
    } else if (x < 2.4375) {
        id = 2;
        t = (x - 1.5) / (1.0 + 1.5 * x);
    } else {
        id = 3;
        t = -1.0 / x;
    }
    const double z = t * t;
    const double w = z * z;
    // Odd and even coefficients apart, to shorten the chains.
    const double s1 = z * (A0 + w * (A2 + w * (A4 + w * (A6 + w * (A8 + w * A10)))));
    const double s2 = w * (A1 + w * (A3 + w * (A5 + w * (A7 + w * A9))));
    const double tail_angle = tail / (1.0 + x * x);
    if (id < 0) {
        return {0.0, t + (tail_angle - t * (s1 + s2))};
    }
    return {ATAN_HI[id], t - (((t * (s1 + s2) - ATAN_LO[id]) - tail_angle))};
}

// a / b for positive finite a, b whose exponents differ by at most 60, with
// the rounding error of the division as a tail: a / b = hi + lo. Both are
// first scaled by one power of two towards 1, so that the exact product
// neither overflows nor loses its low part.
double_double quotient_with_tail(double a, double b) {
    constexpr double SUBNORMAL_SCALE = 0x1p600;
    if (biased_exponent(a) == 0 || biased_exponent(b) == 0) {
        a = a * SUBNORMAL_SCALE;
        b = b * SUBNORMAL_SCALE;
    }
    const int half_exponent = (biased_exponent(b) - EXPONENT_BIAS) / 2;
    const double scale = power_of_two(-half_exponent);
    a = a * scale * scale;
    b = b * scale * scale;
    const double q = a / b;
    const double_double qb = exact_product(q, b);
    const double remainder = (a - qb.hi) - qb.lo;
    return {q, remainder / b};
}

}  // namespace

// ------------------------------------------------ the functions

double portable_sin(double x) {
    if (magnitude(x) <= PI_OVER_4) {
        if (magnitude(x) < 0x1p-26) {
            return x;  // sin x = x - x^3/6 rounds to x; keeps the sign of zero
        }
        return sin_kernel(x, 0.0);
    }
    if (!is_finite(x)) {
        return not_a_number_for(x);
    }
    const reduced_angle r = reduce(x);
    switch (r.quadrant & 3) {
        case 0:
            return sin_kernel(r.hi, r.lo);
        case 1:
            return cos_kernel(r.hi, r.lo);
        case 2:
            return -sin_kernel(r.hi, r.lo);
        default:
            return -cos_kernel(r.hi, r.lo);
    }
}

double portable_cos(double x) {
    if (magnitude(x) <= PI_OVER_4) {
        if (magnitude(x) < 0x1p-27) {
            return 1.0;  // 1 - x^2/2 rounds to 1
        }
        return cos_kernel(x, 0.0);
    }
    if (!is_finite(x)) {
        return not_a_number_for(x);
    }
    const reduced_angle r = reduce(x);
    switch (r.quadrant & 3) {
        case 0:
            return cos_kernel(r.hi, r.lo);
        case 1:
            return -sin_kernel(r.hi, r.lo);
        case 2:
            return -cos_kernel(r.hi, r.lo);
        default:
            return sin_kernel(r.hi, r.lo);
    }
}

// exp(x) = 2^k exp(r), x = k ln2 + r, |r| <= ln2/2, with ln2 in two parts
// (the first with 32 bits, so that k times it is exact). exp(r) comes from a
// rational form around a minimax polynomial for r (e^r + 1) / (e^r - 1).
double portable_exp(double x) {
    constexpr double OVERFLOW_ABOVE = 0x1.62e42fefa39efp+9;    // ln(largest double)
    constexpr double UNDERFLOW_BELOW = -0x1.74910d52d3051p+9;  // ln(2^-1075)
    constexpr double INVERSE_LN2 = 0x1.71547652b82fep+0;
    constexpr double LN2_HI = 0x1.62e42feep-1;
    constexpr double LN2_LO = 0x1.a39ef35793c76p-33;
    constexpr double P1 = 1.66666666666666019037e-01;
    constexpr double P2 = -2.77777777770155933842e-03;
    constexpr double P3 = 6.61375632143793436117e-05;
    constexpr double P4 = -1.65339022054652515390e-06;
    constexpr double P5 = 4.13813679705723846039e-08;

    if (is_nan(x)) {
        return x;
    }
    if (x > OVERFLOW_ABOVE) {
        return from_bits(0x7ff0000000000000ull);  // +inf, also for x = +inf
    }
    if (x < UNDERFLOW_BELOW) {
        return 0.0;  // also for x = -inf
    }
    if (magnitude(x) < 0x1p-28) {
        return 1.0 + x;
    }
    double k = 0.0;
    double hi = x;
    double lo = 0.0;
    if (magnitude(x) > 0.5 * LN2_HI) {
        k = round_to_integer(x * INVERSE_LN2);
        hi = x - k * LN2_HI;
        lo = k * LN2_LO;
    }
    const double r = hi - lo;
    const double t = r * r;
    const double c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    if (k == 0.0) {
        return 1.0 - ((r * c) / (c - 2.0) - r);
    }
    const double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
    const int n = static_cast<int>(k);
    if (n > 1023) {
        return y * 2.0 * power_of_two(1023);
    }
    if (n < -1021) {
        // The result is subnormal or nearly: scale in two steps.
        return y * power_of_two(n + 1000) * power_of_two(-1000);
    }
    return y * power_of_two(n);
}

double portable_atan2(double y, double x) {
    constexpr double PI = 0x1.921fb54442d18p+1;
    constexpr double PI_LO = 0x1.1a62633145c07p-53;  // pi - PI
    constexpr double PI_OVER_2 = 0x1.921fb54442d18p+0;
    constexpr double THREE_PI_OVER_4 = 0x1.2d97c7f3321d2p+1;

    if (is_nan(x)) {
        return x;
    }
    if (is_nan(y)) {
        return y;
    }
    const bool y_negative = is_negative(y);
    const bool x_negative = is_negative(x);
    if (y == 0.0) {
        if (!x_negative) {
            return y;  // +-0 keeps its sign
        }
        return y_negative ? -PI : PI;
    }
    if (x == 0.0) {
        return y_negative ? -PI_OVER_2 : PI_OVER_2;
    }
    if (!is_finite(x)) {
        double angle = 0.0;
        if (!is_finite(y)) {
            angle = x_negative ? THREE_PI_OVER_4 : PI_OVER_4;
        } else {
            angle = x_negative ? PI : 0.0;
        }
        return y_negative ? -angle : angle;
    }
    if (!is_finite(y)) {
        return y_negative ? -PI_OVER_2 : PI_OVER_2;
    }

    // The angle of (|x|, |y|) in the first quadrant.
    const int exponent_difference = biased_exponent(y) - biased_exponent(x);
    if (exponent_difference > 60) {
        return y_negative ? -PI_OVER_2 : PI_OVER_2;  // |y/x| > 2^60
    }
    // atan(|y/x|) as hi + lo, unrounded.
    double_double z = {0.0, 0.0};
    if (exponent_difference < -60) {
        // |y/x| < 2^-60: atan is the quotient itself, and below half an ulp
        // of pi when it is subtracted from it.
        z.lo = x_negative ? 0.0 : magnitude(y / x);
    } else {
        const double_double q = quotient_with_tail(magnitude(y), magnitude(x));
        z = atan_parts(q.hi, q.lo);
    }
    // Unfolded into the quadrant of (x, y), rounded once at the end.
    double angle = 0.0;
    if (!x_negative) {
        angle = z.hi + z.lo;
    } else {
        const double_double pi_less_hi = exact_sum(PI, -z.hi);
        angle = pi_less_hi.hi + ((pi_less_hi.lo + PI_LO) - z.lo);
    }
    return y_negative ? -angle : angle;
}
