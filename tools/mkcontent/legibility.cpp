/*
 * Decides whether the time display's digits can be read over a colour and moves colours that fail.
 * The test rounds a colour to what the display shows, picks the digit colour it would cause and
 * compares their contrast. A failing colour gets a darker and a lighter candidate, and the one
 * closer in lightness wins. Full-colour pictures are treated against plain black and white;
 * indexed ones are treated later against the real palette, where a colour can only be exchanged
 * for another entry.
 */
#include "legibility.h"

#include <algorithm>
#include <cmath>

#include "quantize.h"

namespace {

// Margins inside the limits, so that the display's 6-bit rounding cannot
// carry a moved colour back over them.
constexpr double LIGHT_SIDE_LUMINANCE = 0.185;
constexpr int DARK_SIDE_LARGEST_COMPONENT = 76;  // 8-bit; 19 on the 6-bit scale

// The sRGB curve from an 8-bit component to linear light, 0 to 1. Luminance is a weighted sum only
// on this linear scale; gamma_encoded goes the other way.
double linear(double component8) {
    double c = component8 / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

int gamma_encoded(double linear_value) {
    double v = std::clamp(linear_value, 0.0, 1.0);
    double c = v <= 0.0030402 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return int(std::lround(c * 255));
}

// CIE lightness, the scale on which "as little as it takes" is judged.
double lightness(double luminance) {
    return luminance > 0.008856 ? 116 * std::cbrt(luminance) - 16 : 903.3 * luminance;
}

int sum6(rgba c) {
    return to6(c.r) + to6(c.g) + to6(c.b);
}

// One component is enough, however dark the colour is as a whole: a deep blue can send the digits
// dark although its luminance is low.
bool sends_digits_dark(rgba c) {
    return to6(c.r) >= DIGITS_GO_DARK_FROM || to6(c.g) >= DIGITS_GO_DARK_FROM ||
           to6(c.b) >= DIGITS_GO_DARK_FROM;
}

// Scales all components alike, which keeps the hue, until the largest is 76 and the digits turn
// bright. For 160, 80, 40 the factor is 0.475, giving 76, 38, 19 before display rounding. Black
// would divide by zero, but it never gets here because white digits already read over it.
rgba darker_side(rgba c) {
    int largest = std::max({c.r, c.g, c.b});
    double k = double(DARK_SIDE_LARGEST_COMPONENT) / largest;
    return displayable(
        rgba{std::uint8_t(c.r * k), std::uint8_t(c.g * k), std::uint8_t(c.b * k), c.a});
}

// Over black digits a contrast of 4.5 needs a luminance of 0.175, so aiming at 0.185 leaves some
// room. Scaling linear components by k scales the luminance by k. Pure blue has 0.0722 and cannot
// be scaled up, so it is mixed with white by t = 0.1128 / 0.9278, about 0.12, which lands on the
// target.
rgba lighter_side(rgba c) {
    double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    // Brighter at the same hue while no component runs out, then towards white.
    double k = y > 0 ? LIGHT_SIDE_LUMINANCE / y : 1e9;
    k = std::min(k, 1.0 / std::max({r, g, b, 1e-9}));
    r *= k;
    g *= k;
    b *= k;
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    if (y < LIGHT_SIDE_LUMINANCE) {
        double t = (LIGHT_SIDE_LUMINANCE - y) / (1 - y);
        r += (1 - r) * t;
        g += (1 - g) * t;
        b += (1 - b) * t;
    }
    rgba out{std::uint8_t(gamma_encoded(r)), std::uint8_t(gamma_encoded(g)),
             std::uint8_t(gamma_encoded(b)), c.a};
    out = displayable(out);
    // Rounding may have kept it a hair short.
    while (relative_luminance(out) < LIGHT_SIDE_LUMINANCE - 0.002) {
        out = displayable(rgba{std::uint8_t(std::min(255, out.r + 4)),
                               std::uint8_t(std::min(255, out.g + 4)),
                               std::uint8_t(std::min(255, out.b + 4)), c.a});
    }
    return out;
}

// Stands in for the palette while it is not yet known. It suits the graphics sets because they
// reserve a black and a white entry.
const digit_colours BLACK_AND_WHITE = {rgba{0, 0, 0, 255}, rgba{255, 255, 255, 255}};

}  // namespace

double relative_luminance(rgba c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast_ratio(rgba a, rgba b) {
    double la = relative_luminance(a), lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The transparent entry takes part as well, so its colour in the palette matters.
digit_colours digit_colours_of(const palette256& palette) {
    int darkest = 0, brightest = 0;
    for (int i = 1; i < 256; i++) {
        if (sum6(palette.entry[i]) < sum6(palette.entry[darkest])) {
            darkest = i;
        }
        if (sum6(palette.entry[i]) > sum6(palette.entry[brightest])) {
            brightest = i;
        }
    }
    return {displayable(palette.entry[darkest]), displayable(palette.entry[brightest])};
}

rgba digit_colour_over(rgba c, const digit_colours& digits) {
    return sends_digits_dark(c) ? digits.darkest : digits.brightest;
}

bool digits_read_over(rgba c, const digit_colours& digits) {
    rgba shown = displayable(c);
    return contrast_ratio(shown, digit_colour_over(shown, digits)) >= DIGITS_LEAST_CONTRAST;
}

// Rounds first, so that the judgement is made on the colour actually displayed. On equal distance
// the darker candidate is taken.
rgba readable_under_digits(rgba c) {
    rgba shown = displayable(c);
    if (digits_read_over(shown, BLACK_AND_WHITE)) {
        return shown;
    }
    rgba dark = darker_side(shown), light = lighter_side(shown);
    double l = lightness(relative_luminance(shown));
    double to_dark = l - lightness(relative_luminance(dark));
    double to_light = lightness(relative_luminance(light)) - l;
    return to_dark <= to_light ? dark : light;
}

moved_pixels make_readable_under_digits(rgba_image& img) {
    moved_pixels moved;
    for (rgba& p : img.px) {
        if (p.a == 0) {
            continue;
        }
        rgba shown = displayable(p);
        rgba readable = readable_under_digits(p);
        // Compared with the rounded colour, not the original, so that mere display rounding is not
        // counted as a move. The rounded colour is stored in any case.
        if (readable.r != shown.r || readable.g != shown.g || readable.b != shown.b) {
            bool darker = relative_luminance(readable) < relative_luminance(shown);
            (darker ? moved.darker : moved.lighter)++;
        }
        p = readable;
    }
    return moved;
}

// Works out a replacement for each of the 256 entries first, then maps the pixels through that
// table. Replacements are themselves readable entries, so a second pass would change nothing.
int keep_readable_under_digits(indexed_image& img, const palette256& palette, int transparent) {
    digit_colours digits = digit_colours_of(palette);
    int replacement[256];
    for (int i = 0; i < 256; i++) {
        replacement[i] = i;
        if (i == transparent || digits_read_over(palette.entry[i], digits)) {
            continue;
        }
        // The nearest entry, by distance to where the colour would have moved.
        rgba want = readable_under_digits(palette.entry[i]);
        // If no entry qualifies, the table keeps the entry itself and its pixels stay as they are.
        double best = 1e18;
        for (int j = 0; j < 256; j++) {
            const rgba& e = palette.entry[j];
            if (j == transparent || !digits_read_over(e, digits)) {
                continue;
            }
            double dr = e.r - want.r, dg = e.g - want.g, db = e.b - want.b;
            // Squared distance with green weighted most and red least, so a difference in green
            // counts double the same one in red.
            double d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
            if (d < best) {
                best = d;
                replacement[i] = j;
            }
        }
    }
    bool replaced[256] = {};
    int count = 0;
    for (std::uint8_t& v : img.px) {
        if (replacement[v] != v) {
            // Counts an entry at its first replaced pixel only: 500 pixels of one entry add 1, and
            // bad entries this picture does not use add nothing.
            count += !replaced[v];
            replaced[v] = true;
            v = std::uint8_t(replacement[v]);
        }
    }
    return count;
}
