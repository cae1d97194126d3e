#include "sim/sound_hooks.h"

void sound_start(int) {}
void sound_event(int, double) {}
void sound_engine(int, double, int) {}
void sound_suspension(double) {}
void sound_player_stopped(int) {}
void sound_stop() {}
