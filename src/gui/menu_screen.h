#pragma once
// The menu screen: the tiled background with the texts of a text_list,
// nine bouncing balls showing a second pattern as through a lens, and the
// spinning helmet at the list's marker. Menus redraw it continuously while
// they wait for a key; every call also moves the balls on by the time that
// passed. The first call rises the menu from the bottom while the intro
// picture sinks away.

class picture;
class frame_list;
class text_list;

// The menu screen's pictures (created by create_menu_pictures): the working copy
// (tiled with the second pattern; also the editor's) and the two tiles.
// screen_buffer (editor/dialog.h) is the first picture.
extern picture* menu_working_copy;
extern picture* menu_tile1;  // "szoveg1.pcx"
extern picture* menu_tile2;  // "szoveg2.pcx"
// The helmet frames, rebuilt as 40x41 sprites with their top line.
extern frame_list* helmet_frames;
// The intro sprite, held from start-up until the "Loading" screen drops it.
extern picture* intro_picture;

// Fixed colours: the fill behind the rising screen (the intro screen's own
// background) and the ball bodies above the rising edge.
inline constexpr unsigned char RISING_FILL_COLOUR = 254;
inline constexpr unsigned char RISING_BALL_COLOUR = 248;

// Creates screen_buffer and the working copy, loads the tiles, the menu font
// (spacing 2) and the helmet strip, and builds the balls. Once per program.
void create_menu_pictures();

// Makes the helmet frames from the strip "sisak.pcx" as loaded: flipped,
// cut into 40-pixel frames, each rebuilt with its top line.
frame_list* make_helmet_frames(picture* strip);
// Rebuilds one upright helmet frame as a 40x41 sprite with a one-pixel line
// above the helmet's top edge (in place).
void rebuild_helmet_frame(picture* frame);

// "Animated Menus:": while off, the balls and the helmet stand still. On
// until the state says otherwise.
void set_menus_animated(bool on);
bool menus_animated();

// Draws and shows one frame of the menu screen with the list's texts. With
// still set, neither balls nor helmet are drawn (the balls move on all the
// same).
void menu_screen(text_list* list, int still = 0);

// Drops the intro picture (the "Loading" screen); the rising transition is
// then no longer run.
void drop_intro_picture();

// The composition picture of the last frame (null before the first).
picture* menu_composition();

// Starts the menu screen afresh: transition pending again, animated, no
// composition picture (tests; the pictures and balls are not touched).
void reset_menu_screen();
