#pragma once
// One bike with its rider: three rigid circular bodies (chassis and two
// wheels) tied by two spring-damper suspensions, the rider's hip on a stiff
// spring above the chassis, and the head, a point placed from the hip.
//
// Use per run: physics_setup() (start configuration of both bikes), place the
// bike at the start object (prepare_run), new_run_reset(), then
// step_bike() once per simulation step; read bike::bump right after it.

#include "base/vec2.h"
#include "sim/body.h"

class event_queue;
class segment_grid;

struct bike {
    body chassis;      // "Test elso"
    body wheel_front;  // "Kerek elso"
    body wheel_rear;   // "Kerek hatso"
    vec2 head;         // head centre, derived from hip, chassis angle and direction
    // 0: faces -x, wheel_rear is driven. 1: faces +x, wheel_front is driven.
    int direction = 0;
    int shown_direction = 0;  // the direction the drawing uses (set by the game tick)
    int gravity = 1;          // 0 up, 1 down, 2 left (-x), 3 right (+x)
    vec2 hip;
    vec2 hip_velocity;
    int food_eaten = 0;
    int brake_held = 0;  // brake value of the previous step
    // Each wheel's angle minus the chassis angle when the brake was pressed.
    double brake_offset_front = 0.0;
    double brake_offset_rear = 0.0;
    int rot_cw_active = 0;
    int rot_ccw_active = 0;
    double rot_cw_start = -1.0;  // time the impulse began, -1 when none
    double rot_ccw_start = -1.0;
    double rot_cw_saved = -1.0;  // chassis omega just before it began, -1 when none
    double rot_ccw_saved = -1.0;
    // The largest suspension bump value of the last step.
    double bump = 0.0;
};

// The two bikes, one per player ("A" and "B"). They live as long as the
// program: every run and replay puts them back at the start, and the screens
// after a run read what the run left in them (the food eaten).
struct riders {
    bike a;
    bike b;
};

// Head radius for the head-ground test and object touches.
constexpr double head_radius = 0.238;

// The start configuration: the three bodies, direction, shown_direction,
// gravity, hip and hip_velocity. The brake latch, the rotation impulses and
// food_eaten belong to the run and are left as they are.
void reset_bike(bike& m);

// Resets both bikes to the start configuration.
void physics_setup(riders& bikes);

// Clears the brake latch and the rotation impulses (not direction or gravity).
void new_run_reset(bike& m);

// Advances m by dt from time t under the controls, the wheels against the
// lines of grid. Hard landings of the wheels go into impacts (none reported
// when it is null).
void step_bike(segment_grid& grid, bike& m, double t, double dt, bool throttle, bool brake,
               bool rotate_cw, bool rotate_ccw, event_queue* impacts);

// The rotation part of step_bike: ends running impulses (after 0.1 time
// units, or early when a new one is requested), starts the requested ones and
// lets the hip follow the chassis' change of spin. An impulse changes the
// chassis omega by 12 and at its end gives back at most the omega it began
// with, decayed by 3 towards 0.
void rotation_impulses(bike& m, double t, bool rotate_cw, bool rotate_ccw);

// Recomputes head from hip, the chassis angle and direction.
void head_update(bike& m);
