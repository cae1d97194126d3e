/*
 * Converts simulation times to "mm:ss:hh" texts and draws them as seven-segment digits by
 * recolouring the pixels already in the view. time_display takes the metrics for the view's size,
 * makes the texts and places them; time_text steps through the characters, draw_digit picks the
 * segments from a bit table and draw_digit_segment recolours the runs. Because the result depends
 * on what lies beneath, the background must be in the picture before the time is drawn.
 */
#include "render/time_display.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "base/fatal.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"

namespace {

// Segments of each digit, as bits 0..6.
constexpr unsigned char DIGIT_SEGMENTS[10] = {
    0b1011111,  // 0: 0 1 2 3 4 6
    0b0001010,  // 1: 1 3
    0b1111001,  // 2: 0 3 4 5 6
    0b1111010,  // 3: 1 3 4 5 6
    0b0101110,  // 4: 1 2 3 5
    0b1110110,  // 5: 1 2 4 5 6
    0b1110111,  // 6: 0 1 2 4 5 6
    0b1001010,  // 7: 1 3 6
    0b1111111,  // 8: all
    0b1111110,  // 9: 1 2 3 4 5 6
};

// Simulation time to hundredths of a second (100 / 0.4368).
constexpr double HUNDREDTHS_PER_UNIT = 228.937728937729;

int scaled(double factor, double value) {
    return static_cast<int>(std::trunc(factor * value));
}

const unsigned char* contrast_map(const graphics_set* set) {
    if (!set) {
        internal_error("time_display-ben !Plgr!");
    }
    return set->contrast_colours;
}

}  // namespace

digit_metrics digit_metrics_for(int width, int height) {
    // Only the left edge follows the width; the other sizes follow the height. A view 234 rows
    // high has g = 0.4875, which gives segments 4 long and 7 high and a pair advance of 11.
    const double f = width / 640.0;
    const double g = height / 480.0;
    digit_metrics m;
    m.segment_length = scaled(g, 10);
    m.segment_height = scaled(g, 16);
    m.digit_advance = scaled(g, 16);
    m.pair_advance = scaled(g, 24);
    m.colon_column = scaled(g, 17);
    m.colon_low_row = scaled(g, 9);
    m.colon_high_row = scaled(g, 23);
    m.left = scaled(f, 28);
    m.baseline = scaled(g, 420);
    return m;
}

void draw_digit_segment(const graphics_set* set, picture* pic, const digit_metrics& metrics, int k,
                        int x, int y) {
    const unsigned char* map = contrast_map(set);
    const int L = metrics.segment_length;
    const int V = metrics.segment_height;
    // Segments 0 and 1 are the lower left and right strokes, 2 and 3 the upper ones, and 4, 5 and
    // 6 the bottom, middle and top bars. With L = 10 and V = 16 a digit covers 12 columns and 35
    // rows. The runs share no pixel; an overlap would send a pixel through the map twice.
    switch (k) {
        case 0:
            pic->recolour_vertical_run(x, y + 1, V, map);
            break;
        case 1:
            pic->recolour_vertical_run(x + L + 1, y + 1, V, map);
            break;
        case 2:
            pic->recolour_vertical_run(x, y + V + 2, V, map);
            break;
        case 3:
            pic->recolour_vertical_run(x + L + 1, y + V + 2, V, map);
            break;
        case 4:
            pic->recolour_horizontal_run(x + 1, y, L, map);
            break;
        case 5:
            pic->recolour_horizontal_run(x + 1, y + V + 1, L, map);
            break;
        case 6:
            pic->recolour_horizontal_run(x + 1, y + 2 * V + 2, L, map);
            break;
        default:
            internal_error("kiszegmens-ben szegmens out of range!");
    }
}

