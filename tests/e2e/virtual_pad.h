#pragma once
// A game pad for the window tests: one of SDL's virtual joysticks, made as
// SDL knows a game controller (the fifteen buttons and six axes in SDL's
// order of game controller buttons and axes), plugged in while the object
// lives.

#include <SDL.h>

constexpr Sint16 PAD_AXIS_MIN = -32768;
constexpr Sint16 PAD_AXIS_MAX = 32767;

class virtual_pad {
  public:
    // Plugs the pad in, its triggers at rest; see plugged().
    virtual_pad();
    ~virtual_pad() { unplug(); }
    virtual_pad(const virtual_pad&) = delete;
    virtual_pad& operator=(const virtual_pad&) = delete;

    // False when SDL would not make the pad (SDL_GetError() says why).
    bool plugged() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton b, bool down);
    void axis(SDL_GameControllerAxis a, Sint16 value);
    // A stick from -1 to 1, a trigger from 0 (at rest) to 1.
    void axis_position(SDL_GameControllerAxis a, double position);
    void unplug();

  private:
    SDL_Joystick* joystick_ = nullptr;
};
