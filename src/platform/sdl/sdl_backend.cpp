#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_keys.h"

namespace {

constexpr int MAX_START_SCALE = 3;
// Presents are at least this far apart. Renderers claim vsync without
// always waiting for the display (virtual displays, some drivers), so the
// pace is kept here too; a little under a 60 Hz frame, so that with a real
// vsync the display's own rate decides.
constexpr double MIN_FRAME_SECONDS = 1.0 / 64.0;
constexpr double FRAME_SECONDS_HIDDEN = 1.0 / 60.0;
// A program that has not presented for this long while it polls is waiting:
// from then on every poll rests for up to IDLE_REST_MS, cut short by any
// input event, so a waiting loop wakes about once a frame and answers input
// at once.
constexpr double IDLE_AFTER_SECONDS = 0.05;
constexpr int IDLE_REST_MS = 15;
constexpr int WAIT_MS = 15;

double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void sleep_until(double t) {
    double left = t - now_seconds();
    if (left > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
}

class sdl_backend;
sdl_backend* open_backend = nullptr;
void tear_down_at_exit();

class sdl_backend : public backend {
  public:
    bool open(std::string& error);
    ~sdl_backend() override { close(); }

    void present(const unsigned char* frame, const unsigned char* palette) override;
    void poll() override;
    void wait_for_input() override;
    double seconds() override { return now_seconds(); }
    void warp_mouse(int x, int y) override;
    void leave_graphics() override;

    void close();

  private:
    void pump();
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void flush_pending_key();
    void toggle_fullscreen();
    void render();
    void update_palette(const unsigned char* palette);
    // The picture's place in the renderer's output, in real pixels.
    SDL_Rect picture_rect();
    void to_picture(int window_x, int window_y, int* x, int* y);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<unsigned char> frame_ = std::vector<unsigned char>(SCREEN_XSIZE * SCREEN_YSIZE);
    unsigned char palette_[768] = {};
    Uint32 lookup_[256] = {};
    bool have_frame_ = false;
    double last_present_ = 0.0;
    int pending_key_ = 0;  // a character key waiting for its text event
};

bool sdl_backend::open(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::min({MAX_START_SCALE, usable.w / SCREEN_XSIZE, usable.h / SCREEN_YSIZE});
        scale = std::max(scale, 1);
    }
    window_ = SDL_CreateWindow("torv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               SCREEN_XSIZE * scale, SCREEN_YSIZE * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, SCREEN_XSIZE / 2, SCREEN_YSIZE / 2);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = SDL_GetError();
        close();
        return false;
    }
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 SCREEN_XSIZE, SCREEN_YSIZE);
    if (!texture_) {
        error = SDL_GetError();
        close();
        return false;
    }
    // The game draws its own pointer where it needs one.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    update_palette(palette_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    last_present_ = now_seconds();
    open_backend = this;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(tear_down_at_exit);
    }
    return true;
}

void sdl_backend::close() {
    if (texture_) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_Quit();
    }
    if (open_backend == this) {
        open_backend = nullptr;
    }
}

void tear_down_at_exit() {
    if (open_backend) {
        open_backend->close();
    }
}

void sdl_backend::update_palette(const unsigned char* palette) {
    std::memcpy(palette_, palette, sizeof palette_);
    for (int i = 0; i < 256; ++i) {
        Uint32 r = palette_to_8bit(palette[3 * i]);
        Uint32 g = palette_to_8bit(palette[3 * i + 1]);
        Uint32 b = palette_to_8bit(palette[3 * i + 2]);
        lookup_[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

SDL_Rect sdl_backend::picture_rect() {
    int w = SCREEN_XSIZE, h = SCREEN_YSIZE;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    int scale = std::min(w / SCREEN_XSIZE, h / SCREEN_YSIZE);
    SDL_Rect r;
    if (scale >= 1) {
        r.w = SCREEN_XSIZE * scale;
        r.h = SCREEN_YSIZE * scale;
    } else {
        // Smaller than the picture: fit it, keeping 4:3.
        r.w = std::min(w, h * SCREEN_XSIZE / SCREEN_YSIZE);
        r.h = r.w * SCREEN_YSIZE / SCREEN_XSIZE;
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void sdl_backend::render() {
    if (!renderer_) {
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < SCREEN_YSIZE; ++y) {
            Uint32* out =
                reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + y * pitch);
            const unsigned char* in = frame_.data() + y * SCREEN_XSIZE;
            for (int x = 0; x < SCREEN_XSIZE; ++x) {
                out[x] = lookup_[in[x]];
            }
        }
        SDL_UnlockTexture(texture_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dest = picture_rect();
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

void sdl_backend::present(const unsigned char* frame, const unsigned char* palette) {
    if (!window_) {
        return;
    }
    // Loops that wait redraw the same picture again and again: a frame the
    // window already shows costs a comparison, not an upload (the pace stays).
    bool same = have_frame_ && std::memcmp(frame_.data(), frame, frame_.size()) == 0 &&
                std::memcmp(palette, palette_, sizeof palette_) == 0;
    if (!same) {
        std::memcpy(frame_.data(), frame, frame_.size());
        if (std::memcmp(palette, palette_, sizeof palette_) != 0) {
            update_palette(palette);
        }
    }
    have_frame_ = true;
    bool hidden = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    sleep_until(last_present_ + (hidden ? FRAME_SECONDS_HIDDEN : MIN_FRAME_SECONDS));
    if (!hidden && !same) {
        render();
    }
    last_present_ = now_seconds();
    pump();
}

void sdl_backend::poll() {
    pump();
    double now = now_seconds();
    if (now - last_present_ > IDLE_AFTER_SECONDS) {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, IDLE_REST_MS)) {
            handle(e);
            pump();
        }
    }
}

void sdl_backend::wait_for_input() {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, WAIT_MS)) {
        handle(e);
    }
    pump();
}

void sdl_backend::pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle(e);
    }
    flush_pending_key();
}

