#pragma once
// The play view: one frame of a run or a replay, with one view or two (one
// above the other), each showing the level around its player's bike, the
// objects, the bikes, the front pictures and the two overlays; the size of
// the views (the screen-size keys) and screenshots.
//
// View coordinates start at (0, 0) in the view's lower-left corner; the back
// buffer's row 0 is the bottom screen line.

#include <functional>
#include <memory>

#include "base/vec2.h"
#include "sim/view_hooks.h"

class font;
class graphics_set;
class level;
class picture;
class level_image;
struct level_images;
struct bike;
struct flag_tag_state;
struct rider_state;

// The view size and places, recomputed by compute_view_layout.
struct view_layout {
    int width = 640;
    int height = 480;
    int screen_x1 = 0;
    int screen_y1 = 0;
    int screen_x2 = 639;
    int screen_y2 = 479;
    int lower_screen_y1 = 100;  // the lower view of a two-player frame
    int lower_screen_y2 = 200;
    // Camera constants, level units.
    double side_margin = 0.0;
    double travel = 0.0;
    double half_height = 0.0;
    // Clip limits of the textured bike drawing.
    double clip_x1 = 2.0;
    double clip_x2 = 637.0;
    double clip_y1 = 2.0;
    double clip_y2 = 477.0;
    // The navigator.
    int nav_width = 140;
    int nav_height = 70;
    int nav_margin = 40;
    int nav_free_width = 420;
};

// The options the view follows ("Animated Objects:", "Swap Bikes:"), set by
// the view's owner. The game hands the view a source that reads them from
// the program's state before every frame.
struct view_options {
    int animated_objects = 1;
    int swap_bikes = 0;
};
using view_options_source = std::function<view_options()>;
bool animated_objects_on(const view_options& options);
bool bikes_swapped(const view_options& options);

// When set, makes the best time text in place of the level's table; out
// holds at least TIME_TEXT_SIZE bytes.
// shown is the level being played (null when there is none).
using best_time_text_source =
    std::function<void(const level* shown, const char* level_name, int single, char* out)>;

// What the play view keeps from one run to the next for the whole program:
// the size the screen-size keys chose and the layout made from it, the
// options, a pending screenshot and the best time shown. Owned by start-up
// (tools and tests own their own); the view's functions are handed it.
struct play_view_state {
    // Out of line: the window picture is complete only there.
    play_view_state();
    ~play_view_state();

    double screen_scale = 1.0;  // kept within 0.7 .. 1.0
    view_layout layout;
    // Frames still to be drawn with a fresh layout and a repainted background.
    int relayout_frames = 10;
    view_options options;
    view_options_source options_source = nullptr;
    bool screenshot_requested = false;
    // The best time shown on the left during the run ("" for none).
    char best_time[9] = {};
    best_time_text_source best_time_source = nullptr;
    // The window picture the views are drawn through, made at the first frame.
    std::unique_ptr<picture> window;
    // The letters of a frame's status line (start-up gives the small font);
    // without them no status line is drawn.
    font* status_font = nullptr;
};

void compute_view_layout(play_view_state& view, int two_views);
void screen_size_up(play_view_state& view);
void screen_size_down(play_view_state& view);
void request_view_redraw(play_view_state& view);
void request_screenshot(play_view_state& view);
// True once for every request (the frame then saves a screenshot).
bool take_screenshot_request(play_view_state& view);

// The best time text is made at the start of every run and replay by the
// view's best_time_source, else from an external level's own table.
void set_best_time_text(play_view_state& view, const char* text);
// shown is the level being played (null when there is none).
void prepare_best_time_text(play_view_state& view, const level* shown, const char* level_name,
                            int single);

// The bike picture set (0 for the graphics set's first, 1 for its second)
// of a bike drawn in view `view_number`, as its view's own bike or not.
int bike_picture_set(const view_options& options, int view_number, bool own_bike);

// Draws and presents one frame of the level whose images are given.
void draw_play_frame(play_view_state& view, level_images& images, const frame_view& frame);

// Draws one view into window (the view rectangle): number 1 for the upper or
// only view of player A, 0 otherwise; other and its record only in
// two-player play; flag_tag only in two-player Flag Tag play.
// ghost and its record: the best run, drawn behind the own bike with every
// other pixel left out (single-player play only).
void draw_view(const play_view_state& view, level_images& images, int view_number, picture* window,
               double t, const bike& own, const rider_state& v, int navigator_on, int time_on,
               const bike* other, const rider_state* w, const flag_tag_state* flag_tag,
               const bike* ghost = nullptr, const rider_state* ghost_rider = nullptr);

// Whether an object whose frame corner lies at (x, y) in the play image is
// near enough to the camera's pixel (cx, cy) to be drawn.
bool object_within_reach(int x, int y, int cx, int cy);
// Step 3 of a view: food, killers and the exit (not in two-player Flag Tag
// play), animated and bobbing: the objects of the images' level, whose
// positions were stored for the images' play image.
void draw_view_objects(const view_options& options, const level_images& images, picture* window,
                       double t, vec2 camera, bool flag_tag_play);

// The level position shown at the view's lower-left pixel.
vec2 view_camera(const view_layout& layout, const bike& own, const rider_state& v);

// Saves the whole back buffer as the first free "snapNN.pcx" with the
// graphics set's palette; returns its number.
int save_screenshot(picture* backbuffer, const graphics_set& set);

// The play view as the play and replay loops see it: the frames on the
// screen drawn with view from images, the best time text, the screen-size
// and screenshot keys. view and images must outlive the runs (the images'
// contents change with every level loaded).
class play_view : public run_view {
  public:
    play_view(play_view_state& view, level_images& images) : view_(view), images_(images) {}
    void prepare_best_time_text(const char* level_name, int single) override;
    void request_redraw() override;
    void draw_frame(const frame_view& frame) override;
    void screen_key_pressed(screen_key key) override;

  private:
    play_view_state& view_;
    level_images& images_;
};
