#pragma once
// The window backend: the 640x480 indexed frame in an SDL window, scaled by
// whole numbers with black bars and without blurring; key, mouse and window
// events from SDL. Alt+Enter and F11 switch between window and full screen.
// Closing the window asks the program to quit (platform/backend.h).

#include <memory>
#include <string>

#include "platform/backend.h"

// How the window starts.
struct window_options {
    bool fullscreen = false;
    // The window's icon: width * height pixels of red, green, blue and alpha
    // bytes, row 0 at the top; none when null.
    const unsigned char* icon = nullptr;
    int icon_width = 0;
    int icon_height = 0;
};

// Opens the window. On failure returns null and sets error to SDL's reason.
// The window is torn down when the backend is destroyed or the program exits.
std::unique_ptr<backend> open_sdl_backend(std::string& error, const window_options& options = {});
