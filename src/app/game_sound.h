#pragma once
// The game's sound: the sound hooks' requests, passed through a lock-free
// queue to a synthesiser that the backend's audio side pulls from. Nothing
// is opened or mixed until the first run with the sound on (the options'
// "Sound:"); "Sound Optimization:" chooses the rate and buffer then, for
// the rest of the program. A run started with the sound off is silent.

#include <memory>
#include <optional>

#include "platform/backend.h"
#include "sim/sound_hooks.h"
#include "sound/sound_commands.h"
#include "sound/synthesiser.h"

class state;

// "Best Quality": a small buffer for a quick answer; "Compatibility": a
// lower rate and a buffer large enough for weak or remote sound systems.
constexpr audio_format BEST_QUALITY_AUDIO{48000, 256};
constexpr audio_format COMPATIBILITY_AUDIO{22050, 2048};

class game_sound : public sound_output, public audio_source {
  public:
    // The backend plays the sound; the state holds the sound options (none
    // until start-up has made it).
    game_sound(backend& output, const std::unique_ptr<state>& settings);
    ~game_sound() override;

    void start(int player) override;
    void event(int type, double value) override;
    void engine(int player, double engine, int throttle) override;
    void suspension(double value) override;
    void player_stopped(int player) override;
    void stop() override;
    void first_use() override;

    void mix(std::int16_t* stereo, int frames) override;

    bool opened() const { return opened_; }
    const audio_format& format() const { return format_; }

  private:
    bool sound_on() const;
    void send(const sound_command& command);

    backend& output_;
    const std::unique_ptr<state>& settings_;
    std::optional<synthesiser> synth_;
    sound_command_queue queue_;
    audio_format format_;
    bool opened_ = false;
    // Whether the run under way plays with sound (the option at its start).
    bool run_with_sound_ = false;
};
