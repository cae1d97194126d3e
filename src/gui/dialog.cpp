/*
 * Shows modal dialogs with up to three buttons, keeps the software cursor, and draws the boxes,
 * fields and arrows of the interface. dialog composes its box in the screen buffer, copies the
 * buffer to the screen, shows the cursor and polls keyboard and mouse until a button is chosen.
 * The cursor is drawn by inverting pixels in buffer and screen alike, and drawing it again removes
 * it. So hide_cursor and show_cursor must alternate, and the pixels under a shown cursor must not
 * be redrawn.
 */
#include "gui/dialog.h"

#include <cctype>
#include <cstring>

#include "base/fatal.h"
#include "base/files.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

// Matches the number of text parameters of dialog.
constexpr int DIALOG_LINES = 24;
constexpr int CURSOR_ARM = 4;

// The screen pixel and its copy in the buffer, inverted in the top bit.
void invert_pixel(picture* buffer, int x, int y) {
    // Near the screen's edge the cursor simply loses part of its arms.
    if (x < 0 || x >= 640 || y < 0 || y >= 480) {
        return;
    }
    const int c = (get_pixel(buffer, x, y) + 128) % 256;
    buffer->put_pixel(x, y, static_cast<unsigned char>(c));
    locked_screen_pixel(x, y, c);
}

// Serves for drawing and erasing alike. Erasing works only while position and shape are the same
// as when it was drawn.
void draw_cursor(gui_context& gui) {
    const software_cursor& cursor = gui.cursor;
    lock_screen();
    for (int i = -CURSOR_ARM; i <= CURSOR_ARM; ++i) {
        if (cursor.diagonal) {
            invert_pixel(gui.screen_buffer, cursor.x + i, cursor.y + i);
            // The first stroke has already inverted the centre; a second time would turn it back.
            if (i != 0) {
                invert_pixel(gui.screen_buffer, cursor.x + i, cursor.y - i);
            }
        } else {
            invert_pixel(gui.screen_buffer, cursor.x + i, cursor.y);
            if (i != 0) {
                invert_pixel(gui.screen_buffer, cursor.x, cursor.y + i);
            }
        }
    }
    unlock_screen();
}

struct button_box {
    const char* label;
    rect box;
};

// Waits for the choice among the drawn buttons.
int wait_for_choice(gui_context& gui, const button_box* buttons, int count) {
    int left_before = 1;  // as if held, so that the first poll is no click
    int right_before = 1;
    for (;;) {
        // Keys come before the mouse, and the mouse is not polled until the waiting keys are used
        // up.
        if (key_waiting()) {
            const int key = wait_key();
            // With several buttons Esc and Enter choose nothing, as neither could be tied to one
            // of them.
            if (count == 1 && (key == KEY_ESC || key == KEY_ENTER)) {
                return 0;
            }
            for (int i = 0; i < count; ++i) {
                // The label's initial is lowered but the key is compared as it comes. On equal
                // initials the earlier button wins, so the labels of a dialog need different ones.
                const int first = std::tolower(static_cast<unsigned char>(buttons[i].label[0]));
                if (first == key) {
                    return i;
                }
            }
            continue;
        }
        const int left = take_left_click();
        // Only the change from released to pressed is a click, so a button still held from
        // whatever opened the dialog chooses nothing.
        const bool left_click = left && !left_before;
        left_before = left;
        const int right = take_right_click();
        const bool right_click = right && !right_before;
        right_before = right;
        if (right_click && count == 1) {
            return 0;
        }
        int x, y;
        get_mouse_position(&x, &y);
        if (left_click) {
            move_cursor(gui, x, y);
            for (int i = 0; i < count; ++i) {
                if (in_rect(x, y, buttons[i].box)) {
                    return i;
                }
            }
        } else if (x != gui.cursor.x || y != gui.cursor.y) {
            // Redraws only on a real change of position, since each move locks the screen twice.
            move_cursor(gui, x, y);
        }
    }
}

}  // namespace

// Requires a shown cursor: inverting while it is hidden would draw one and leave the flag wrong.
void hide_cursor(gui_context& gui) {
    if (!gui.cursor.shown) {
        internal_error("push-ban !Egerkint!");
    }
    draw_cursor(gui);
    gui.cursor.shown = false;
}

void show_cursor(gui_context& gui) {
    if (gui.cursor.shown) {
        internal_error("pop-ban Egerkint!");
    }
    draw_cursor(gui);
    gui.cursor.shown = true;
}

