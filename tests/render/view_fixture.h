#pragma once
// A small scene for the play-view tests: a graphics set made by the test
// (its food, killer and exit strips show colours 100 + frame, pixel (0, 0)
// of each frame transparent), the editor's new level (a 48 x 10 box with an
// exit and a start) plus whatever a test adds, its grid and its images.

#include <memory>
#include <string>

#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "lgr_fixture.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render/play_view.h"
#include "render/time_display.h"
#include "sim/bike.h"
#include "sim/object_rules.h"
#include "sim/segment_grid.h"

namespace view_test {

inline std::unique_ptr<graphics_set> load_set() {
    lgr_fixture::install(
        "VIEW", lgr_fixture::assemble(lgr_fixture::BASE_LIST, lgr_fixture::base_pictures()));
    return std::make_unique<graphics_set>("VIEW");
}

// The editor's new level, its grid and set; build() makes the images, kept
// here, once objects are added.
class scene {
  public:
    scene() : set_(load_set()), level_(std::make_unique<::level>()) {}
    ~scene() {
        images_ = level_images{};
        grid_.reset();
    }
    scene(const scene&) = delete;
    scene& operator=(const scene&) = delete;

    // Adds an object (file coordinates, y down) in the first free slot.
    level_object* add(vec2 pos, int type) {
        for (level_object*& slot : level_->objects) {
            if (!slot) {
                slot = new level_object(pos, type);
                slot->active = 1;
                return slot;
            }
        }
        return nullptr;
    }

    void build() {
        grid_ = std::make_unique<segment_grid>(*level_);
        grid_->build_cells(0.4);
        images_ = level_images{};
        images_ = build_level_images(level_.get(), set_.get(), *grid_, 1);
        for (level_object* object : level_->objects) {
            if (object) {
                object->active = 1;
            }
        }
    }

    ::level& shown() { return *level_; }
    graphics_set& set() { return *set_; }
    level_images& images() { return images_; }
    const level_images& images() const { return images_; }

  private:
    std::unique_ptr<graphics_set> set_;
    std::unique_ptr<::level> level_;
    std::unique_ptr<segment_grid> grid_;
    level_images images_;
};

// A view picture of w x h pixels filled with one colour.
inline std::unique_ptr<picture> blank(int w, int h, unsigned char colour) {
    auto p = std::make_unique<picture>(w, h);
    p->fill(colour);
    return p;
}

// --- Reading seven-segment digits back from a picture ---

// Which of the seven segments of the digit at (x, y) are lit; -1 when a
// segment is only partly lit.
inline int lit_segments(picture& pic, const digit_metrics& m, int x, int y, unsigned char ink) {
    const int L = m.segment_length;
    const int V = m.segment_height;
    struct run {
        int x, y, dx, dy, n;
    };
    const run runs[7] = {{x, y + 1, 0, 1, V},
                         {x + L + 1, y + 1, 0, 1, V},
                         {x, y + V + 2, 0, 1, V},
                         {x + L + 1, y + V + 2, 0, 1, V},
                         {x + 1, y, 1, 0, L},
                         {x + 1, y + V + 1, 1, 0, L},
                         {x + 1, y + 2 * V + 2, 1, 0, L}};
    int bits = 0;
    for (int k = 0; k < 7; k++) {
        int count = 0;
        for (int i = 0; i < runs[k].n; i++) {
            count += pic.get_pixel(runs[k].x + i * runs[k].dx, runs[k].y + i * runs[k].dy) == ink;
        }
        if (count == runs[k].n) {
            bits |= 1 << k;
        } else if (count != 0) {
            return -1;
        }
    }
    return bits;
}

inline char digit_of(int bits) {
    const int table[10] = {0b1011111, 0b0001010, 0b1111001, 0b1111010, 0b0101110,
                           0b1110110, 0b1110111, 0b1001010, 0b1111111, 0b1111110};
    for (int d = 0; d < 10; d++) {
        if (table[d] == bits) {
            return static_cast<char>('0' + d);
        }
    }
    return '?';
}

inline bool colon_lit(picture& pic, const digit_metrics& m, int x, int y, unsigned char ink) {
    for (const int row : {y + m.colon_low_row, y + m.colon_high_row}) {
        for (int dy = 0; dy < 2; dy++) {
            for (int dx = 0; dx < 2; dx++) {
                if (pic.get_pixel(x + m.colon_column + dx, row + dy) != ink) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Reads a time text drawn at (x, y) back from the picture ("" when a digit
// place shows no digit).
inline std::string read_time(picture& pic, const digit_metrics& m, int x, int y,
                             unsigned char ink) {
    const int a = m.digit_advance;
    const int p = m.pair_advance;
    const int places[6] = {
        x, x + a, x + a + p, x + 2 * a + p, x + 2 * a + 2 * p, x + 3 * a + 2 * p};
    std::string out;
    for (int i = 0; i < 6; i++) {
        const char c = digit_of(lit_segments(pic, m, places[i], y, ink));
        if (c == '?') {
            return "";
        }
        out += c;
        if (i == 1 || i == 3) {
            out += colon_lit(pic, m, places[i], y, ink) ? ':' : '?';
        }
    }
    return out;
}

}  // namespace view_test
