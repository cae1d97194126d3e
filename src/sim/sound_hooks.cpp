/*
 * Passes the simulation's sound requests on to the one installed output, and drops them when none
 * is installed. The used flag only ever goes from false to true.
 */
#include "sim/sound_hooks.h"

namespace {

// Kept here for the program's life: the hooks' fixed signatures carry no
// context, and the simulation must not know who listens.
sound_output* installed_output = nullptr;
bool used = false;

}  // namespace

// Returning the previous output lets a caller install its own for a while and then put the old one
// back.
sound_output* set_sound_output(sound_output* output) {
    sound_output* previous = installed_output;
    installed_output = output;
    return previous;
}

void mark_sound_used() {
    // first_use is sent on the first mark alone, and only to the output installed at that moment.
    const bool first = !used;
    used = true;
    if (first && installed_output) {
        installed_output->first_use();
    }
}

bool sound_used() {
    return used;
}

void sound_start(int player) {
    if (installed_output) {
        installed_output->start(player);
    }
}

void sound_event(int type, double value) {
    if (installed_output) {
        installed_output->event(type, value);
    }
}

void sound_engine(int player, double engine, int throttle) {
    if (installed_output) {
        installed_output->engine(player, engine, throttle);
    }
}

void sound_suspension(double value) {
    if (installed_output) {
        installed_output->suspension(value);
    }
}

void sound_player_stopped(int player) {
    if (installed_output) {
        installed_output->player_stopped(player);
    }
}

void sound_stop() {
    if (installed_output) {
        installed_output->stop();
    }
}
