/*
 * Holds the storage, pixel access, drawing and sprite run lists of pictures, and picks the file
 * reader or writer by extension. Pixels lie in separately allocated blocks and are reached through
 * a table of row pointers, which is what lets a picture borrow rows from another one. Drawing code
 * therefore fetches each row through row_pointer or the table and must not step from one row to
 * the next by stride. The screen picture has no rows: put_pixel and fill pass its pixels to the
 * screen functions, and operations that need row memory refuse it.
 */
#include "image/picture.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "base/fatal.h"
#include "base/files.h"
#include "image/pcx.h"
#include "image/spr.h"
#include "platform/screen.h"

namespace {

// Pictures made while a graphics set is built start odd rows one byte in;
// the builder sets and restores the mode around everything it loads, at
// any depth of the picture readers, so it is not handed down.
bool odd_rows = false;

// Rows are kept in blocks below 64 KB.
constexpr int BLOCK_BYTES = 65280;

bool same_extension(const char* extension, const char* wanted) {
    while (*extension && *wanted) {
        if (std::tolower(static_cast<unsigned char>(*extension)) !=
            std::tolower(static_cast<unsigned char>(*wanted))) {
            return false;
        }
        ++extension;
        ++wanted;
    }
    // Both must end together, otherwise ".pc" would match ".pcx".
    return *extension == 0 && *wanted == 0;
}

template <class T>
T* allocate_or_fail(std::size_t count, const char* message) {
    // The nothrow form gives null instead of throwing, so the failure is reported with the given
    // message. The elements are left uninitialised.
    T* block = new (std::nothrow) T[count];
    if (!block) {
        fatal_error(message);
    }
    return block;
}

}  // namespace

// The mode is read in allocate alone, so switching it does not move the rows of pictures that
// already exist.
void set_odd_row_mode(bool on) {
    odd_rows = on;
}

bool odd_row_mode() {
    return odd_rows;
}

// --- Construction and storage ---

picture::picture() = default;

// The other constructors delegate to the empty one: should a failure be
// caught (tests, tools), the destructor then frees whatever was allocated.
picture::picture(int xs, int ys) : picture() {
    allocate(xs, ys);
}

picture::picture(const char* name, std::FILE* file) : picture() {
    const char* dot = std::strrchr(file_name_of(name).data(), '.');
    if (!dot) {
        internal_error("pic8 konstruktor nem talalt pontot nevben!: ", name);
    }
    if (same_extension(dot, ".spr")) {
        load_spr(this, name, file);
    } else if (same_extension(dot, ".pcx")) {
        load_pcx(this, name, file);
    } else {
        internal_error("pic8 konstruktor nem ismeri kiterjesztest nevben!: ", name);
    }
}

picture::~picture() {
    free_all();
}

// Borrowed rows are just forgotten, while an own table and the blocks are deleted. Everything is
// reset to null or 0, so allocate may be called again afterwards.
void picture::free_all() {
    if (!rows_shared) {
        delete[] rows;
    }
    rows = nullptr;
    rows_shared = false;
    for (int i = 0; i < block_count; ++i) {
        delete[] blocks[i];
    }
    delete[] blocks;
    blocks = nullptr;
    block_count = 0;
    delete[] run_list;
    run_list = nullptr;
    run_list_length = 0;
    row_capacity = 0;
}

// The caller owns the result. success is 1 although rows stays null, so users of rows must test
// physical first.
picture* picture::new_physical(int xs, int ys) {
    picture* screen = new picture();
    screen->physical = 1;
    screen->xsize = xs;
    screen->ysize = ys;
    screen->success = 1;
    return screen;
}

