#pragma once
// The units the whole program shares: level units on the screen, and the
// game clock against simulation time and hundredths of a second.

// Level units to screen pixels: 48 pixels a unit, and back.
constexpr double pixels_per_unit = 0.48 * 100;
constexpr double units_per_pixel = 1.0 / (0.48 * 100);
// The navigator map shows the level this many times smaller than the play
// view: trunc(48 * 0.42 * 0.5) = 10.
constexpr int nav_divisor = static_cast<int>(0.48 * 100 * 0.42 * 0.5);

// Game clock units (about 182.07 a second) to simulation time.
constexpr double SIMULATION_PER_CLOCK = 0.0024;
// Simulation time units in one second of game time.
constexpr double SIMULATION_PER_SECOND = 0.4368;
// Simulation time to hundredths of a second (truncate the product).
constexpr double HUNDREDTHS_PER_UNIT = 100.0 / 0.4368;
