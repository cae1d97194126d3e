#pragma once
// What the game tick keeps per player for the drawing and the recorder:
// engine and bump values, rotation timing, the view's show/hide state, the
// previous states of the toggle keys and the two turn animations.

// The slide and turn of the rider when the bike changes direction.
struct turn_animation {
    int direction = 0;           // the direction value it follows
    double change_time = -1000;  // when that value last changed
    double slide_start = -1000;  // where the slide is measured from
    double slide = 0.0;          // 0 ... 1
    double turn_progress = 0.0;  // turn progress 0 ... 1
};

struct rider_state {
    // 2 - e^(-x) with x = min(30, |omega of the driven wheel| * 0.025);
    // -1.0 after a head death.
    double engine = 0.0;
    unsigned char throttle = 0;  // throttle key state of the last step
    double bump = 0.0;           // bump value of the last step
    double last_rotation_time = -100.0;
    int last_rotation_sense = 0;  // 1 clockwise, 0 counter-clockwise
    int shown = 1;                // this player's view is shown
    // Previous key states, for detecting presses.
    int previous_change_direction = 0;
    int previous_toggle_navigator = 0;
    int previous_toggle_time = 0;
    int previous_toggle_show = 0;
    // Strength of the rotation effect: 1 just after a rotation started,
    // falling to 0 over 0.4 time units.
    double rotation_effect = 0.0;
    turn_animation direction_animation;
    turn_animation shown_direction_animation;
};

// A record as at the start of a run: everything zero except the change times
// and slide starts (-1000), the last rotation time (-100) and shown (1).
inline void clear_rider_state(rider_state& v) {
    v = rider_state{};
}
