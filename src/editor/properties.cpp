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
constexpr int WIDEST_LEVEL_NAME = 625;

abc8* font() {
    return font_kisbetu2;
}

// A click as dialog takes it (first_can_click 0: the first poll never is
// one), or as the list dialog does (list_style).
struct clicks {
    int before;
    int list_style;
    int take(int pressed) {
        const int click = pressed && !before;
        before = list_style ? click : pressed;
        return click;
    }
};

clicks dialog_clicks() {
    return clicks{1, 0};
}
clicks dialog_clicks_first_counts() {
    return clicks{0, 0};
}
clicks list_clicks() {
    return clicks{0, 1};
}

void move_cursor(int x, int y) {
    push();
    cursor_x = x;
    cursor_y = y;
    pop();
}

// Polls the left button; on a click returns 1 with its position. The
// cursor follows the mouse either way.
int poll_left_click(clicks& c, int* x, int* y) {
    const int click = c.take(mouse_left());
    mouse_get(x, y);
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
    for (;;) {
        if (mk_kbhit()) {
            const int key = mk_getkey();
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
        if (inrect(*x, *y, cancel)) {
            return box_answer::cancel;
        }
        if (inrect(*x, *y, ok)) {
            return box_answer::ok;
        }
        return box_answer::click;
    }
}

void button(rect r, const char* label) {
    drawbox(Buffsima, r, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    font()->writecentered(Buffsima, (r.x1 + r.x2) / 2, r.y1 + 15, label);
}

void field_left(rect r, const char* text) {
    drawbox(Buffsima, r, COLOUR_FIELD, OUTLINE_COLOUR);
    drawfield_left(Buffsima, r, COLOUR_FIELD, text);
}

void show_box(rect box) {
    bltrecttoscreen(Buffsima, box.x1, box.y1, box.x2, box.y2);
}

void copy_name(char* to, const char* from) {
    std::snprintf(to, SPRITE_NAME_SIZE, "%s", from);
}

// --- The name chooser's lists and previews ---

struct pickname_context {
    int kind;
    char* edited;
    const char* picture;
    const char* texture;
    const char* mask;
    unsigned char map[256];
    rect previous{0, 0, -1, -1};
};

void restore_rect(rect r) {
    if (r.x2 < r.x1 || !menu_working_copy) {
        return;
    }
    blt8(Buffsima, menu_working_copy, r.x1, r.y1, r.x1, r.y1, r.x2, r.y2);
}

void pickname_change(int selected, void* data) {
    auto* c = static_cast<pickname_context*>(data);
    if (selected >= 0 && selected < name_count) {
        copy_name(c->edited, name_table()[selected]);
    }
    restore_rect(c->previous);
    c->previous = rect{0, 0, -1, -1};
    const char* picture = c->kind == 1 ? c->edited : (c->picture ? c->picture : "");
    const char* texture = c->kind == 2 ? c->edited : (c->texture ? c->texture : "");
    const char* mask = c->kind == 3 ? c->edited : (c->mask ? c->mask : "");
    if (picture[0] && (texture[0] || mask[0])) {
        hiba("iugriurg");
    }
    if (picture[0]) {
        const int index = Plgr->find_picture(picture);
        if (index < 0) {
            hiba("hjguyt");
        }
        draw_picture_preview(Plgr, index, 10, 10, c->map);
        const lgr_picture& p = Plgr->kepek[index];
        c->previous = rect{10, 10, p.xsize + 9, p.ysize + 9};
    } else if (texture[0] && mask[0]) {
        const int t = Plgr->find_texture(texture);
        if (t < 0) {
            hiba(";lgrtijo");
        }
        const int m = Plgr->find_mask(mask);
        if (m < 0) {
            hiba("lkjefrg");
        }
        draw_texture_preview(Plgr, t, m, 10, 10, c->map);
        const lgr_mask& k = Plgr->maszkok[m];
        c->previous = rect{10, 10, k.xsize + 9, k.ysize + 9};
    }
}

void pickname_row(int entry, int y, void* data) {
    auto* c = static_cast<pickname_context*>(data);
    int distance = 0;
    int clipping = 0;
    if (c->kind == 1) {
        distance = Plgr->kepek[entry].tavolsag;
        clipping = Plgr->kepek[entry].clipping;
    } else if (c->kind == 2) {
        distance = Plgr->texturak[entry].tavolsag;
        clipping = Plgr->texturak[entry].clipping;
    } else {
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", distance);
    font()->write(Buffsima, 277, y, text);
    font()->write(Buffsima, 302, y, clipping_letter(clipping));
}

// --- The fields of Save As and the level name ---

void insert_at(char* text, int& position, char c) {
    const int length = static_cast<int>(std::strlen(text));
    std::memmove(text + position + 1, text + position, length - position + 1);
    text[position++] = c;
}

void delete_at(char* text, int position) {
    const int length = static_cast<int>(std::strlen(text));
    if (position < length) {
        std::memmove(text + position, text + position + 1, length - position);
    }
}

// The default distance and clipping letter of a placed picture's picture
// or texture in the graphics set.
void picture_defaults(const sprite* picture, char* distance, char* clipping) {
    std::strcpy(distance, "-");
    std::strcpy(clipping, "-");
    if (picture->picture[0]) {
        const int index = Plgr->find_picture(picture->picture);
        if (index < 0) {
            hiba("iohdiuyde");
        }
        std::snprintf(distance, 16, "%d", Plgr->kepek[index].tavolsag);
        std::strcpy(clipping, clipping_letter(Plgr->kepek[index].clipping));
    } else if (picture->texture[0]) {
        const int index = Plgr->find_texture(picture->texture);
        if (index < 0) {
            hiba("u6ythggf");
        }
        std::snprintf(distance, 16, "%d", Plgr->texturak[index].tavolsag);
        std::strcpy(clipping, clipping_letter(Plgr->texturak[index].clipping));
    }
}

}  // namespace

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
    if (!menu_working_copy) {
        menu_working_copy = new pic8(640, 480);
    }
    const int shown = Egerkint;
    if (shown) {
        push();
    }
    blt8(menu_working_copy, Buffsima, 0, 0);
    if (shown) {
        pop();
    }
}

void restore_working_copy() {
    const int shown = Egerkint;
    if (shown) {
        push();
    }
    blt8(Buffsima, menu_working_copy, 0, 0);
    blttoscreen(Buffsima);
    if (shown) {
        pop();
    }
}

// --- Previews ---

void make_preview_map(const lgrfile* lgr, unsigned char map[256]) {
    for (int i = 0; i < 256; ++i) {
        const unsigned char* c = lgr->paltomb + 3 * i;
        const int value = 16 * (c[0] / 16) + 4 * (c[1] / 16) + c[2] / 16;
        if (value >= 64) {
            hiba("897 648u9");
        }
        map[i] = static_cast<unsigned char>(64 + value);
    }
}

void draw_picture_preview(const lgrfile* lgr, int picture, int x, int y, const unsigned char* map) {
    const lgr_picture& p = lgr->kepek[picture];
    const unsigned char* data = p.data;
    for (int row = 0; row < p.ysize; ++row) {
        int column = 0;
        for (;;) {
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
                if (sx < 640 && sy < 480) {
                    Buffsima->ppixel(sx, sy, map[data[i]]);
                }
            }
            data += run;
            column += run;
        }
    }
}

