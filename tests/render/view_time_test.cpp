// The seven-segment time display: metrics for any view size, the places of
// the three times, the digits read back from the recoloured pixels.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "lgr_fixture.h"
#include "render/time_display.h"
#include "support/fatal_test.h"
#include "view_fixture.h"

namespace {

using view_test::read_time;

// Draws times into plain pictures and checks them in two ways: read_time reads the digits back at
// their expected places, and changed_pixels is compared with the count time_pixels predicts, which
// shows that nothing else was touched. Both rest on digit_metrics_for, whose values are pinned
// separately for three view sizes. A picture is first filled with BACKGROUND, so the display's
// pixels all take one known colour, ink. Row 0 is the bottom row, so a digit grows upwards from
// its baseline.
constexpr unsigned char BACKGROUND = 50;

class TimeDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before the graphics_set below, which loads it by the same name.
        lgr_fixture::install(
            "T", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
        set = std::make_unique<graphics_set>("T");
        ink = set->contrast_colours[BACKGROUND];
        // If the two colours were equal, drawn pixels could not be told from the background and
        // the counts would mean nothing.
        ASSERT_NE(ink, BACKGROUND);
    }
    std::unique_ptr<graphics_set> set;
    unsigned char ink = 0;
};

int changed_pixels(picture& pic, unsigned char background) {
    int n = 0;
    for (int y = 0; y < pic.get_ysize(); y++) {
        for (int x = 0; x < pic.get_xsize(); x++) {
            n += pic.get_pixel(x, y) != background;
        }
    }
    return n;
}

// Pixels of one digit and of one colon.
int digit_pixels(const digit_metrics& m, const std::string& digits) {
    // Indexed by segment number: 0 to 3 are the upright segments, 4 to 6 the level ones.
    const int per_segment[7] = {m.segment_height, m.segment_height, m.segment_height,
                                m.segment_height, m.segment_length, m.segment_length,
                                m.segment_length};
    int n = 0;
    for (char c : digits) {
        const int table[10] = {0b1011111, 0b0001010, 0b1111001, 0b1111010, 0b0101110,
                               0b1110110, 0b1110111, 0b1001010, 0b1111111, 0b1111110};
        for (int k = 0; k < 7; k++) {
            // Bit k of the entry says whether segment k is lit. Segments share no pixels, so their
            // lengths simply add up: '1' is 0b0001010, bits 1 and 3, which makes 2 x 16 = 32
            // pixels at full size.
            n += (table[c - '0'] >> k & 1) * per_segment[k];
        }
    }
    return n;
}

int time_pixels(const digit_metrics& m, const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c != ':') {
            digits += c;
        }
    }
    // The two colons take 8 pixels each, whatever the view size. The text must therefore be a full
    // time with both colons.
    return digit_pixels(m, digits) + 2 * 8;
}

TEST(DigitMetrics, FollowTheViewSize) {
    struct metrics_case {
        int w, h;
        digit_metrics want;
    };
    // The first two cases differ in height alone and share the left edge 28, so that edge follows
    // the width, while the segments and the baseline follow the height.
    const metrics_case cases[] = {
        {640, 480, {10, 16, 16, 24, 17, 9, 23, 28, 420}},
        {640, 234, {4, 7, 7, 11, 8, 4, 11, 28, 204}},
        {448, 336, {7, 11, 11, 16, 11, 6, 16, 19, 294}},
    };
    for (const metrics_case& c : cases) {
        const digit_metrics m = digit_metrics_for(c.w, c.h);
        EXPECT_EQ(m.segment_length, c.want.segment_length) << c.w << "x" << c.h;
        EXPECT_EQ(m.segment_height, c.want.segment_height) << c.w << "x" << c.h;
        EXPECT_EQ(m.digit_advance, c.want.digit_advance) << c.w << "x" << c.h;
        EXPECT_EQ(m.pair_advance, c.want.pair_advance) << c.w << "x" << c.h;
        EXPECT_EQ(m.colon_column, c.want.colon_column) << c.w << "x" << c.h;
        EXPECT_EQ(m.colon_low_row, c.want.colon_low_row) << c.w << "x" << c.h;
        EXPECT_EQ(m.colon_high_row, c.want.colon_high_row) << c.w << "x" << c.h;
        EXPECT_EQ(m.left, c.want.left) << c.w << "x" << c.h;
        EXPECT_EQ(m.baseline, c.want.baseline) << c.w << "x" << c.h;
    }
}

TEST(TimeText, FormatsWithoutHours) {
    // Eight characters and the terminating null.
    char text[9];
    // 12345 hundredths are 123.45 seconds, so 2 minutes 3.45. From 360000, a full hour, the text
    // is held at the largest time.
    const std::pair<int, const char*> cases[] = {{0, "00:00:00"},
                                                 {12345, "02:03:45"},
                                                 {359999, "59:59:99"},
                                                 {360000, "59:59:99"},
                                                 {372345, "59:59:99"}};
    for (const auto& [hundredths, want] : cases) {
        time_text_of(hundredths, text);
        EXPECT_STREQ(text, want) << hundredths;
    }
    // A simulation unit is about 2.2893 seconds and the fraction is dropped: 228.93 becomes 228.
    EXPECT_EQ(simulation_hundredths(1.0), 228);
    EXPECT_EQ(simulation_hundredths(100.0), 22893);
}

