// frame_list: the frames of an animation, cut from a strip of 40-pixel frames.

#include <cmath>
#include <cstdio>

#include "base/fatal.h"
#include "image/picture.h"

namespace {

// Seconds of game time per animation frame.
constexpr double FRAME_TIME = 0.014;

}  // namespace

frame_list::frame_list() = default;

// Delegates to the empty constructor so that a caught failure frees the
// frames already cut.
frame_list::frame_list(picture* strip, const char* name) : frame_list() {
    if (strip->get_xsize() % FRAME_SIZE != 0) {
        char message[80];
        std::snprintf(message, sizeof message, "Picture xsize must be a multiply of %d!",
                      FRAME_SIZE);
        fatal_error(message, name);
    }
    const int count = strip->get_xsize() / FRAME_SIZE;
    if (count < 0) {
        internal_error("uiuiotb");
    }
    if (count > MAX_FRAMES) {
        char message[80];
        std::snprintf(message, sizeof message, "Too many frames in picture! Max frame is %d!",
                      MAX_FRAMES);
        fatal_error(message, name);
    }
    const unsigned char transparent = get_pixel(strip, 0, 0);
    for (int i = 0; i < count; ++i) {
        picture* frame = new picture(FRAME_SIZE, FRAME_SIZE);
        frames[i] = frame;
        frame_count = i + 1;
        blit(frame, strip, -FRAME_SIZE * i, 0);
        frame->flip_vertical();
        frame->make_sprite(transparent);
    }
}

frame_list::~frame_list() {
    for (int i = 0; i < frame_count; ++i) {
        delete frames[i];
    }
}

picture* frame_list::get(int index) {
    if (index < 0 || index >= frame_count) {
        internal_error("678673");
    }
    return frames[index];
}

picture* frame_list::frame_at_time(double t) {
    if (frame_count <= 0) {
        internal_error("678673");
    }
    double index = std::fmod(std::trunc(t / FRAME_TIME), static_cast<double>(frame_count));
    // Times before zero count backwards from the last frame.
    if (index < 0) {
        index += frame_count;
    }
    if (!(index >= 0 && index < frame_count)) {
        index = 0;
    }
    return frames[static_cast<int>(index)];
}
