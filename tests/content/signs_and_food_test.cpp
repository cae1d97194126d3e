// Pictures that tell the rider something must say it the right way round:
// a GO sign points the way its name says, and food that turns gravity shows
// an arrow the way gravity will pull, in every shipped graphics set.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "platform/backend.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = std::string(TORV_BINARY_DIR) + "/game";

std::vector<std::string> shipped_sets() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(GAME + "/lgr")) {
        if (e.path().extension() == ".lgr") {
            names.push_back(e.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void copy_sets_here() {
    fs::create_directories("lgr");
    for (const fs::directory_entry& e : fs::directory_iterator(GAME + "/lgr")) {
        fs::copy_file(e.path(), fs::path("lgr") / e.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
}

// Opaque pixels of each row of a decoration picture, unpacked from its
// run-length rows (top row first), as flags per column.
std::vector<std::vector<bool>> opaque_rows(const decoration& d) {
    std::vector<std::vector<bool>> rows(d.ysize, std::vector<bool>(d.xsize, false));
    const unsigned char* p = d.data;
    auto next16 = [&]() {
        int v = (p[0] << 8) | p[1];
        p += 2;
        return v;
    };
    for (int y = 0; y < d.ysize; y++) {
        int x = 0;
        for (int skip = next16(); skip != 0xFFFF; skip = next16()) {
            x += skip;
            int run = next16();
            for (int i = 0; i < run; i++) {
                rows[y][x + i] = true;
            }
            p += run;
            x += run;
        }
    }
    return rows;
}

// The board of a sign is an arrow: at its top edge it spans from the blunt
// end to where the point begins. Returns opaque pixels right of the middle
// minus those left of it, over the board's top quarter.
int board_top_lean(const decoration& d) {
    std::vector<std::vector<bool>> rows = opaque_rows(d);
    int first_board_row = 0;
    while (first_board_row < d.ysize &&
           std::count(rows[first_board_row].begin(), rows[first_board_row].end(), true) == 0) {
        first_board_row++;
    }
    int lean = 0;
    for (int y = first_board_row; y < first_board_row + d.ysize / 10; y++) {
        for (int x = 0; x < d.xsize; x++) {
            if (rows[y][x]) {
                lean += x * 2 + 1 > d.xsize ? 1 : -1;
            }
        }
    }
    return lean;
}

double luminance(const unsigned char* palette, int index) {
    auto linear = [](int c6) {
        double c = palette_to_8bit(static_cast<unsigned char>(c6)) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(palette[3 * index]) + 0.7152 * linear(palette[3 * index + 1]) +
           0.0722 * linear(palette[3 * index + 2]);
}

// The white arrow of a gravity food frame, measured from the frame's middle
// in pixels as the game shows them (x to the right, y upwards: loaded frames
// keep their bottom line in row 0), along an axis (ax, ay): how far along it
// the barbs of the head lie (the white more than 3.5 pixels off the axis), and
// how far off the axis the whole arrow lies.
struct arrow_measure {
    double barbs_along;
    double off_axis;
};

arrow_measure measure_arrow(picture* frame, const unsigned char* palette, double ax, double ay) {
    const double mx = (frame->get_xsize() - 1) / 2.0, my = (frame->get_ysize() - 1) / 2.0;
    double barbs = 0, across = 0;
    int barb_pixels = 0, white_pixels = 0;
    for (int y = 0; y < frame->get_ysize(); y++) {
        for (int x = 0; x < frame->get_xsize(); x++) {
            if (luminance(palette, get_pixel(frame, x, y)) < 0.95) {
                continue;
            }
            double along = (x - mx) * ax + (y - my) * ay;
            double off = (x - mx) * ay - (y - my) * ax;
            across += off;
            white_pixels++;
            if (std::fabs(off) > 3.5) {
                barbs += along;
                barb_pixels++;
            }
        }
    }
    EXPECT_GT(barb_pixels, 12) << "no arrow head in the frame";
    return {barb_pixels ? barbs / barb_pixels : 0, white_pixels ? across / white_pixels : 0};
}

// The frame's colours other than the transparent one.
std::vector<int> colours_of(picture* frame) {
    std::vector<int> colours;
    for (int y = 0; y < frame->get_ysize(); y++) {
        for (int x = 0; x < frame->get_xsize(); x++) {
            int c = get_pixel(frame, x, y);
            if (c != get_pixel(frame, 0, 0) &&
                std::find(colours.begin(), colours.end(), c) == colours.end()) {
                colours.push_back(c);
            }
        }
    }
    return colours;
}

}  // namespace

TEST(SignsAndFood, GoSignsPointTheWayTheirNamesSay) {
    copy_sets_here();
    for (const std::string& name : shipped_sets()) {
        SCOPED_TRACE(name);
        graphics_set set(name.c_str());
        int left = set.find_picture("goleft");
        int right = set.find_picture("goright");
        ASSERT_GE(left, 0);
        ASSERT_GE(right, 0);
        // Pointing right, the board's top edge stops short on the right.
        EXPECT_LT(board_top_lean(set.decorations[right]), -20);
        EXPECT_GT(board_top_lean(set.decorations[left]), 20);
    }
}

TEST(SignsAndFood, GravityFoodShowsItsDirectionAndNoFruitLooksLikeIt) {
    copy_sets_here();
    struct direction {
        const char* name;
        int food;  // animation number + 1
        double dx, dy;
    };
    const direction directions[] = {
        {"up", 5, 0, 1}, {"down", 6, 0, -1}, {"left", 7, -1, 0}, {"right", 8, 1, 0}};
    for (const std::string& name : shipped_sets()) {
        SCOPED_TRACE(name);
        graphics_set set(name.c_str());
        ASSERT_EQ(set.food_kinds, 8);
        for (const direction& d : directions) {
            SCOPED_TRACE(d.name);
            frame_list* frames = set.food[d.food - 1];
            for (int f = 0; f < frames->count(); f += 5) {
                arrow_measure m = measure_arrow(frames->get(f), set.palette_components, d.dx, d.dy);
                EXPECT_GT(m.barbs_along, 1.0) << "frame " << f;
                EXPECT_LT(std::fabs(m.off_axis), 0.75) << "frame " << f;
            }
        }
        // The gravity food's colours are its own: at most a few (outline,
        // white) are shared with any ordinary fruit.
        std::vector<int> gravity = colours_of(set.food[4]->get(0));
        for (int fruit = 0; fruit < 4; fruit++) {
            std::vector<int> ordinary = colours_of(set.food[fruit]->get(0));
            int shared = 0;
            for (int c : gravity) {
                shared += std::find(ordinary.begin(), ordinary.end(), c) != ordinary.end();
            }
            EXPECT_LT(shared * 4, int(gravity.size())) << "food " << fruit + 1;
        }
    }
}
