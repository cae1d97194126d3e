// Drawing a window of a finished level image: per row a cursor step to the
// run under the window's first column (each row remembers its cursor per
// view, so a moving camera costs a step or two) and one block copy per run.

#include <algorithm>
#include <cstring>

#include "base/fatal.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"

namespace {

// n pixels of a tiled row whose pattern repeats every `period` pixels,
// starting at column `start` of a stored row of `width` pixels.
void copy_tiled(unsigned char* out, const unsigned char* row, int width, int period, int start,
                int n) {
    if (start >= width) {
        start %= period;
    }
    while (n > 0) {
        const int piece = n < width - start ? n : width - start;
        std::memcpy(out, row + start, piece);
        n -= piece;
        if (n == 0) {
            break;  // most runs take one piece; spare them the division
        }
        out += piece;
        start = (start + piece) % period;
    }
}

// m mod p within 0 .. p - 1 for any sign of m.
int positive_mod(long long m, int p) {
    const long long r = m % p;
    return static_cast<int>(r < 0 ? r + p : r);
}

}  // namespace

void level_image::draw_window(int view, picture* target, vec2 camera, int x1, int y1, int x2,
                              int y2) {
    if (x1 >= x2 || y1 >= y2) {
        internal_error("ecset::kitesz x1 >= x2 || y1 >= y2!");
    }
    if (!compact_) {
        internal_error("ecset::kitesz !nagydarabtomb!");
    }
    // The navigator fills one column more; its frame covers it.
    const int extra = mode_ == LEVEL_IMAGE_NAVIGATOR ? 1 : 0;
    const pixel_pos corner = pixel_position(*this, camera);
    const int image_x1 = corner.x;
    const int image_y1 = corner.y;
    const long long image_x2 = static_cast<long long>(image_x1) + x2 - x1 + extra;
    const long long image_y2 = static_cast<long long>(image_y1) + y2 - y1 + extra;
    // The image keeps a 20-pixel safety border; a window reaching past it
    // (a bike that has left the level far behind) shows the border's edge
    // continued. Only an image without any inside is an error.
    const image_inside inside{20, column_count_ - 20, 20, row_count_ - 20};
    if (inside.left > inside.right || inside.bottom > inside.top) {
        internal_error("ecset::kitesz Xe1 < 20 || Xe2 > maxx-20 || ye1 < 20 || ye2 > sorszam-20!");
    }
    const bool within = image_x1 >= inside.left && image_x2 <= inside.right &&
                        image_y1 >= inside.bottom && image_y2 <= inside.top;
    if (x1 < 0 || y1 < 0 || x2 + extra >= target->get_xsize() || y2 >= target->get_ysize()) {
        internal_error("ecset::kitesz x1, y1, x2, y2 kivul esik a kepen!");
    }
    // What the rows read from, and where the ground and sky patterns stand
    // for column image_x1 (the sky moves at half the camera's speed).
    row_sources src;
    src.pictures = sources_ ? sources_->rows() : nullptr;
    if (mode_ == LEVEL_IMAGE_NAVIGATOR) {
        const graphics_set* set = graphics();
        if (!set) {
            internal_error("ecset::kitesz !Plgr!");
        }
        src.ground_row = set->nav_ground_row;
        src.sky_row = set->nav_sky_row;
    } else if (!ground_ || !sky_) {
        internal_error("ecset::kitesz !ground || !sky!");
    } else {
        src.ground_width = ground_->get_xsize();
        src.ground_period = ground_period_;
        src.ground_start = positive_mod(image_x1, ground_period_);
        src.sky_width = sky_->get_xsize();
        src.sky_period = sky_period_;
        src.sky_start =
            positive_mod(image_x1 >= 0 ? image_x1 / 2 : (image_x1 - 1) / 2, sky_period_);
    }
    // The pictures' own checks once; then their row tables directly, a
    // frame asks for thousands of rows.
    target->row_pointer(y1);
    target->row_pointer(y2);
    unsigned char* const* target_rows = target->rows;
    const unsigned char* const* ground_rows = nullptr;
    const unsigned char* const* sky_rows = nullptr;
    int ground_height = 1, sky_height = 1;
    if (mode_ == LEVEL_IMAGE_PLAY) {
        ground_->row_pointer(0);
        sky_->row_pointer(0);
        ground_rows = ground_->rows;
        sky_rows = sky_->rows;
        ground_height = ground_->get_ysize();
        sky_height = sky_->get_ysize();
    }
    // The pattern rows step along with the window's rows (no division per
    // row: a frame has a thousand of them).
    int ground_index = positive_mod(image_y1, ground_height);
    int sky_index = 0;
    for (int r = y1; r <= y2; ++r) {
        const long long image_row = static_cast<long long>(image_y1) + r - y1;
        unsigned char* out = target_rows[r] + x1;
        if (mode_ == LEVEL_IMAGE_PLAY) {
            src.ground_row = ground_rows[ground_index];
            src.sky_row = sky_rows[sky_index];
        }
        if (++ground_index == ground_height) {
            ground_index = 0;
        }
        if (++sky_index == sky_height) {
            sky_index = 0;
        }
        if (within) {
            copy_row(view, static_cast<int>(image_row), out, image_x1, static_cast<int>(image_x2),
                     src);
        } else {
            copy_row_beyond(view, inside, image_row, out, image_x1, image_x2, src);
        }
    }
}

