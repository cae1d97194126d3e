#pragma once
// Loading a named level together with what depends on it: its graphics set,
// and for play the segment grid and the level images, all kept in a
// loaded_level. A level that is already loaded is reused unless the
// force-reload flag is set.

#include <memory>
#include <vector>

#include "render/level_images.h"
#include "sim/segment_grid.h"

class level;
class graphics_set;
struct gui_context;

// What loading a level leaves behind until the next load, and what the
// next load has to know.
struct loaded_level {
    // Out of line: the level and the set are complete only there.
    loaded_level();
    ~loaded_level();
    loaded_level(const loaded_level&) = delete;
    loaded_level& operator=(const loaded_level&) = delete;

    // The level loaded last and the graphics set loaded last; they outlive
    // the grid and the images built from them. Read them through current()
    // and graphics().
    std::unique_ptr<level> owned_level;
    std::unique_ptr<graphics_set> owned_graphics;
    // For play: the level's lines and its three images (none before the
    // first load for play; loading for editing drops the grid).
    std::unique_ptr<segment_grid> grid;
    level_images images;
    // The name of the last level loaded ("" after a new or refused level)
    // and of the graphics set in owned_graphics.
    char name[13] = {};
    char graphics_set_name[9] = {};
    // The level loaded last (null before the first load, after a refused
    // one and after free_current_level) and the graphics set loaded last
    // (null before the first).
    level* current() const { return owned_level.get(); }
    graphics_set* graphics() const { return owned_graphics.get(); }
    // Set when something a loaded level depends on has changed; the next
    // load loads even an unchanged name, and clears it.
    int force_reload = 0;
    // "Video Detail:" 1 "High", 0 "Low" (the level images leave out
    // pictures and grass). The game keeps it equal to the state's option.
    int high_detail = 1;
};

// The loader's messages are shown on gui, the game's screens (unless a
// screen hook is set); without a gui (tools, tests) the topology screen is
// drawn plainly and the dialogs are left out.
// A missing graphics set is replaced by "DEFAULT"; graphics_set_replaced,
// when given, is set when that happened (the editor counts it as a change).

// Loads the level for play or replay. 1 when loaded.current() is ready, 0 when the level
// was refused for topology errors (then loaded.current() is null).
int load_level_for_play(loaded_level& loaded, const char* name, gui_context* gui = nullptr,
                        bool* graphics_set_replaced = nullptr);

// Loads the level for the editor ("_uj_topol_" gives a new empty level). 1
// when it may be edited, 0 when it was locked (then loaded.current() is a new empty
// level). loaded.grid is always null afterwards.
int load_level_for_editing(loaded_level& loaded, const char* name, int force,
                           gui_context* gui = nullptr, bool* graphics_set_replaced = nullptr);

// Makes loaded.graphics() the graphics set name (at most 8 characters, no extension).
// name is the level's own graphics_set_name: a missing set is replaced by "DEFAULT"
// there, after a dialog. True when it was replaced.
bool load_graphics_set(loaded_level& loaded, char* name, gui_context* gui = nullptr);

// Fits the level's pictures and textures to the graphics set: pictures the
// set lacks are removed (the rest close up in order), sizes come from the
// set, and ground and sky get textures the set has. True when a picture was
// removed.
bool fit_level_to_graphics_set(level* level, graphics_set* lgr);

// Deletes the current level and its images; the next load builds everything
// again.
void free_current_level(loaded_level& loaded);

// The loader's dialogs and the topology-error screen are shown through this
// hook (lines in order; text_screen is the centred two-line screen that waits
// for Esc or Enter). Null restores the real screens. Tests and tools record
// them.
enum class loader_screen { dialog, text_screen };
using loader_screen_hook = void (*)(loader_screen kind, const std::vector<const char*>& lines);
void set_loader_screen_hook(loader_screen_hook hook);
