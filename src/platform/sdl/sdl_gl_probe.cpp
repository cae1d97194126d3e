/*
 * Makes a hidden OpenGL window and context, reads the renderer's name from it and searches that
 * for the names of software rasterizers. A failure at any step on the way counts as no hardware.
 */
#include "platform/sdl/sdl_gl_probe.h"

#include <SDL.h>

#include <cstring>
#include <initializer_list>

namespace {

constexpr unsigned int GL_RENDERER_NAME = 0x1F01;

bool drawn_by_processor(const char* renderer) {
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
        if (std::strstr(renderer, software)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool sdl_has_hardware_gl() {
    SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) {
        return false;
    }
    bool hardware = false;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using get_string = const unsigned char* (*)(unsigned int);
        // Looked up at run time, so the program needn't link an OpenGL library; the new context is
        // already current, as the call to it requires.
        auto gl_get_string = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
        const unsigned char* name = gl_get_string ? gl_get_string(GL_RENDERER_NAME) : nullptr;
        hardware = name && !drawn_by_processor(reinterpret_cast<const char*>(name));
        SDL_GL_MakeCurrent(probe, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return hardware;
}
