// Reading the screen straight from the X server, quick enough to see every
// frame. Apart from the rest: the X headers' macros clash with other
// headers.
#include "window_session.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on

#include <chrono>

namespace window {

namespace {

double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

// One colour component of the pixel values under a mask, on 0..255.
struct channel {
    explicit channel(unsigned long m) : mask(m) {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
    }
    unsigned char of(unsigned long pixel) const {
        return mask ? static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / mask) : 0;
    }
    unsigned long mask;
    int shift = 0;
};

rgb_picture read_root(Display* display) {
    rgb_picture picture;
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 0, 0, WIDTH, HEIGHT, AllPlanes, ZPixmap);
    if (!image) {
        return picture;
    }
    const channel red(image->red_mask), green(image->green_mask), blue(image->blue_mask);
    picture.rgb.resize(static_cast<std::size_t>(WIDTH) * HEIGHT * 3);
    unsigned char* out = picture.rgb.data();
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            *out++ = red.of(pixel);
            *out++ = green.of(pixel);
            *out++ = blue.of(pixel);
        }
    }
    XDestroyImage(image);
    return picture;
}

}  // namespace

std::vector<rgb_picture> burst(double seconds) {
    std::vector<rgb_picture> frames;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return frames;
    }
    const double end = now_seconds() + seconds;
    while (now_seconds() < end) {
        rgb_picture p = read_root(display);
        if (p.complete() && (frames.empty() || !(frames.back() == p))) {
            frames.push_back(std::move(p));
        }
    }
    XCloseDisplay(display);
    return frames;
}

}  // namespace window
