#pragma once
// The editor's property dialogs: choosing the picture that Create Picture
// places, a placed picture's distance and clipping, a polygon's grass flag,
// a food object's gravity and animation, the level's textures, name and
// graphics set, and the view options.

#include "gui/dialog.h"

class polygon;
class level_picture;
class graphics_set;

// The preview colour map of a graphics set: its colours as indices of the
// editor palette's colour cube.
void make_preview_map(const graphics_set* lgr, unsigned char map[256]);

// Draws a picture of the graphics set (its run rows) at (x, y) of screen_buffer
// through the map; returns its width and height.
void draw_picture_preview(const graphics_set* lgr, int picture, int x, int y,
                          const unsigned char* map);
// Draws a texture through a mask at (x, y).
void draw_texture_preview(const graphics_set* lgr, int texture, int mask, int x, int y,
                          const unsigned char* map);

// Create Picture's right click: the chosen picture of current_graphics_set.
void pick_picture();
// Chooses one of the three names (kind 1 picture, 2 texture, 3 mask) from
// the graphics set; the other two buffers may be null.
void pick_name(char* picture, char* texture, char* mask, int kind);

void picture_properties(level_picture* picture);
void polygon_properties(polygon* polygon);
void food_properties(const char* title, int* gravity, int* anim);
void level_properties();
void edit_level_name(char* name);
// 1 when a graphics set was chosen (into name), 0 when cancelled.
int pick_graphics_set(char* name);
int edit_number(rect field, int value);
int edit_clipping(rect field, int value);
void view_options();

// The letter of a clipping value: "G", "S" or "U".
const char* clipping_letter(int clipping);

// Copies screen_buffer into the working copy / back (with the cursor hidden).
void save_working_copy();
void restore_working_copy();
