#pragma once
// The game clock: tenths of a timer tick of 65535 / 1193182 s, about 182.07
// units a second. It never runs backwards, and a stall of more than 10 ticks
// (a pause of the program, a suspended machine) moves it on by 10 ticks only.

// Timer ticks per second.
constexpr double TIMER_TICKS_PER_SECOND = 1193182.0 / 65535.0;

// Sets the game clock to 0.
void timer_reset();
// Game time since the last reset, in tenths of a tick.
double timer_get();

// Where the clock reads its seconds from; null restores the backend's clock.
// Tests use it to make the clock jump or go back.
using seconds_source = double (*)();
void set_timer_source(seconds_source source);
