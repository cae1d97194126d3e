// framelist: the frames of an animation, cut from a strip of 40-pixel frames.

#include <cmath>
#include <cstdio>

#include "base/fatal.h"
#include "image/picture.h"

namespace {

// Seconds of game time per animation frame.
constexpr double FRAME_TIME = 0.014;

}  // namespace

framelist::framelist() = default;

// Delegates to the empty constructor so that a caught failure frees the
// frames already cut.
framelist::framelist(pic8* strip, const char* name) : framelist() {
    if (strip->getxsize() % FRAME_SIZE != 0) {
        char message[80];
        std::snprintf(message, sizeof message, "Picture xsize must be a multiply of %d!",
                      FRAME_SIZE);
        hibamem(message, name);
    }
    const int count = strip->getxsize() / FRAME_SIZE;
    if (count < 0) {
        hiba("uiuiotb");
    }
    if (count > MAX_FRAMES) {
        char message[80];
        std::snprintf(message, sizeof message, "Too many frames in picture! Max frame is %d!",
                      MAX_FRAMES);
        hibamem(message, name);
    }
    const unsigned char transparent = gpixel(strip, 0, 0);
    for (int i = 0; i < count; ++i) {
        pic8* frame = new pic8(FRAME_SIZE, FRAME_SIZE);
        frames[i] = frame;
        frame_count = i + 1;
        blt8(frame, strip, -FRAME_SIZE * i, 0);
        frame->flipvertical();
        frame->makesprite(transparent);
    }
}

framelist::~framelist() {
    for (int i = 0; i < frame_count; ++i) {
        delete frames[i];
    }
}

pic8* framelist::get(int index) {
    if (index < 0 || index >= frame_count) {
        hiba("678673");
    }
    return frames[index];
}

pic8* framelist::attime(double t) {
    if (frame_count <= 0) {
        hiba("678673");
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
