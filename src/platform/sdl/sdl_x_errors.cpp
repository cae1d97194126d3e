#include "platform/sdl/sdl_x_errors.h"

#include <dlfcn.h>

namespace {

// Xlib's types are opaque here: the handler only passes them on.
using error_handler = int (*)(void* display, void* event);
using set_error_handler = error_handler (*)(error_handler);

error_handler default_handler = nullptr;
bool closing = false;

int on_x_error(void* display, void* event) {
    if (closing || !default_handler) {
        return 0;
    }
    return default_handler(display, event);
}

}  // namespace

void install_x_error_guard() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    // The same library SDL loads; it stays loaded for the process's life.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!xlib) {
        return;
    }
    auto set = reinterpret_cast<set_error_handler>(dlsym(xlib, "XSetErrorHandler"));
    if (set) {
        default_handler = set(on_x_error);
    }
}

void ignore_x_errors() {
    closing = true;
}
