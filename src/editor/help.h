#pragma once
// The help pages of the editor: one for every button of the column, shown
// in a dialog with a single "OK".

struct gui_context;

// One page: the button it belongs to and its text lines ("" is a blank
// line).
struct help_page {
    const char* button;
    const char* const* lines;
    int line_count;
};

// The pages, the general "Help" page first, then in button order.
extern const help_page help_pages[];
extern const int help_page_count;

// The keys that have no button (undo, snapping, the solver), shown with F1.
extern const help_page more_keys_page;

// The page of the button with this label, or null.
const help_page* find_help_page(const char* button);

// Shows a page (the editor redraws afterwards, as after every dialog).
void show_help_page(gui_context& gui, const help_page& page);

// Shows the page of the button with this label; nothing for a label
// without one (the empty slot).
void show_help(gui_context& gui, const char* button);
