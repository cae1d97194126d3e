#pragma once
// One simulation step of one player, and the per-frame input of a player:
// rotation keys, the step itself, head and object tests, the events of the
// step, the turn key with its animations and the view toggles.

class key_source;
struct bike;
struct rider_state;
struct run;
struct turn_animation;
class recorder;
class run_view;

// A player's keys (key codes): the eight controls in this order.
struct player_controls {
    int throttle;
    int brake;
    int rotate_right;
    int rotate_left;
    int change_direction;
    int toggle_navigator;
    int toggle_time;
    int toggle_show;
};

// Up, Down, Right, Left, Space, v, t, F1 / keypad 7, 1, 3, ., Ctrl, b, y, F2.
constexpr player_controls DEFAULT_CONTROLS_A{22, 40, 37, 35, 32, 118, 116, 59};
constexpr player_controls DEFAULT_CONTROLS_B{71, 79, 81, 83, 29, 98, 121, 60};

// 1 normally; 0 when the marker file fordit.inf exists, which swaps the two
// rotation keys in play. Start-up reads it once.
int read_rotation_marker();

// Advances player m (one of the run's bikes) from time s by dt, recording
// into r. Sets *finish_time (hundredths of a second, from s) and *finished
// when the exit was reached, and *dead when the player died.
void tick(run& run, bike& m, const player_controls& controls, rider_state& v, recorder& r, double s,
          double dt, int* finish_time, int* finished, int* dead);

// 2 - e^(-x), x = min(30, |omega of the driven wheel| * 0.025).
double engine_value(const bike& m);

// Slide of the rider elapsed time units after a change to direction d.
double slide_after_turn(double elapsed, int d);

// Follows value d at time s; with a recorder a change plays the turn sound
// and is logged as event 5.
void turn_animation_update(turn_animation& a, recorder* r, double s, int d);

// The keys are read from keys (the run's).
// Input step 1: the show/hide, navigator and time keys of a player whose
// view toggles are navigator and time; other is the other player's record.
// A show/hide asks view (may be null) for a full redraw.
void player_view_keys(run_view* view, const key_source& keys, const player_controls& controls,
                      rider_state& v, rider_state& other, int& navigator, int& time);

// Input step 2: the change-direction key (for a player that is not dead).
void player_turn_key(bike& m, const key_source& keys, const player_controls& controls,
                     rider_state& v);

// Input steps 3-5 at time s: both turn animations (the first with r, may be
// null) and the strength of the rotation effect.
void player_animations(bike& m, rider_state& v, recorder* r, double s);
