// The frame written straight into the window's pixels. Where OpenGL is drawn
// by the processor, scaling through it costs most of a core; here the
// expansion to 32 bits and the whole-number scaling are one pass, and only
// the parts of the picture that changed since the last frame are expanded
// and sent to the display (a menu's moving balls change a fraction of it).

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/sdl_view.h"

namespace {

// The picture is compared with the one shown in tiles of this size.
constexpr int TILE_XSIZE = 16;
constexpr int TILE_YSIZE = 8;
constexpr int TILE_COLUMNS = SCREEN_XSIZE / TILE_XSIZE;
constexpr int TILE_ROWS = SCREEN_YSIZE / TILE_YSIZE;
static_assert(TILE_COLUMNS * TILE_XSIZE == SCREEN_XSIZE && TILE_ROWS * TILE_YSIZE == SCREEN_YSIZE);
// Tiles are compared eight pixels at a time, one bit per tile column.
static_assert(TILE_COLUMNS <= 64 && TILE_XSIZE % 8 == 0);

std::uint64_t word(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The tile columns in which two rows differ, one bit each.
std::uint64_t changed_columns(const unsigned char* a, const unsigned char* b) {
    if (std::memcmp(a, b, SCREEN_XSIZE) == 0) {
        return 0;
    }
    std::uint64_t columns = 0;
    for (int c = 0; c < TILE_COLUMNS; ++c) {
        std::uint64_t differ = 0;
        for (int k = 0; k < TILE_XSIZE; k += 8) {
            differ |= word(a + c * TILE_XSIZE + k) ^ word(b + c * TILE_XSIZE + k);
        }
        if (differ) {
            columns |= std::uint64_t{1} << c;
        }
    }
    return columns;
}

// The rectangles of the picture (in picture pixels) that differ between two
// frames: runs of changed tiles, one tile row high.
void changed_rects(const unsigned char* now, const unsigned char* before,
                   std::vector<SDL_Rect>& rects) {
    rects.clear();
    for (int row = 0; row < TILE_ROWS; ++row) {
        std::uint64_t columns = 0;
        for (int y = row * TILE_YSIZE; y < (row + 1) * TILE_YSIZE; ++y) {
            columns |= changed_columns(now + y * SCREEN_XSIZE, before + y * SCREEN_XSIZE);
        }
        int c = 0;
        while (c < TILE_COLUMNS) {
            if (!(columns >> c & 1)) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < TILE_COLUMNS && (columns >> c & 1)) {
                ++c;
            }
            rects.push_back(
                {start * TILE_XSIZE, row * TILE_YSIZE, (c - start) * TILE_XSIZE, TILE_YSIZE});
        }
    }
}

// One picture pixel as a square of scale x scale pixels of a row of the
// surface (x counts picture pixels from the row's start).
void put(unsigned char* row, int pitch, int x, int scale, Uint32 p) {
    Uint32* out = reinterpret_cast<Uint32*>(row) + x * scale;
    if (scale == 2) {
        Uint32* below = reinterpret_cast<Uint32*>(row + pitch) + x * 2;
        out[0] = out[1] = below[0] = below[1] = p;
        return;
    }
    for (int k = 0; k < scale; ++k) {
        std::fill_n(reinterpret_cast<Uint32*>(row + k * pitch) + x * scale, scale, p);
    }
}

class surface_view : public sdl_view {
  public:
    ~surface_view() override;
    bool open(SDL_Window* window, std::string& error);

    void show(const unsigned char* frame, const unsigned char* palette) override;
    void keep(const unsigned char* frame, const unsigned char* palette) override;
    void redraw() override;
    // Nothing waits for the display here: the usual display's rate.
    double frame_seconds() const override { return 1.0 / 60.0; }
    void output_size(int* w, int* h) override;

  private:
    // The window's pixels when they can be written, else null.
    SDL_Surface* lock();
    void unlock(SDL_Surface* surface);
    void draw_everything(SDL_Surface* surface);
    void draw_changes(SDL_Surface* surface, const unsigned char* frame);
    // Writes the pixels of a rectangle of the frame that differ from frame_
    // into the surface and into frame_, as in expand.
    void expand_changes(SDL_Surface* surface, const unsigned char* frame, const SDL_Rect& r,
                        int scale, int left, int top);
    // Writes a rectangle of frame_ into the surface, each pixel as a
    // square of scale x scale, the picture's corner at (left, top).
    void expand(SDL_Surface* surface, const SDL_Rect& r, int scale, int left, int top);

    SDL_Window* window_ = nullptr;
    // The surface drawn last and its size: a new one is drawn whole.
    SDL_Surface* surface_ = nullptr;
    int w_ = 0, h_ = 0;
    // For a window smaller than the picture: the picture at 1x, then fitted.
    SDL_Surface* picture_ = nullptr;
    // The last frame taken; drawn into the surface unless stale_ is set.
    std::vector<unsigned char> frame_ = std::vector<unsigned char>(SCREEN_XSIZE * SCREEN_YSIZE);
    unsigned char palette_[768] = {};
    bool have_frame_ = false;
    bool stale_ = true;
    Uint32 pixels_[256] = {};
    std::vector<SDL_Rect> rects_;
};

surface_view::~surface_view() {
    if (picture_) {
        SDL_FreeSurface(picture_);
    }
}

bool surface_view::open(SDL_Window* window, std::string& error) {
    window_ = window;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    if (surface->format->BytesPerPixel != 4) {
        error = "the window's pixels are not of 32 bits";
        return false;
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    return true;
}

void surface_view::output_size(int* w, int* h) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
        *w = surface->w;
        *h = surface->h;
    }
}

