/*
 * Measures portable sin, cos, exp and atan2 against long double results and checks their special
 * values. Generators with fixed seeds supply the arguments, the error of a result is expressed in
 * units of the last place, and the worst point of a range must stay below one unit. Failure
 * messages print that point in hexadecimal, so it can be replayed exactly. Signed zeros,
 * infinities and NaNs come from tables and are compared by bit pattern where plain equality would
 * hide a difference.
 */
#include "base/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The reference is the 80-bit long double of x86-64: 11 bits more than a
// double, so its own error is a few thousandths of a double's ulp.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the accuracy reference needs an extended long double");

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
// Applies to a generated range of one function, so the cost grows with each added range.
constexpr int POINTS_PER_RANGE = 100000;

// The distance of `value` from `exact` in units of the last place of the
// double nearest `exact`.
double ulp_error(double value, long double exact) {
    // frexp returns a fraction in [0.5, 1), so a double with exponent e has its last place at 2^(e
    // - 53). For 1.0, e is 1 and the unit is 2^-52.
    int exponent = 0;
    std::frexp(static_cast<long double>(std::fabs(static_cast<double>(exact))), &exponent);
    long double ulp = std::ldexp(1.0L, exponent - 53);
    // Subnormal doubles are evenly spaced at 2^-1074, so the unit must not shrink below that for
    // tiny results.
    constexpr long double SMALLEST_ULP = 0x1p-1074L;
    if (ulp < SMALLEST_ULP) {
        ulp = SMALLEST_ULP;
    }
    // The subtraction is done in long double; rounding the reference to double first would hide
    // errors under one unit.
    return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / ulp);
}

// The coordinates hold the arguments in call order, so for atan2 the field x holds its y argument
// and the field y its x.
struct worst_point {
    double error = 0.0;
    double x = 0.0;
    double y = 0.0;
};

std::string describe(const worst_point& w) {
    char text[120];
    // %a prints a double without loss, unlike a short decimal.
    std::snprintf(text, sizeof text, "%.4f ulp at (%a, %a)", w.error, w.x, w.y);
    return text;
}

// ------------------------------------------------------------ sin and cos

struct angle_range {
    const char* name;
    double limit;  // arguments in [-limit, limit]
};

// The game's stored runs meet angles up to about 27, the fingerprint's
// random rides up to about 2000 before a run either settles or blows up to
// infinity; 2^20 pi/2 is where the cheap reduction hands over.
const angle_range ANGLE_RANGES[] = {
    {"kernel", 0.785398163397448},
    {"stored runs", 32.0},
    {"random rides", 4096.0},
    {"cheap reduction", 1647099.0},
};

using angle_function = std::function<double(double)>;
using angle_reference = std::function<long double(long double)>;

// The reference takes and returns long double, so that the standard library's extended overloads
// are used in the table below.
struct angle_case {
    const char* name;
    angle_function function;
    angle_reference reference;
};

const angle_case ANGLE_CASES[] = {
    {"sin", portable_sin, [](long double x) { return std::sin(x); }},
    {"cos", portable_cos, [](long double x) { return std::cos(x); }},
};

// The strict comparison keeps the first of equally bad points. With no error at all the result
// stays at zero.
worst_point worst_over(const angle_case& c, const std::vector<double>& points) {
    worst_point worst;
    for (double x : points) {
        const double e = ulp_error(c.function(x), c.reference(x));
        if (e > worst.error) {
            worst = {e, x, 0.0};
        }
    }
    return worst;
}

// Half of these points lie beyond limit / 2 in size, so small arguments are rare here; the
// exponent spread below covers them. The same seed gives the same points with a given standard
// library.
std::vector<double> uniform_points(double limit, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> pick(-limit, limit);
    std::vector<double> points(POINTS_PER_RANGE);
    for (double& x : points) {
        x = pick(random);
    }
    return points;
}

// Doubles spread evenly over binary exponents from 2^low to 2^high, both
// signs: the large arguments take the exact reduction.
std::vector<double> exponent_spread_points(int low, int high, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> exponent(low, high);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::vector<double> points(POINTS_PER_RANGE);
    for (std::size_t i = 0; i < points.size(); i++) {
        // The mantissa is below 2, so even a power of 1023 stays finite. Powers below -1022 give
        // subnormals, which lose low mantissa bits.
        const int power = exponent(random);
        const double x = std::ldexp(mantissa(random), power);
        // Alternating signs by index gives both halves of the range equal weight without another
        // random draw.
        points[i] = i % 2 == 0 ? x : -x;
    }
    return points;
}

