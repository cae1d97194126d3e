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

void ecset::kitesz(int view, pic8* target, vekt2 camera, int x1, int y1, int x2, int y2) {
    if (x1 >= x2 || y1 >= y2) {
        hiba("ecset::kitesz x1 >= x2 || y1 >= y2!");
    }
    if (!compact_) {
        hiba("ecset::kitesz !nagydarabtomb!");
    }
    // The navigator fills one column more; its frame covers it.
    const int extra = mode_ == ECSET_NAVIGATOR ? 1 : 0;
    const pixel_pos corner = pixel_position(*this, camera);
    const int Xe1 = corner.x;
    const int ye1 = corner.y;
    const long long Xe2 = static_cast<long long>(Xe1) + x2 - x1 + extra;
    const long long ye2 = static_cast<long long>(ye1) + y2 - y1 + extra;
    // The image keeps a 20-pixel safety border; a window reaching past it
    // (a bike that has left the level far behind) shows the border's edge
    // continued. Only an image without any inside is an error.
    const image_inside inside{20, maxx_ - 20, 20, sorszam_ - 20};
    if (inside.left > inside.right || inside.bottom > inside.top) {
        hiba("ecset::kitesz Xe1 < 20 || Xe2 > maxx-20 || ye1 < 20 || ye2 > sorszam-20!");
    }
    const bool within =
        Xe1 >= inside.left && Xe2 <= inside.right && ye1 >= inside.bottom && ye2 <= inside.top;
    if (x1 < 0 || y1 < 0 || x2 + extra >= target->getxsize() || y2 >= target->getysize()) {
        hiba("ecset::kitesz x1, y1, x2, y2 kivul esik a kepen!");
    }
    // What the rows read from, and where the ground and sky patterns stand
    // for column Xe1 (the sky moves at half the camera's speed).
    row_sources src;
    src.pictures = sources_ ? sources_->rows() : nullptr;
    if (mode_ == ECSET_NAVIGATOR) {
        if (!Plgr) {
            hiba("ecset::kitesz !Plgr!");
        }
        src.ground_row = Plgr->nav_ground_row;
        src.sky_row = Plgr->nav_sky_row;
    } else if (!ground_ || !sky_) {
        hiba("ecset::kitesz !ground || !sky!");
    } else {
        src.ground_width = ground_->getxsize();
        src.ground_period = ground_period_;
        src.ground_start = positive_mod(Xe1, ground_period_);
        src.sky_width = sky_->getxsize();
        src.sky_period = sky_period_;
        src.sky_start = positive_mod(Xe1 >= 0 ? Xe1 / 2 : (Xe1 - 1) / 2, sky_period_);
    }
    // The pictures' own checks once; then their row tables directly, a
    // frame asks for thousands of rows.
    target->getptr(y1);
    target->getptr(y2);
    unsigned char* const* target_rows = target->rows;
    const unsigned char* const* ground_rows = nullptr;
    const unsigned char* const* sky_rows = nullptr;
    int ground_height = 1, sky_height = 1;
    if (mode_ == ECSET_PLAY) {
        ground_->getptr(0);
        sky_->getptr(0);
        ground_rows = ground_->rows;
        sky_rows = sky_->rows;
        ground_height = ground_->getysize();
        sky_height = sky_->getysize();
    }
    // The pattern rows step along with the window's rows (no division per
    // row: a frame has a thousand of them).
    int ground_index = positive_mod(ye1, ground_height);
    int sky_index = 0;
    for (int r = y1; r <= y2; ++r) {
        const long long R = static_cast<long long>(ye1) + r - y1;
        unsigned char* out = target_rows[r] + x1;
        if (mode_ == ECSET_PLAY) {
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
            copy_row(view, static_cast<int>(R), out, Xe1, static_cast<int>(Xe2), src);
        } else {
            copy_row_beyond(view, inside, R, out, Xe1, Xe2, src);
        }
    }
}

void ecset::copy_row_beyond(int view, const image_inside& inside, long long R, unsigned char* out,
                            int Xe1, long long Xe2, const row_sources& src) {
    const int row = static_cast<int>(std::clamp<long long>(R, inside.bottom, inside.top));
    long long x = Xe1;
    if (x < inside.left) {
        const long long last = std::min<long long>(Xe2, inside.left - 1);
        const int n = static_cast<int>(last - x + 1);
        fill_like(row, inside.left, out, 0, n, src);
        out += n;
        x = last + 1;
    }
    if (x <= Xe2 && x <= inside.right) {
        const long long last = std::min<long long>(Xe2, inside.right);
        // The tiled patterns go on from where the window's first column left them.
        row_sources shifted = src;
        shifted.ground_start += static_cast<int>(x - Xe1);
        shifted.sky_start += static_cast<int>(x - Xe1);
        copy_row(view, row, out, static_cast<int>(x), static_cast<int>(last), shifted);
        out += last - x + 1;
        x = last + 1;
    }
    if (x <= Xe2) {
        fill_like(row, inside.right, out, static_cast<int>(x - Xe1), static_cast<int>(Xe2 - x + 1),
                  src);
    }
}

void ecset::fill_like(int R, int column, unsigned char* out, int offset, int n,
                      const row_sources& src) const {
    const ecset_run* run = compact_ + row_first_[R];
    int start = 1;
    while (start + run->hossz <= column) {
        start += run->hossz;
        ++run;
    }
    if (run->pixelek == PX_FOLD) {
        copy_tiled(out, src.ground_row, src.ground_width, src.ground_period,
                   src.ground_start + offset, n);
    } else if (run->pixelek == PX_EG) {
        copy_tiled(out, src.sky_row, src.sky_width, src.sky_period, src.sky_start + offset, n);
    } else if (run->pixelek >= PX_SOURCE) {
        std::memset(out, src.pictures[run->pixelek - PX_SOURCE][run->offset + (column - start)], n);
    }
}

void ecset::copy_row(int view, int R, unsigned char* out, int Xe1, int Xe2,
                     const row_sources& src) {
    const ecset_run* runs = compact_ + row_first_[R];
    cursor& c = view == 1 ? cursor1_[R] : cursor2_[R];
    while (c.x > Xe1) {
        --c.index;
        c.x -= runs[c.index].hossz;
    }
    while (c.x + runs[c.index].hossz <= Xe1) {
        c.x += runs[c.index].hossz;
        ++c.index;
    }
    int start = c.x;
    int x = Xe1;
    for (int i = c.index; x <= Xe2; ++i) {
        const ecset_run& run = runs[i];
        const int end = start + run.hossz - 1;
        const int last = end < Xe2 ? end : Xe2;
        const int n = last - x + 1;
        if (run.pixelek >= PX_SOURCE) {
            std::memcpy(out, src.pictures[run.pixelek - PX_SOURCE] + run.offset + (x - start), n);
        } else if (run.pixelek == PX_FOLD) {
            copy_tiled(out, src.ground_row, src.ground_width, src.ground_period,
                       src.ground_start + (x - Xe1), n);
        } else if (run.pixelek == PX_EG) {
            copy_tiled(out, src.sky_row, src.sky_width, src.sky_period, src.sky_start + (x - Xe1),
                       n);
        } else if (run.pixelek != PX_URES) {
            if (i != c.index) {
                hiba("(int)pda->pixelek != PX_URES 653wetgki!");
            }
            if (end >= Xe2) {
                hiba("(int)pda->pixelek != PX_URES iueghyreg!");
            }
            hiba("(int)pda->pixelek != PX_URES iygvfrgiyvr!");
        }
        out += n;
        x = last + 1;
        start = end + 1;
    }
}
