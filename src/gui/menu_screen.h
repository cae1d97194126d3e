#pragma once
// The menu screen: the tiled background with the texts of a text_list,
// nine bouncing balls showing a second pattern as through a lens, and the
// spinning helmet at the list's marker. Menus redraw it continuously while
// they wait for a key; every call also moves the balls on by the time that
// passed. The first call rises the menu from the bottom while the intro
// picture sinks away.

#include "gui/menu_balls.h"

class picture;
class frame_list;
class text_list;
struct gui_context;

// The menu screen's pictures and motion, made by create_menu_pictures and
// deleted with it.
struct menu_screen_state {
    menu_screen_state() = default;
    ~menu_screen_state();
    menu_screen_state(const menu_screen_state&) = delete;
    menu_screen_state& operator=(const menu_screen_state&) = delete;

    // The working copy (tiled with the second pattern; the editor also keeps
    // its screen there while a picker is open) and the two tiles.
    picture* working_copy = nullptr;
    picture* tile1 = nullptr;  // "szoveg1.pcx"
    picture* tile2 = nullptr;  // "szoveg2.pcx"
    // The helmet frames, rebuilt as 40x41 sprites with their top line.
    frame_list* helmet_frames = nullptr;
    // The intro sprite, held from start-up until the "Loading" screen drops
    // it.
    picture* intro_picture = nullptr;
    // The picture each frame is composed in (made by the first frame).
    picture* composition = nullptr;

    ball_simulation balls;
    // "Animated Menus:": while off, the balls and the helmet stand still.
    bool animated = true;

    // The rising transition of the first frame.
    int transition_pending = 1;
    int transition_not_started = 1;
    double transition_start = 0.0;
    double last_frame_time = 0.0;
    double transition_end_time = 0.0;
    // Rows above it belong to the intro side of the rising screen.
    int rising_edge = 0;
};

// Fixed colours: the fill behind the rising screen (the intro screen's own
// background) and the ball bodies above the rising edge.
inline constexpr unsigned char RISING_FILL_COLOUR = 254;
inline constexpr unsigned char RISING_BALL_COLOUR = 248;

// Creates the gui's screen buffer and the working copy, loads the tiles, the
// menu font (spacing 2) into the gui's fonts and the helmet strip, and builds
// the balls. Once per program.
void create_menu_pictures(gui_context& gui);

// Makes the helmet frames from the strip "sisak.pcx" as loaded: flipped,
// cut into 40-pixel frames, each rebuilt with its top line.
frame_list* make_helmet_frames(picture* strip);
// Rebuilds one upright helmet frame as a 40x41 sprite with a one-pixel line
// above the helmet's top edge (in place).
void rebuild_helmet_frame(picture* frame);

// Draws and shows one frame of the menu screen with the list's texts. With
// still set, neither balls nor helmet are drawn (the balls move on all the
// same).
void menu_screen(gui_context& gui, text_list* list, int still = 0);

// Drops the intro picture (the "Loading" screen); the rising transition is
// then no longer run.
void drop_intro_picture(menu_screen_state& state);
