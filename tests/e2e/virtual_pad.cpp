/*
 * Keeps one open handle to an SDL virtual joystick, which the constructor attaches, the setters
 * write raw values to, and unplug() detaches and clears.
 */
#include "virtual_pad.h"

virtual_pad::virtual_pad() {
    const int index =
        SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                  SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
    if (index >= 0) {
        joystick_ = SDL_JoystickOpen(index);
    }
    if (joystick_) {
        // A trigger's raw 0 is half pulled, so rest is the axis minimum.
        axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, PAD_AXIS_MIN);
        axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PAD_AXIS_MIN);
    }
}

void virtual_pad::button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
}

void virtual_pad::axis(SDL_GameControllerAxis a, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, value);
}

void virtual_pad::axis_position(SDL_GameControllerAxis a, double position) {
    const bool trigger =
        a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // A trigger at 0.5 gives -0.5, cast to 0; a stick at -1 gives -32767.
    const double raw = trigger ? -32768.0 + position * 65535.0 : position * 32767.0;
    axis(a, static_cast<Sint16>(raw));
}

void virtual_pad::unplug() {
    if (!joystick_) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    // Detaching takes a device index, which can shift as devices come and go, so the instance id
    // finds the current one.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_JoystickClose(joystick_);
    // Makes a later unplug(), such as the destructor's, do nothing.
    joystick_ = nullptr;
}