int picture::allocate(int xs, int ys) {
    // Allocating twice would leak the old storage, so it is refused.
    if (rows || blocks) {
        internal_error("Bhiba pic8::lefoglalban!");
    }
    // Sizes are 16-bit signed values.
    if (xs > 32767 || ys > 32767) {
        internal_error("sizep tul pici pic8::lefoglalban!");
    }
    xsize = xs;
    ysize = ys;
    // Rounded up to a multiple of 4, after adding the spare byte of odd-row mode: a width of 640
    // gives 640 normally and 644 in that mode.
    stride = ((xs + (odd_rows ? 1 : 0)) + 3) / 4 * 4;
    if (stride <= 0 || xsize <= 0 || ysize <= 0) {
        internal_error("sizep tul pici pic8::lefoglalban!");
    }
    // At least 1, since the stride cannot exceed 32768. With a stride of 640 a block holds 102
    // rows, so 480 rows take four full blocks and a fifth of 72 rows.
    const int rows_per_block = BLOCK_BYTES / stride;
    const int full_blocks = ysize / rows_per_block;
    const int last_rows = ysize % rows_per_block;
    const int count = full_blocks + (last_rows ? 1 : 0);

    rows = allocate_or_fail<unsigned char*>(ysize, "pic8::alloc memory!");
    row_capacity = ysize;
    blocks = allocate_or_fail<unsigned char*>(count, "pic8::alloc memory!");
    // All entries are null and block_count is set before the first block is allocated, so that
    // free_all can run after a failure halfway through.
    for (int i = 0; i < count; ++i) {
        blocks[i] = nullptr;
    }
    block_count = count;
    for (int i = 0; i < count; ++i) {
        const int rows_here = (i < full_blocks) ? rows_per_block : last_rows;
        const std::size_t bytes = static_cast<std::size_t>(rows_here) * stride;
        blocks[i] = allocate_or_fail<unsigned char>(bytes, "pic8::alloc memory!");
        std::memset(blocks[i], 0, bytes);
    }
    for (int y = 0; y < ysize; ++y) {
        // With 102 rows per block, row 205 is row 1 of block 2. The odd-row shift below goes by
        // the row's number in the picture, not in its block.
        rows[y] = blocks[y / rows_per_block] + (y % rows_per_block) * stride;
        if (odd_rows && (y & 1)) {
            rows[y] += 1;
        }
    }
    success = 1;
    return 1;
}

// Copies the owner's table pointer and sizes, not its pixels, so the result is valid just as long
// as the owner keeps its rows. Storage of its own is freed first; a table already borrowed is
// simply replaced.
void picture::share_rows(picture* owner) {
    if (rows && !rows_shared) {
        free_all();
    }
    rows = owner->rows;
    rows_shared = true;
    xsize = owner->xsize;
    ysize = owner->ysize;
    row_capacity = owner->row_capacity;
    stride = owner->stride;
    success = owner->success;
}

void picture::drop_shared_rows() {
    if (rows_shared) {
        rows = nullptr;
        rows_shared = false;
        row_capacity = 0;
        // With success at 0, a later put_pixel or row_pointer stops in internal_error instead of
        // following the null table.
        success = 0;
    }
}

// --- Pixels ---

void picture::put_pixel(int x, int y, unsigned char colour) {
    if (!success) {
        internal_error("pic8::ppixelben success = 0!");
    }
    if (x < 0 || y < 0 || x >= xsize || y >= ysize) {
        return;
    }
    if (physical) {
        set_screen_pixel(x, y, colour);
        return;
    }
    rows[y][x] = colour;
}

unsigned char get_pixel(const picture* pic, int x, int y) {
    if (!pic->success) {
        internal_error("pic8::ppixelben success = 0!");
    }
    // This test comes before the physical one, so a point outside the screen picture gives 0 while
    // a point inside it is an error.
    if (x < 0 || y < 0 || x >= pic->xsize || y >= pic->ysize) {
        return 0;
    }
    if (pic->physical) {
        internal_error("gpixel fizikaira!");
    }
    return pic->rows[y][x];
}

unsigned char picture::get_pixel(int x, int y) const {
    return ::get_pixel(this, x, y);
}

unsigned char* picture::row_pointer(int y) {
    if (!success) {
        internal_error("pic8::getptr success = 0!");
    }
    if (y < 0 || y >= ysize) {
        internal_error("pic8::getptr y kint van!");
    }
    if (physical) {
        internal_error("pic8::getptr meghivasa fizikai kepernyore!");
    }
    return rows[y];
}

void picture::fill(unsigned char colour) {
    if (physical) {
        unsigned char span[256];
        std::memset(span, colour, sizeof span);
        for (int y = 0; y < ysize; ++y) {
            // The row is sent in pieces of at most 256 pixels: a width of 640 goes out as 256, 256
            // and 128.
            for (int x = 0; x < xsize; x += 256) {
                const int n = (xsize - x < 256) ? xsize - x : 256;
                write_screen_row(x, y, span, n);
            }
        }
        return;
    }
    for (int y = 0; y < ysize; ++y) {
        std::memset(row_pointer(y), colour, xsize);
    }
}

