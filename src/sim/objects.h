#pragma once
// The level's objects during a run: which object a wheel or the head
// touches, and what touching it does (food, killers, the exit, gravity).

#include "sim/vekt2.h"

struct motor;

// The rules of the run being played.
struct play_mode {
    int single = 1;      // 1 one player, 0 two
    int flag_tag = 0;    // Flag Tag (two players only)
    int total_food = 0;  // food objects of the level
};
extern play_mode Play_mode;

// Objects have this radius.
constexpr double OBJECT_RADIUS = 0.4;

// Where the play image of the level starts (the level position of its pixel
// (0, 0)) and each object's pixel positions in the play and navigator
// images, from the level's lines and objects at the current scale. The level
// images are built with exactly these positions; touched_object needs them.
void prepare_play_image_positions();
// The level's images are gone (a new level is being loaded).
void forget_play_image_positions();
bool play_image_positions_ready();
vekt2 play_image_origin();

// The first active object (slot order, up to the first empty slot) that a
// circle at p with radius r touches, or -1. The exit does not count in a
// two-player Flag Tag run.
int touched_object(const vekt2& p, double r);

// What touching object index does to bike m, whose food count is
// food_counter: 0 killer, 1 exit reached with all food eaten, 2 else.
int spritefeldolgoz(int index, int& food_counter, motor& m);

// After a step: true when the head touched the ground. Otherwise pushes an
// object-touched event for every object a wheel or the head touches; food
// found that way is taken out of the game at once and the search repeated,
// so every food touched in this step is found.
bool head_and_objects(motor& m);
