#pragma once
// How the backend's 640x480 indexed frame reaches the window: through an
// SDL renderer (a graphics card's OpenGL, or a renderer the user chose) or
// written straight into the window's own pixels.

#include <SDL.h>

#include <memory>
#include <string>

class sdl_view {
  public:
    virtual ~sdl_view() = default;

    // Shows a frame of SCREEN_XSIZE * SCREEN_YSIZE palette indices through
    // 256 red, green, blue entries of 0..63. Only what differs from the
    // frame shown last is drawn; the same frame again costs a comparison.
    virtual void show(const unsigned char* frame, const unsigned char* palette) = 0;

    // Takes a frame without drawing it (the window is not to be seen); the
    // next show or redraw draws it whole.
    virtual void keep(const unsigned char* frame, const unsigned char* palette) = 0;

    // Draws the last frame whole again: the window lost its picture
    // (uncovered, resized, shown again). Nothing before the first frame.
    virtual void redraw() = 0;

    // The shortest time between two frames shown.
    virtual double frame_seconds() const = 0;

    // The size of the drawing area in real pixels.
    virtual void output_size(int* w, int* h) = 0;
};

// Through an SDL renderer; null with SDL's reason when none can be made.
std::unique_ptr<sdl_view> open_renderer_view(SDL_Window* window, std::string& error);

// Straight into the window's pixels, whole-number scaling done here, only
// the changed parts sent to the display; null with the reason when the
// window has no pixels of 32 bits to write.
std::unique_ptr<sdl_view> open_surface_view(SDL_Window* window, std::string& error);

// The picture's place in a drawing area of w x h real pixels: scaled by the
// largest whole number that fits, centred; smaller than the picture, fitted
// keeping 4:3.
SDL_Rect picture_rect(int w, int h);

// The 256 palette entries as pixel values of a format.
void palette_pixels(const unsigned char* palette, const SDL_PixelFormat* format, Uint32* out);
