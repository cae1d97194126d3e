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
#include "platform/pad.h"
#include "platform/screen.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_display_wait.h"
#include "platform/sdl/sdl_gl_probe.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pads.h"
#include "platform/sdl/sdl_view.h"
#include "platform/sdl/sdl_x_errors.h"

namespace {

constexpr int MAX_START_SCALE = 3;
// Presents are at least the view's frame_seconds() apart; a window that is
// not to be seen takes frames at 60 a second.
constexpr double FRAME_SECONDS_HIDDEN = 1.0 / 60.0;
// A program that has not presented for this long while it polls is waiting:
// from then on every poll rests for up to IDLE_REST_SECONDS, cut short by any
// input event, so a waiting loop wakes about once a frame and answers input
// at once.
constexpr double IDLE_AFTER_SECONDS = 0.05;
constexpr double IDLE_REST_SECONDS = 0.015;
constexpr double WAIT_SECONDS = 0.015;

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
    bool open(std::string& error, const window_options& options);
    ~sdl_backend() override { close(); }

    void present(const unsigned char* frame, const unsigned char* palette) override;
    void poll() override;
    void wait_for_input() override;
    double seconds() override { return now_seconds(); }
    void warp_mouse(int x, int y) override;
    void leave_graphics() override;
    bool open_audio(const audio_format& wanted, audio_source* source,
                    audio_format* obtained) override {
        return started_ && audio_.open(wanted, source, obtained);
    }
    void close_audio() override { audio_.close(); }

    void close();

  private:
    bool open_window(std::string& error, const window_options& options);
    void set_icon(const window_options& options);
    // Feeds waiting events; whether there were any.
    bool pump();
    // Waits up to the seconds given for input; feeds it.
    void rest(double seconds);
    void handle(const SDL_Event& e);
    void key_down(const SDL_KeyboardEvent& k);
    void flush_pending_key();
    void toggle_fullscreen();
    void enter_fullscreen();
    void leave_fullscreen();
    void to_picture(int window_x, int window_y, int* x, int* y);
    // The window's size in points and its drawing area in real pixels.
    void sizes(int* window_width, int* window_height, int* output_width, int* output_height);

    bool started_ = false;  // SDL is running
    SDL_Window* window_ = nullptr;
    std::unique_ptr<sdl_view> view_;
    display_wait display_;
    double last_present_ = 0.0;
    int pending_key_ = 0;  // a character key waiting for its text event
    sdl_pads pads_;
    bool pads_started_ = false;
    bool fullscreen_ = false;
    SDL_Rect windowed_{0, 0, 0, 0};  // the window's place and size before full screen
    sdl_audio_device audio_;
};

// How the window is drawn is settled before it is made, so that it is made
// once: SDL would otherwise make it again for the renderer it gets.
enum class drawing { renderer, opengl_renderer, window_pixels };

drawing choose_drawing() {
    if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // The user's choice of renderer is kept, whatever it costs.
        return std::strncmp(driver, "opengl", 6) == 0 ? drawing::opengl_renderer
                                                      : drawing::renderer;
    }
    return sdl_has_hardware_gl() ? drawing::opengl_renderer : drawing::window_pixels;
}

bool sdl_backend::open(std::string& error, const window_options& options) {
    install_x_error_guard();
    // The program answers the quit signals itself (platform/backend.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    started_ = true;
    if (!open_window(error, options)) {
        close();
        return false;
    }
    // Without a joystick subsystem the game is played on the keyboard.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        pads_started_ = true;
        pads_.open();
    }
    // The game draws its own pointer where it needs one.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    last_present_ = now_seconds();
    open_backend = this;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(tear_down_at_exit);
    }
    return true;
}

bool sdl_backend::open_window(std::string& error, const window_options& options) {
    const drawing how = choose_drawing();
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::min({MAX_START_SCALE, usable.w / SCREEN_XSIZE, usable.h / SCREEN_YSIZE});
        scale = std::max(scale, 1);
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (how == drawing::opengl_renderer) {
        flags |= SDL_WINDOW_OPENGL;
    }
    window_ = SDL_CreateWindow("torv", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               SCREEN_XSIZE * scale, SCREEN_YSIZE * scale, flags);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, SCREEN_XSIZE / 2, SCREEN_YSIZE / 2);
    set_icon(options);
    if (how == drawing::window_pixels) {
        // The window's pixels themselves, not a texture SDL would draw them
        // through with the same processor-drawn OpenGL.
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        view_ = open_surface_view(window_, error);
    }
    if (!view_) {
        view_ = open_renderer_view(window_, error);
    }
    display_.attach(window_);
    // Full screen the way Alt+Enter enters it, so that it works without a
    // window manager and the first Alt+Enter comes back to the window.
    if (view_ && options.fullscreen) {
        enter_fullscreen();
    }
    return view_ != nullptr;
}

