/*
 * Keeps up to two SDL game controllers open, each in a numbered place, and passes their
 * connections, buttons and axes on to the pad functions under that number. Controller events go
 * through handle(), which finds the place by SDL's instance id, since that stays with a pad while
 * device indices shift as others come and go. A place is free when its controller pointer is null.
 * Mappings have to be loaded before pads are opened, because SDL recognizes a pad as a game
 * controller only by its mapping.
 */
#include "platform/sdl/sdl_pads.h"

#include <string>

#include "platform/pad.h"

namespace {

constexpr const char* MAPPING_FILE = "gamecontrollerdb.txt";
// The arrays in the class have two elements and the loops here run to PAD_COUNT, so the two must
// change together.
static_assert(PAD_COUNT == 2, "two pad places");

void add_mappings_from(const std::string& path) {
    if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
        // The 1 makes SDL close the file after reading. A file that can't be opened is simply
        // passed over.
        SDL_GameControllerAddMappingsFromRW(file, 1);
    }
}

bool pad_button_of(Uint8 sdl_button, pad_button& button) {
    if (sdl_button > SDL_CONTROLLER_BUTTON_DPAD_RIGHT) {
        return false;  // the misc, paddle and touchpad buttons are not used
    }
    // The cast relies on pad_button having SDL's numbering, which the assertion further down ties
    // to the last button used.
    button = static_cast<pad_button>(sdl_button);
    return true;
}

bool pad_axis_of(Uint8 sdl_axis, pad_axis& axis) {
    switch (sdl_axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            axis = pad_axis::left_x;
            return true;
        case SDL_CONTROLLER_AXIS_LEFTY:
            axis = pad_axis::left_y;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            axis = pad_axis::right_x;
            return true;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            axis = pad_axis::right_y;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            axis = pad_axis::left_trigger;
            return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            axis = pad_axis::right_trigger;
            return true;
        default:
            return false;
    }
}

// -32768..32767 as -1..1.
double axis_value(Sint16 value) {
    // Dividing by 32767 makes the positive end exactly 1, but -32768 comes to about -1.00003 and
    // has to be cut to -1.
    const double v = value / 32767.0;
    return v < -1.0 ? -1.0 : v;
}

}  // namespace

static_assert(static_cast<int>(pad_button::dpad_right) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
              "the pad buttons are in SDL's order");

void sdl_pads::open() {
    add_mappings_from(MAPPING_FILE);
    // The base path ends with a separator, so the name is appended directly. This file is read
    // second, so its mapping wins when both describe the same pad.
    if (char* base = SDL_GetBasePath()) {
        add_mappings_from(std::string(base) + MAPPING_FILE);
        SDL_free(base);
    }
    add_waiting();
}

void sdl_pads::add_waiting() {
    // Pads present at the start also come as added events; add() ignores
    // a pad opened twice.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            add(i);
        }
    }
}

void sdl_pads::close() {
    for (int place = 0; place < PAD_COUNT; ++place) {
        if (controllers_[place]) {
            pad_disconnected(place);
            SDL_GameControllerClose(controllers_[place]);
            // Emptying the place lets a second close() pass over it and a later open() fill it
            // again.
            controllers_[place] = nullptr;
            ids_[place] = -1;
        }
    }
}

int sdl_pads::place_of(SDL_JoystickID id) const {
    for (int place = 0; place < PAD_COUNT; ++place) {
        // The pointer is tested too because free places hold -1, the id SDL also returns for an
        // invalid device; the id alone would match a free place.
        if (controllers_[place] && ids_[place] == id) {
            return place;
        }
    }
    return -1;
}

void sdl_pads::add(int device_index) {
    // A device index is only good for finding and opening a pad, so it is turned into the instance
    // id before comparing.
    if (place_of(SDL_JoystickGetDeviceInstanceID(device_index)) >= 0) {
        return;
    }
    for (int place = 0; place < PAD_COUNT; ++place) {
        if (!controllers_[place]) {
            SDL_GameController* c = SDL_GameControllerOpen(device_index);
            if (!c) {
                return;
            }
            controllers_[place] = c;
            ids_[place] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            pad_connected(place);
            // Comes after the place is filled, since take_state() reads the controller from there.
            take_state(place);
            return;
        }
    }
    // A third pad waits until a place is free.
}

void sdl_pads::take_state(int place) {
    SDL_GameController* c = controllers_[place];
    for (int b = 0; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b) {
        const auto sdl_button = static_cast<SDL_GameControllerButton>(b);
        // Buttons that are up are reported as well, so the whole state of the place is set and not
        // just what is held.
        pad_button_changed(place, static_cast<pad_button>(b),
                           SDL_GameControllerGetButton(c, sdl_button) != 0);
    }
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        pad_axis axis;
        if (pad_axis_of(static_cast<Uint8>(a), axis)) {
            const auto sdl_axis = static_cast<SDL_GameControllerAxis>(a);
            pad_axis_moved(place, axis, axis_value(SDL_GameControllerGetAxis(c, sdl_axis)));
        }
    }
}

void sdl_pads::remove(SDL_JoystickID id) {
    const int place = place_of(id);
    // A pad that was waiting for a place was never opened, so its removal needs nothing.
    if (place < 0) {
        return;
    }
    pad_disconnected(place);
    SDL_GameControllerClose(controllers_[place]);
    controllers_[place] = nullptr;
    ids_[place] = -1;
    // The place must be empty by now, or a waiting pad would find none free.
    add_waiting();
}

bool sdl_pads::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // In an added event "which" is a device index; in the other controller events handled
            // here it is an instance id.
            add(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            pad_button button;
            const int place = place_of(e.cbutton.which);
            // Input from a pad without a place, or from a button not used, is dropped, yet the
            // event still counts as handled.
            if (place >= 0 && pad_button_of(e.cbutton.button, button)) {
                pad_button_changed(place, button, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            pad_axis axis;
            const int place = place_of(e.caxis.which);
            if (place >= 0 && pad_axis_of(e.caxis.axis, axis)) {
                pad_axis_moved(place, axis, axis_value(e.caxis.value));
            }
            return true;
        }
        default:
            return false;
    }
}
