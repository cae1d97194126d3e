#include "image/screen_pictures.h"

#include "base/fatal.h"
#include "image/picture.h"
#include "platform/backend.h"
#include "platform/screen.h"

namespace {

pic8* back_buffer = nullptr;
pic8* frame_header = nullptr;
bool back_locked = false;
bool front_locked = false;

}  // namespace

pic8* fizkep = nullptr;

void setmode8_l(int res) {
    set_screen_resolution(res);
    if (!fizkep) {
        fizkep = pic8::new_physical(SCREEN_XSIZE, SCREEN_YSIZE);
    }
}

pic8* init_d_dd() {
    if (back_buffer) {
        hiba("init_d_dd ketszer hivva!");
    }
    back_buffer = new pic8(SCREEN_XSIZE, SCREEN_YSIZE);
    return back_buffer;
}

unsigned char** lockbackbuffer() {
    if (!back_buffer) {
        hiba("lockbackbuffer init_d_dd hivasa nelkul!");
    }
    return back_buffer->rows;
}

void unlockbackbuffer() {
    if (!back_buffer) {
        hiba("unlockbackbuffer init_d_dd hivasa nelkul!");
    }
    for (int i = 0; i < SCREEN_YSIZE; ++i) {
        screenrowwrite(0, i, back_buffer->getptr(SCREEN_YSIZE - 1 - i), SCREEN_XSIZE);
    }
    present_screen();
}

pic8* lbb_p() {
    if (back_locked || front_locked) {
        hiba("lbb_p lock!");
    }
    back_locked = true;
    if (!frame_header) {
        frame_header = new pic8();
        frame_header->xsize = SCREEN_XSIZE;
        frame_header->ysize = SCREEN_YSIZE;
    }
    lockbackbuffer();
    frame_header->share_rows(back_buffer);
    return frame_header;
}

void ulbb_p() {
    if (!back_locked || front_locked) {
        hiba("ulbb_p lock!");
    }
    back_locked = false;
    unlockbackbuffer();
    frame_header->drop_shared_rows();
}

void lfb_p() {
    if (back_locked || front_locked) {
        hiba("lfb_p lock!");
    }
    front_locked = true;
}

void ulfb_p() {
    if (!front_locked || back_locked) {
        hiba("ulfb_p lock!");
    }
    front_locked = false;
}

void lfbpixel(int x, int y, int colour) {
    if (!front_locked) {
        hiba("53e983");
    }
    screenpixel(x, y, colour);
}

void blttoscreen(pic8* picture) {
    if (front_locked) {
        hiba("5398765");
    }
    blt8(fizkep, picture, 0, 0);
}

void bltrecttoscreen(pic8* picture, int x1, int y1, int x2, int y2) {
    if (front_locked) {
        hiba("879666");
    }
    blt8(fizkep, picture, x1, y1, x1, y1, x2, y2);
}

void release_screen_locks() {
    back_locked = false;
    front_locked = false;
    if (frame_header) {
        frame_header->drop_shared_rows();
    }
}
