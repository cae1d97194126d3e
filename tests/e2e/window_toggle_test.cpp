// Full screen and back in a real X server without a window manager, by
// Alt+Enter as the player presses it: each time the screen read back from
// the X server shows the whole picture, integer-scaled and centred, and
// back in a window the window has its earlier size and place again.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
constexpr int SCREEN_W = 1400;
constexpr int SCREEN_H = 1000;

// A frame whose every pixel tells where it belongs: stripes of colours
// that differ from one column and one row to the next, a frame line of its
// own colour along the edges.
void make_frame(std::vector<unsigned char>& frame, std::vector<unsigned char>& palette) {
    frame.assign(W * H, 0);
    palette.assign(768, 0);
    for (int i = 1; i < 256; ++i) {
        palette[3 * i] = static_cast<unsigned char>(i % 64);
        palette[3 * i + 1] = static_cast<unsigned char>((i * 7) % 64);
        palette[3 * i + 2] = static_cast<unsigned char>(16 + (i * 13) % 48);
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool edge = x == 0 || y == 0 || x == W - 1 || y == H - 1;
            frame[y * W + x] = edge ? 255 : static_cast<unsigned char>(1 + (x % 11) * 20 + y % 3);
        }
    }
}

struct placement {
    int left, top, scale;
};

// Screen pixels where the picture at that place and scale differs from the
// frame.
long wrong_pixels(Display* display, const placement& p, const std::vector<unsigned char>& frame,
                  const std::vector<unsigned char>& palette) {
    const int w = W * p.scale;
    const int h = H * p.scale;
    if (p.left < 0 || p.top < 0 || p.left + w > SCREEN_W || p.top + h > SCREEN_H) {
        return static_cast<long>(w) * h;
    }
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), p.left, p.top, w, h, AllPlanes, ZPixmap);
    if (!image) {
        return static_cast<long>(w) * h;
    }
    long wrong = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* c = &palette[3 * frame[(y / p.scale) * W + x / p.scale]];
            const unsigned long want = (static_cast<unsigned long>(palette_to_8bit(c[0])) << 16) |
                                       (palette_to_8bit(c[1]) << 8) | palette_to_8bit(c[2]);
            wrong += (XGetPixel(image, x, y) & 0xFFFFFF) != want;
        }
    }
    XDestroyImage(image);
    return wrong;
}

// The game's window (SDL numbers its windows; probes may come first).
SDL_Window* game_window() {
    for (Uint32 id = 1; id < 32; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) {
            if (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN) {
                return w;
            }
        }
    }
    return nullptr;
}

// Alt+Enter as the keyboard sends it.
void press_alt_enter(SDL_Window* w) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    e.key.keysym.mod = KMOD_LALT;
    e.key.windowID = SDL_GetWindowID(w);
    SDL_PushEvent(&e);
}

// Presents the frame for a while, so that the toggle and the server's
// answers to it are all taken in.
void show_for(backend& b, const std::vector<unsigned char>& frame,
              const std::vector<unsigned char>& palette, double seconds) {
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    while (SDL_GetTicks64() < end) {
        b.present(frame.data(), palette.data());
        b.poll();
    }
}

}  // namespace

TEST(WindowToggle, AltEnterFourTimesWithoutAWindowManagerKeepsThePictureWholeAndCentred) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server(std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24");
    ASSERT_EQ(server.error(), "");
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();  // the display libraries keep memory to the end
#endif
    std::string error;
    std::unique_ptr<backend> screen = open_sdl_backend(error);
    ASSERT_TRUE(screen) << error;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    std::vector<unsigned char> frame, palette;
    make_frame(frame, palette);

    // A window the player made smaller and moved: scale 1 at (30, 40).
    SDL_Window* game = game_window();
    ASSERT_TRUE(game);
    SDL_SetWindowSize(game, W, H);
    SDL_SetWindowPosition(game, 30, 40);
    show_for(*screen, frame, palette, 0.5);
    const placement windowed{30, 40, 1};
    ASSERT_EQ(wrong_pixels(display, windowed, frame, palette), 0) << "the window before";

    // Full screen: scale 2 fits 1400 x 1000, centred.
    const int scale = std::min(SCREEN_W / W, SCREEN_H / H);
    const placement full{(SCREEN_W - W * scale) / 2, (SCREEN_H - H * scale) / 2, scale};
    for (int toggle = 1; toggle <= 4; ++toggle) {
        SCOPED_TRACE("Alt+Enter " + std::to_string(toggle));
        press_alt_enter(game);
        show_for(*screen, frame, palette, 0.8);
        const bool is_full = toggle % 2 == 1;
        EXPECT_EQ(wrong_pixels(display, is_full ? full : windowed, frame, palette), 0);
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(game, &x, &y);
        SDL_GetWindowSize(game, &w, &h);
        if (!is_full) {
            EXPECT_EQ(x, 30);
            EXPECT_EQ(y, 40);
            EXPECT_EQ(w, W);
            EXPECT_EQ(h, H);
        }
    }
    XCloseDisplay(display);
    screen.reset();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
}

TEST(WindowToggle, StartedInFullScreenTheFirstAltEnterComesBackToAWindow) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server(std::to_string(SCREEN_W) + "x" + std::to_string(SCREEN_H) + "x24");
    ASSERT_EQ(server.error(), "");
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();  // the display libraries keep memory to the end
#endif
    std::string error;
    window_options options;
    options.fullscreen = true;
    std::unique_ptr<backend> screen = open_sdl_backend(error, options);
    ASSERT_TRUE(screen) << error;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display);
    std::vector<unsigned char> frame, palette;
    make_frame(frame, palette);
    SDL_Window* game = game_window();
    ASSERT_TRUE(game);

    show_for(*screen, frame, palette, 0.8);
    const int scale = std::min(SCREEN_W / W, SCREEN_H / H);
    const placement full{(SCREEN_W - W * scale) / 2, (SCREEN_H - H * scale) / 2, scale};
    EXPECT_EQ(wrong_pixels(display, full, frame, palette), 0) << "started in full screen";

    press_alt_enter(game);
    show_for(*screen, frame, palette, 0.8);
    int w = 0, h = 0;
    SDL_GetWindowSize(game, &w, &h);
    EXPECT_LT(w, SCREEN_W) << "still full screen after the first Alt+Enter";
    EXPECT_LT(h, SCREEN_H);
    XCloseDisplay(display);
    screen.reset();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
}
