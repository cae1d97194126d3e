/*
 * Gives the editor's dialogs their input and drawing steps. run_ok_cancel_box draws a box, then
 * next_box_answer polls keys and mouse until an answer comes or a click lands off the two buttons;
 * such a click goes to the box's own handler, whose result decides what is redrawn. Clicks come
 * through poll_left_click, where a click_detector turns press counts into single clicks. Buttons
 * and fields are drawn into the screen buffer and need show_box to be seen.
 */
#include "editor/dialog_kit.h"

#include "editor/colours.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

// What the user did in a box with OK and Cancel buttons.
enum class box_answer { cancel, ok, click };

// Waits for Esc or Cancel, Enter or OK, or a left click elsewhere (its
// position in x, y). Other keys are dropped.
box_answer next_box_answer(gui_context& gui, click_detector& clicks, rect ok, rect cancel, int* x,
                           int* y) {
    for (;;) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC) {
                return box_answer::cancel;
            }
            if (key == KEY_ENTER) {
                return box_answer::ok;
            }
            continue;
        }
        if (!poll_left_click(gui, clicks, x, y)) {
            continue;
        }
        if (in_rect(*x, *y, cancel)) {
            return box_answer::cancel;
        }
        if (in_rect(*x, *y, ok)) {
            return box_answer::ok;
        }
        return box_answer::click;
    }
}

}  // namespace

int click_detector::take(int pressed) {
    const int click = pressed && !before;
    // Polled 1, 1, 0, 1 from before = 0, dialog style clicks on the first and last poll only. List
    // style stores its own answer, so a steady 1, 1, 1 clicks, skips and clicks again.
    before = dialog_style ? pressed : click;
    return click;
}

click_detector dialog_clicks() {
    return click_detector{1, 1};
}

click_detector dialog_clicks_first_counts() {
    return click_detector{0, 1};
}

click_detector list_clicks() {
    return click_detector{0, 0};
}

int poll_left_click(gui_context& gui, click_detector& clicks, int* x, int* y) {
    const int click = clicks.take(take_left_click());
    get_mouse_position(x, y);
    if (*x != gui.cursor.x || *y != gui.cursor.y) {
        move_cursor(gui, *x, *y);
    }
    return click;
}

void draw_button(gui_context& gui, rect r, const char* label, int dy) {
    draw_box(gui.screen_buffer, r, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    gui.dialog_font()->write_centered(gui.screen_buffer, (r.x1 + r.x2) / 2, r.y1 + dy, label);
}

void draw_field_box(gui_context& gui, rect r, const char* text) {
    draw_box(gui.screen_buffer, r, COLOUR_FIELD, OUTLINE_COLOUR);
    draw_field_left(gui.dialog_font(), gui.screen_buffer, r, COLOUR_FIELD, text);
}

void show_box(gui_context& gui, rect box) {
    blit_rect_to_screen(gui.screen_buffer, box.x1, box.y1, box.x2, box.y2);
}

void save_working_copy(gui_context& gui) {
    // A reference to the pointer in menu_state, so the picture made by the first save is kept and
    // reused by later ones.
    picture*& copy = gui.menu_state.working_copy;
    if (!copy) {
        copy = new picture(640, 480);
    }
    const bool shown = gui.cursor.shown;
    if (shown) {
        hide_cursor(gui);
    }
    blit(copy, gui.screen_buffer, 0, 0);
    if (shown) {
        show_cursor(gui);
    }
}

void restore_working_copy(gui_context& gui) {
    const bool shown = gui.cursor.shown;
    if (shown) {
        hide_cursor(gui);
    }
    // save_working_copy must have run before: the copy is used without a null test.
    blit(gui.screen_buffer, gui.menu_state.working_copy, 0, 0);
    blit_to_screen(gui.screen_buffer);
    if (shown) {
        show_cursor(gui);
    }
}

bool run_ok_cancel_box(gui_context& gui, const ok_cancel_box& box) {
    box.draw();
    // A copy, since polling changes the detector; box.clicks keeps the starting state that a
    // reopened box goes back to.
    click_detector clicks = box.clicks;
    for (;;) {
        int x, y;
        const box_answer answer = next_box_answer(gui, clicks, box.ok, box.cancel, &x, &y);
        if (answer != box_answer::click) {
            return answer == box_answer::ok;
        }
        const box_click effect = box.click(x, y);
        if (effect == box_click::reopened) {
            // Must precede the draw below, or the old screen would cover the fresh box.
            restore_working_copy(gui);
            clicks = box.clicks;
        }
        if (effect != box_click::ignored) {
            box.draw();
        }
    }
}
