/*
 * Lets the user choose names out of a graphics set, or a graphics set itself, through boxes and
 * list dialogs. pick_name fills the session's name table, then hands the list dialog two callbacks
 * that reach their data through one context on its stack: one draws the distance and clipping
 * columns, the other redraws the preview as the selection moves. The screen has to be saved to the
 * working copy before the list opens, because a preview is erased from there. pick_picture works
 * on copies and writes the chosen names into the graphics set only after OK.
 */
#include "editor/pickers.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "editor/dialog_kit.h"
#include "editor/list_dialog.h"
#include "editor/name_table.h"
#include "editor/placed_picture.h"
#include "editor/session.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "level/level_picture.h"
#include "lgr/graphics_set.h"
#include "platform/keyboard.h"

namespace {

// Cuts the name to PICTURE_NAME_SIZE - 1 characters and always ends it with a zero, so the target
// needs PICTURE_NAME_SIZE bytes.
void copy_name(char* to, const char* from) {
    std::snprintf(to, PICTURE_NAME_SIZE, "%s", from);
}

// --- The name chooser's list and previews ---

struct pick_name_context {
    gui_context* gui;
    graphics_set* set;
    const name_table* table;
    picked_name kind;
    // Points at the same buffer as picture, texture or mask, whichever kind selects, so a new
    // selection is written straight into the caller's name.
    char* edited;
    const char* picture;
    const char* texture;
    const char* mask;
    unsigned char map[256];
    // An x2 below x1 marks it empty: there is no preview to erase.
    rect previous{0, 0, -1, -1};
};

// Puts back what the last preview covered.
void restore_rect(gui_context& gui, rect r) {
    picture* copy = gui.menu_state.working_copy;
    if (r.x2 < r.x1 || !copy) {
        return;
    }
    blit(gui.screen_buffer, copy, r.x1, r.y1, r.x1, r.y1, r.x2, r.y2);
}

// Given to the list dialog as on_change. It writes the selected name into the caller's buffer at
// once, which is why pick_name keeps a copy for a cancel. An index outside the table leaves the
// name as it was but still redraws the preview.
void pick_name_changed(int selected, void* data) {
    auto* c = static_cast<pick_name_context*>(data);
    if (selected >= 0 && selected < c->table->count) {
        copy_name(c->edited, c->table->names[selected]);
    }
    restore_rect(*c->gui, c->previous);
    c->previous = rect{0, 0, -1, -1};
    const char* picture =
        c->kind == picked_name::picture ? c->edited : (c->picture ? c->picture : "");
    const char* texture =
        c->kind == picked_name::texture ? c->edited : (c->texture ? c->texture : "");
    const char* mask = c->kind == picked_name::mask ? c->edited : (c->mask ? c->mask : "");
    if (picture[0] && (texture[0] || mask[0])) {
        internal_error("iugriurg");
    }
    ::picture* buffer = c->gui->screen_buffer;
    if (picture[0]) {
        const int index = c->set->find_picture(picture);
        if (index < 0) {
            internal_error("hjguyt");
        }
        draw_picture_preview(buffer, c->set, index, 10, 10, c->map);
        const decoration& p = c->set->decorations[index];
        // Both corners are inclusive: a picture 40 wide drawn from x 10 ends at 10 + 40 - 1 = 49,
        // which is xsize + 9.
        c->previous = rect{10, 10, p.xsize + 9, p.ysize + 9};
    } else if (texture[0] && mask[0]) {
        const int t = c->set->find_texture(texture);
        if (t < 0) {
            internal_error(";lgrtijo");
        }
        const int m = c->set->find_mask(mask);
        if (m < 0) {
            internal_error("lkjefrg");
        }
        draw_texture_preview(buffer, c->set, t, m, 10, 10, c->map);
        const mask_picture& k = c->set->masks[m];
        c->previous = rect{10, 10, k.xsize + 9, k.ysize + 9};
    }
}

// The distance and clipping letter beside a picture's or texture's name.
void pick_name_row(int entry, int y, void* data) {
    // entry indexes the set's arrays directly, so the name table has to keep the order in which
    // names_of_kind listed them.
    auto* c = static_cast<pick_name_context*>(data);
    int distance = 0;
    int clipping = 0;
    if (c->kind == picked_name::picture) {
        distance = c->set->decorations[entry].depth;
        clipping = c->set->decorations[entry].clipping;
    } else if (c->kind == picked_name::texture) {
        distance = c->set->textures[entry].depth;
        clipping = c->set->textures[entry].clipping;
    } else {
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", distance);
    font* text_font = c->gui->dialog_font();
    text_font->write(c->gui->screen_buffer, 277, y, text);
    text_font->write(c->gui->screen_buffer, 302, y, clipping_letter(clipping));
}

// The names of the kind the graphics set has; returns their number.
int names_of_kind(const graphics_set& set, picked_name kind, const char** list) {
    int count = 0;
    if (kind == picked_name::picture) {
        for (int i = 0; i < set.decoration_count; ++i) {
            list[count++] = set.decorations[i].name;
        }
    } else if (kind == picked_name::texture) {
        // The last texture is left out when the set has a grass texture: 12 textures with grass
        // give the names 0 to 10.
        const int textures = set.texture_count - (set.has_grass_texture ? 1 : 0);
        for (int i = 0; i < textures; ++i) {
            list[count++] = set.textures[i].name;
        }
    } else {
        for (int i = 0; i < set.mask_count; ++i) {
            list[count++] = set.masks[i].name;
        }
    }
    return count;
}

// --- Create Picture's chooser ---

const rect PICK_BOX{160, 100, 390, 285};
const rect PICK_OK{210, 255, 260, 275};
const rect PICK_CANCEL{290, 255, 340, 275};
const rect PICTURE_FIELD{280, 140, 380, 160};
const rect TEXTURE_FIELD{280, 170, 380, 190};
const rect MASK_FIELD{280, 200, 380, 220};

// A picture, or a texture with a mask: choosing one side clears the other.
struct picture_choice {
    char picture[PICTURE_NAME_SIZE];
    char texture[PICTURE_NAME_SIZE];
    char mask[PICTURE_NAME_SIZE];
};

void draw_pick_picture_box(gui_context& gui, const picture_choice& choice) {
    font* text_font = gui.dialog_font();
    picture* buffer = gui.screen_buffer;
    hide_cursor(gui);
    draw_box(buffer, PICK_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    text_font->write_centered(buffer, 275, 120, "Choose picture");
    draw_button(gui, PICK_OK, "OK");
    draw_button(gui, PICK_CANCEL, "CANCEL");
    text_font->write(buffer, 168, 155, "Normal Picture:");
    text_font->write(buffer, 168, 185, "Texture:");
    text_font->write(buffer, 168, 215, "Mask:");
    draw_field_box(gui, PICTURE_FIELD, choice.picture);
    draw_field_box(gui, TEXTURE_FIELD, choice.texture);
    draw_field_box(gui, MASK_FIELD, choice.mask);
    show_box(gui, PICK_BOX);
    show_cursor(gui);
}

// Opens the chooser for the field under the click and then keeps a picture and a texture with mask
// exclusive. Returns reopened even if that chooser was cancelled, since its list may have been
// drawn over the box; a click outside the three fields is ignored.
box_click pick_picture_click(editor_session& s, picture_choice& choice, int x, int y) {
    if (in_rect(x, y, PICTURE_FIELD)) {
        // The other two names go in as null, so that a texture or mask still set does not clash
        // with the picture being previewed.
        pick_name(s, choice.picture, nullptr, nullptr, picked_name::picture);
        if (choice.picture[0]) {
            choice.texture[0] = 0;
            choice.mask[0] = 0;
        }
    } else if (in_rect(x, y, TEXTURE_FIELD)) {
        pick_name(s, nullptr, choice.texture, choice.mask, picked_name::texture);
        if (choice.texture[0]) {
            choice.picture[0] = 0;
        }
    } else if (in_rect(x, y, MASK_FIELD)) {
        pick_name(s, nullptr, choice.texture, choice.mask, picked_name::mask);
        if (choice.mask[0]) {
            choice.picture[0] = 0;
        }
    } else {
        return box_click::ignored;
    }
    return box_click::reopened;
}

}  // namespace

// --- Previews ---

void make_preview_map(const graphics_set* lgr, unsigned char map[256]) {
    for (int i = 0; i < 256; ++i) {
        const unsigned char* c = lgr->palette_components + 3 * i;
        // Each component is cut to four levels, with red weighing most: 63, 32, 16 gives 16 * 3 +
        // 4 * 2 + 1 = 57, stored as 121. Components are expected in 0 to 63, which keeps the
        // results within 64 to 127.
        const int value = 16 * (c[0] / 16) + 4 * (c[1] / 16) + c[2] / 16;
        if (value >= 64) {
            internal_error("897 648u9");
        }
        map[i] = static_cast<unsigned char>(64 + value);
    }
}

void draw_picture_preview(picture* target, const graphics_set* lgr, int picture_index, int x, int y,
                          const unsigned char* map) {
    const decoration& p = lgr->decorations[picture_index];
    const unsigned char* data = p.data;
    for (int row = 0; row < p.ysize; ++row) {
        int column = 0;
        for (;;) {
            // A row is a list of pieces: a two-byte skip, a two-byte run length, high bytes first,
            // then run colour bytes. Bytes 0 5 0 3 followed by three colours leave columns 0 to 4
            // untouched and paint 5 to 7. A skip above 60000 ends the row and has no run after it.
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
                // Only the right and bottom edges are checked here, so x and y must not be
                // negative. Clipped pixels still count in data and column, or later runs would be
                // misread.
                if (sx < 640 && sy < 480) {
                    target->put_pixel(sx, sy, map[data[i]]);
                }
            }
            data += run;
            column += run;
        }
    }
}

void draw_texture_preview(picture* target, const graphics_set* lgr, int texture, int mask, int x,
                          int y, const unsigned char* map) {
    const texture_picture& t = lgr->textures[texture];
    const mask_picture& m = lgr->masks[mask];
    const int height = t.image->get_ysize();
    // The texture repeats after xsize columns, or after the full image width if xsize is not
    // positive.
    const int period = t.xsize > 0 ? t.xsize : t.image->get_xsize();
    // The runs are pairs of length and kind for the whole mask in sequence, so run carries on from
    // row to row and is never reset.
    const int* run = m.runs;
    const int* end = m.runs + 2 * m.run_count;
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
                    target->put_pixel(sx, sy, map[get_pixel(t.image, column, texture_row)]);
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

void pick_name(editor_session& s, char* picture_name, char* texture, char* mask, picked_name kind) {
    char* edited = kind == picked_name::picture   ? picture_name
                   : kind == picked_name::texture ? texture
                                                  : mask;
    if (!edited) {
        internal_error("liytg");
    }
    const char* list[MAX_DECORATIONS];
    const int count = names_of_kind(*s.graphics(), kind, list);
    if (count == 0) {
        return;
    }
    if (std::strlen(edited) > 8) {
        internal_error("8guiojg");
    }
    char kept[PICTURE_NAME_SIZE];
    // pick_name_changed overwrites the caller's buffer while the dialog is open, so the old name
    // is set aside here first.
    copy_name(kept, edited);
    set_name_table(s.names, list, count);
    int initial = find_name(s.names, edited);
    // The previews are erased with this copy, so it has to be taken before the list is drawn.
    save_working_copy(s.gui);
    clear_waiting_keys();

    pick_name_context context{&s.gui,       s.graphics(), &s.names, kind, edited,
                              picture_name, texture,      mask,     {},   rect{0, 0, -1, -1}};
    make_preview_map(s.graphics(), context.map);
    list_dialog_style style;
    style.dialog_clicks = 1;
    style.on_change = pick_name_changed;
    style.draw_row = kind == picked_name::mask ? nullptr : pick_name_row;
    style.context = &context;
    style.show_whole_screen = 1;
    const int chosen = list_dialog(s.gui, s.names, style, initial < 0 ? 0 : initial);
    if (chosen < 0) {
        copy_name(edited, kept);
    } else {
        copy_name(edited, s.names.names[chosen]);
    }
}

void pick_picture(editor_session& s) {
    if (!s.graphics()) {
        internal_error("tolt_pickasprite-ban !Plgr!");
    }
    unsigned char map[256];
    make_preview_map(s.graphics(), map);
    // The box edits this copy; on cancel the set keeps its old names.
    picture_choice choice;
    copy_name(choice.picture, s.graphics()->chosen_picture);
    copy_name(choice.texture, s.graphics()->chosen_texture);
    copy_name(choice.mask, s.graphics()->chosen_mask);

    s.redraw_all = 1;
    ok_cancel_box box{PICK_OK, PICK_CANCEL, dialog_clicks(),
                      [&] { draw_pick_picture_box(s.gui, choice); },
                      [&](int x, int y) { return pick_picture_click(s, choice, x, y); }};
    if (!run_ok_cancel_box(s.gui, box)) {
        return;
    }
    copy_name(s.graphics()->chosen_picture, choice.picture);
    copy_name(s.graphics()->chosen_texture, choice.texture);
    copy_name(s.graphics()->chosen_mask, choice.mask);
}

// name gives both the row to start on and the place for the result; its buffer has to hold the
// longest name the table can give.
int pick_graphics_set(editor_session& s, char* name) {
    save_working_copy(s.gui);
    s.redraw_all = 1;
    fill_name_table(s.gui, s.names, listing_kind::graphics_sets);
    if (s.names.count == 0) {
        fatal_error("There is not any LGR files (*.lgr) in LGR directory!");
    }
    list_dialog_style style;
    style.box_y2 = 414;
    style.cancel = rect{321, 247, 391, 267};
    style.original_name = name;
    const int initial = find_name(s.names, name);
    const int chosen = list_dialog(s.gui, s.names, style, initial < 0 ? 0 : initial);
    if (chosen < 0) {
        return 0;
    }
    std::strcpy(name, s.names.names[chosen]);
    return 1;
}
