#pragma once
// The points at which the game asks for sound. The requests go to the sound
// output the program installs (none: they do nothing); they are made where
// and with what the output needs.

// Player A is 0, player B is 1.
void sound_start(int player);
void sound_event(int type, double value);
void sound_engine(int player, double engine, int throttle);
void sound_suspension(double value);
void sound_player_stopped(int player);
void sound_stop();

// What hears the requests: the program's mixer.
class sound_output {
  public:
    virtual ~sound_output() = default;
    virtual void start(int player) = 0;
    virtual void event(int type, double value) = 0;
    virtual void engine(int player, double engine, int throttle) = 0;
    virtual void suspension(double value) = 0;
    virtual void player_stopped(int player) = 0;
    virtual void stop() = 0;
    // The first run with sound on: the output opens its device now.
    virtual void first_use() {}
};

// Installs the output (null: none); the previous one is returned. The
// output stays owned by the caller.
sound_output* set_sound_output(sound_output* output);

// A run with the sound on marks the sound as used for the rest of the
// program (the options warn about a change that needs a restart then).
void mark_sound_used();
bool sound_used();
