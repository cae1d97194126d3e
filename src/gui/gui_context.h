#pragma once
// What the menus and dialogs work with for the whole program: the drawing
// buffer, the software cursor, the menu row store and the menu screen, with
// the program's fonts and menu palette. Start-up makes one and hands it to
// every screen; tests make their own.

#include "gui/dialog.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"

class font;
class palette;
class picture;
struct fonts;

struct gui_context {
    gui_context() = default;
    // Deletes the drawing buffer (the menu screen deletes its own pictures).
    ~gui_context();
    gui_context(const gui_context&) = delete;
    gui_context& operator=(const gui_context&) = delete;

    // The program's fonts and menu palette (not owned).
    ::fonts* fonts = nullptr;
    palette* menu_palette = nullptr;
    // The raw 768-byte palette of "intro.pcx" the menu palette is made from.
    unsigned char* intro_palette = nullptr;

    // The 640x480 drawing buffer of menus, dialogs, the error screen and the
    // editor (row 0 at the top).
    picture* screen_buffer = nullptr;
    software_cursor cursor;
    // Set while the editor runs.
    editor_link* editor = nullptr;

    menu_row_store menu_rows;
    menu_screen_state menu_state;

    // The fonts by use (null while not loaded).
    font* menu_font() const;
    font* dialog_font() const;         // "kisbetu2.abc"
    font* small_regular_font() const;  // "kisbetu1.abc"
};
