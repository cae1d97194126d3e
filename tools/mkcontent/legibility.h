#pragma once
// The time display has no colour of its own: over each pixel it puts the
// contrast-map colour of that pixel's colour, the palette's darkest colour
// when any component is 20 or more (on the display's 6-bit scale), else the
// brightest. Whether the digits can be read is therefore decided by the
// colours they pass over. These measure it (WCAG contrast ratio) and move a
// colour, as little as it takes, to where the digits over it read.

#include <string>
#include <vector>

#include "image.h"

// A component at or above this (6-bit) sends the digits to the darkest colour.
inline constexpr int DIGITS_GO_DARK_FROM = 20;
// What a reader needs between the digits and what lies under them.
inline constexpr double DIGITS_LEAST_CONTRAST = 4.5;

// Of a colour as the display shows it.
double relative_luminance(rgba c);
double contrast_ratio(rgba a, rgba b);

// The two colours the digits can take: the palette's darkest and brightest
// (the first of equals, by the sum of the 6-bit components).
struct digit_colours {
    rgba darkest;
    rgba brightest;
};
digit_colours digit_colours_of(const palette256& palette);

// The colour the digits take over c, and whether they read over it.
rgba digit_colour_over(rgba c, const digit_colours& digits);
bool digits_read_over(rgba c, const digit_colours& digits);

// The nearer (in lightness) of a darker and a lighter colour of the same hue
// over which digits read on a palette holding black and white; c itself when
// they already do. The result is a displayable colour.
rgba readable_under_digits(rgba c);
// Moves every opaque pixel that needs it; counts those made darker and lighter.
struct moved_pixels {
    int darker = 0;
    int lighter = 0;
};
moved_pixels make_readable_under_digits(rgba_image& img);

// After quantising: every pixel of the picture whose palette entry the
// digits do not read over is given the nearest entry they do read over.
// Returns the number of entries that had to be replaced in it.
int keep_readable_under_digits(indexed_image& img, const palette256& palette, int transparent);