// The doubles nearest to multiples of pi/2 and their neighbours, where the
// reduced argument cancels the most bits; and the double closest of all to
// a multiple of pi/2.
std::vector<double> near_multiples_of_half_pi() {
    const long double half_pi = std::acos(-1.0L) / 2;
    std::vector<double> points;
    // k grows by about a quarter each time: 1, 2, 3, 4, 6, 8, 11. It ends just under 3000000,
    // beyond the 2^20 multiples where the cheap reduction hands over, so both reductions are met.
    for (long k = 1; k < 3000000; k = k * 5 / 4 + 1) {
        const double x = static_cast<double>(k * half_pi);
        // Rounding k pi/2 to a double lands on one side of the true multiple; the two neighbours
        // cover the other side as well.
        for (double p : {x, std::nextafter(x, 0.0), std::nextafter(x, INF)}) {
            points.push_back(p);
            points.push_back(-p);
        }
    }
    points.push_back(0x1.6ac5b262ca1ffp+849);
    points.push_back(-0x1.6ac5b262ca1ffp+849);
    return points;
}

TEST(PortableMath, SinAndCosAreWithinAnUlpOverTheGamesRanges) {
    for (const angle_case& c : ANGLE_CASES) {
        // Restarting the seed for each function gives sin and cos the same points, while the
        // ranges differ from each other.
        std::uint64_t seed = 1;
        for (const angle_range& r : ANGLE_RANGES) {
            const worst_point w = worst_over(c, uniform_points(r.limit, seed++));
            EXPECT_LT(w.error, 1.0) << c.name << " over " << r.name << ": " << describe(w);
            // Puts the worst point into the test report even when the check passes, so a slow loss
            // of accuracy can be noticed.
            RecordProperty(std::string(c.name) + " " + r.name, describe(w));
        }
    }
}

TEST(PortableMath, SinAndCosReduceLargeArgumentsExactly) {
    for (const angle_case& c : ANGLE_CASES) {
        // 2^20 is 1048576, somewhat below the handover at about 1647099, so the lowest arguments
        // still take the cheap path.
        const worst_point large = worst_over(c, exponent_spread_points(20, 1023, 7));
        EXPECT_LT(large.error, 1.0) << c.name << " up to 2^1024: " << describe(large);
        const worst_point near = worst_over(c, near_multiples_of_half_pi());
        EXPECT_LT(near.error, 1.0) << c.name << " near multiples of pi/2: " << describe(near);
    }
}

// Symmetry is checked for exact equality, which an error bound alone would not ensure. The
// assertion stops at the first mismatch instead of reporting thousands.
TEST(PortableMath, SinIsOddAndCosEven) {
    for (double x : exponent_spread_points(-30, 40, 11)) {
        ASSERT_EQ(portable_sin(-x), -portable_sin(x)) << x;
        ASSERT_EQ(portable_cos(-x), portable_cos(x)) << x;
    }
}

// ------------------------------------------------------------ exp

TEST(PortableMath, ExpIsWithinAnUlp) {
    struct exp_range {
        const char* name;
        double low, high;
    };
    // The engine sound's value takes exp of [-30, 0].
    const exp_range ranges[] = {
        {"engine", -30.0, 0.0},
        {"near zero", -0.5, 0.5},
        {"whole range", -745.0, 709.78},
        {"subnormal results", -745.0, -708.0},
    };
    std::uint64_t seed = 21;
    // The upper end 709.78 lies just under the logarithm of the largest double, about 709.7827, so
    // no result overflows. Below about -708.4 the results become subnormal, which gets a range of
    // its own because it is a small part of the whole one.
    for (const exp_range& r : ranges) {
        std::mt19937_64 random(seed++);
        std::uniform_real_distribution<double> pick(r.low, r.high);
        worst_point worst;
        for (int i = 0; i < POINTS_PER_RANGE; i++) {
            const double x = pick(random);
            const double e = ulp_error(portable_exp(x), std::exp(static_cast<long double>(x)));
            if (e > worst.error) {
                worst = {e, x, 0.0};
            }
        }
        EXPECT_LT(worst.error, 1.0) << "exp over " << r.name << ": " << describe(worst);
        RecordProperty(std::string("exp ") + r.name, describe(worst));
    }
}

// ------------------------------------------------------------ atan2

