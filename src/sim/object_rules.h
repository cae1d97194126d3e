#pragma once
// The level's objects during a run: which object a wheel or the head
// touches, and what touching it does (food, killers, the exit, gravity).

#include "base/vec2.h"

struct bike;
class level_object;

// The rules of the run being played.
struct play_mode {
    int single = 1;      // 1 one player, 0 two
    int flag_tag = 0;    // Flag Tag (two players only)
    int total_food = 0;  // food objects of the level
};
extern play_mode current_play_mode;

// Objects have this radius.
constexpr double OBJECT_RADIUS = 0.4;

// The frame of a level image: the level position of its pixel (0, 0), its
// size in level units and its pixels per level unit. It covers the level's
// lines with wide margins: 10000 pixels left and right, and 1000 (play
// image) or 4000 (navigator image) below and above; the play image's origin
// lies on the pixel grid. The level images are built on these frames, and
// the objects' pixel positions are taken in them.
struct image_frame {
    vec2 origin;
    double width = 0.0;
    double height = 0.0;
    double scale = 0.0;
};
// From the lines of the current level (current_segment_grid) at the current scale.
image_frame play_image_frame();
image_frame navigator_image_frame();

// The centre of an object in segment coordinates (y up), whether or not the
// level's objects are flipped to the play convention at the moment.
vec2 object_centre(const level_object& object);

// Each object's pixel positions: the corner of its 40x40 frame in the play
// image and its centre in the navigator image. touched_object needs them.
void place_objects(const image_frame& play, const image_frame& navigator);
// The same on frames computed from the level's lines, for runs without
// level images (headless play); the positions are the ones the level
// images give.
void prepare_play_image_positions();
// The level's images are gone (a new level is being loaded).
void forget_play_image_positions();
bool play_image_positions_ready();
vec2 play_image_origin();

// The first active object (slot order, up to the first empty slot) that a
// circle at p with radius r touches, or -1. The exit does not count in a
// two-player Flag Tag run.
int touched_object(const vec2& p, double r);

// What touching object index does to bike m, whose food count is
// food_counter: 0 killer, 1 exit reached with all food eaten, 2 else.
int handle_object_touch(int index, int& food_counter, bike& m);

// After a step: true when the head touched the ground. Otherwise pushes an
// object-touched event for every object a wheel or the head touches; food
// found that way is taken out of the game at once and the search repeated,
// so every food touched in this step is found.
bool head_and_objects(bike& m);