void draw_digit(const graphics_set* set, picture* pic, const digit_metrics& metrics, char c, int x,
                int y) {
    if (c < '0' || c > '9') {
        internal_error("kiegydigit-ben c out of range!");
    }
    const unsigned char segments = DIGIT_SEGMENTS[c - '0'];
    for (int k = 0; k < 7; k++) {
        if (segments & (1 << k)) {
            draw_digit_segment(set, pic, metrics, k, x, y);
        }
    }
}

void draw_colon(const graphics_set* set, picture* pic, const digit_metrics& metrics, int x, int y) {
    const unsigned char* map = contrast_map(set);
    // x is the digit before the colon. At full size the dots take columns 17 and 18, between that
    // digit's last column 11 and the next digit at 24.
    const int column = x + metrics.colon_column;
    for (const int row : {y + metrics.colon_low_row, y + metrics.colon_high_row}) {
        pic->recolour_horizontal_run(column, row, 2, map);
        pic->recolour_horizontal_run(column, row + 1, 2, map);
    }
}

void time_text(const graphics_set* set, picture* pic, const digit_metrics& metrics,
               const char* text, int x, int y) {
    // At full size the six digits start 0, 16, 40, 56, 80 and 96 pixels from x. Each one must be a
    // decimal digit, or draw_digit stops with an error.
    draw_digit(set, pic, metrics, text[0], x, y);
    x += metrics.digit_advance;
    draw_digit(set, pic, metrics, text[1], x, y);
    draw_colon(set, pic, metrics, x, y);
    x += metrics.pair_advance;
    draw_digit(set, pic, metrics, text[3], x, y);
    x += metrics.digit_advance;
    draw_digit(set, pic, metrics, text[4], x, y);
    draw_colon(set, pic, metrics, x, y);
    x += metrics.pair_advance;
    draw_digit(set, pic, metrics, text[6], x, y);
    draw_digit(set, pic, metrics, text[7], x + metrics.digit_advance, y);
}

void time_text_of(int hundredths, char* out) {
    if (hundredths < 0) {
        internal_error("ido2string-ben ido < 0!");
    }
    int cents = hundredths % 100;
    const int s = hundredths / 100;
    int seconds = s % 60;
    int minutes = (s / 60) % 60;
    // From one hour on the text stays at its highest value, since the minutes have only two places
    // and would otherwise start again at zero. Below that, 12345 hundredths give 123 seconds and
    // 45, shown as "02:03:45".
    if (s / 3600 > 0) {
        minutes = 59;
        seconds = 59;
        cents = 99;
    }
    std::snprintf(out, 9, "%02d:%02d:%02d", minutes, seconds, cents);
}

int simulation_hundredths(double t) {
    // A time of 1.0 gives 228 whole hundredths, shown as "00:02:28". A negative time can give a
    // negative count, which time_text_of refuses.
    const double h = std::trunc(t * HUNDREDTHS_PER_UNIT);
    // A run long enough to leave the int range shows as the longest time.
    return h > 2e9 ? 2000000000 : static_cast<int>(h);
}

void time_display(const graphics_set* set, const char* best, double middle, double t, picture* pic,
                  int width, int height) {
    const digit_metrics m = digit_metrics_for(width, height);
    char running[9];
    time_text_of(simulation_hundredths(t), running);
    if (best && best[0]) {
        time_text(set, pic, m, best, m.left, m.baseline);
    }
    // The three digit and three pair advances count one pair advance after the last digit too. At
    // 640 columns the text starts at 640 - (28 + 120) = 492.
    const int right = width - (m.left + 3 * m.digit_advance + 3 * m.pair_advance);
    time_text(set, pic, m, running, right, m.baseline);
    if (middle >= 0.0) {
        char held[9];
        time_text_of(simulation_hundredths(middle), held);
        const int sum = m.left + right;
        // Halves the sum rounding down for negative values as well, where plain division would
        // round toward zero: -3 gives -2. At full size (28 + 492) / 2 = 260.
        const int centre = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
        time_text(set, pic, m, held, centre, m.baseline);
    }
}