worst_point worst_atan2(const std::vector<double>& ys, const std::vector<double>& xs) {
    // Arguments are paired by index, so both lists must have the same length.
    worst_point worst;
    for (std::size_t i = 0; i < ys.size(); i++) {
        const double y = ys[i], x = xs[i];
        const long double exact =
            std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        const double e = ulp_error(portable_atan2(y, x), exact);
        if (e > worst.error) {
            worst = {e, y, x};
        }
    }
    return worst;
}

TEST(PortableMath, Atan2IsWithinAnUlpInEveryQuadrant) {
    // Edge directions between level vertices a few hundred units apart,
    // and quotients from 2^-70 to 2^70, where the quotient's own rounding
    // and the fold into the left half-plane are the hard part.
    const worst_point box = worst_atan2(uniform_points(256.0, 31), uniform_points(256.0, 32));
    EXPECT_LT(box.error, 1.0) << "atan2 over [-256, 256]^2: " << describe(box);
    RecordProperty("atan2 level box", describe(box));
    const worst_point spread =
        worst_atan2(exponent_spread_points(-35, 35, 33), exponent_spread_points(-35, 35, 34));
    EXPECT_LT(spread.error, 1.0) << "atan2 over exponents -35..35: " << describe(spread);
    RecordProperty("atan2 exponent spread", describe(spread));
    // Quotients here can reach about 2^2090 or fall as far below one, so dividing y by x may
    // overflow or vanish although the angle is well defined.
    const worst_point extremes = worst_atan2(exponent_spread_points(-1070, 1020, 35),
                                             exponent_spread_points(-1070, 1020, 36));
    EXPECT_LT(extremes.error, 1.0) << "atan2 over the whole range: " << describe(extremes);
}

TEST(PortableMath, Atan2IsOddInY) {
    const std::vector<double> ys = exponent_spread_points(-20, 20, 41);
    const std::vector<double> xs = exponent_spread_points(-20, 20, 42);
    for (std::size_t i = 0; i < ys.size(); i++) {
        ASSERT_EQ(portable_atan2(-ys[i], xs[i]), -portable_atan2(ys[i], xs[i]))
            << ys[i] << ", " << xs[i];
    }
}

// ------------------------------------------------------------ special values

bool same_bits(double a, double b) {
    // Tells -0.0 from 0.0, which compare equal, and matches a NaN with itself, which == never
    // does.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The exactly rounded constants the special cases return.
const double PI = static_cast<double>(std::acos(-1.0L));
// Scaling happens in long double and is rounded to double at the end; tripling an already rounded
// quarter could miss the nearest double. These constants must stay above the table that uses them,
// since initialization runs from top to bottom.
const double HALF_PI = static_cast<double>(std::acos(-1.0L) / 2);
const double QUARTER_PI = static_cast<double>(std::acos(-1.0L) / 4);
const double THREE_QUARTER_PI = static_cast<double>(3 * std::acos(-1.0L) / 4);

// Takes a plain function pointer, so the functions in this table must have exactly the signature
// double(double).
struct one_argument_case {
    const char* name;
    double (*function)(double);
    double x;
    double expected;  // compared bit for bit; NaN means any NaN
};

const one_argument_case ONE_ARGUMENT_CASES[] = {
    {"sin +0", portable_sin, 0.0, 0.0},
    {"sin -0", portable_sin, -0.0, -0.0},
    {"sin tiny", portable_sin, 0x1p-600, 0x1p-600},
    {"sin subnormal", portable_sin, -0x1p-1070, -0x1p-1070},
    {"sin +inf", portable_sin, INF, NOT_A_NUMBER},
    {"sin -inf", portable_sin, -INF, NOT_A_NUMBER},
    {"sin NaN", portable_sin, NOT_A_NUMBER, NOT_A_NUMBER},
    {"cos +0", portable_cos, 0.0, 1.0},
    {"cos -0", portable_cos, -0.0, 1.0},
    {"cos tiny", portable_cos, 0x1p-600, 1.0},
    {"cos +inf", portable_cos, INF, NOT_A_NUMBER},
    {"cos -inf", portable_cos, -INF, NOT_A_NUMBER},
    {"cos NaN", portable_cos, NOT_A_NUMBER, NOT_A_NUMBER},
    {"exp +0", portable_exp, 0.0, 1.0},
    {"exp -0", portable_exp, -0.0, 1.0},
    {"exp tiny", portable_exp, -0x1p-60, 1.0},
    {"exp +inf", portable_exp, INF, INF},
    {"exp -inf", portable_exp, -INF, 0.0},
    {"exp overflow", portable_exp, 709.79, INF},
    {"exp underflow", portable_exp, -745.2, 0.0},
    {"exp smallest subnormal", portable_exp, -745.13, 0x1p-1074},
    {"exp NaN", portable_exp, NOT_A_NUMBER, NOT_A_NUMBER},
};

TEST(PortableMath, OneArgumentSpecialValues) {
    for (const one_argument_case& c : ONE_ARGUMENT_CASES) {
        const double got = c.function(c.x);
        // NaN needs its own branch, since the expected one stands for any NaN and a bit comparison
        // would demand one sign and payload.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.name << ": " << got;
        } else {
            EXPECT_TRUE(same_bits(got, c.expected))
                << c.name << ": " << got << " (" << std::hexfloat << got << "), not " << c.expected;
        }
    }
}