void picture::fill_box(int x1, int y1, int x2, int y2, unsigned char colour) {
    if (physical) {
        internal_error("pic8::fillbox meghivasa fizikai kepernyore!");
    }
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    if (x1 < 0) {
        x1 = 0;
    }
    if (y1 < 0) {
        y1 = 0;
    }
    if (x2 > xsize - 1) {
        x2 = xsize - 1;
    }
    if (y2 > ysize - 1) {
        y2 = ysize - 1;
    }
    // A box wholly outside ends up reversed by the clamping: columns 120 to 130 in a picture 100
    // wide become 120 to 99. Without this return memset would get a negative length.
    if (x1 > x2 || y1 > y2) {
        return;
    }
    for (int y = y1; y <= y2; ++y) {
        std::memset(row_pointer(y) + x1, colour, x2 - x1 + 1);
    }
}

void picture::recolour_horizontal_run(int x, int y, int n, const unsigned char* table) {
    // Unlike fill_box, a run that sticks out is an error and is not clipped. The sum is made in
    // long long so that a large n cannot overflow: in a width of 100, x 95 with n 5 ends at 99 and
    // passes, n 6 does not.
    if (x < 0 || y < 0 || static_cast<long long>(x) + n - 1 >= xsize || y >= ysize) {
        internal_error("pic8::vizszegmens-ben x, y kilog!");
    }
    if (n <= 0) {
        return;
    }
    unsigned char* p = row_pointer(y) + x;
    for (int i = 0; i < n; ++i) {
        p[i] = table[p[i]];
    }
}

void picture::recolour_vertical_run(int x, int y, int n, const unsigned char* table) {
    if (x < 0 || y < 0 || x >= xsize || static_cast<long long>(y) + n - 1 >= ysize) {
        internal_error("pic8::vizszegmens-ben x, y kilog!");
    }
    for (int i = 0; i < n; ++i) {
        // The row is looked up for each pixel because neighbouring rows may lie in different
        // blocks.
        unsigned char* p = row_pointer(y + i) + x;
        *p = table[*p];
    }
}

void picture::line(int x1, int y1, int x2, int y2, unsigned char colour) {
    if (x1 > x2) {
        std::swap(x1, x2);
    }
    if (y1 > y2) {
        std::swap(y1, y2);
    }
    // The swaps above treat x and y separately, which would change the direction of a slanted
    // line; such lines are refused here. A single point passes and is drawn by the horizontal
    // branch.
    if (x1 != x2 && y1 != y2) {
        internal_error("pic8::line egyenlore csak vizszintes es fuggoleges vonalakat tud!");
    }
    // Every pixel goes through put_pixel (so it is clipped); the loops skip the
    // part that lies outside anyway.
    if (y1 == y2) {
        const int from = x1 < -1 ? -1 : x1;
        const int to = x2 > xsize ? xsize : x2;
        for (int x = from; x <= to; ++x) {
            put_pixel(x, y1, colour);
        }
    } else {
        const int from = y1 < -1 ? -1 : y1;
        const int to = y2 > ysize ? ysize : y2;
        for (int y = from; y <= to; ++y) {
            put_pixel(x1, y, colour);
        }
    }
}

// The column end is exclusive and is cut to the width. The result is 1 even for an x outside the
// row, so a caller stepping by it, such as encode_row, always advances.
int picture::run_length(int x, int y, int end) {
    const unsigned char* row = row_pointer(y);
    if (x < 0 || x >= xsize) {
        return 1;
    }
    if (end > xsize) {
        end = xsize;
    }
    const unsigned char value = row[x];
    int n = 1;
    while (x + n < end && row[x + n] == value) {
        ++n;
    }
    return n;
}

// Swaps pixels, not row pointers, so odd rows keep their one-byte shift. On a window this also
// flips the area in the outer picture. The middle row of an odd height stays put.
void picture::flip_vertical() {
    for (int y = 0; y < ysize / 2; ++y) {
        unsigned char* a = row_pointer(y);
        unsigned char* b = row_pointer(ysize - 1 - y);
        for (int x = 0; x < xsize; ++x) {
            std::swap(a[x], b[x]);
        }
    }
}

