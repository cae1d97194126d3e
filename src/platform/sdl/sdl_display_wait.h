#pragma once
// Resting until input may have come, without SDL's own blocking wait: on X
// that wakes itself with an event sent to the window over a second
// connection, which the server may take only after the window is gone; the
// error about it would then end the program as it closes.

#include <SDL.h>

class display_wait {
  public:
    // Finds the window's display connection (X only; elsewhere the rest is
    // a short sleep, and the caller looks for input again after it).
    void attach(SDL_Window* window);

    // Sleeps until the display connection has something to read or the
    // seconds are over.
    void rest(double seconds) const;

  private:
    int connection_ = -1;
};
