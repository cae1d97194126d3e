#pragma once
// The scrolling list dialog that the file, graphics-set and name choosers
// share: ten rows of a name table, long buttons to page up and down, Cancel
// (and the start-up chooser's New).

#include "gui/dialog.h"

struct gui_context;
struct name_table;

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

// Runs the list dialog over the table: the chosen entry, or -1 when
// cancelled. initial is the entry selected first.
int list_dialog(gui_context& gui, const name_table& table, const list_dialog_style& style,
                int initial);