// Redirects the first ys entries of this picture's row table into outer, so drawing here changes
// outer, which must outlive the window. The blocks stay allocated, unused, until free_all, and
// row_capacity is unchanged, so the window can later be moved or made taller up to that limit.
void picture::make_window_onto(int x1, int y1, int x2, int y2, picture* outer) {
    const int xs = x2 - x1 + 1;
    const int ys = y2 - y1 + 1;
    if (x1 < 0 || y1 < 0 || x2 > 639 || y2 > 479 || xs <= 0 || ys <= 0) {
        internal_error("pic8::keszitbelsot!");
    }
    // The window's rows live in this picture's own row table, and must lie
    // inside the outer picture.
    if (!outer || physical || rows_shared || ys > row_capacity || outer->physical ||
        x2 >= outer->xsize || y2 >= outer->ysize) {
        internal_error("pic8::keszitbelsot!");
    }
    for (int i = 0; i < ys; ++i) {
        rows[i] = outer->row_pointer(y1 + i) + x1;
    }
    xsize = xs;
    ysize = ys;
    success = 1;
}

void picture::make_sprite() {
    build_run_list(this, ::get_pixel(this, 0, 0));
}

void picture::make_sprite(unsigned char transparent) {
    build_run_list(this, transparent);
}

// Writes each row as pairs of kind and count, starting afresh at every row. A count is one byte,
// so long runs are split: 640 transparent pixels give N 255, N 255, N 130.
void build_run_list(picture* pic, unsigned char transparent) {
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[SPRITE_SCRATCH_SIZE]);
    if (!scratch) {
        fatal_error("spriteadat8-ban memory!");
    }
    int length = 0;
    for (int y = 0; y < pic->ysize; ++y) {
        const unsigned char* row = pic->row_pointer(y);
        int x = 0;
        while (x < pic->xsize) {
            int n = 0;
            unsigned char kind = SPRITE_OPAQUE;
            while (n < 255 && x + n < pic->xsize && row[x + n] != transparent) {
                ++n;
            }
            // No opaque pixel at x means the pixel there is transparent, so the second loop counts
            // at least one and x always moves on.
            if (n == 0) {
                kind = SPRITE_TRANSPARENT;
                while (n < 255 && x + n < pic->xsize && row[x + n] == transparent) {
                    ++n;
                }
            }
            // The list can reach 19998 bytes, or 9999 runs, which also fits the 16-bit
            // run_list_length.
            if (length + 2 >= SPRITE_SCRATCH_SIZE) {
                internal_error("Nem fer be egy szegmensbe spriteadat!");
            }
            scratch[length] = kind;
            scratch[length + 1] = static_cast<unsigned char>(n);
            length += 2;
            x += n;
        }
    }
    // One byte is allocated even for an empty list, as a non-null run_list marks a sprite. The old
    // list is deleted after the new one is complete, so a failure leaves it in place.
    unsigned char* list = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!list) {
        fatal_error("spriteadat8-ban memory!");
    }
    std::memcpy(list, scratch.get(), length);
    delete[] pic->run_list;
    pic->run_list = list;
    pic->run_list_length = static_cast<unsigned short>(length);
}

// --- Files ---

void picture::save(const char* name, const unsigned char* palette, std::FILE* file) {
    if (!success) {
        internal_error("pic8::save-ben nem success!");
    }
    if (physical) {
        internal_error("Fizikai kepernyore save hivasa!");
    }
    // Searches for the first dot, where the constructor takes the last: "a.b.spr" gives ".b.spr"
    // here and is refused.
    const char* dot = std::strchr(file_name_of(name).data(), '.');
    if (!dot) {
        internal_error("pic8::save-ben nem talalt pontot nevben!: ", name);
    }
    if (same_extension(dot, ".spr")) {
        write_spr(name, file);
    } else if (same_extension(dot, ".pcx")) {
        // This branch opens the name itself and does not use file; the SPR branch above does not
        // use palette.
        save_pcx_file(name, this, palette);
    } else {
        internal_error("pic8::save-ben nem ismeri kiterjesztest nevben!: ", name);
    }
}