void draw_texture_preview(const lgrfile* lgr, int texture, int mask, int x, int y,
                          const unsigned char* map) {
    const lgr_texture& t = lgr->texturak[texture];
    const lgr_mask& m = lgr->maszkok[mask];
    const int height = t.kep->getysize();
    const int period = t.xsize > 0 ? t.xsize : t.kep->getxsize();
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
                    Buffsima->ppixel(sx, sy, map[gpixel(t.kep, column, texture_row)]);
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

void tolt_pickname(char* picture, char* texture, char* mask, int kind) {
    char* edited = kind == 1 ? picture : kind == 2 ? texture : mask;
    if (!edited) {
        hiba("liytg");
    }
    const char* list[MAXLGRKEP];
    int count = 0;
    if (kind == 1) {
        for (int i = 0; i < Plgr->kepszam; ++i) {
            list[count++] = Plgr->kepek[i].nev;
        }
    } else if (kind == 2) {
        const int textures = Plgr->texturaszam - (Plgr->has_grass_texture ? 1 : 0);
        for (int i = 0; i < textures; ++i) {
            list[count++] = Plgr->texturak[i].nev;
        }
    } else {
        for (int i = 0; i < Plgr->maszkszam; ++i) {
            list[count++] = Plgr->maszkok[i].nev;
        }
    }
    if (count == 0) {
        return;
    }
    if (std::strlen(edited) > 8) {
        hiba("8guiojg");
    }
    char kept[SPRITE_NAME_SIZE];
    copy_name(kept, edited);
    set_name_table(list, count);
    int initial = find_name(edited);
    save_working_copy();
    mk_clear();

    pickname_context context{kind, edited, picture, texture, mask, {}, rect{0, 0, -1, -1}};
    make_preview_map(Plgr, context.map);
    list_dialog_style style;
    style.dialog_clicks = 1;
    style.on_change = pickname_change;
    style.draw_row = kind == 3 ? nullptr : pickname_row;
    style.context = &context;
    style.show_whole_screen = 1;
    const int chosen = list_dialog(style, initial < 0 ? 0 : initial);
    if (chosen < 0) {
        copy_name(edited, kept);
    } else {
        copy_name(edited, name_table()[chosen]);
    }
}

void tolt_pickasprite() {
    if (!Plgr) {
        hiba("tolt_pickasprite-ban !Plgr!");
    }
    unsigned char map[256];
    make_preview_map(Plgr, map);
    char picture[SPRITE_NAME_SIZE], texture[SPRITE_NAME_SIZE], mask[SPRITE_NAME_SIZE];
    copy_name(picture, Plgr->chosen_picture);
    copy_name(texture, Plgr->chosen_texture);
    copy_name(mask, Plgr->chosen_mask);

    const rect box{160, 100, 390, 285};
    const rect ok{210, 255, 260, 275};
    const rect cancel{290, 255, 340, 275};
    const rect picture_field{280, 140, 380, 160};
    const rect texture_field{280, 170, 380, 190};
    const rect mask_field{280, 200, 380, 220};
    auto draw = [&]() {
        push();
        drawbox(Buffsima, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        font()->writecentered(Buffsima, 275, 120, "Choose picture");
        button(ok, "OK");
        button(cancel, "CANCEL");
        font()->write(Buffsima, 168, 155, "Normal Picture:");
        font()->write(Buffsima, 168, 185, "Texture:");
        font()->write(Buffsima, 168, 215, "Mask:");
        field_left(picture_field, picture);
        field_left(texture_field, texture);
        field_left(mask_field, mask);
        show_box(box);
        pop();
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
        if (inrect(x, y, picture_field)) {
            tolt_pickname(picture, nullptr, nullptr, 1);
            if (picture[0]) {
                texture[0] = 0;
                mask[0] = 0;
            }
        } else if (inrect(x, y, texture_field)) {
            tolt_pickname(nullptr, texture, mask, 2);
            if (texture[0]) {
                picture[0] = 0;
            }
        } else if (inrect(x, y, mask_field)) {
            tolt_pickname(nullptr, texture, mask, 3);
            if (mask[0]) {
                picture[0] = 0;
            }
        } else {
            continue;
        }
        restore_working_copy();
        draw();
        c = dialog_clicks();
    }
    copy_name(Plgr->chosen_picture, picture);
    copy_name(Plgr->chosen_texture, texture);
    copy_name(Plgr->chosen_mask, mask);
}

int tolt_picklgrfile(char* name) {
    save_working_copy();
    redraw_all = 1;
    fill_name_table(listing_kind::graphics_sets);
    if (name_count == 0) {
        hibamem("There is not any LGR files (*.lgr) in LGR directory!");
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
    push();
    mk_clear();
    const int original = value;
    for (;;) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        drawfield(Buffsima, field, COLOUR_FIELD, text, 1);
        bltrecttoscreen(Buffsima, field.x1, field.y1, field.x2, field.y2);
        const int key = mk_getkey();
        if (key == KEY_ESC) {
            value = original;
            break;
        }
        if (key == KEY_ENTER) {
            break;
        }
        if (key >= '0' && key <= '9') {
            if (value < 100) {
                value = value * 10 + (key - '0');
            }
        } else if (key == KEY_BACKSPACE && value > 0) {
            value /= 10;
        }
    }
    pop();
    return value;
}

int edit_clipping(rect field, int value) {
    push();
    drawfield(Buffsima, field, COLOUR_FIELD, "", 1);
    bltrecttoscreen(Buffsima, field.x1, field.y1, field.x2, field.y2);
    mk_clear();
    for (;;) {
        const int key = mk_getkey();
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
    pop();
    return value;
}

void picture_properties(sprite* picture) {
    int distance = picture->tavolsag;
    int clipping = picture->clipping;
    const rect box{200, 100, 442, 300};
    const rect ok{232, 270, 302, 290};
    const rect cancel{335, 270, 405, 290};
    const rect distance_field{302, 218, 336, 234};
    const rect clipping_field{381, 218, 415, 234};
    char default_distance[16], default_clipping[16];
    picture_defaults(picture, default_distance, default_clipping);
    redraw_all = 1;
    auto draw = [&]() {
        push();
        drawbox(Buffsima, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        button(ok, "OK");
        button(cancel, "CANCEL");
        font()->writecentered(Buffsima, 321, 115, "Set Picture Properties");
        if (picture->picture[0]) {
            font()->writecentered(Buffsima, 321, 145, picture->picture);
        } else {
            font()->writecentered(Buffsima, 321, 134, picture->texture);
            font()->writecentered(Buffsima, 321, 156, picture->mask);
        }
        font()->write(Buffsima, 292, 176, "Distance");
        font()->write(Buffsima, 372, 176, "Clipping");
        font()->write(Buffsima, 212, 200, "Default:");
        font()->writecentered(Buffsima, 319, 200, default_distance);
        font()->writecentered(Buffsima, 398, 200, default_clipping);
        font()->write(Buffsima, 212, 230, "Current:");
        char text[16];
        std::snprintf(text, sizeof text, "%d", distance);
        drawbox(Buffsima, distance_field, COLOUR_FIELD, OUTLINE_COLOUR);
        drawfield(Buffsima, distance_field, COLOUR_FIELD, text, 0);
        font()->writecentered(Buffsima, 319, 248, "(1-999)");
        drawbox(Buffsima, clipping_field, COLOUR_FIELD, OUTLINE_COLOUR);
        drawfield(Buffsima, clipping_field, COLOUR_FIELD, clipping_letter(clipping), 0);
        font()->writecentered(Buffsima, 398, 248, "(U, S, G)");
        show_box(box);
        pop();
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
        if (inrect(x, y, distance_field)) {
            distance = edit_number(distance_field, distance);
            draw();
        } else if (inrect(x, y, clipping_field)) {
            clipping = edit_clipping(clipping_field, clipping);
            draw();
        }
    }
    if (distance != picture->tavolsag || clipping != picture->clipping) {
        changed = 1;
    }
    picture->tavolsag = distance;
    picture->clipping = clipping;
}

void polygon_properties(gyuru* polygon) {
    int grass = polygon->grass;
    const rect box{200, 100, 384, 200};
    const rect toggle{332, 135, 362, 155};
    const rect ok{212, 170, 282, 190};
    const rect cancel{303, 170, 373, 190};
    redraw_all = 1;
    auto draw = [&]() {
        push();
        drawbox(Buffsima, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        font()->writecentered(Buffsima, 292, 115, "Set Polygon Properties");
        font()->write(Buffsima, 218, 150, "Grass polygon:");
        drawbox(Buffsima, toggle, COLOUR_FIELD, OUTLINE_COLOUR);
        font()->writecentered(Buffsima, 347, 150, grass ? "YES" : "NO");
        button(ok, "OK");
        button(cancel, "CANCEL");
        show_box(box);
        pop();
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
        if (inrect(x, y, toggle)) {
            grass = !grass;
            draw();
        }
    }
    if (grass != polygon->grass) {
        changed = 1;
    }
    polygon->grass = grass;
}

void food_properties(const char* title, int* gravity, int* anim) {
    static const char* const labels[5] = {"Normal Food", "Gravity Up", "Gravity Down",
                                          "Gravity Left", "Gravity Right"};
    const rect box{200, 100, 442, 320};
    const rect cancel{271, 290, 371, 310};
    const rect anim_field{392, 264, 412, 284};
    redraw_all = 1;
    push();
    drawbox(Buffsima, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    font()->writecentered(Buffsima, 321, 120, title);
    button(cancel, "Cancel");
    for (int i = 0; i < 5; ++i) {
        const rect r{251, 138 + 20 * i, 391, 158 + 20 * i};
        drawbox(Buffsima, r, COLOUR_LIST, OUTLINE_COLOUR);
        font()->writecentered(Buffsima, 321, r.y1 + 15, labels[i]);
    }
    font()->write(Buffsima, 230, 279, "Food anim number (1-9):");
    drawbox(Buffsima, anim_field, COLOUR_FIELD, OUTLINE_COLOUR);
    char number[16];
    std::snprintf(number, sizeof number, "%d", *anim + 1);
    font()->writecentered(Buffsima, 402, 279, number);
    show_box(box);
    pop();

    clicks c = list_clicks();
    for (;;) {
        if (mk_kbhit()) {
            if (mk_getkey() == KEY_ESC) {
                return;
            }
            continue;
        }
        int x, y;
        if (!poll_left_click(c, &x, &y)) {
            continue;
        }
        if (inrect(x, y, cancel)) {
            return;
        }
        if (x >= 251 && x <= 391 && y >= 138 && y <= 237) {
            int g = (y - 138) / 20;
            *gravity = g > 4 ? 4 : g;
            changed = 1;
            return;
        }
        if (inrect(x, y, anim_field)) {
            push();
            drawbox(Buffsima, anim_field, COLOUR_FIELD, OUTLINE_COLOUR);
            font()->writecentered(Buffsima, 402, 282, "-");
            bltrecttoscreen(Buffsima, anim_field.x1, anim_field.y1, anim_field.x2, anim_field.y2);
            pop();
            mk_clear();
            for (;;) {
                const int key = mk_getkey();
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

void edit_levelname(char* name) {
    char kept[LEVEL_NAME_SIZE];
    std::snprintf(kept, sizeof kept, "%s", name);
    save_working_copy();
    redraw_all = 1;
    mk_clear();
    int position = 0;
    const rect box{50, 200, 600, 280};
    for (;;) {
        push();
        drawbox(Buffsima, box, DIALOG_BACKGROUND, 5);
        font()->writecentered(
            Buffsima, 325, 220,
            "Type in the name of the level and the designer and press ENTER (ESC to cancel)!");
        const int x = 300 - font_kisbetu1->len(name) / 2;
        font_kisbetu2->write(Buffsima, x, 250, name);
        const std::string head(name, static_cast<std::size_t>(position));
        font_kisbetu2->write(Buffsima, x + font_kisbetu1->len(head.c_str()), 255, "-");
        show_box(box);
        pop();

        const int key = mk_getkey();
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
            const std::string shown = std::string("Ext: ") + name;
            if (length < MAX_LEVEL_NAME && font_menu->len(shown.c_str()) <= WIDEST_LEVEL_NAME) {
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
    char name[LEVEL_NAME_SIZE], lgr[LEVEL_LGR_NAME_SIZE];
    std::snprintf(ground, sizeof ground, "%s", Ptop->ground_name);
    std::snprintf(sky, sizeof sky, "%s", Ptop->sky_name);
    std::snprintf(name, sizeof name, "%s", Ptop->level_name);
    std::snprintf(lgr, sizeof lgr, "%s", Ptop->lgr_name);

    const rect box{130, 100, 570, 280};
    const rect ok{270, 250, 340, 270};
    const rect cancel{360, 250, 430, 270};
    const rect ground_field{230, 138, 310, 158};
    const rect sky_field{230, 160, 310, 180};
    const rect name_field{230, 185, 550, 205};
    const rect lgr_field{230, 210, 310, 230};
    auto draw = [&]() {
        push();
        drawbox(Buffsima, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        font()->writecentered(Buffsima, 350, 122, "Level properties");
        button(ok, "OK");
        button(cancel, "CANCEL");
        font()->write(Buffsima, 140, 153, "Foreground:");
        font()->write(Buffsima, 140, 175, "Background:");
        font()->write(Buffsima, 140, 200, "Level name:");
        font()->write(Buffsima, 140, 225, "LGR file:");
        field_left(ground_field, ground);
        field_left(sky_field, sky);
        field_left(name_field, name);
        field_left(lgr_field, lgr);
        show_box(box);
        pop();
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
        if (inrect(x, y, ground_field)) {
            tolt_pickname(nullptr, ground, nullptr, 2);
        } else if (inrect(x, y, sky_field)) {
            tolt_pickname(nullptr, sky, nullptr, 2);
        } else if (inrect(x, y, name_field)) {
            edit_levelname(name);
        } else if (inrect(x, y, lgr_field)) {
            char chosen[LEVEL_LGR_NAME_SIZE];
            std::snprintf(chosen, sizeof chosen, "%s", lgr);
            if (tolt_picklgrfile(chosen)) {
                std::snprintf(lgr, sizeof lgr, "%s", chosen);
            }
        } else {
            continue;
        }
        restore_working_copy();
        draw();
        c = dialog_clicks();
    }
    if (!same_name(ground, Ptop->ground_name) || !same_name(sky, Ptop->sky_name) ||
        !same_name(name, Ptop->level_name)) {
        changed = 1;
    }
    std::snprintf(Ptop->ground_name, sizeof Ptop->ground_name, "%s", ground);
    std::snprintf(Ptop->sky_name, sizeof Ptop->sky_name, "%s", sky);
    std::snprintf(Ptop->level_name, sizeof Ptop->level_name, "%s", name);
    if (!same_name(lgr, Ptop->lgr_name)) {
        changed = 1;
        std::snprintf(Ptop->lgr_name, sizeof Ptop->lgr_name, "%s", lgr);
        loadlgrfile(Ptop->lgr_name);
        if (pic_selejtez(Ptop, Plgr)) {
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
    int* options[3] = {&view_polygons, &view_grass, &view_pictures};
    static const char* const labels[3] = {"View Polygons", "View Grass", "View Pictures"};
    static const int label_y[3] = {133, 155, 180};
    redraw_all = 1;
    auto draw = [&]() {
        push();
        drawbox(Buffsima, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
        button(ok, "OK");
        for (int i = 0; i < 3; ++i) {
            font()->write(Buffsima, 214, label_y[i], labels[i]);
            drawbox(Buffsima, switches[i], COLOUR_FIELD, OUTLINE_COLOUR);
            font()->writecentered(Buffsima, (switches[i].x1 + switches[i].x2) / 2,
                                  switches[i].y1 + 15, *options[i] ? "Yes" : "No");
        }
        show_box(box);
        pop();
    };
    draw();
    clicks c = dialog_clicks_first_counts();
    for (;;) {
        if (mk_kbhit()) {
            const int key = mk_getkey();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            continue;
        }
        int x, y;
        if (!poll_left_click(c, &x, &y)) {
            continue;
        }
        if (inrect(x, y, ok)) {
            return;
        }
        for (int i = 0; i < 3; ++i) {
            if (inrect(x, y, switches[i])) {
                *options[i] = !*options[i];
                draw();
            }
        }
    }
}
