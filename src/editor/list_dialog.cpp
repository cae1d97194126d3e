/*
 * Runs a modal list: each pass of the loop handles one key or one click, moves the selection, lets
 * clamp_scroll adjust selection and scroll position, and redraws only if either of them changed.
 * The style supplies what differs between the choosers, and its callbacks get the same context
 * pointer. The drawing code and the click test share the same geometry. Nothing here restores the
 * screen under the box when the dialog returns.
 */
#include "editor/list_dialog.h"

#include "editor/colours.h"
#include "editor/dialog_kit.h"
#include "editor/name_table.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr int VISIBLE_ROWS = 10;
constexpr int ROW_HEIGHT = 20;

// The list box is VISIBLE_ROWS * ROW_HEIGHT = 200 high. Its numbers are repeated as literals in
// draw_list and in the click test, so all of them have to move together.
const rect LIST_BOX{210, 137, 310, 337};
const rect UP_BUTTON{210, 111, 310, 131};
const rect DOWN_BUTTON{210, 344, 310, 364};
const rect NEW_BUTTON{321, 197, 391, 217};

void draw_list(gui_context& gui, const name_table& table, const list_dialog_style& style,
               int selected, int first) {
    picture* buffer = gui.screen_buffer;
    font* text_font = gui.dialog_font();
    const rect box{200, 100, 401, style.box_y2};
    draw_box(buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    draw_box(buffer, LIST_BOX, COLOUR_LIST, OUTLINE_COLOUR);
    const int r = selected - first;
    // Row 2, for example, is filled from y 178 to 196, one pixel inside its 20-pixel band. The
    // fill comes before the names, which are written over it.
    if (r >= 0 && r < VISIBLE_ROWS && selected < table.count) {
        buffer->fill_box(211, 137 + ROW_HEIGHT * r + 1, 309, 137 + ROW_HEIGHT * (r + 1) - 1,
                         COLOUR_LIST_HIGHLIGHT);
    }
    for (int row = 0; row < VISIBLE_ROWS && first + row < table.count; ++row) {
        const int y = 137 + ROW_HEIGHT * row + 15;
        text_font->write(buffer, 213, y, table.names[first + row]);
        // The callback gets the index in the table, not the row on screen, and the y at which the
        // name was written.
        if (style.draw_row) {
            style.draw_row(first + row, y, style.context);
        }
    }
    draw_box(buffer, UP_BUTTON, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    draw_arrow(buffer, UP_BUTTON, OUTLINE_COLOUR, 1);
    draw_box(buffer, DOWN_BUTTON, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    draw_arrow(buffer, DOWN_BUTTON, OUTLINE_COLOUR, 0);
    draw_button(gui, style.cancel, "CANCEL");
    if (style.has_new) {
        draw_button(gui, NEW_BUTTON, "NEW");
    }
    if (style.original_name) {
        text_font->write_centered(buffer, 300, 378, "Original LGR file:");
        text_font->write_centered(buffer, 300, 396, style.original_name);
    }
    if (style.show_whole_screen) {
        blit_to_screen(buffer);
    } else {
        show_box(gui, box);
    }
}

}  // namespace

int list_dialog(gui_context& gui, const name_table& table, const list_dialog_style& style,
                int initial) {
    int selected = initial < 0 ? 0 : initial;
    int first = 0;
    // No real selection or scroll position equals -1000, so the first pass always draws.
    int drawn_selected = -1000;
    int drawn_first = -1000;
    clear_waiting_keys();
    click_detector left = style.dialog_clicks ? dialog_clicks() : list_clicks();
    for (;;) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC) {
                return -1;
            }
            if (key == KEY_ENTER) {
                // A key may already be waiting on the first pass, before the clamp below has run,
                // and initial may lie past the end. With an empty table no entry passes the test,
                // and Enter leaves the dialog open.
                clamp_scroll(selected, first, table.count, VISIBLE_ROWS);
                if (selected >= 0 && selected < table.count) {
                    return selected;
                }
            } else if (key == KEY_UP) {
                selected -= 1;
            } else if (key == KEY_PGUP) {
                // Nine is one less than the rows on view; overshooting either end is left to
                // clamp_scroll.
                selected -= 9;
            } else if (key == KEY_DOWN) {
                selected += 1;
            } else if (key == KEY_PGDN) {
                selected += 9;
            }
        } else if (left.take(take_left_click())) {
            int x, y;
            get_mouse_position(&x, &y);
            move_cursor(gui, x, y);
            if (in_rect(x, y, DOWN_BUTTON)) {
                selected += 9;
            } else if (in_rect(x, y, UP_BUTTON)) {
                selected -= 9;
            } else if (in_rect(x, y, style.cancel)) {
                return -1;
            } else if (style.has_new && in_rect(x, y, NEW_BUTTON)) {
                // NEW gives the same result as CANCEL.
                return -1;
            } else if (x > 210 && x < 310 && y > 137 && y < 337) {
                // At y 200 this is (200 - 137) / 20 = 3 rows below first. A click on a name
                // chooses it at once; one on an empty row does nothing.
                const int row = (y - 137) / ROW_HEIGHT + first;
                if (row < table.count) {
                    return row;
                }
            }
        }
        clamp_scroll(selected, first, table.count, VISIBLE_ROWS);
        if (selected != drawn_selected || first != drawn_first) {
            drawn_selected = selected;
            drawn_first = first;
            // The cursor is hidden before on_change as well, since that callback may draw too.
            hide_cursor(gui);
            if (style.on_change) {
                style.on_change(selected, style.context);
            }
            draw_list(gui, table, style, selected, first);
            show_cursor(gui);
        } else {
            int x, y;
            get_mouse_position(&x, &y);
            if (x != gui.cursor.x || y != gui.cursor.y) {
                move_cursor(gui, x, y);
            }
        }
    }
}