void level_image::copy_row_beyond(int view, const image_inside& inside, long long image_row,
                                  unsigned char* out, int image_x1, long long image_x2,
                                  const row_sources& src) {
    const int row = static_cast<int>(std::clamp<long long>(image_row, inside.bottom, inside.top));
    long long x = image_x1;
    if (x < inside.left) {
        const long long last = std::min<long long>(image_x2, inside.left - 1);
        const int n = static_cast<int>(last - x + 1);
        fill_like(row, inside.left, out, 0, n, src);
        out += n;
        x = last + 1;
    }
    if (x <= image_x2 && x <= inside.right) {
        const long long last = std::min<long long>(image_x2, inside.right);
        // The tiled patterns go on from where the window's first column left them.
        row_sources shifted = src;
        shifted.ground_start += static_cast<int>(x - image_x1);
        shifted.sky_start += static_cast<int>(x - image_x1);
        copy_row(view, row, out, static_cast<int>(x), static_cast<int>(last), shifted);
        out += last - x + 1;
        x = last + 1;
    }
    if (x <= image_x2) {
        fill_like(row, inside.right, out, static_cast<int>(x - image_x1),
                  static_cast<int>(image_x2 - x + 1), src);
    }
}

void level_image::fill_like(int image_row, int column, unsigned char* out, int offset, int n,
                            const row_sources& src) const {
    const image_run* run = compact_ + row_first_[image_row];
    int start = 1;
    while (start + run->length <= column) {
        start += run->length;
        ++run;
    }
    if (run->content == PX_GROUND) {
        copy_tiled(out, src.ground_row, src.ground_width, src.ground_period,
                   src.ground_start + offset, n);
    } else if (run->content == PX_SKY) {
        copy_tiled(out, src.sky_row, src.sky_width, src.sky_period, src.sky_start + offset, n);
    } else if (run->content >= PX_SOURCE) {
        std::memset(out, src.pictures[run->content - PX_SOURCE][run->offset + (column - start)], n);
    }
}

void level_image::copy_row(int view, int image_row, unsigned char* out, int image_x1, int image_x2,
                           const row_sources& src) {
    const image_run* runs = compact_ + row_first_[image_row];
    cursor& c = view == 1 ? cursor1_[image_row] : cursor2_[image_row];
    while (c.x > image_x1) {
        --c.index;
        c.x -= runs[c.index].length;
    }
    while (c.x + runs[c.index].length <= image_x1) {
        c.x += runs[c.index].length;
        ++c.index;
    }
    int start = c.x;
    int x = image_x1;
    for (int i = c.index; x <= image_x2; ++i) {
        const image_run& run = runs[i];
        const int end = start + run.length - 1;
        const int last = end < image_x2 ? end : image_x2;
        const int n = last - x + 1;
        if (run.content >= PX_SOURCE) {
            std::memcpy(out, src.pictures[run.content - PX_SOURCE] + run.offset + (x - start), n);
        } else if (run.content == PX_GROUND) {
            copy_tiled(out, src.ground_row, src.ground_width, src.ground_period,
                       src.ground_start + (x - image_x1), n);
        } else if (run.content == PX_SKY) {
            copy_tiled(out, src.sky_row, src.sky_width, src.sky_period,
                       src.sky_start + (x - image_x1), n);
        } else if (run.content != PX_EMPTY) {
            if (i != c.index) {
                internal_error("(int)pda->pixelek != PX_URES 653wetgki!");
            }
            if (end >= image_x2) {
                internal_error("(int)pda->pixelek != PX_URES iueghyreg!");
            }
            internal_error("(int)pda->pixelek != PX_URES iygvfrgiyvr!");
        }
        out += n;
        x = last + 1;
        start = end + 1;
    }
}
