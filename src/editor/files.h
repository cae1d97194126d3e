#pragma once
// The editor's file commands: the start-up chooser, Exit, New, Open, Save,
// Save As (also locked) and Save and Play, and the scrolling list dialog
// that the file, graphics-set and name choosers share. Levels live in "lev"
// as NAME.lev; the file worked on is the state's editor file name.

#include "gui/dialog.h"

struct play_context;

// The name table of the list dialogs: base names without extension.
inline constexpr int MAX_LISTED_NAMES = 1000;
inline constexpr int LISTED_NAME_SIZE = 10;
// A typed file name: at most this many letters and digits.
inline constexpr int MAX_FILE_BASE_NAME = 8;

// The table (allocated on first use, kept for the run) and its count.
char (*name_table())[LISTED_NAME_SIZE];
extern int name_count;

// Fills the table from "lev\*.lev" or "lgr\*.lgr" and sorts it.
enum class listing_kind { levels, graphics_sets };
void fill_name_table(listing_kind kind);
// Copies names into the table (the name chooser's lists) without sorting.
void set_name_table(const char* const* names, int count);

// Sorts the first count names: letters compared with lower case folded to
// upper case, a prefix first, names differing only in case upper case first.
void sort_names(int count);
// The order sort_names uses: negative when a sorts before b.
int compare_names(const char* a, const char* b);

// One variant of the list dialog.
struct list_dialog_style {
    int box_y2 = 374;
    rect cancel{321, 227, 391, 247};
    int has_new = 0;                      // the start-up chooser's "NEW"
    const char* original_name = nullptr;  // the graphics-set chooser's caption
    int dialog_clicks = 0;                // first poll never a click (as dialog)
    // Called when the selection or the first visible row changed, before the
    // list is drawn (previews); and for every drawn row (extra columns).
    void (*on_change)(int selected, void* context) = nullptr;
    void (*draw_row)(int entry, int y_reference, void* context) = nullptr;
    void* context = nullptr;
    int show_whole_screen = 0;  // blit_to_screen instead of the box
};

// Runs the list dialog over the name table: the chosen entry, or -1 when
// cancelled. initial is the entry selected first.
int list_dialog(const list_dialog_style& style, int initial);

// The entry equal to name (case-insensitive), or -1.
int find_name(const char* name);

// --- Commands ---

// At start: leaves the chosen NAME.lev in the editor file name, or empty.
void startup_chooser();
// 1 to leave the editor (current_level is deleted), 0 to stay.
int editor_exit();
void editor_new();
void editor_open();
void editor_load(const char* name);
// 1 when saved, 0 when cancelled or when the file could not be written.
int editor_save(int lock_option);
int editor_save_as(int lock_option);
void save_and_play(play_context& play);

// The editor file name (NAME.lev or empty), kept in the state.
char* editor_file_name();

// How Save and Play runs the saved level: begins play's recorders and plays
// it with run_level. Tests replace it with a scripted run; null restores it.
using editor_play_function = void (*)(play_context& play, const char* level_file);
void set_editor_play_function(editor_play_function play);

// Writes current_level under the file name (topology flag from the check without
// reporting). On failure the old file stays and the user is told; 0 then.
int write_level(const char* file_name);