SDL_Surface* surface_view::lock() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) {
        return nullptr;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return nullptr;
    }
    return surface;
}

void surface_view::unlock(SDL_Surface* surface) {
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    surface_ = surface;
    w_ = surface->w;
    h_ = surface->h;
}

void surface_view::keep(const unsigned char* frame, const unsigned char* palette) {
    std::memcpy(frame_.data(), frame, frame_.size());
    std::memcpy(palette_, palette, sizeof palette_);
    have_frame_ = true;
    stale_ = true;
}

void surface_view::show(const unsigned char* frame, const unsigned char* palette) {
    SDL_Surface* surface = lock();
    if (!surface) {
        keep(frame, palette);
        return;
    }
    const bool whole = stale_ || surface != surface_ || surface->w != w_ || surface->h != h_ ||
                       std::memcmp(palette, palette_, sizeof palette_) != 0 ||
                       picture_rect(surface->w, surface->h).w < SCREEN_XSIZE;
    if (whole) {
        keep(frame, palette);
        draw_everything(surface);
    } else {
        draw_changes(surface, frame);
    }
    unlock(surface);
}

void surface_view::redraw() {
    if (!have_frame_) {
        return;
    }
    if (SDL_Surface* surface = lock()) {
        draw_everything(surface);
        unlock(surface);
    }
}

void surface_view::draw_everything(SDL_Surface* surface) {
    palette_pixels(palette_, surface->format, pixels_);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect dest = picture_rect(surface->w, surface->h);
    const SDL_Rect whole = {0, 0, SCREEN_XSIZE, SCREEN_YSIZE};
    const int scale = dest.w / SCREEN_XSIZE;
    if (scale >= 1) {
        expand(surface, whole, scale, dest.x, dest.y);
    } else {
        if (!picture_ || picture_->format->format != surface->format->format) {
            if (picture_) {
                SDL_FreeSurface(picture_);
            }
            picture_ = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_XSIZE, SCREEN_YSIZE, 32,
                                                      surface->format->format);
        }
        if (picture_) {
            expand(picture_, whole, 1, 0, 0);
            SDL_BlitScaled(picture_, nullptr, surface, &dest);
        }
    }
    SDL_UpdateWindowSurface(window_);
    stale_ = false;
}

void surface_view::draw_changes(SDL_Surface* surface, const unsigned char* frame) {
    changed_rects(frame, frame_.data(), rects_);
    if (rects_.empty()) {
        return;
    }
    const SDL_Rect dest = picture_rect(surface->w, surface->h);
    const int scale = dest.w / SCREEN_XSIZE;
    for (SDL_Rect& r : rects_) {
        expand_changes(surface, frame, r, scale, dest.x, dest.y);
        r = {dest.x + r.x * scale, dest.y + r.y * scale, r.w * scale, r.h * scale};
    }
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
}

void surface_view::expand_changes(SDL_Surface* surface, const unsigned char* frame,
                                  const SDL_Rect& r, int scale, int left, int top) {
    unsigned char* base = static_cast<unsigned char*>(surface->pixels);
    const int pitch = surface->pitch;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const unsigned char* in = frame + y * SCREEN_XSIZE + r.x;
        unsigned char* shown = frame_.data() + y * SCREEN_XSIZE + r.x;
        unsigned char* first = base + static_cast<std::size_t>(top + y * scale) * pitch +
                               static_cast<std::size_t>(left + r.x * scale) * sizeof(Uint32);
        // Eight pixels at a time: most of a changed tile is as it was.
        for (int x8 = 0; x8 < r.w; x8 += 8) {
            if (word(in + x8) == word(shown + x8)) {
                continue;
            }
            for (int x = x8; x < x8 + 8; ++x) {
                if (in[x] == shown[x]) {
                    continue;
                }
                shown[x] = in[x];
                put(first, pitch, x, scale, pixels_[in[x]]);
            }
        }
    }
}

void surface_view::expand(SDL_Surface* surface, const SDL_Rect& r, int scale, int left, int top) {
    unsigned char* base = static_cast<unsigned char*>(surface->pixels);
    const std::size_t row_bytes = static_cast<std::size_t>(r.w) * scale * sizeof(Uint32);
    for (int y = r.y; y < r.y + r.h; ++y) {
        const unsigned char* in = frame_.data() + y * SCREEN_XSIZE + r.x;
        unsigned char* first = base + static_cast<std::size_t>(top + y * scale) * surface->pitch +
                               static_cast<std::size_t>(left + r.x * scale) * sizeof(Uint32);
        Uint32* out = reinterpret_cast<Uint32*>(first);
        if (scale == 1) {
            for (int x = 0; x < r.w; ++x) {
                out[x] = pixels_[in[x]];
            }
            continue;
        }
        if (scale == 2) {
            Uint32* below = reinterpret_cast<Uint32*>(first + surface->pitch);
            for (int x = 0; x < r.w; ++x) {
                const Uint32 p = pixels_[in[x]];
                out[2 * x] = out[2 * x + 1] = below[2 * x] = below[2 * x + 1] = p;
            }
            continue;
        }
        for (int x = 0; x < r.w; ++x) {
            std::fill_n(out + x * scale, scale, pixels_[in[x]]);
        }
        for (int k = 1; k < scale; ++k) {
            std::memcpy(first + static_cast<std::size_t>(k) * surface->pitch, first, row_bytes);
        }
    }
}

}  // namespace

std::unique_ptr<sdl_view> open_surface_view(SDL_Window* window, std::string& error) {
    auto view = std::make_unique<surface_view>();
    if (!view->open(window, error)) {
        return nullptr;
    }
    return view;
}
