#pragma once
// Choosing from the graphics sets: the picture Create Picture places, a
// picture, texture or mask name of the current graphics set (with a
// preview of each), and a graphics set file.

class graphics_set;
class picture;
struct editor_session;

// The preview colour map of a graphics set: its colours as indices of the
// editor palette's colour cube.
void make_preview_map(const graphics_set* lgr, unsigned char map[256]);

// Draws a picture of the graphics set (its run rows) at (x, y) of target
// through the map.
void draw_picture_preview(picture* target, const graphics_set* lgr, int picture_index, int x, int y,
                          const unsigned char* map);
// Draws a texture through a mask at (x, y).
void draw_texture_preview(picture* target, const graphics_set* lgr, int texture, int mask, int x,
                          int y, const unsigned char* map);

// Create Picture's right click: the chosen picture of the edited level's graphics set.
void pick_picture(editor_session& s);
// What pick_name chooses.
enum class picked_name { picture = 1, texture = 2, mask = 3 };
// Chooses one of the three names from the graphics set; the buffers of the
// other two may be null.
void pick_name(editor_session& s, char* picture_name, char* texture, char* mask, picked_name kind);
// 1 when a graphics set was chosen (into name), 0 when cancelled.
int pick_graphics_set(editor_session& s, char* name);