void sdl_backend::set_icon(const window_options& options) {
    if (!options.icon) {
        return;
    }
    // SDL only reads the pixels.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(options.icon), options.icon_width, options.icon_height, 32,
        options.icon_width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

void sdl_backend::close() {
    if (open_backend == this) {
        open_backend = nullptr;
    }
    if (!started_) {
        return;
    }
    started_ = false;
    // Torn down once, in this order; what the server still has to say
    // about the window no longer matters.
    ignore_x_errors();
    if (pads_started_) {
        pads_.close();
        pads_started_ = false;
    }
    audio_.close();
    view_.reset();
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_Quit();
}

void tear_down_at_exit() {
    if (open_backend) {
        open_backend->close();
    }
}

void sdl_backend::present(const unsigned char* frame, const unsigned char* palette) {
    if (!window_) {
        return;
    }
    bool hidden = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    sleep_until(last_present_ + (hidden ? FRAME_SECONDS_HIDDEN : view_->frame_seconds()));
    // Loops that wait present the same picture again and again: the view
    // then only compares it (the pace stays).
    if (hidden) {
        view_->keep(frame, palette);
    } else {
        view_->show(frame, palette);
    }
    last_present_ = now_seconds();
    pump();
}

void sdl_backend::poll() {
    pump();
    if (now_seconds() - last_present_ > IDLE_AFTER_SECONDS) {
        rest(IDLE_REST_SECONDS);
    }
}

void sdl_backend::wait_for_input() {
    if (!pump()) {
        rest(WAIT_SECONDS);
    }
}

void sdl_backend::rest(double seconds) {
    const double end = now_seconds() + seconds;
    for (;;) {
        const double left = end - now_seconds();
        if (left <= 0) {
            return;
        }
        display_.rest(left);
        if (pump()) {
            return;
        }
    }
}

bool sdl_backend::pump() {
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
        handle(e);
        any = true;
    }
    flush_pending_key();
    return any;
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
    if (pads_.handle(e)) {
        return;
    }
    switch (e.type) {
        case SDL_QUIT:
            // The window is going: so is its sound, before any exit screen.
            audio_.close();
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
                pads_release_buttons();
            } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                view_->redraw();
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
    if (fullscreen_) {
        leave_fullscreen();
    } else {
        enter_fullscreen();
    }
    view_->redraw();
}

// Without a window manager nobody moves or sizes a window for its full
// screen state: the window covers the display itself first, and comes back
// to the size and place it had.
void sdl_backend::enter_fullscreen() {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0) {
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    fullscreen_ = true;
}

void sdl_backend::leave_fullscreen() {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    fullscreen_ = false;
}

void sdl_backend::sizes(int* window_width, int* window_height, int* output_width,
                        int* output_height) {
    *window_width = *window_height = *output_width = *output_height = 1;
    SDL_GetWindowSize(window_, window_width, window_height);
    view_->output_size(output_width, output_height);
}

void sdl_backend::to_picture(int window_x, int window_y, int* x, int* y) {
    int window_width, window_height, output_width, output_height;
    sizes(&window_width, &window_height, &output_width, &output_height);
    SDL_Rect r = picture_rect(output_width, output_height);
    // Window points to real pixels (HiDPI), then into the picture.
    double px = (window_x + 0.5) * output_width / window_width;
    double py = (window_y + 0.5) * output_height / window_height;
    double fx = (px - r.x) * SCREEN_XSIZE / r.w;
    double fy = (py - r.y) * SCREEN_YSIZE / r.h;
    *x = static_cast<int>(fx < 0 ? fx - 1 : fx);
    *y = static_cast<int>(fy < 0 ? fy - 1 : fy);
}

void sdl_backend::warp_mouse(int x, int y) {
    if (!window_ || SDL_GetKeyboardFocus() != window_) {
        return;
    }
    int window_width, window_height, output_width, output_height;
    sizes(&window_width, &window_height, &output_width, &output_height);
    SDL_Rect r = picture_rect(output_width, output_height);
    double px = r.x + (x + 0.5) * r.w / SCREEN_XSIZE;
    double py = r.y + (y + 0.5) * r.h / SCREEN_YSIZE;
    SDL_WarpMouseInWindow(window_, static_cast<int>(px * window_width / output_width),
                          static_cast<int>(py * window_height / output_height));
}

void sdl_backend::leave_graphics() {
    if (window_) {
        SDL_HideWindow(window_);
    }
}

}  // namespace

std::unique_ptr<backend> open_sdl_backend(std::string& error, const window_options& options) {
    auto b = std::make_unique<sdl_backend>();
    if (!b->open(error, options)) {
        return nullptr;
    }
    return b;
}
