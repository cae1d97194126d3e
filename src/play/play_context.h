#pragma once
// What playing keeps for the whole program: the two bikes, the recorders,
// the view toggles and what else outlives a single run. Start-up makes one
// for the game and hands it to the menus, the editor and the loops; the
// tools and tests that play make their own.

#include "play/game_tick.h"
#include "play/level_loading.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "sim/view_hooks.h"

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

// The player's best run of the level being played, ridden along as a ghost
// in single-player runs. The menus load it before a run (only when its
// level_id matches the level) and keep the player's choice; the run poses
// and shows it.
struct ghost_run {
    recorder recording;
    bool loaded = false;          // recording holds a ghost for this run's level
    bool shown = false;           // the player's choice, off until the ghost key
    bool choice_read = false;     // the choice was read from the settings file
    bool choice_changed = false;  // the ghost key was pressed during the run
    bike pose;                    // the ghost's bike in the current frame
    rider_state rider;
};

struct play_context {
    riders bikes;
    recording recorders;
    kept_view_toggles toggles;
    // Who starts with the flag in the next run or replay: alternates, A first.
    int next_flag_holder = 1;
    // The flag of the last run or replay, for the screen after a run.
    flag_tag_state last_flag_tag;
    // 0 when the marker file fordit.inf swaps the rotation keys (start-up
    // reads it once with read_rotation_marker).
    int normal_rotation = 1;
    // The settings last applied from the persistent state: a run from the
    // editor plays with whatever the menus applied last.
    play_settings settings;
    // The game's view (the renderer's); null where nothing is drawn.
    run_view* view = nullptr;
    // The level loaded last, for play or editing, with what was built for it.
    loaded_level loaded;
    ghost_run ghost;
};
