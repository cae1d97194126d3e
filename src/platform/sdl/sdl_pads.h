#pragma once
// Game pads through SDL's game controller API: pads plugged in or out while
// the game runs take or free the first free of the two pad places.

#include <SDL.h>

class sdl_pads {
  public:
    // After SDL_INIT_GAMECONTROLLER: reads gamecontrollerdb.txt from the
    // game directory and from the program's own directory (mappings from
    // SDL_GAMECONTROLLERCONFIG SDL reads itself), and opens the pads there.
    void open();
    void close();
    // Controller events; false for any other event.
    bool handle(const SDL_Event& e);

  private:
    void add(int device_index);
    // A pad just opened: what is held on it already.
    void take_state(int place);
    // Opens pads that found no free place before.
    void add_waiting();
    void remove(SDL_JoystickID id);
    // The place of a pad, -1 if it has none.
    int place_of(SDL_JoystickID id) const;

    SDL_GameController* controllers_[2] = {nullptr, nullptr};
    SDL_JoystickID ids_[2] = {-1, -1};
};
