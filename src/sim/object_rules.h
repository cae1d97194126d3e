#pragma once
// The level's objects during a run: which object a wheel or the head
// touches, and what touching it does (food, killers, the exit, gravity).

#include "base/vec2.h"
#include "sim/event_queue.h"

struct bike;
struct riders;
struct track;
class level;
class level_object;
class segment_grid;

// The rules of the run being played.
struct play_mode {
    int single = 1;      // 1 one player, 0 two
    int flag_tag = 0;    // Flag Tag (two players only)
    int total_food = 0;  // food objects of the level
};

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
// From the lines of grid (its sequential cursor moves) at the current scale.
image_frame play_image_frame(segment_grid& grid);
image_frame navigator_image_frame(segment_grid& grid);

// The centre of an object in segment coordinates (y up), whether or not the
// level's objects are flipped to the play convention at the moment.
vec2 object_centre(const level& level, const level_object& object);

// Where the objects' pixel positions were taken: the play image's origin.
// touched_object compares against those positions.
struct object_placement {
    bool ready = false;
    vec2 origin;
};

// Each object's pixel positions: the corner of its 40x40 frame in the play
// image and its centre in the navigator image.
object_placement place_objects(level& level, const image_frame& play, const image_frame& navigator);
// The same on frames computed from the level's lines, as every run does
// (also without level images, in headless play); the positions are the ones
// the level images give.
object_placement prepare_play_image_positions(const track& track);

// One run as the object rules see it: its mode, where the objects stand and
// the queue of the current step's events (touches, impacts, food, turns,
// rotations). Made afresh by every run and replay.
struct run_rules {
    play_mode mode;
    object_placement placement;
    event_queue events;
};

// The first active object of level (slot order, up to the first empty slot)
// that a circle at p with radius r touches, or -1. The exit does not count
// in a two-player Flag Tag run.
int touched_object(const run_rules& run, const level& level, const vec2& p, double r);

// What touching object index of level does to bike m (one of bikes), whose
// food count is food_counter: 0 killer, 1 exit reached with all food eaten,
// 2 else.
int handle_object_touch(run_rules& run, level& level, const riders& bikes, int index,
                        int& food_counter, bike& m);

// After a step: true when the head touched the track's ground. Otherwise
// pushes an object-touched event for every object a wheel or the head
// touches; food found that way is taken out of the game at once and the
// search repeated, so every food touched in this step is found.
bool head_and_objects(run_rules& run, const track& track, bike& m);
