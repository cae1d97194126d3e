/*
 * Turns one queued command into the matching synthesiser call; fields that a request does not use
 * are ignored. The queue's apply_all calls this on the mixing side, in the order the commands were
 * pushed.
 */
#include "sound/sound_commands.h"

void apply_command(synthesiser& synth, const sound_command& command) {
    switch (command.request) {
        case sound_request::start_engine:
            synth.start_engine(command.player);
            break;
        case sound_request::engine:
            synth.set_engine(command.player, command.value, command.throttle);
            break;
        case sound_request::stop_engine:
            synth.stop_engine(command.player);
            break;
        case sound_request::suspension:
            synth.set_suspension(command.value);
            break;
        case sound_request::event:
            synth.play_event(command.player, command.value);
            break;
        case sound_request::stop_all:
            synth.stop_all();
            break;
    }
}