struct atan2_case {
    double y, x, expected;  // compared bit for bit; NaN means any NaN
};

// The sign of a zero matters in both places: a negative zero x puts the point on the left, giving
// pi, and the sign of y passes to the result. Two infinities count as a diagonal, giving odd
// multiples of pi/4. With 1e300 over 1e-300 the quotient overflows, yet the angle must be exactly
// pi/2.
const atan2_case ATAN2_CASES[] = {
    {0.0, 0.0, 0.0},
    {-0.0, 0.0, -0.0},
    {0.0, -0.0, PI},
    {-0.0, -0.0, -PI},
    {0.0, 5.0, 0.0},
    {-0.0, 5.0, -0.0},
    {0.0, -5.0, PI},
    {-0.0, -5.0, -PI},
    {5.0, 0.0, HALF_PI},
    {5.0, -0.0, HALF_PI},
    {-5.0, 0.0, -HALF_PI},
    {3.0, INF, 0.0},
    {-3.0, INF, -0.0},
    {3.0, -INF, PI},
    {-3.0, -INF, -PI},
    {INF, INF, QUARTER_PI},
    {-INF, INF, -QUARTER_PI},
    {INF, -INF, THREE_QUARTER_PI},
    {-INF, -INF, -THREE_QUARTER_PI},
    {INF, 3.0, HALF_PI},
    {-INF, -3.0, -HALF_PI},
    {1.0, 1.0, QUARTER_PI},
    {1.0, -1.0, THREE_QUARTER_PI},
    {-7.0, -7.0, -THREE_QUARTER_PI},
    {1e300, 1e-300, HALF_PI},
    {-1e300, -1e-300, -HALF_PI},
    {1e-300, -1e300, PI},
    {1e-300, 1e300, 1e-300 / 1e300},  // the (subnormal) quotient itself
    {NOT_A_NUMBER, 1.0, NOT_A_NUMBER},
    {1.0, NOT_A_NUMBER, NOT_A_NUMBER},
    {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER},
};

TEST(PortableMath, Atan2SpecialValues) {
    for (const atan2_case& c : ATAN2_CASES) {
        // y comes first in the call, as in the standard atan2 and in the table's field order.
        const double got = portable_atan2(c.y, c.x);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(got)) << c.y << ", " << c.x << ": " << got;
        } else {
            EXPECT_TRUE(same_bits(got, c.expected))
                << "atan2(" << c.y << ", " << c.x << ") = " << std::hexfloat << got << ", not "
                << c.expected;
        }
    }
}

// A NaN made from an infinity is the same NaN on every processor (their
// default NaNs differ in sign); a NaN argument comes back unchanged.
TEST(PortableMath, NaNResultsHaveFixedBits) {
    // A quiet NaN with its sign bit set and marked low bits, so a replaced, negated or freshly
    // made NaN would be noticed.
    const double payload = std::bit_cast<double>(0xfff8000000001234ull);
    EXPECT_TRUE(same_bits(portable_sin(INF), portable_cos(-INF)));
    // Even a negative infinity must give a NaN with a clear sign bit, so the sign of the argument
    // may not leak through.
    EXPECT_FALSE(std::signbit(portable_sin(-INF)));
    EXPECT_TRUE(same_bits(portable_sin(payload), payload));
    EXPECT_TRUE(same_bits(portable_cos(payload), payload));
    EXPECT_TRUE(same_bits(portable_exp(payload), payload));
    // The NaN must come back from either argument position.
    EXPECT_TRUE(same_bits(portable_atan2(payload, 1.0), payload));
    EXPECT_TRUE(same_bits(portable_atan2(1.0, payload), payload));
}

}  // namespace
