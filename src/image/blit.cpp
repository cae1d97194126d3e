// blit and resample: copying and resampling between pictures.

#include <cstring>
#include <utility>

#include "base/fatal.h"
#include "image/picture.h"
#include "platform/screen.h"

namespace {

// Clips one axis of a copy: source span a1..a2 to 0..source_size - 1, the
// target start at to to 0..dest_size - 1. False when nothing is left.
bool clip_axis(long long& to, long long& a1, long long& a2, int source_size, int dest_size) {
    // Cutting the start of the source moves the target by the same amount, so the remaining pixels
    // land where they would have: to = 10 with a1 = -3 becomes to = 13 with a1 = 0. This has to
    // precede the target tests, which rely on the new start.
    if (a1 < 0) {
        to += -a1;
        a1 = 0;
    }
    if (a2 >= source_size) {
        a2 = source_size - 1;
    }
    // The reverse case: to = -5 with source 0..9 becomes to = 0 with source 5..9.
    if (to < 0) {
        a1 += -to;
        to = 0;
    }
    // With a target of 640, to = 630 and source 0..39 leave source 0..9.
    if (to + (a2 - a1) >= dest_size) {
        a2 = a1 + dest_size - to - 1;
    }
    return a2 >= a1;
}

// Copies the opaque runs of a sprite, run by run, for source rows y1..y2 and
// columns x1..x2 to dest at (x, y). A list that ends early draws what it has.
void blit_sprite(picture* dest, picture* source, int x, int y, int x1, int y1, int x2, int y2) {
    // The run list is a sequence of kind and count pairs without row marks; a row ends when its
    // counts add up to the width. Rows above y1 must therefore be walked as well, only to find
    // where the wanted ones begin.
    const unsigned char* list = source->run_list;
    const int length = source->run_list_length;
    int pos = 0;
    for (int row = 0; row < source->ysize; ++row) {
        const bool inside = row >= y1 && row <= y2;
        const unsigned char* from = inside ? source->row_pointer(row) : nullptr;
        unsigned char* to = (inside && !dest->physical) ? dest->row_pointer(y + row - y1) : nullptr;
        int s = 0;
        while (s < source->xsize) {
            if (pos + 2 > length) {
                return;
            }
            const unsigned char kind = list[pos];
            const int count = list[pos + 1];
            pos += 2;
            if (kind == SPRITE_OPAQUE) {
                if (inside) {
                    // Cuts the run to the wanted columns: a run over 10..19 with x1 = 15 and x2 =
                    // 30 copies 15..19, and column 15 lands at x.
                    const int lo = s > x1 ? s : x1;
                    const int hi = (s + count - 1) < x2 ? (s + count - 1) : x2;
                    if (lo <= hi) {
                        // An opaque run cannot go straight to the physical screen; the two
                        // messages tell a whole run from a clipped one.
                        if (dest->physical) {
                            internal_error((lo == s && hi == s + count - 1) ? "68464" : "t4ruh5t");
                        }
                        std::memcpy(to + x + (lo - x1), from + lo, hi - lo + 1);
                    }
                }
                s += count;
            } else if (kind == SPRITE_TRANSPARENT) {
                // Only the column moves on, so the target's pixels show through.
                s += count;
            } else {
                internal_error("Sprite blt-ban default parancsertelmezoben!");
            }
        }
    }
}

void blit_rows(picture* dest, picture* source, int x, int y, int x1, int y1, int x2, int y2) {
    const int n = x2 - x1 + 1;
    for (int i = 0; i <= y2 - y1; ++i) {
        // At most one end is the physical screen, as blit has already refused two.
        if (dest->physical) {
            write_screen_row(x, y + i, source->row_pointer(y1 + i) + x1, n);
        } else if (source->physical) {
            read_screen_row(x1, y1 + i, dest->row_pointer(y + i) + x, n);
        } else {
            // The same picture may be both ends.
            std::memmove(dest->row_pointer(y + i) + x, source->row_pointer(y1 + i) + x1, n);
        }
    }
}

}  // namespace

void blit(picture* dest, picture* source, int x, int y, int x1, int y1, int x2, int y2) {
    // y2 stands for the whole rectangle here: if it was left at its default, the other three must
    // have been too.
    if (y2 == BLIT_WHOLE && (x1 != BLIT_WHOLE || y1 != BLIT_WHOLE || x2 != BLIT_WHOLE)) {
        internal_error("blt8 hivasa y2 == -10000 (default), de elotte nem mind!");
    }
    // Null first: the other checks look inside both pictures.
    if (!dest || !source) {
        internal_error("blt8 hivasa, dest vagy source NULL!");
    }
    if (dest->physical && source->physical) {
        internal_error("blt8 hivasa, dest es source is fizikai kepernyo!");
    }
    // Nothing here would bring the target's run list into line with the new pixels.
    if (dest->run_list) {
        internal_error("blt8 hivasa, de dest sprite!");
    }
    if (x1 == BLIT_WHOLE) {
        x1 = 0;
        y1 = 0;
        x2 = source->xsize - 1;
        y2 = source->ysize - 1;
    } else {
        if (x1 > x2) {
            std::swap(x1, x2);
        }
        if (y1 > y2) {
            std::swap(y1, y2);
        }
    }
    // Clipping adds and negates coordinates, so it runs in 64 bits to keep far-off positions from
    // overflowing an int. Afterwards all values lie inside both pictures and fit again, and the
    // two helpers rely on that without further tests.
    long long tx = x, ty = y, a1 = x1, a2 = x2, b1 = y1, b2 = y2;
    if (!clip_axis(tx, a1, a2, source->xsize, dest->xsize) ||
        !clip_axis(ty, b1, b2, source->ysize, dest->ysize)) {
        return;
    }
    x = static_cast<int>(tx);
    y = static_cast<int>(ty);
    x1 = static_cast<int>(a1);
    x2 = static_cast<int>(a2);
    y1 = static_cast<int>(b1);
    y2 = static_cast<int>(b2);
    if (source->run_list) {
        blit_sprite(dest, source, x, y, x1, y1, x2, y2);
    } else {
        blit_rows(dest, source, x, y, x1, y1, x2, y2);
    }
}

void resample(picture* dest, picture* source, int x1, int y1, int x2, int y2) {
    if (!dest || !source) {
        internal_error("mintavetel8-ban !pdest || !psour!");
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // Unlike blit, this does not clip: the inclusive target rectangle must lie wholly inside dest.
    if (x1 < 0 || y1 < 0 || x2 >= dest->xsize || y2 >= dest->ysize) {
        internal_error("pic8::mintavetel8-ban x1 < 0 || y1 < 0 || x2 >= xsize || y2 >= ysize!");
    }
    const int w = x2 - x1 + 1;
    const int h = y2 - y1 + 1;
    for (int i = 0; i < h; ++i) {
        // Takes the source pixel under the centre of each target pixel, without blending.
        // Shrinking 10 rows to 4 reads rows 1, 3, 6 and 8. As i + 0.5 stays below h, the index
        // stays below the source height.
        const int sy = static_cast<int>((i + 0.5) * source->ysize / h);
        for (int j = 0; j < w; ++j) {
            const int sx = static_cast<int>((j + 0.5) * source->xsize / w);
            dest->put_pixel(x1 + j, y1 + i, get_pixel(source, sx, sy));
        }
    }
}

void resample(picture* dest, picture* source) {
    // Tested here as well, because the call below already reads dest's size.
    if (!dest || !source) {
        internal_error("mintavetel8-ban !pdest || !psour!");
    }
    resample(dest, source, 0, 0, dest->xsize - 1, dest->ysize - 1);
}
