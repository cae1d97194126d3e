#pragma once
// Making a named level the current one (current_level) together with what depends on
// it: its graphics set (current_graphics_set), and for play the segment grid (current_segment_grid)
// and the level images. A level that is already loaded is reused unless the force-reload flag is
// set.

#include <vector>

class level;
class graphics_set;
struct gui_context;
struct level_images;

// Set when something a loaded level depends on has changed; the next
// load_level_for_play or load_level_for_editing loads even an unchanged name, and clears it.
extern int level_force_reload;

// "Video Detail:" when there is no persistent state (tools, tests): 1
// "High", 0 "Low" (the level images leave out pictures and grass). With a
// state its option holds.
extern int level_high_detail;

// The loader's messages are shown on gui, the game's screens (unless a
// screen hook is set); without a gui (tools, tests) the topology screen is
// drawn plainly and the dialogs are left out.
// A missing graphics set is replaced by "DEFAULT"; graphics_set_replaced,
// when given, is set when that happened (the editor counts it as a change).

// Loads the level for play or replay. 1 when current_level is ready, 0 when the level
// was refused for topology errors (then current_level is null).
int load_level_for_play(const char* name, gui_context* gui = nullptr,
                        bool* graphics_set_replaced = nullptr);

// Loads the level for the editor ("_uj_topol_" gives a new empty level). 1
// when it may be edited, 0 when it was locked (then current_level is a new empty
// level). current_segment_grid is always null afterwards.
int load_level_for_editing(const char* name, int force, gui_context* gui = nullptr,
                           bool* graphics_set_replaced = nullptr);

// Makes current_graphics_set the graphics set name (at most 8 characters, no extension).
// name is the level's own graphics_set_name: a missing set is replaced by "DEFAULT"
// there, after a dialog. True when it was replaced.
bool load_graphics_set(char* name, gui_context* gui = nullptr);

// Fits the level's pictures and textures to the graphics set: pictures the
// set lacks are removed (the rest close up in order), sizes come from the
// set, and ground and sky get textures the set has. True when a picture was
// removed.
bool fit_level_to_graphics_set(level* level, graphics_set* lgr);

// Deletes the current level; the next load builds everything again.
void free_current_level();

// The images of the level loaded for play (none before the first load and
// once the level is deleted). The object stays; what it holds changes with
// every load.
level_images& play_level_images();

// The name of the last level loaded ("" after a new or refused level) and
// of the graphics set in current_graphics_set.
const char* last_level_name();
const char* current_graphics_set_name();

// The loader's dialogs and the topology-error screen are shown through this
// hook (lines in order; text_screen is the centred two-line screen that waits
// for Esc or Enter). Null restores the real screens. Tests record them.
enum class loader_screen { dialog, text_screen };
using loader_screen_hook = void (*)(loader_screen kind, const std::vector<const char*>& lines);
void set_loader_screen_hook(loader_screen_hook hook);
