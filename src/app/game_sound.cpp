/*
 * Turns the game's sound requests into commands on a queue, which the audio side empties into the
 * synthesiser each time it asks for samples. first_use opens the device; until that has succeeded,
 * start does nothing and every request is dropped. start then fixes for the whole run whether its
 * requests are sent.
 */
#include "app/game_sound.h"

#include <cstring>

#include "state/state.h"

game_sound::game_sound(backend& output, const std::unique_ptr<state>& settings)
    : output_(output), settings_(settings) {}

game_sound::~game_sound() {
    if (opened_) {
        output_.close_audio();
    }
}

bool game_sound::sound_on() const {
    return settings_ && settings_->sound_is_on();
}

void game_sound::first_use() {
    if (opened_ || !sound_on()) {
        return;
    }
    const bool compatibility = settings_->sound_compatibility != 0;
    const audio_format wanted = compatibility ? COMPATIBILITY_AUDIO : BEST_QUALITY_AUDIO;
    // Made here, on the game's thread: the device's thread only mixes.
    synth_.emplace(wanted.rate);
    // The synthesiser has to exist before this call, since mix may be asked for samples as soon as
    // the device opens. On failure opened_ stays false, so a later call tries again.
    if (!output_.open_audio(wanted, this, &format_)) {
        synth_.reset();
        return;
    }
    opened_ = true;
}

void game_sound::send(const sound_command& command) {
    if (opened_ && run_with_sound_) {
        queue_.push(command);
    }
}

void game_sound::start(int player) {
    if (!opened_) {
        return;
    }
    const bool was_on = run_with_sound_;
    run_with_sound_ = sound_on();
    // Pushed straight to the queue, because send would drop the command now that run_with_sound_
    // is false.
    if (was_on && !run_with_sound_) {
        // Switched off in the options since the last run: fade out what
        // still sounds, then keep still.
        queue_.push({sound_request::stop_all, 0, 0.0, false});
    }
    send({sound_request::start_engine, player, 0.0, false});
}

void game_sound::event(int type, double value) {
    send({sound_request::event, type, value, false});
}

void game_sound::engine(int player, double engine, int throttle) {
    send({sound_request::engine, player, engine, throttle != 0});
}

void game_sound::suspension(double value) {
    send({sound_request::suspension, 0, value, false});
}

void game_sound::player_stopped(int player) {
    send({sound_request::stop_engine, player, 0.0, false});
}

void game_sound::stop() {
    send({sound_request::stop_all, 0, 0.0, false});
}

void game_sound::mix(std::int16_t* stereo, int frames) {
    if (!synth_) {
        std::memset(stereo, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
        return;
    }
    queue_.apply_all(*synth_);
    synth_->render(stereo, frames);
}
