#pragma once
// The time display over a play view: up to three times in seven-segment
// digits that scale with the view. The digits have no colour of their own:
// every pixel under a segment is replaced through the graphics set's
// contrast map, so they stay readable over any background.
//
// Coordinates are those of the view picture: row 0 is the bottom row, and a
// digit's (x, y) is its lower-left corner.

class graphics_set;
class picture;

// The sizes of the digits for one view size (all in pixels).
struct digit_metrics {
    int segment_length = 10;  // L: pixels of a horizontal segment
    int segment_height = 16;  // V: pixels of a vertical segment
    int digit_advance = 16;
    int pair_advance = 24;  // from the second digit of a pair to the next digit
    int colon_column = 17;
    int colon_low_row = 9;
    int colon_high_row = 23;
    int left = 28;       // x0
    int baseline = 420;  // y
};

// The metrics for a view of width x height pixels.
digit_metrics digit_metrics_for(int width, int height);

// Recolours segment k (0..6) of the digit at (x, y) through the contrast
// map of set (which must not be null). The other drawing functions too.
void draw_digit_segment(const graphics_set* set, picture* pic, const digit_metrics& metrics, int k,
                        int x, int y);
// One digit '0'..'9'.
void draw_digit(const graphics_set* set, picture* pic, const digit_metrics& metrics, char c, int x,
                int y);
// The two dots of the colon that follows the digit at (x, y).
void draw_colon(const graphics_set* set, picture* pic, const digit_metrics& metrics, int x, int y);
// An 8-character time text "mm:ss:hh" (characters 2 and 5 are not read).
void time_text(const graphics_set* set, picture* pic, const digit_metrics& metrics,
               const char* text, int x, int y);

// "mm:ss:hh" of a time in hundredths (one hour or more shows 59:59:99).
// out holds at least 9 bytes.
void time_text_of(int hundredths, char* out);

// Hundredths of a second of a simulation time.
int simulation_hundredths(double t);

// Draws the best time (left, when best is not empty), the middle time (when
// middle >= 0) and the running time t (right) into the view picture of
// width x height, with the digits of that size, through set's contrast map.
void time_display(const graphics_set* set, const char* best, double middle, double t, picture* pic,
                  int width, int height);
