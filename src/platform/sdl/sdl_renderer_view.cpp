// The frame through an SDL renderer: expanded into a streaming texture, the
// renderer scales it to the window without blurring.

#include <cstring>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/sdl_view.h"

namespace {

class renderer_view : public sdl_view {
  public:
    ~renderer_view() override;
    bool open(SDL_Window* window, std::string& error);

    void show(const unsigned char* frame, const unsigned char* palette) override;
    void keep(const unsigned char* frame, const unsigned char* palette) override;
    void redraw() override;
    // Renderers claim vsync without always waiting for the display (virtual
    // displays, some drivers), so the pace is kept here too; a little under
    // a 60 Hz frame, so that with a real vsync the display's rate decides.
    double frame_seconds() const override { return 1.0 / 64.0; }
    void output_size(int* w, int* h) override { SDL_GetRendererOutputSize(renderer_, w, h); }

  private:
    void upload();

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_PixelFormat* format_ = nullptr;
    // The last frame taken, and whether the texture holds it yet.
    std::vector<unsigned char> frame_ = std::vector<unsigned char>(SCREEN_XSIZE * SCREEN_YSIZE);
    unsigned char palette_[768] = {};
    bool have_frame_ = false;
    bool uploaded_ = false;
    Uint32 pixels_[256] = {};
};

renderer_view::~renderer_view() {
    if (format_) {
        SDL_FreeFormat(format_);
    }
    if (texture_) {
        SDL_DestroyTexture(texture_);
    }
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
    }
}

bool renderer_view::open(SDL_Window* window, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, SCREEN_XSIZE, SCREEN_YSIZE);
    }
    if (texture_) {
        format_ = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    }
    if (!format_) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
}

void renderer_view::keep(const unsigned char* frame, const unsigned char* palette) {
    std::memcpy(frame_.data(), frame, frame_.size());
    std::memcpy(palette_, palette, sizeof palette_);
    have_frame_ = true;
    uploaded_ = false;
}

void renderer_view::show(const unsigned char* frame, const unsigned char* palette) {
    if (uploaded_ && std::memcmp(frame_.data(), frame, frame_.size()) == 0 &&
        std::memcmp(palette_, palette, sizeof palette_) == 0) {
        return;
    }
    keep(frame, palette);
    redraw();
}

void renderer_view::upload() {
    palette_pixels(palette_, format_, pixels_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) {
        return;
    }
    for (int y = 0; y < SCREEN_YSIZE; ++y) {
        Uint32* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(pixels) + y * pitch);
        const unsigned char* in = frame_.data() + y * SCREEN_XSIZE;
        for (int x = 0; x < SCREEN_XSIZE; ++x) {
            out[x] = pixels_[in[x]];
        }
    }
    SDL_UnlockTexture(texture_);
    uploaded_ = true;
}

void renderer_view::redraw() {
    if (!have_frame_) {
        return;
    }
    if (!uploaded_) {
        upload();
    }
    // A renderer's back buffer is undefined after a present: all of it.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = SCREEN_XSIZE, h = SCREEN_YSIZE;
    output_size(&w, &h);
    const SDL_Rect dest = picture_rect(w, h);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
}

}  // namespace

std::unique_ptr<sdl_view> open_renderer_view(SDL_Window* window, std::string& error) {
    auto view = std::make_unique<renderer_view>();
    if (!view->open(window, error)) {
        return nullptr;
    }
    return view;
}
