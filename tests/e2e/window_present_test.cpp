// The window backend itself in a real X server: frames that change a little
// at a time (only the changed parts are sent to the display) and a palette
// that changes under an unchanged frame. After every present the window must
// hold the whole last frame in its palette's display colours, at the scale
// the window was opened with.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/sdl_backend.h"
#include "window_session.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

// Last: Xlib defines names such as None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int W = window::WIDTH;
constexpr int H = window::HEIGHT;

// The mapped top-level window (no window manager runs on the test's server).
Window game_window(Display* display, int& width, int& height) {
    Window root_return = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                a.width >= W && a.height >= H) {
                found = children[i];
                width = a.width;
                height = a.height;
            }
        }
        XFree(children);
    }
    return found;
}

// Pixels of the window that do not show the frame.
int wrong_pixels(Display* display, Window w, int width, int height,
                 const std::vector<unsigned char>& frame,
                 const std::vector<unsigned char>& palette) {
    XImage* image = XGetImage(display, w, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) {
        return width * height;
    }
    const int scale = std::min(width / W, height / H);
    const int left = (width - W * scale) / 2;
    const int top = (height - H * scale) / 2;
    int wrong = 0;
    for (int y = 0; y < H * scale; y++) {
        for (int x = 0; x < W * scale; x++) {
            const unsigned char* c = &palette[3 * frame[(y / scale) * W + x / scale]];
            const unsigned long want = (static_cast<unsigned long>(palette_to_8bit(c[0])) << 16) |
                                       (palette_to_8bit(c[1]) << 8) | palette_to_8bit(c[2]);
            wrong += (XGetPixel(image, left + x, top + y) & 0xFFFFFF) != want;
        }
    }
    XDestroyImage(image);
    return wrong;
}

// A few rectangles of new colours, some of them at the last columns and rows.
void scribble(std::vector<unsigned char>& frame, std::mt19937& random) {
    const int n = 1 + static_cast<int>(random() % 20);
    for (int k = 0; k < n; k++) {
        int x = static_cast<int>(random() % W);
        int y = static_cast<int>(random() % H);
        if (random() % 4 == 0) {
            x = W - 1 - static_cast<int>(random() % 3);
        }
        if (random() % 4 == 0) {
            y = H - 1 - static_cast<int>(random() % 3);
        }
        const int w = 1 + static_cast<int>(random() % 40);
        const int h = 1 + static_cast<int>(random() % 40);
        const unsigned char colour = static_cast<unsigned char>(random());
        for (int yy = y; yy < std::min(H, y + h); yy++) {
            for (int xx = x; xx < std::min(W, x + w); xx++) {
                // Mostly one colour, with single odd pixels among it.
                frame[yy * W + xx] = random() % 5 ? colour : static_cast<unsigned char>(random());
            }
        }
    }
}

// The display libraries (SDL's D-Bus connection, the OpenGL driver it asks)
// keep some memory to the end; in sanitizer builds that is not the
// backend's leak. Allocations made while this lives are not reported.
class display_libraries_memory_ignored {
  public:
    display_libraries_memory_ignored() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
    }
    ~display_libraries_memory_ignored() {
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
    }
    display_libraries_memory_ignored(const display_libraries_memory_ignored&) = delete;
    display_libraries_memory_ignored& operator=(const display_libraries_memory_ignored&) = delete;
};

class WindowPresent : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowPresent, EveryPresentShowsTheWholeFrame) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server(GetParam());
    ASSERT_EQ(server.error(), "");
    const display_libraries_memory_ignored display_libraries;
    std::string error;
    std::unique_ptr<backend> screen = open_sdl_backend(error);
    ASSERT_TRUE(screen) << error;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);

    std::mt19937 random(7);
    std::vector<unsigned char> frame(W * H, 0);
    std::vector<unsigned char> palette(768);
    for (unsigned char& p : palette) {
        p = static_cast<unsigned char>(random() % 64);
    }
    int width = 0, height = 0;
    for (int step = 0; step < 30; step++) {
        SCOPED_TRACE("present " + std::to_string(step));
        if (step % 10 == 9) {
            // The palette alone changes: every pixel shows a new colour.
            for (unsigned char& p : palette) {
                p = static_cast<unsigned char>(random() % 64);
            }
        } else {
            scribble(frame, random);
        }
        screen->present(frame.data(), palette.data());
        screen->poll();
        XSync(display, False);
        const Window w = game_window(display, width, height);
        ASSERT_NE(w, 0u);
        ASSERT_EQ(wrong_pixels(display, w, width, height, frame, palette), 0);
    }
    XCloseDisplay(display);
}

// Scale 1, and scale 2 (a screen with room for it).
INSTANTIATE_TEST_SUITE_P(Screens, WindowPresent, ::testing::Values("640x480x24", "1400x1000x24"),
                         [](const auto& param_info) {
                             return param_info.index == 0 ? "Scale1" : "Scale2";
                         });

}  // namespace
