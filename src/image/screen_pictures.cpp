/*
 * Keeps the back buffer, the physical screen picture and the two lock flags, and moves pixels from
 * the pictures to the screen. A frame goes through lock_frame, drawing into the returned picture,
 * then unlock_frame, which presents it; create_back_buffer must have run before. The two locks
 * exclude each other, and a call in the wrong state ends in internal_error.
 */
#include "image/screen_pictures.h"

#include "base/fatal.h"
#include "image/picture.h"
#include "platform/backend.h"
#include "platform/screen.h"

namespace {

// The screen's pictures and locks, like the screen memory under them, live
// as long as the program and are the same for every caller.
picture* back_buffer = nullptr;
// Made by the first lock_frame and reused for later frames; it borrows the rows of back_buffer and
// has none of its own.
picture* frame_header = nullptr;
bool back_locked = false;
bool front_locked = false;
// The screen as a picture (its pixels go to the screen rows), made by the
// first set_graphics_mode and kept for the program's life.
picture* physical_screen = nullptr;

}  // namespace

bool screen_picture_made() {
    return physical_screen != nullptr;
}

void set_graphics_mode(int res) {
    set_screen_resolution(res);
    // Later mode changes keep the same picture, so pointers to it stay valid.
    if (!physical_screen) {
        physical_screen = picture::new_physical(SCREEN_XSIZE, SCREEN_YSIZE);
    }
}

picture* create_back_buffer() {
    if (back_buffer) {
        internal_error("init_d_dd ketszer hivva!");
    }
    back_buffer = new picture(SCREEN_XSIZE, SCREEN_YSIZE);
    return back_buffer;
}

unsigned char** lock_back_buffer() {
    if (!back_buffer) {
        internal_error("lockbackbuffer init_d_dd hivasa nelkul!");
    }
    return back_buffer->rows;
}

void present_back_buffer() {
    if (!back_buffer) {
        internal_error("unlockbackbuffer init_d_dd hivasa nelkul!");
    }
    for (int i = 0; i < SCREEN_YSIZE; ++i) {
        write_screen_row(0, i, back_buffer->row_pointer(SCREEN_YSIZE - 1 - i), SCREEN_XSIZE);
    }
    present_screen();
}

picture* lock_frame() {
    if (back_locked || front_locked) {
        internal_error("lbb_p lock!");
    }
    back_locked = true;
    if (!frame_header) {
        frame_header = new picture();
        frame_header->xsize = SCREEN_XSIZE;
        frame_header->ysize = SCREEN_YSIZE;
    }
    // Called for its check that the back buffer exists; the returned row table is not needed here.
    lock_back_buffer();
    frame_header->share_rows(back_buffer);
    return frame_header;
}

void unlock_frame() {
    if (!back_locked || front_locked) {
        internal_error("ulbb_p lock!");
    }
    back_locked = false;
    present_back_buffer();
    // Ends the loan of the rows after presenting; the next lock_frame shares them again. The
    // header itself stays.
    frame_header->drop_shared_rows();
}

void lock_screen() {
    if (back_locked || front_locked) {
        internal_error("lfb_p lock!");
    }
    front_locked = true;
}

void unlock_screen() {
    if (!front_locked || back_locked) {
        internal_error("ulfb_p lock!");
    }
    front_locked = false;
}

void locked_screen_pixel(int x, int y, int colour) {
    if (!front_locked) {
        internal_error("53e983");
    }
    set_screen_pixel(x, y, colour);
}

// Refused only while the screen is locked for direct drawing; a locked back buffer does not
// prevent it.
void blit_to_screen(picture* picture) {
    if (front_locked) {
        internal_error("5398765");
    }
    blit(physical_screen, picture, 0, 0);
}

void blit_rect_to_screen(picture* picture, int x1, int y1, int x2, int y2) {
    if (front_locked) {
        internal_error("879666");
    }
    // x1, y1 is passed twice, as the place on the screen and as the corner in the source.
    blit(physical_screen, picture, x1, y1, x1, y1, x2, y2);
}

void release_screen_locks() {
    back_locked = false;
    front_locked = false;
    // The header is null until the first lock_frame, and this may be called before that.
    if (frame_header) {
        frame_header->drop_shared_rows();
    }
}
