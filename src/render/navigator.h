#pragma once
// The navigator: a small map of the level around the bike near the bottom of
// a play view, with rings for the bikes, the food and the exit (killers come
// with the map image). It slides with the camera: margin columns from the
// view's left edge when the bike faces one way, from the right edge when it
// faces the other.

#include "base/vec2.h"

class picture;
class graphics_set;
struct level_images;
struct bike;
struct play_view_state;
struct view_options;

// A ring of eight pixels around (x, y); the centre keeps what lies below. A
// centre on or outside the picture's border is an internal error.
void draw_ring(picture* pic, int x, int y, unsigned char colour);

// Draws the map image into the view picture of view number (1 for the upper
// or only view of player A, 0 otherwise): slide is the own player's turn
// slide (0..1), own the position of the own bike's chassis, other the other
// bike in two-player play (else null); the exit has no ring in two-player
// Flag Tag play. Uses the view's layout and options.
void navigator(const play_view_state& view, const level_images& images, int view_number,
               picture* pic, double slide, vec2 own, const bike* other, bool flag_tag_play);

// The navigator colour of the own bike (first) and of the other bike in
// view number n, following "Swap Bikes:".
unsigned char navigator_own_colour(const graphics_set& set, const view_options& options,
                                   int view_number);
unsigned char navigator_other_colour(const graphics_set& set, const view_options& options,
                                     int view_number);
