/*
 * Runs the editor's property boxes and choosers straight on global state: the screen buffer, the
 * current level and graphics set, the name table and the changed and redraw_all flags. A box is
 * painted into screen_buffer, copied to the screen, and then polled in a loop until it is
 * answered. Boxes with OK and Cancel edit local copies and write them back after OK, while the
 * food and view boxes store a choice as soon as it is made. After a chooser has covered a box, the
 * box restores the saved screen, redraws itself and restarts its click state.
 */
#include "editor/properties.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "editor/editor.h"
#include "editor/files.h"
#include "editor/view.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "level/level_picture.h"
#include "level/polygon.h"
#include "lgr/graphics_set.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "play/level_loading.h"

namespace {

constexpr int MAX_LEVEL_NAME = 50;
// In pixels of menu_font, with the prefix that edit_level_name puts before the name counted in.
constexpr int WIDEST_LEVEL_NAME = 625;

font* dialog_font() {
    return small_font_2;
}

// A click as dialog takes it (first_can_click 0: the first poll never is
// one), or as the list dialog does (list_style).
struct clicks {
    // Result of the previous poll: whether the button was pressed, or with list_style whether that
    // poll gave a click.
    int before;
    int list_style;
    int take(int pressed) {
        // Only a press after a poll that left before at 0 is a click. For three pressed polls in a
        // row starting from 0 the dialog way gives 1, 0, 0, as a held button stays seen, and the
        // list way 1, 0, 1, as before falls back to 0 after the second.
        const int click = pressed && !before;
        before = list_style ? click : pressed;
        return click;
    }
};

// Starts as if the button were already down, so the press that opened the box is not taken as a
// click in it; a poll without a press has to come first.
clicks dialog_clicks() {
    return clicks{1, 0};
}
clicks dialog_clicks_first_counts() {
    return clicks{0, 0};
}
clicks list_clicks() {
    return clicks{0, 1};
}

// The cursor is hidden before its position changes, so that it is taken off at the old place and
// drawn at the new one.
void move_cursor(int x, int y) {
    hide_cursor();
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

// Polls the left button; on a click returns 1 with its position. The
// cursor follows the mouse either way.
int poll_left_click(clicks& c, int* x, int* y) {
    // The click state has to see every poll, or a release between two presses could go unnoticed
    // and the second press be lost.
    const int click = c.take(take_left_click());
    get_mouse_position(x, y);
    if (*x != cursor_x || *y != cursor_y) {
        move_cursor(*x, *y);
    }
    return click;
}

// What the user did in a box with OK and Cancel buttons.
enum class box_answer { cancel, ok, click };

// Waits for Esc or Cancel, Enter or OK, or a left click elsewhere (its
// position in x, y). Other keys are dropped.
box_answer next_box_answer(clicks& c, rect ok, rect cancel, int* x, int* y) {
    // Spins until there is an answer. Waiting keys are handled before the mouse, and an answer
    // given by key leaves x and y with whatever an earlier poll set, or unset, so callers read
    // them only for click.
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
        if (!poll_left_click(c, x, y)) {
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

void button(rect r, const char* label) {
    draw_box(screen_buffer, r, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    dialog_font()->write_centered(screen_buffer, (r.x1 + r.x2) / 2, r.y1 + 15, label);
}

void field_left(rect r, const char* text) {
    draw_box(screen_buffer, r, COLOUR_FIELD, OUTLINE_COLOUR);
    draw_field_left(screen_buffer, r, COLOUR_FIELD, text);
}

void show_box(rect box) {
    blit_rect_to_screen(screen_buffer, box.x1, box.y1, box.x2, box.y2);
}

void copy_name(char* to, const char* from) {
    std::snprintf(to, PICTURE_NAME_SIZE, "%s", from);
}

// --- The name chooser's lists and previews ---

struct pick_name_context {
    int kind;
    // Aliases picture, texture or mask according to kind, so the callback's write goes into the
    // buffer pick_name was given.
    char* edited;
    const char* picture;
    const char* texture;
    const char* mask;
    unsigned char map[256];
    rect previous{0, 0, -1, -1};
};

void restore_rect(rect r) {
    // There is nothing to erase, or no saved screen to erase it with.
    if (r.x2 < r.x1 || !menu_working_copy) {
        return;
    }
    blit(screen_buffer, menu_working_copy, r.x1, r.y1, r.x1, r.y1, r.x2, r.y2);
}

// Called while the list is open: stores the selected name in the edited buffer, erases the last
// preview from the working copy and draws the one that fits the names now set. Texture and mask
// need each other, so with only one of them no preview appears.
void pick_name_changed(int selected, void* data) {
    auto* c = static_cast<pick_name_context*>(data);
    if (selected >= 0 && selected < name_count) {
        copy_name(c->edited, name_table()[selected]);
    }
    restore_rect(c->previous);
    c->previous = rect{0, 0, -1, -1};
    const char* picture = c->kind == 1 ? c->edited : (c->picture ? c->picture : "");
    const char* texture = c->kind == 2 ? c->edited : (c->texture ? c->texture : "");
    const char* mask = c->kind == 3 ? c->edited : (c->mask ? c->mask : "");
    if (picture[0] && (texture[0] || mask[0])) {
        internal_error("iugriurg");
    }
    if (picture[0]) {
        const int index = current_graphics_set->find_picture(picture);
        // internal_error is relied on not to return, as the negative index would be used next.
        if (index < 0) {
            internal_error("hjguyt");
        }
        draw_picture_preview(current_graphics_set, index, 10, 10, c->map);
        const decoration& p = current_graphics_set->decorations[index];
        c->previous = rect{10, 10, p.xsize + 9, p.ysize + 9};
    } else if (texture[0] && mask[0]) {
        const int t = current_graphics_set->find_texture(texture);
        if (t < 0) {
            internal_error(";lgrtijo");
        }
        const int m = current_graphics_set->find_mask(mask);
        if (m < 0) {
            internal_error("lkjefrg");
        }
        draw_texture_preview(current_graphics_set, t, m, 10, 10, c->map);
        const mask_picture& k = current_graphics_set->masks[m];
        c->previous = rect{10, 10, k.xsize + 9, k.ysize + 9};
    }
}

// entry serves as index into the set's own arrays, so the list rows must stand in the order
// pick_name collected them. For masks there is neither value, and nothing is printed.
void pick_name_row(int entry, int y, void* data) {
    auto* c = static_cast<pick_name_context*>(data);
    int distance = 0;
    int clipping = 0;
    if (c->kind == 1) {
        distance = current_graphics_set->decorations[entry].depth;
        clipping = current_graphics_set->decorations[entry].clipping;
    } else if (c->kind == 2) {
        distance = current_graphics_set->textures[entry].depth;
        clipping = current_graphics_set->textures[entry].clipping;
    } else {
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", distance);
    dialog_font()->write(screen_buffer, 277, y, text);
    dialog_font()->write(screen_buffer, 302, y, clipping_letter(clipping));
}

// --- The fields of Save As and the level name ---

void insert_at(char* text, int& position, char c) {
    const int length = static_cast<int>(std::strlen(text));
    // The count takes the terminator along: putting x into AB at position 1 moves B and the zero,
    // 2 - 1 + 1 = 2 bytes, and gives AxB with position at 2. The buffer needs one spare byte.
    std::memmove(text + position + 1, text + position, length - position + 1);
    text[position++] = c;
}

void delete_at(char* text, int position) {
    const int length = static_cast<int>(std::strlen(text));
    // At the end of the text there is no character to remove. Otherwise the rest moves down with
    // its terminator: deleting at 1 in ABC moves 3 - 1 = 2 bytes and leaves AC.
    if (position < length) {
        std::memmove(text + position, text + position + 1, length - position);
    }
}

// The default distance and clipping letter of a placed picture's picture
// or texture in the graphics set.
void picture_defaults(const level_picture* picture, char* distance, char* clipping) {
    // The dashes stay when the placed picture has neither a picture nor a texture name. distance
    // needs 16 bytes, the size given to snprintf below.
    std::strcpy(distance, "-");
    std::strcpy(clipping, "-");
    if (picture->picture[0]) {
        const int index = current_graphics_set->find_picture(picture->picture);
        if (index < 0) {
            internal_error("iohdiuyde");
        }
        std::snprintf(distance, 16, "%d", current_graphics_set->decorations[index].depth);
        std::strcpy(clipping, clipping_letter(current_graphics_set->decorations[index].clipping));
    } else if (picture->texture[0]) {
        const int index = current_graphics_set->find_texture(picture->texture);
        if (index < 0) {
            internal_error("u6ythggf");
        }
        std::snprintf(distance, 16, "%d", current_graphics_set->textures[index].depth);
        std::strcpy(clipping, clipping_letter(current_graphics_set->textures[index].clipping));
    }
}

}  // namespace

// Values other than ground and sky, unclipped among them, give U. The result is a string constant,
// so callers must not free or change it.
const char* clipping_letter(int clipping) {
    if (clipping == CLIPPING_GROUND) {
        return "G";
    }
    if (clipping == CLIPPING_SKY) {
        return "S";
    }
    return "U";
}

void save_working_copy() {
    // Allocated on the first save and then reused, so a later save overwrites the earlier screen:
    // only one level of restoring exists.
    if (!menu_working_copy) {
        menu_working_copy = new picture(640, 480);
    }
    // A visible cursor is hidden for the copy, or it would be saved as part of the screen and come
    // back with a restore. It is shown again only if it was shown before.
    const int shown = cursor_shown;
    if (shown) {
        hide_cursor();
    }
    blit(menu_working_copy, screen_buffer, 0, 0);
    if (shown) {
        show_cursor();
    }
}

// Puts the saved screen into both the buffer and the visible screen; a save_working_copy has to
// come before it.
void restore_working_copy() {
    const int shown = cursor_shown;
    if (shown) {
        hide_cursor();
    }
    blit(screen_buffer, menu_working_copy, 0, 0);
    blit_to_screen(screen_buffer);
    if (shown) {
        show_cursor();
    }
}

// --- Previews ---

void make_preview_map(const graphics_set* lgr, unsigned char map[256]) {
    for (int i = 0; i < 256; ++i) {
        const unsigned char* c = lgr->palette_components + 3 * i;
        // Four levels of each component are kept, giving an index in a 4 by 4 by 4 cube: 20, 0, 50
        // becomes 16 * 1 + 0 + 3 = 19 and is stored as 83. That needs components of 0 to 63; a red
        // of 64 alone already reaches the limit.
        const int value = 16 * (c[0] / 16) + 4 * (c[1] / 16) + c[2] / 16;
        if (value >= 64) {
            internal_error("897 648u9");
        }
        map[i] = static_cast<unsigned char>(64 + value);
    }
}

void draw_picture_preview(const graphics_set* lgr, int picture, int x, int y,
                          const unsigned char* map) {
    const decoration& p = lgr->decorations[picture];
    const unsigned char* data = p.data;
    for (int row = 0; row < p.ysize; ++row) {
        int column = 0;
        for (;;) {
            // Numbers are stored high byte first, so 1, 4 reads as 260. Each skip counts from the
            // end of the run before it, and pixels passed over keep what the buffer had. A skip
            // over 60000 marks the row's end, with the next row's data right behind.
            const int skip = (data[0] << 8) | data[1];
            data += 2;
            if (skip > 60000) {
                break;
            }
            const int run = (data[0] << 8) | data[1];
            data += 2;
            column += skip;
            const int sy = y + row;
            for (int i = 0; i < run; ++i) {
                const int sx = x + column + i;
                // Pixels beyond the 640 by 480 screen are dropped, but data still moves past them,
                // as the next skip begins after the whole run. Negative positions are not tested,
                // so x and y have to be 0 or more.
                if (sx < 640 && sy < 480) {
                    screen_buffer->put_pixel(sx, sy, map[data[i]]);
                }
            }
            data += run;
            column += run;
        }
    }
}

void draw_texture_preview(const graphics_set* lgr, int texture, int mask, int x, int y,
                          const unsigned char* map) {
    const texture_picture& t = lgr->textures[texture];
    const mask_picture& m = lgr->masks[mask];
    const int height = t.image->get_ysize();
    const int period = t.xsize > 0 ? t.xsize : t.image->get_xsize();
    const int* run = m.runs;
    const int* end = m.runs + 2 * m.run_count;
    // Rows go down the screen while texture rows go up: with a height of 50, rows 0, 49 and 50
    // read texture rows 49, 0 and 49, so the texture also repeats downwards. run is not reset per
    // row, because one list holds the runs of the whole mask.
    for (int row = 0; row < m.ysize && run < end; ++row) {
        const int sy = y + row;
        // Textures are kept upside down: row 0 is their bottom line.
        const int texture_row = height - 1 - row % height;
        int column = 0;
        int sx = x;
        while (run < end) {
            const int length = run[0];
            const int kind = run[1];
            run += 2;
            if (kind == MASK_RUN_ROW_END) {
                break;
            }
            for (int i = 0; i < length; ++i) {
                if (kind == MASK_RUN_OPAQUE && sx < 640 && sy < 480) {
                    screen_buffer->put_pixel(sx, sy, map[get_pixel(t.image, column, texture_row)]);
                }
                ++sx;
                if (++column >= period) {
                    column = 0;
                }
            }
        }
    }
}

// --- Choosers ---

void pick_name(char* picture, char* texture, char* mask, int kind) {
    // kind decides which buffer is changed; that one must not be null, while null for the others
    // only leaves them out of the preview.
    char* edited = kind == 1 ? picture : kind == 2 ? texture : mask;
    if (!edited) {
        internal_error("liytg");
    }
    // Holds pointers to the names inside the graphics set, which has to stay loaded while they are
    // in use.
    const char* list[MAX_DECORATIONS];
    int count = 0;
    if (kind == 1) {
        for (int i = 0; i < current_graphics_set->decoration_count; ++i) {
            list[count++] = current_graphics_set->decorations[i].name;
        }
    } else if (kind == 2) {
        const int textures =
            current_graphics_set->texture_count - (current_graphics_set->has_grass_texture ? 1 : 0);
        for (int i = 0; i < textures; ++i) {
            list[count++] = current_graphics_set->textures[i].name;
        }
    } else {
        for (int i = 0; i < current_graphics_set->mask_count; ++i) {
            list[count++] = current_graphics_set->masks[i].name;
        }
    }
    if (count == 0) {
        return;
    }
    if (std::strlen(edited) > 8) {
        internal_error("8guiojg");
    }
    char kept[PICTURE_NAME_SIZE];
    // pick_name_changed writes selections into edited while the list is open, so a cancel can
    // bring back the old name only from this copy.
    copy_name(kept, edited);
    set_name_table(list, count);
    int initial = find_name(edited);
    // Has to come before the list is drawn, because the previews are erased with this copy of the
    // screen.
    save_working_copy();
    clear_waiting_keys();

    pick_name_context context{kind, edited, picture, texture, mask, {}, rect{0, 0, -1, -1}};
    make_preview_map(current_graphics_set, context.map);
    list_dialog_style style;
    style.dialog_clicks = 1;
    style.on_change = pick_name_changed;
    style.draw_row = kind == 3 ? nullptr : pick_name_row;
    style.context = &context;
    style.show_whole_screen = 1;
    const int chosen = list_dialog(style, initial < 0 ? 0 : initial);
    if (chosen < 0) {
        copy_name(edited, kept);
    } else {
        copy_name(edited, name_table()[chosen]);
    }
}

void pick_picture() {
    if (!current_graphics_set) {
        internal_error("tolt_pickasprite-ban !Plgr!");
    }
    unsigned char map[256];
    make_preview_map(current_graphics_set, map);
    // The fields show and edit these copies, so a cancel leaves the graphics set's choice as it
    // was.
    char picture[PICTURE_NAME_SIZE], texture[PICTURE_NAME_SIZE], mask[PICTURE_NAME_SIZE];
    copy_name(picture, current_graphics_set->chosen_picture);
    copy_name(texture, current_graphics_set->chosen_texture);
    copy_name(mask, current_graphics_set->chosen_mask);

    const rect box{160, 100, 390, 285};
    const rect ok{210, 255, 260, 275};
    const rect cancel{290, 255, 340, 275};
    const rect picture_field{280, 140, 380, 160};
    const rect texture_field{280, 170, 380, 190};
    const rect mask_field{280, 200, 380, 220};
    auto draw = [&]() {
        hide_cursor();
        draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        dialog_font()->write_centered(screen_buffer, 275, 120, "Choose picture");
        button(ok, "OK");
        button(cancel, "CANCEL");
        dialog_font()->write(screen_buffer, 168, 155, "Normal Picture:");
        dialog_font()->write(screen_buffer, 168, 185, "Texture:");
        dialog_font()->write(screen_buffer, 168, 215, "Mask:");
        field_left(picture_field, picture);
        field_left(texture_field, texture);
        field_left(mask_field, mask);
        show_box(box);
        show_cursor();
    };
    redraw_all = 1;
    draw();
    clicks c = dialog_clicks();
    for (;;) {
        int x, y;
        const box_answer answer = next_box_answer(c, ok, cancel, &x, &y);
        if (answer == box_answer::cancel) {
            return;
        }
        if (answer == box_answer::ok) {
            break;
        }
        if (in_rect(x, y, picture_field)) {
            // A picture and a texture with mask exclude each other, and a preview with both is an
            // error. Null keeps the other side out of this call, and once a name is set the other
            // side is cleared.
            pick_name(picture, nullptr, nullptr, 1);
            if (picture[0]) {
                texture[0] = 0;
                mask[0] = 0;
            }
        } else if (in_rect(x, y, texture_field)) {
            pick_name(nullptr, texture, mask, 2);
            if (texture[0]) {
                picture[0] = 0;
            }
        } else if (in_rect(x, y, mask_field)) {
            pick_name(nullptr, texture, mask, 3);
            if (mask[0]) {
                picture[0] = 0;
            }
        } else {
            continue;
        }
        // The chooser saved the screen before opening its list; putting that back removes the list
        // before the box is drawn with the new name.
        restore_working_copy();
        draw();
        // Starting afresh keeps the press that closed the chooser from counting as a click in this
        // box.
        c = dialog_clicks();
    }
    copy_name(current_graphics_set->chosen_picture, picture);
    copy_name(current_graphics_set->chosen_texture, texture);
    copy_name(current_graphics_set->chosen_mask, mask);
}

// The buffer behind name has to hold the longest name in the table. When name is not in the table,
// the list starts on its first row.
int pick_graphics_set(char* name) {
    save_working_copy();
    redraw_all = 1;
    fill_name_table(listing_kind::graphics_sets);
    if (name_count == 0) {
        fatal_error("There is not any LGR files (*.lgr) in LGR directory!");
    }
    list_dialog_style style;
    style.box_y2 = 414;
    style.cancel = rect{321, 247, 391, 267};
    style.original_name = name;
    const int initial = find_name(name);
    const int chosen = list_dialog(style, initial < 0 ? 0 : initial);
    if (chosen < 0) {
        return 0;
    }
    std::strcpy(name, name_table()[chosen]);
    return 1;
}

// --- Picture, polygon and food properties ---

int edit_number(rect field, int value) {
    // Keys alone end this, so the cursor stays hidden until then, and waiting keys are dropped to
    // keep earlier typing out of the number.
    hide_cursor();
    clear_waiting_keys();
    const int original = value;
    for (;;) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        draw_field(screen_buffer, field, COLOUR_FIELD, text, 1);
        blit_rect_to_screen(screen_buffer, field.x1, field.y1, field.x2, field.y2);
        const int key = wait_key();
        if (key == KEY_ESC) {
            value = original;
            break;
        }
        if (key == KEY_ENTER) {
            break;
        }
        if (key >= '0' && key <= '9') {
            // From 99 one more digit makes at most 999, the largest value typing can give; from
            // 100 on digits are ignored until a backspace shortens the number, as 123 to 12.
            if (value < 100) {
                value = value * 10 + (key - '0');
            }
        } else if (key == KEY_BACKSPACE && value > 0) {
            value /= 10;
        }
    }
    show_cursor();
    return value;
}

int edit_clipping(rect field, int value) {
    hide_cursor();
    draw_field(screen_buffer, field, COLOUR_FIELD, "", 1);
    blit_rect_to_screen(screen_buffer, field.x1, field.y1, field.x2, field.y2);
    clear_waiting_keys();
    // Waits for one of the three letters or Esc, which keeps the old value; other keys, Enter
    // included, do nothing.
    for (;;) {
        const int key = wait_key();
        if (key == 'u' || key == 'U') {
            value = CLIPPING_UNCLIPPED;
            break;
        }
        if (key == 'g' || key == 'G') {
            value = CLIPPING_GROUND;
            break;
        }
        if (key == 's' || key == 'S') {
            value = CLIPPING_SKY;
            break;
        }
        if (key == KEY_ESC) {
            break;
        }
    }
    show_cursor();
    return value;
}

void picture_properties(level_picture* picture) {
    int distance = picture->depth;
    int clipping = picture->clipping;
    const rect box{200, 100, 442, 300};
    const rect ok{232, 270, 302, 290};
    const rect cancel{335, 270, 405, 290};
    const rect distance_field{302, 218, 336, 234};
    const rect clipping_field{381, 218, 415, 234};
    char default_distance[16], default_clipping[16];
    // Needs the picture or texture name to be in the current graphics set, and is done once
    // because the defaults do not change while the box is open.
    picture_defaults(picture, default_distance, default_clipping);
    redraw_all = 1;
    auto draw = [&]() {
        hide_cursor();
        draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        button(ok, "OK");
        button(cancel, "CANCEL");
        dialog_font()->write_centered(screen_buffer, 321, 115, "Set Picture Properties");
        if (picture->picture[0]) {
            dialog_font()->write_centered(screen_buffer, 321, 145, picture->picture);
        } else {
            dialog_font()->write_centered(screen_buffer, 321, 134, picture->texture);
            dialog_font()->write_centered(screen_buffer, 321, 156, picture->mask);
        }
        dialog_font()->write(screen_buffer, 292, 176, "Distance");
        dialog_font()->write(screen_buffer, 372, 176, "Clipping");
        dialog_font()->write(screen_buffer, 212, 200, "Default:");
        dialog_font()->write_centered(screen_buffer, 319, 200, default_distance);
        dialog_font()->write_centered(screen_buffer, 398, 200, default_clipping);
        dialog_font()->write(screen_buffer, 212, 230, "Current:");
        char text[16];
        std::snprintf(text, sizeof text, "%d", distance);
        draw_box(screen_buffer, distance_field, COLOUR_FIELD, OUTLINE_COLOUR);
        draw_field(screen_buffer, distance_field, COLOUR_FIELD, text, 0);
        dialog_font()->write_centered(screen_buffer, 319, 248, "(1-999)");
        draw_box(screen_buffer, clipping_field, COLOUR_FIELD, OUTLINE_COLOUR);
        draw_field(screen_buffer, clipping_field, COLOUR_FIELD, clipping_letter(clipping), 0);
        dialog_font()->write_centered(screen_buffer, 398, 248, "(U, S, G)");
        show_box(box);
        show_cursor();
    };
    draw();
    clicks c = list_clicks();
    for (;;) {
        int x, y;
        const box_answer answer = next_box_answer(c, ok, cancel, &x, &y);
        if (answer == box_answer::cancel) {
            return;
        }
        if (answer == box_answer::ok) {
            break;
        }
        if (in_rect(x, y, distance_field)) {
            distance = edit_number(distance_field, distance);
            draw();
        } else if (in_rect(x, y, clipping_field)) {
            clipping = edit_clipping(clipping_field, clipping);
            draw();
        }
    }
    // changed marks the level only when a value really differs, so OK on its own does not.
    if (distance != picture->depth || clipping != picture->clipping) {
        changed = 1;
    }
    picture->depth = distance;
    picture->clipping = clipping;
}

void polygon_properties(polygon* polygon) {
    // Toggled locally; the polygon takes it over on OK, and changed is set only for a real
    // difference.
    int grass = polygon->grass;
    const rect box{200, 100, 384, 200};
    const rect toggle{332, 135, 362, 155};
    const rect ok{212, 170, 282, 190};
    const rect cancel{303, 170, 373, 190};
    redraw_all = 1;
    auto draw = [&]() {
        hide_cursor();
        draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        dialog_font()->write_centered(screen_buffer, 292, 115, "Set Polygon Properties");
        dialog_font()->write(screen_buffer, 218, 150, "Grass polygon:");
        draw_box(screen_buffer, toggle, COLOUR_FIELD, OUTLINE_COLOUR);
        dialog_font()->write_centered(screen_buffer, 347, 150, grass ? "YES" : "NO");
        button(ok, "OK");
        button(cancel, "CANCEL");
        show_box(box);
        show_cursor();
    };
    draw();
    clicks c = dialog_clicks_first_counts();
    for (;;) {
        int x, y;
        const box_answer answer = next_box_answer(c, ok, cancel, &x, &y);
        if (answer == box_answer::cancel) {
            return;
        }
        if (answer == box_answer::ok) {
            break;
        }
        if (in_rect(x, y, toggle)) {
            grass = !grass;
            draw();
        }
    }
    if (grass != polygon->grass) {
        changed = 1;
    }
    polygon->grass = grass;
}

// The box has no OK: picking a gravity or typing an animation number stores it, sets changed and
// closes the box, even when the value is the same as before. Enter is dropped like other keys; Esc
// and Cancel leave both values alone.
void food_properties(const char* title, int* gravity, int* anim) {
    static const char* const labels[5] = {"Normal Food", "Gravity Up", "Gravity Down",
                                          "Gravity Left", "Gravity Right"};
    const rect box{200, 100, 442, 320};
    const rect cancel{271, 290, 371, 310};
    const rect anim_field{392, 264, 412, 284};
    redraw_all = 1;
    hide_cursor();
    draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    dialog_font()->write_centered(screen_buffer, 321, 120, title);
    button(cancel, "Cancel");
    for (int i = 0; i < 5; ++i) {
        const rect r{251, 138 + 20 * i, 391, 158 + 20 * i};
        draw_box(screen_buffer, r, COLOUR_LIST, OUTLINE_COLOUR);
        dialog_font()->write_centered(screen_buffer, 321, r.y1 + 15, labels[i]);
    }
    dialog_font()->write(screen_buffer, 230, 279, "Food anim number (1-9):");
    draw_box(screen_buffer, anim_field, COLOUR_FIELD, OUTLINE_COLOUR);
    char number[16];
    // Stored from 0 but shown and typed from 1: a stored 4 appears as 5, and key 3 is stored as 2.
    std::snprintf(number, sizeof number, "%d", *anim + 1);
    dialog_font()->write_centered(screen_buffer, 402, 279, number);
    show_box(box);
    show_cursor();

    clicks c = list_clicks();
    for (;;) {
        if (key_waiting()) {
            if (wait_key() == KEY_ESC) {
                return;
            }
            continue;
        }
        int x, y;
        if (!poll_left_click(c, &x, &y)) {
            continue;
        }
        if (in_rect(x, y, cancel)) {
            return;
        }
        if (x >= 251 && x <= 391 && y >= 138 && y <= 237) {
            // y 138 gives 0, y 180 gives 42 / 20 = 2 for Gravity Down, and y 237 gives 99 / 20 =
            // 4, the last label.
            int g = (y - 138) / 20;
            *gravity = g > 4 ? 4 : g;
            changed = 1;
            return;
        }
        if (in_rect(x, y, anim_field)) {
            hide_cursor();
            draw_box(screen_buffer, anim_field, COLOUR_FIELD, OUTLINE_COLOUR);
            dialog_font()->write_centered(screen_buffer, 402, 282, "-");
            blit_rect_to_screen(screen_buffer, anim_field.x1, anim_field.y1, anim_field.x2,
                                anim_field.y2);
            show_cursor();
            clear_waiting_keys();
            for (;;) {
                // Only a digit from 1 to 9 or Esc leaves this loop; Esc closes the whole box with
                // the number unchanged, although the field shows a dash.
                const int key = wait_key();
                if (key == KEY_ESC) {
                    return;
                }
                if (key >= '1' && key <= '9') {
                    *anim = key - '1';
                    changed = 1;
                    return;
                }
            }
        }
    }
}

// --- Level properties ---

void edit_level_name(char* name) {
    // name is edited in place, so Esc needs this copy to put it back. The buffer behind name has
    // to be LEVEL_NAME_SIZE bytes.
    char kept[LEVEL_NAME_SIZE];
    std::snprintf(kept, sizeof kept, "%s", name);
    save_working_copy();
    redraw_all = 1;
    clear_waiting_keys();
    // Index of the character the next key goes before, kept from 0 to the length of name; it
    // starts in front of the first one.
    int position = 0;
    const rect box{50, 200, 600, 280};
    for (;;) {
        hide_cursor();
        draw_box(screen_buffer, box, DIALOG_BACKGROUND, 5);
        dialog_font()->write_centered(
            screen_buffer, 325, 220,
            "Type in the name of the level and the designer and press ENTER (ESC to cancel)!");
        const int x = 300 - small_font_1->text_width(name) / 2;
        small_font_2->write(screen_buffer, x, 250, name);
        // The characters before position give the offset of the dash drawn as the caret under the
        // text.
        const std::string head(name, static_cast<std::size_t>(position));
        small_font_2->write(screen_buffer, x + small_font_1->text_width(head.c_str()), 255, "-");
        show_box(box);
        show_cursor();

        const int key = wait_key();
        const int length = static_cast<int>(std::strlen(name));
        if (key == KEY_ESC) {
            std::strcpy(name, kept);
            return;
        }
        if (key == KEY_ENTER) {
            if (name[0]) {
                return;
            }
        } else if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') ||
                   (key >= '0' && key <= '9') || key == ' ') {
            // The key is taken only while the name is under 50 characters and, with the Ext:
            // prefix, no wider than 625 pixels in menu_font; both are measured before it goes in.
            const std::string shown = std::string("Ext: ") + name;
            if (length < MAX_LEVEL_NAME &&
                menu_font->text_width(shown.c_str()) <= WIDEST_LEVEL_NAME) {
                insert_at(name, position, static_cast<char>(key));
            }
        } else if (key == KEY_BACKSPACE) {
            if (position > 0) {
                delete_at(name, --position);
            }
        } else if (key == KEY_DELETE) {
            delete_at(name, position);
        } else if (key == KEY_LEFT) {
            if (position > 0) {
                --position;
            }
        } else if (key == KEY_RIGHT) {
            if (position < length) {
                ++position;
            }
        }
    }
}

void level_properties() {
    char ground[TEXTURE_NAME_SIZE], sky[TEXTURE_NAME_SIZE];
    char name[LEVEL_NAME_SIZE], lgr[LEVEL_GRAPHICS_SET_NAME_SIZE];
    std::snprintf(ground, sizeof ground, "%s", current_level->ground_name);
    std::snprintf(sky, sizeof sky, "%s", current_level->sky_name);
    std::snprintf(name, sizeof name, "%s", current_level->level_name);
    std::snprintf(lgr, sizeof lgr, "%s", current_level->graphics_set_name);

    const rect box{130, 100, 570, 280};
    const rect ok{270, 250, 340, 270};
    const rect cancel{360, 250, 430, 270};
    const rect ground_field{230, 138, 310, 158};
    const rect sky_field{230, 160, 310, 180};
    const rect name_field{230, 185, 550, 205};
    const rect lgr_field{230, 210, 310, 230};
    auto draw = [&]() {
        hide_cursor();
        draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        dialog_font()->write_centered(screen_buffer, 350, 122, "Level properties");
        button(ok, "OK");
        button(cancel, "CANCEL");
        dialog_font()->write(screen_buffer, 140, 153, "Foreground:");
        dialog_font()->write(screen_buffer, 140, 175, "Background:");
        dialog_font()->write(screen_buffer, 140, 200, "Level name:");
        dialog_font()->write(screen_buffer, 140, 225, "LGR file:");
        field_left(ground_field, ground);
        field_left(sky_field, sky);
        field_left(name_field, name);
        field_left(lgr_field, lgr);
        show_box(box);
        show_cursor();
    };
    redraw_all = 1;
    draw();
    clicks c = dialog_clicks();
    for (;;) {
        int x, y;
        const box_answer answer = next_box_answer(c, ok, cancel, &x, &y);
        if (answer == box_answer::cancel) {
            return;
        }
        if (answer == box_answer::ok) {
            break;
        }
        if (in_rect(x, y, ground_field)) {
            // Without a mask pick_name draws no preview here. The textures listed are those of the
            // set now loaded, even if another set has been picked in this box, since that one is
            // loaded only after OK.
            pick_name(nullptr, ground, nullptr, 2);
        } else if (in_rect(x, y, sky_field)) {
            pick_name(nullptr, sky, nullptr, 2);
        } else if (in_rect(x, y, name_field)) {
            edit_level_name(name);
        } else if (in_rect(x, y, lgr_field)) {
            char chosen[LEVEL_GRAPHICS_SET_NAME_SIZE];
            std::snprintf(chosen, sizeof chosen, "%s", lgr);
            if (pick_graphics_set(chosen)) {
                std::snprintf(lgr, sizeof lgr, "%s", chosen);
            }
        } else {
            continue;
        }
        // Each of the four fields opens something over the box, so the saved screen is put back
        // and the click state restarted.
        restore_working_copy();
        draw();
        c = dialog_clicks();
    }
    if (!same_name(ground, current_level->ground_name) ||
        !same_name(sky, current_level->sky_name) || !same_name(name, current_level->level_name)) {
        changed = 1;
    }
    std::snprintf(current_level->ground_name, sizeof current_level->ground_name, "%s", ground);
    std::snprintf(current_level->sky_name, sizeof current_level->sky_name, "%s", sky);
    std::snprintf(current_level->level_name, sizeof current_level->level_name, "%s", name);
    // Done last, after the new names are in the level, because fitting works on the level as it
    // will be and may remove parts the new set lacks.
    if (!same_name(lgr, current_level->graphics_set_name)) {
        changed = 1;
        std::snprintf(current_level->graphics_set_name, sizeof current_level->graphics_set_name,
                      "%s", lgr);
        // Has to run before current_graphics_set is read below, so that the level is fitted to the
        // new set.
        load_graphics_set(current_level->graphics_set_name);
        if (fit_level_to_graphics_set(current_level, current_graphics_set)) {
            dialog("The LGR file has changed since the last edition of this level and",
                   "some parts (pictures, textures or border polygons) of the level",
                   "must have been deleted!", "", "!!!!IMPORTANT!!!!",
                   "If you do not want to loose these parts, do not save this level",
                   "on its original name!");
        }
    }
}

// --- View options ---

void view_options() {
    const rect box{200, 100, 360, 230};
    const rect ok{260, 200, 300, 220};
    const rect switches[3] = {{310, 118, 340, 138}, {310, 140, 340, 160}, {310, 165, 340, 185}};
    // The switches write through these pointers at once, so there is nothing to confirm or cancel:
    // OK, Esc and Enter all just close the box. changed is left alone.
    int* options[3] = {&view_polygons, &view_grass, &view_pictures};
    static const char* const labels[3] = {"View Polygons", "View Grass", "View Pictures"};
    static const int label_y[3] = {133, 155, 180};
    redraw_all = 1;
    auto draw = [&]() {
        hide_cursor();
        draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        button(ok, "OK");
        for (int i = 0; i < 3; ++i) {
            dialog_font()->write(screen_buffer, 214, label_y[i], labels[i]);
            draw_box(screen_buffer, switches[i], COLOUR_FIELD, OUTLINE_COLOUR);
            dialog_font()->write_centered(screen_buffer, (switches[i].x1 + switches[i].x2) / 2,
                                   switches[i].y1 + 15, *options[i] ? "Yes" : "No");
        }
        show_box(box);
        show_cursor();
    };
    draw();
    clicks c = dialog_clicks_first_counts();
    for (;;) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            continue;
        }
        int x, y;
        if (!poll_left_click(c, &x, &y)) {
            continue;
        }
        if (in_rect(x, y, ok)) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            if (in_rect(x, y, switches[i])) {
                *options[i] = !*options[i];
                draw();
            }
        }
    }
}
