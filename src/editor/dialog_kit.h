#pragma once
// What the editor's own dialogs are built of: clicks taken from the mouse
// counts, buttons and fields, keeping the screen under a picker, and the
// loop of a box with OK and Cancel buttons.

#include <functional>

#include "gui/dialog.h"

struct gui_context;

// A click out of the mouse's press counts: pressed since the last query,
// when the previous poll had none. Dialog style remembers whether the last
// poll saw a press, list style only whether it took a click.
struct click_detector {
    int before = 0;
    int dialog_style = 0;
    int take(int pressed);
};

// Dialog style whose first poll never is a click (a press still counted from
// what opened the dialog is dropped).
click_detector dialog_clicks();
// Dialog style whose first poll may be a click.
click_detector dialog_clicks_first_counts();
// List style.
click_detector list_clicks();

// Polls the left button; on a click returns 1 with its position. The cursor
// follows the mouse either way.
int poll_left_click(gui_context& gui, click_detector& clicks, int* x, int* y);

// A button: its box with the label centred dy below its top.
void draw_button(gui_context& gui, rect r, const char* label, int dy = 15);
// A field framed and filled, its text at the left.
void draw_field_box(gui_context& gui, rect r, const char* text);
// Shows the box's part of the drawing buffer.
void show_box(gui_context& gui, rect box);

// Copies the drawing buffer into the menu screen's working copy / back and
// to the screen (with the cursor hidden): what a picker drew over is put
// back afterwards.
void save_working_copy(gui_context& gui);
void restore_working_copy(gui_context& gui);

// What a click inside an OK/Cancel box, off its two buttons, did.
enum class box_click {
    ignored,   // nothing: the box stays as it is
    changed,   // a value changed: the box is drawn again
    reopened,  // a picker was shown over it: the screen is put back, the box
               // drawn again and its clicks start afresh
};

// A box with OK and Cancel buttons: Enter or OK accepts, Esc or Cancel
// cancels, other keys are dropped. draw draws the whole box and shows it.
struct ok_cancel_box {
    rect ok;
    rect cancel;
    click_detector clicks;
    std::function<void()> draw;
    std::function<box_click(int x, int y)> click;
};

// Draws the box and runs it: true for OK, false for Cancel.
bool run_ok_cancel_box(gui_context& gui, const ok_cancel_box& box);