// The position may change only between the two calls, because hiding has to invert the pixels at
// the old place.
void move_cursor(gui_context& gui, int x, int y) {
    hide_cursor(gui);
    gui.cursor.x = x;
    gui.cursor.y = y;
    show_cursor(gui);
}

// The text ends at the first null. A line "GOMBOK" splits it from the button labels, and the
// result is the index of the chosen label; without that line there is a single OK. For "Quit?",
// "GOMBOK", "Yes", "No" the count drops from 4 to 1, buttons is 2, and choosing "No" returns 1.
int dialog(gui_context& gui, const char* s1, const char* s2, const char* s3, const char* s4,
           const char* s5, const char* s6, const char* s7, const char* s8, const char* s9,
           const char* s10, const char* s11, const char* s12, const char* s13, const char* s14,
           const char* s15, const char* s16, const char* s17, const char* s18, const char* s19,
           const char* s20, const char* s21, const char* s22, const char* s23, const char* s24) {
    const char* lines[30] = {s1,  s2,  s3,  s4,  s5,  s6,  s7,  s8,  s9,  s10, s11, s12,
                             s13, s14, s15, s16, s17, s18, s19, s20, s21, s22, s23, s24};
    int count = 0;
    while (count < DIALOG_LINES && lines[count]) {
        ++count;
    }

    static const char* const ok_label = "OK";
    const char* const* labels = &ok_label;
    int buttons = 1;
    for (int p = 0; p < count; ++p) {
        if (std::strcmp(lines[p], "GOMBOK") == 0) {
            buttons = count - p - 1;
            if (buttons <= 0) {
                internal_error("dialog-ban gombszam <= 0!");
            }
            labels = lines + p + 1;
            count = p;
            break;
        }
    }
    // A single button labelled VISSZATER means a notice: the box is drawn without buttons and the
    // call returns 0 at once, leaving it on the screen.
    const bool waits = !(buttons == 1 && same_name(labels[0], "VISSZATER"));
    if (!waits) {
        buttons = 0;
    }
    if (count < 1) {
        internal_error("iuofrf");
    }

    if (gui.editor) {
        // The cursor must be off before the redraw; otherwise erasing it later would invert
        // freshly drawn pixels and leave marks.
        hide_cursor(gui);
        gui.editor->redraw_after_dialog();
    } else {
        gui.cursor.x = 320;
        gui.cursor.y = 240;
    }

    font* text_font = gui.dialog_font();
    picture* buffer = gui.screen_buffer;
    int width = 0;
    for (int i = 0; i < count; ++i) {
        // Leaves 8 pixels on each side of the widest line.
        const int w = text_font->text_width(lines[i]) + 16;
        if (w > width) {
            width = w;
        }
    }
    // 20 pixels per line plus 50 for margins and the button row, which is reserved even for a
    // notice. Three lines give 110, so the box runs from y 185 to 295 with buttons from 265 to
    // 285.
    const int height = 20 * count + 50;
    const rect box{320 - width / 2, 240 - height / 2, 320 + width / 2, 240 + height / 2};
    draw_box(buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    for (int i = 0; i < count; ++i) {
        text_font->write_centered(buffer, 320, box.y1 + 22 + 20 * i, lines[i]);
    }

    // Indexed by the number of buttons, then by the button; two buttons are centred on 280 and
    // 360.
    static const int centres[4][3] = {{0, 0, 0}, {320, 0, 0}, {280, 360, 0}, {240, 320, 400}};
    // Both the table above and placed have room for three at most.
    if (buttons > 3) {
        internal_error("uofiufriufr");
    }
    button_box placed[3];
    const int top = box.y2 - 30;
    const int bottom = box.y2 - 10;
    for (int i = 0; i < buttons; ++i) {
        // 5 pixels of padding on each side of the label; the resulting box is also the area that
        // takes clicks.
        const int half = (text_font->text_width(labels[i]) + 10) / 2;
        const int centre = centres[buttons][i];
        placed[i] = {labels[i], {centre - half, top, centre + half, bottom}};
        draw_box(buffer, placed[i].box, BUTTON_BACKGROUND, OUTLINE_COLOUR);
        text_font->write_centered(buffer, (placed[i].box.x1 + placed[i].box.x2) / 2, top + 14,
                                  labels[i]);
    }

    // From here on buffer and screen show the same picture, which the cursor relies on when it
    // reads a pixel from one and writes both.
    blit_to_screen(buffer);
    show_cursor(gui);

    const int choice = waits ? wait_for_choice(gui, placed, buttons) : 0;
    // Outside the editor no cursor stays on the screen.
    if (!gui.editor) {
        // The next dialog outside the editor also depends on this, as it calls show_cursor without
        // hiding first.
        hide_cursor(gui);
    }
    return choice;
}

void draw_box(picture* image, int x1, int y1, int x2, int y2, int fill, int frame) {
    // The fill comes first because the frame runs along the same edge coordinates and would be
    // painted over.
    image->fill_box(x1, y1, x2, y2, static_cast<unsigned char>(fill));
    const unsigned char f = static_cast<unsigned char>(frame);
    image->line(x1, y1, x2, y1, f);
    image->line(x1, y2, x2, y2, f);
    image->line(x1, y1, x1, y2, f);
    image->line(x2, y1, x2, y2, f);
}

void draw_box(picture* image, rect r, int fill, int frame) {
    draw_box(image, r.x1, r.y1, r.x2, r.y2, fill, frame);
}

// All four edges belong to the rectangle, so a click on a button's frame counts.
int in_rect(int x, int y, rect r) {
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2 ? 1 : 0;
}

void draw_field(font* text_font, picture* image, rect r, int fill, const char* text,
                int with_cursor) {
    // Stays one pixel inside the rectangle, so a frame drawn earlier survives when only the text
    // is refreshed.
    image->fill_box(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, static_cast<unsigned char>(fill));
    const int xm = (r.x1 + r.x2) / 2;
    const int ym = (r.y1 + r.y2) / 2;
    if (!with_cursor) {
        text_font->write_centered(image, xm, ym + 5, text);
        return;
    }
    const int t = text_font->text_width(text);
    // Moves the text 3 pixels left so that text and the 6 pixel cursor are centred together. A 40
    // pixel text around 320 starts at 297 and its cursor covers 338 to 343.
    const int tx = xm - t / 2 - 3;
    text_font->write(image, tx, ym + 5, text);
    for (int k = 0; k < 6; ++k) {
        image->put_pixel(tx + t + 1 + k, ym + 4, OUTLINE_COLOUR);
    }
}

void draw_field_left(font* text_font, picture* image, rect r, int fill, const char* text) {
    image->fill_box(r.x1 + 1, r.y1 + 1, r.x2 - 1, r.y2 - 1, static_cast<unsigned char>(fill));
    text_font->write(image, r.x1 + 2, (r.y1 + r.y2) / 2 + 5, text);
}

// Draws two parallel strokes 3 pixels apart, computing the left half and mirroring it about xm. In
// a rectangle from (100, 50) to (160, 80) the first stroke falls from y 55 at x 116 to the tip at
// y 72, x 130.
void draw_arrow(picture* image, rect r, int colour, int up) {
    const int xl = r.x1 + 16;
    const int xr = r.x2 - 16;
    const int yt = r.y1 + 5;
    const int yb = r.y2 - 8;
    const int xm = (xl + xr) / 2;
    const unsigned char c = static_cast<unsigned char>(colour);
    for (int x = xl; x <= xm; ++x) {
        // A button too narrow for a slope gets a flat stroke.
        const double slope = xm > xl ? double(yb - yt) / double(xm - xl) : 0.0;
        int y = static_cast<int>(slope * (x - xl) + yt);
        int step = 3;
        if (up) {
            // Mirrors the stroke between top and bottom edge, and the second stroke changes sides
            // with it. In the same rectangle the ends move from 55 to 75 and the tip from 72 to
            // 58.
            y = r.y2 - (y - r.y1);
            step = -3;
        }
        image->put_pixel(x, y, c);
        image->put_pixel(x, y + step, c);
        image->put_pixel(2 * xm - x, y, c);
        image->put_pixel(2 * xm - x, y + step, c);
    }
}

// selected is brought into range first, then first moves just far enough to keep it visible. With
// 10 visible rows, first 0 and selected 12, first becomes 3 and rows 3 to 12 show. An empty list
// leaves selected at -1.
void clamp_scroll(int& selected, int& first, int count, int visible) {
    if (selected < 0) {
        selected = 0;
    }
    if (selected > count - 1) {
        selected = count - 1;
    }
    if (selected < first) {
        first = selected;
    }
    if (first < selected - visible + 1) {
        first = selected - visible + 1;
    }
}
