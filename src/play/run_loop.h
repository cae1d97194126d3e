#pragma once
// Playing a run and showing a recorded one.
//
// run_level plays the loaded level for one or two players: it turns the
// passing clock into simulation time, advances the bikes in steps of at most
// 0.0055 units, handles each step's events, records everything and draws one
// frame per loop. The replay loop shows the recorders' run the same way
// without simulating. The level must be loaded for play (with its segment
// grid); the recorders must have been begun (a run) or filled (a replay).
//
// Both take the program's play context (bikes, recorders, kept toggles), the
// view that draws the frames (null: nothing is drawn) and the settings of
// this run (the game passes the context's, a scripted run its own).

#include "play/play_context.h"

// How a run ended.
struct run_result {
    // The finish time in hundredths of a second, or -1 when the run failed
    // or was left with Esc.
    int time = -1;
    // 1 or 2 when player A or B died first in a two-player run that both
    // players failed, else 0.
    int first_dead_player = 0;
    int player_a_finished = 0;
    int total_food = 0;  // food objects of the level
    // 1 when the run was left with the restart key, Backspace (time -1, as
    // for Esc): the player wants the same level again at once. The key does
    // nothing while one of the run's controls or screen keys is Backspace.
    int restart = 0;
};

run_result run_level(play_context& play, run_view* view, const play_settings& settings,
                     const char* level_name);

// Shows the recorders' run (rewound by the caller); 0 when it ended, -1 when
// left with Esc. keep_shown keeps the views' show/hide states of the last
// replay.
int replay_loop(play_context& play, run_view* view, const play_settings& settings,
                const char* level_name, int keep_shown);
