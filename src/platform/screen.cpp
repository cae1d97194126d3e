#include "platform/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "base/files.h"
#include "platform/backend.h"

namespace {

// Device state the platform layer owns for the program's life, behind
// the functions of its header.
unsigned char video[SCREEN_XSIZE * SCREEN_YSIZE];
bool screen_changed = false;
int resolution = 0;

// The part of a run [x, x + n) of row y that lies on the screen: the
// clipped start column, the offset into the caller's bytes and the length.
struct span {
    int x;
    int skip;
    int n;
};

span clip_run(int x, int y, int n) {
    if (y < 0 || y >= SCREEN_YSIZE || n <= 0) {
        return {0, 0, 0};
    }
    int skip = x < 0 ? -x : 0;
    int start = x + skip;
    int end = std::min(x + n, SCREEN_XSIZE);
    if (end <= start) {
        return {0, 0, 0};
    }
    return {start, skip, end - start};
}

// setup.vid once held the adapter's window granularity. Nothing here uses
// it any more, but a broken file is still reported.
void check_setup_vid() {
    std::FILE* f = open_file("setup.vid", "r");
    if (!f) {
        return;
    }
    int granularity = 0;
    int read = std::fscanf(f, "%d", &granularity);
    std::fclose(f);
    if (read != 1) {
        fatal_error("Can't read granularity from file SETUP.VID!",
                    "Run setup.exe or delete this file!");
    }
    switch (granularity) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 32:
        case 64:
            return;
        default:
            fatal_error("Number in file SETUP.VID must be either 1, 2, 4, 8, 16, 32 or 64!",
                        "Run setup.exe, or delete the file SETUP.VID!");
    }
}

bool setup_vid_checked = false;

}  // namespace

void set_screen_resolution(int res) {
    if (res != 1 && res != 2 && res != 3 && res != 4) {
        internal_error("setmode8_l-ban res != 1 && res != 2 && res != 3 && res != 4!");
    }
    resolution = res;
    if (!setup_vid_checked) {
        check_setup_vid();
        setup_vid_checked = true;
    }
}

void set_text_mode() {
    resolution = 0;
    if (backend* b = current_backend()) {
        b->leave_graphics();
    }
}

int screen_resolution() {
    return resolution;
}

void write_screen_row(int x, int y, const unsigned char* src, int n) {
    span s = clip_run(x, y, n);
    if (s.n == 0) {
        return;
    }
    std::memcpy(video + y * SCREEN_XSIZE + s.x, src + s.skip, s.n);
    screen_changed = true;
}

void read_screen_row(int x, int y, unsigned char* dst, int n) {
    span s = clip_run(x, y, n);
    if (s.n == 0) {
        return;
    }
    std::memcpy(dst + s.skip, video + y * SCREEN_XSIZE + s.x, s.n);
}

void set_screen_pixel(int x, int y, int colour) {
    if (x < 0 || x >= SCREEN_XSIZE || y < 0 || y >= SCREEN_YSIZE) {
        return;
    }
    video[y * SCREEN_XSIZE + x] = static_cast<unsigned char>(colour);
    screen_changed = true;
}

const unsigned char* video_memory() {
    return video;
}

unsigned char* video_memory_for_writing() {
    screen_changed = true;
    return video;
}

bool take_screen_changed() {
    bool changed = screen_changed;
    screen_changed = false;
    return changed;
}

void mark_screen_changed() {
    screen_changed = true;
}
