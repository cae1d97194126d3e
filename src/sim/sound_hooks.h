#pragma once
// The points at which the game asks for sound. No sound device is driven:
// the requests do nothing, but they are made where and with what a sound
// output would need.

// Player A is 0, player B is 1.
void sound_start(int player);
void sound_event(int type, double value);
void sound_engine(int player, double engine, int throttle);
void sound_suspension(double value);
void sound_player_stopped(int player);
void sound_stop();
