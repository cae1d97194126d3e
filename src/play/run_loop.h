#pragma once
// Playing a run and showing a recorded one.
//
// run_level plays the loaded level for one or two players: it turns the
// passing clock into simulation time, advances the bikes in steps of at most
// 0.0055 units, handles each step's events, records everything and draws one
// frame per loop. The replay loop shows the recorders' run the same way
// without simulating. The level must be loaded for play (with its segment
// grid); the recorders must have been begun (a run) or filled (a replay).

#include "play/game_tick.h"
#include "sim/rider_state.h"

// What a run takes from the persistent state; the state fills it in.
struct play_settings {
    int single = 1;    // play mode: 1 one player, 0 two
    int flag_tag = 0;  // Flag Tag (two players only)
    player_controls controls_a = DEFAULT_CONTROLS_A;
    player_controls controls_b = DEFAULT_CONTROLS_B;
    int key_bigger = 43;       // increase screen size (keypad +)
    int key_smaller = 45;      // decrease screen size (keypad -)
    int key_screenshot = 105;  // 'i'
};
extern play_settings current_play_settings;

// The two players' display records of the run being played.
extern rider_state rider_state_a;
extern rider_state rider_state_b;

// After a run: 1 or 2 when player A or B died first in a two-player run that
// both players failed, else 0; and whether player A finished.
extern int first_dead_player;
extern int player_a_finished;

// Plays the level; the finish time in hundredths of a second, or -1 when the
// run failed or was left with Esc.
int run_level(const char* level_name);

// Shows the recorders' run (rewound by the caller); 0 when it ended, -1 when
// left with Esc. keep_shown keeps the views' show/hide states of the last
// replay.
int replay_loop(const char* level_name, int keep_shown);