void sdl_backend::flush_pending_key() {
    if (pending_key_) {
        keyboard_press(pending_key_);
        pending_key_ = 0;
    }
}

void sdl_backend::handle(const SDL_Event& e) {
    if (e.type != SDL_TEXTINPUT) {
        flush_pending_key();
    }
    switch (e.type) {
        case SDL_QUIT:
            request_quit();
            break;
        case SDL_KEYDOWN:
            key_down(e.key);
            break;
        case SDL_KEYUP:
            if (int code = sdl_key_code(e.key.keysym)) {
                keyboard_release(code);
            }
            break;
        case SDL_TEXTINPUT:
            if (pending_key_) {
                const unsigned char c = static_cast<unsigned char>(e.text.text[0]);
                if (c >= 32 && c <= 126 && e.text.text[1] == '\0') {
                    keyboard_press_typed(pending_key_, c);
                } else {
                    keyboard_press(pending_key_);
                }
                pending_key_ = 0;
            }
            break;
        case SDL_MOUSEMOTION: {
            int x = 0, y = 0;
            to_picture(e.motion.x, e.motion.y, &x, &y);
            mouse_moved_to(x, y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            int x = 0, y = 0;
            to_picture(e.button.x, e.button.y, &x, &y);
            mouse_moved_to(x, y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                mouse_pressed(MOUSE_LEFT);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                mouse_pressed(MOUSE_RIGHT);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                keyboard_release_all();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                if (have_frame_) {
                    render();
                }
            }
            break;
        default:
            break;
    }
}

void sdl_backend::key_down(const SDL_KeyboardEvent& k) {
    const SDL_Keysym& key = k.keysym;
    bool alt_enter = key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT);
    if (alt_enter || key.scancode == SDL_SCANCODE_F11) {
        if (!k.repeat) {
            toggle_fullscreen();
        }
        return;
    }
    int code = sdl_key_code(key);
    if (!code) {
        return;
    }
    if (sdl_types_character(key)) {
        pending_key_ = code;
    } else {
        keyboard_press(code);
    }
}

void sdl_backend::toggle_fullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void sdl_backend::to_picture(int window_x, int window_y, int* x, int* y) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect r = picture_rect();
    // Window points to real pixels (HiDPI), then into the picture.
    double px = (window_x + 0.5) * ow / ww;
    double py = (window_y + 0.5) * oh / wh;
    double fx = (px - r.x) * SCREEN_XSIZE / r.w;
    double fy = (py - r.y) * SCREEN_YSIZE / r.h;
    *x = static_cast<int>(fx < 0 ? fx - 1 : fx);
    *y = static_cast<int>(fy < 0 ? fy - 1 : fy);
}

void sdl_backend::warp_mouse(int x, int y) {
    if (!window_ || SDL_GetKeyboardFocus() != window_) {
        return;
    }
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_Rect r = picture_rect();
    double px = r.x + (x + 0.5) * r.w / SCREEN_XSIZE;
    double py = r.y + (y + 0.5) * r.h / SCREEN_YSIZE;
    SDL_WarpMouseInWindow(window_, static_cast<int>(px * ww / ow), static_cast<int>(py * wh / oh));
}

void sdl_backend::leave_graphics() {
    if (window_) {
        SDL_HideWindow(window_);
    }
}

}  // namespace

std::unique_ptr<backend> open_sdl_backend(std::string& error) {
    auto b = std::make_unique<sdl_backend>();
    if (!b->open(error)) {
        return nullptr;
    }
    return b;
}