TEST_F(TimeDisplayTest, ThreeTimesAtFullSize) {
    picture view(640, 480);
    view.fill(BACKGROUND);
    // Running time 100 units = 3:48.93; Flag Tag time 10 units = 22.89.
    time_display(set.get(), "01:23:45", 10.0, 100.0, &view, 640, 480);
    const digit_metrics m = digit_metrics_for(640, 480);
    EXPECT_EQ(read_time(view, m, 28, 420, ink), "01:23:45");
    EXPECT_EQ(read_time(view, m, 260, 420, ink), "00:22:89");
    // The right time starts where it leaves the left margin free at the far side: 640 - (28 + 3 x
    // 16 + 3 x 24) = 492. The middle one starts halfway, at (28 + 492) / 2 = 260.
    EXPECT_EQ(read_time(view, m, 492, 420, ink), "03:48:93");
    // Nothing else is touched; the digit box spans columns x..x+11, rows
    // 420..454.
    EXPECT_EQ(changed_pixels(view, BACKGROUND),
              time_pixels(m, "01:23:45") + time_pixels(m, "00:22:89") + time_pixels(m, "03:48:93"));
    EXPECT_EQ(view.get_pixel(29, 454), ink);         // top segment of the first digit
    EXPECT_EQ(view.get_pixel(38, 420), ink);         // bottom segment's last pixel
    EXPECT_EQ(view.get_pixel(28, 420), BACKGROUND);  // corners stay
    EXPECT_EQ(view.get_pixel(29, 455), BACKGROUND);
}

TEST_F(TimeDisplayTest, SplitViewDigitsShrink) {
    picture view(640, 234);
    view.fill(BACKGROUND);
    time_display(set.get(), "00:00:07", 0.0, 1.0, &view, 640, 234);
    const digit_metrics m = digit_metrics_for(640, 234);
    EXPECT_EQ(m.baseline, 204);
    // The same rule with this size's digit advance 7 and pair advance 11 gives 558, and 293 for
    // the middle time.
    const int right = 640 - (28 + 3 * 7 + 3 * 11);
    EXPECT_EQ(read_time(view, m, 28, 204, ink), "00:00:07");
    // A Flag Tag time of 0 is still shown; the next test leaves it out with a negative one.
    EXPECT_EQ(read_time(view, m, (28 + right) / 2, 204, ink), "00:00:00");
    EXPECT_EQ(read_time(view, m, right, 204, ink), "00:02:28");
}

TEST_F(TimeDisplayTest, EmptyBestTimeAndNoMiddleTime) {
    picture view(640, 480);
    view.fill(BACKGROUND);
    // 1600 units are about 3663 seconds, more than an hour, so the running time is held at its
    // maximum.
    time_display(set.get(), "", -1.0, 1600.0, &view, 640, 480);
    const digit_metrics m = digit_metrics_for(640, 480);
    EXPECT_EQ(read_time(view, m, 492, 420, ink), "59:59:99");
    // The count of a single time proves that neither the empty best time nor the middle time left
    // a pixel.
    EXPECT_EQ(changed_pixels(view, BACKGROUND), time_pixels(m, "59:59:99"));
}

TEST_F(TimeDisplayTest, EveryCoveredPixelTakesItsContrastColour) {
    picture view(640, 480);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            // Neighbouring pixels differ, so a digit drawn in one fixed colour, or from a
            // neighbour's colour, would fail.
            view.put_pixel(x, y, static_cast<unsigned char>((x * 7 + y) % 256));
        }
    }
    draw_digit(set.get(), &view, digit_metrics_for(640, 480), '8', 100, 100);
    // '8' covers the box's outline and middle row except its four corners
    // and the two ends of the middle row: columns 100..111, rows 100..134.
    for (int y = 95; y < 140; y++) {
        // The loops reach past the box on all sides to catch pixels drawn outside it.
        for (int x = 95; x < 120; x++) {
            const unsigned char was = static_cast<unsigned char>((x * 7 + y) % 256);
            // The uprights cover rows 101..116 and 118..133, 16 pixels each, as segment_height
            // says.
            const bool column_edge =
                (x == 100 || x == 111) && y >= 100 && y <= 134 && y != 100 && y != 117 && y != 134;
            const bool row_edge = (y == 100 || y == 117 || y == 134) && x >= 101 && x <= 110;
            const unsigned char want = column_edge || row_edge ? set->contrast_colours[was] : was;
            EXPECT_EQ(view.get_pixel(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(TimeDisplayTest, InternalChecks) {
    picture view(640, 480);
    const digit_metrics m = digit_metrics_for(640, 480);
    // Segments are numbered 0 to 6, so 7 and -1 are the nearest wrong values on either side.
    EXPECT_FATAL(draw_digit_segment(set.get(), &view, m, 7, 10, 10),
                 "kiszegmens-ben szegmens out of range!");
    EXPECT_FATAL(draw_digit_segment(set.get(), &view, m, -1, 10, 10),
                 "kiszegmens-ben szegmens out of range!");
    // draw_digit takes '0' to '9' only; colons are left to time_text, which passes the 'a' below
    // on to the same check.
    EXPECT_FATAL(draw_digit(set.get(), &view, m, ':', 10, 10), "kiegydigit-ben c out of range!");
    EXPECT_FATAL(time_text(set.get(), &view, m, "0a:00:00", 10, 10),
                 "kiegydigit-ben c out of range!");
}

}  // namespace
