#include "editor/editor.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "editor/files.h"
#include "editor/help.h"
#include "editor/level_drawing.h"
#include "editor/properties.h"
#include "editor/tools.h"
#include "editor/topology.h"
#include "editor/view.h"
#include "gui/dialog.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "image/screenshot.h"
#include "level/level.h"
#include "level/level_picture.h"
#include "lgr/graphics_set.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "state/state.h"

int current_tool = TOOL_MOVE;
gyuru* Pgy = nullptr;
int vertex_index = 0;
int insert_forward = 0;
kerek* Pker = nullptr;
sprite* Psp = nullptr;
double grab_x = 0.0;
double grab_y = 0.0;
int first_point_pending = 0;
int first_x = 0, first_y = 0;
int rubber_x = 0, rubber_y = 0;
int zoom_corner_pending = 0;
int zoom_x1 = 0, zoom_y1 = 0, zoom_x2 = 0, zoom_y2 = 0;

namespace {

constexpr int TOOLHELP_SIZE = 100;
constexpr int INFO_WIDTH = 400;
constexpr int INFO_HEIGHT = 17;
constexpr int INFO_X = 226;
constexpr int INFO_Y = 2;
constexpr int INFO_RIGHT = 540;

const char* const BUTTON_LABELS[button_count] = {"Exit",
                                                 "New",
                                                 "Open",
                                                 "Save As",
                                                 "Save",
                                                 "Save and Play",
                                                 "Check Topology",
                                                 "Properties",
                                                 "Zoom Out",
                                                 "Zoom Fill",
                                                 "View Options",
                                                 "Help",
                                                 "",
                                                 "Move",
                                                 "Zoom In",
                                                 "Create Vertex",
                                                 "Delete Vertex",
                                                 "Delete Polygon",
                                                 "Create Food",
                                                 "Create Killer",
                                                 "Delete Object",
                                                 "Create Picture",
                                                 "Delete Picture"};

const char* const TOOL_HELP[tool_count] = {
    "Move the cursor near a vertex or an object center you want to move, and click left button.",
    "Click the left button to place the first corner of zoom window.",
    "If you click left button near a vertex you will add to a polygon, else create a new "
    "polygon.",
    "Click the left button near the vertex you want to delete.",
    "Click the left button near any vertex of the polygon you want to delete.",
    "Click the left button to place a new Food object.",
    "Click the left button to place a new Killer object.",
    "Click the left button near the center of the object you want to delete.",
    "Click the left button to place a new Picture. Right button chooses picture.",
    "Click the left button near the left-up corner of the picture you want to delete. Right "
    "chooses."};

// The shortcut letters' underlines: x1, x2, y.
const int SHORTCUT_MARKS[5][3] = {
    {13, 20, 51}, {5, 11, 89}, {4, 11, 127}, {66, 72, 146}, {5, 12, 203}};

char help_buffer[TOOLHELP_SIZE + 1] = {};

ddpal* the_editor_palette = nullptr;

pic8* info_panel = nullptr;
// The names the picture form showed last; a mark that matches nothing
// makes the next picture form redraw.
char info_shown[3][SPRITE_NAME_SIZE + 2] = {};

void forget_info_names() {
    for (auto& name : info_shown) {
        std::strcpy(name, "\x01");
    }
}

abc8* small1() {
    return font_kisbetu1;
}
abc8* small2() {
    return font_kisbetu2;
}

void info_begin() {
    if (!info_panel) {
        info_panel = new pic8(INFO_WIDTH, INFO_HEIGHT);
    }
    info_panel->fill(COLOUR_PANEL);
}

// Only the part left of the zoom value is copied: the panel image is wider
// than the room before "Zoom:".
void info_show() {
    blt8(Buffsima, info_panel, INFO_X, INFO_Y, 0, 0, INFO_RIGHT - INFO_X, INFO_HEIGHT - 1);
    bltrecttoscreen(Buffsima, INFO_X, INFO_Y, INFO_RIGHT, 30);
}

// --- Cursor helpers (the cursor is shown when they are called) ---

void move_cursor_to(int x, int y) {
    push();
    cursor_x = x;
    cursor_y = y;
    pop();
}

// The mouse position as the loop uses it: never above the working area,
// never in the button column while an operation is under way.
void adjusted_mouse(int* x, int* y) {
    mouse_get(x, y);
    if (*y < panel_height) {
        *y = panel_height;
    }
    if (operation_in_progress() && *x < panel_width) {
        *x = panel_width;
        mouse_setpos(*x, *y);
    }
}

// --- Hover ---

void chosen_picture_info() {
    if (!Plgr) {
        hiba("89u5t4");
    }
    int distance = 0;
    int clipping = 0;
    const int picture = Plgr->find_picture(Plgr->chosen_picture);
    const int texture = Plgr->find_texture(Plgr->chosen_texture);
    if (Plgr->chosen_picture[0] && picture >= 0) {
        distance = Plgr->kepek[picture].tavolsag;
        clipping = Plgr->kepek[picture].clipping;
    } else if (texture >= 0) {
        distance = Plgr->texturak[texture].tavolsag;
        clipping = Plgr->texturak[texture].clipping;
    }
    info_picture(Plgr->chosen_picture, Plgr->chosen_texture, Plgr->chosen_mask, distance, clipping);
}

void hover_update(int x, int y) {
    if (current_tool == TOOL_CREATE_FOOD) {
        info_object(KEREK_FOOD, 0, 0);
        return;
    }
    if (current_tool == TOOL_CREATE_PICTURE) {
        chosen_picture_info();
        return;
    }
    const int t = current_tool;
    if (t != TOOL_ZOOM_IN) {
        cursor_diagonal = 0;
    }
    double best = 1000000.0;
    const vekt2 p(toworld_x(x), toworld_y(y));
    kerek* object = nullptr;
    sprite* picture = nullptr;
    if (t == TOOL_MOVE || t == TOOL_CREATE_VERTEX || t == TOOL_DELETE_VERTEX ||
        t == TOOL_DELETE_POLYGON) {
        int index = 0;
        double distance = 0.0;
        if (nearest_vertex(*Ptop, p, &index, &distance, nullptr)) {
            cursor_diagonal = 1;
            best = distance;
        }
    }
    if (t == TOOL_MOVE || t == TOOL_DELETE_OBJECT) {
        double distance = 0.0;
        kerek* found = nearest_object(*Ptop, p, &distance);
        if (found) {
            cursor_diagonal = 1;
            if (distance < best) {
                best = distance;
                object = found;
            }
        }
    }
    if (t == TOOL_MOVE || t == TOOL_DELETE_PICTURE) {
        double distance = 0.0;
        sprite* found = nearest_picture(*Ptop, p, &distance);
        if (found) {
            cursor_diagonal = 1;
            if (distance < best) {
                picture = found;
                object = nullptr;
            }
        }
    }
    if (picture) {
        info_picture(picture->picture, picture->texture, picture->mask, picture->tavolsag,
                     picture->clipping);
    } else if (object) {
        info_object(object->type, object->gravity, object->anim);
    } else {
        info_picture("", "", "", 0, 0);
    }
}

// --- Keys and buttons ---

void escape_key() {
    switch (current_tool) {
        case TOOL_MOVE:
            t_move_esc();
            break;
        case TOOL_ZOOM_IN:
            t_zoom_esc();
            break;
        case TOOL_CREATE_VERTEX:
            t_create_vert_nyomva_esc();
            break;
        default:
            break;
    }
}

// Returns 1 when the editor is to be left.
int handle_key(int key) {
    if (key == KEY_ESC) {
        escape_key();
        return 0;
    }
    if (current_tool == TOOL_CREATE_VERTEX && key == ' ') {
        if (Pgy && !first_point_pending) {
            t_create_vert_space();
        }
        return 0;
    }
    if (current_tool == TOOL_CREATE_VERTEX && key == KEY_ENTER) {
        t_create_vert_enter();
        return 0;
    }
    if (operation_in_progress()) {
        return 0;
    }
    switch (key) {
        case 'p':
            save_and_play();
            break;
        case 'x':
            return editor_exit();
        case 'o':
            tolt_open();
            break;
        case 's':
            editor_save(1);
            break;
        case 'z':
            zoomout();
            redraw_view = 1;
            break;
        case 'i':
            editor_screenshot();
            break;
        default:
            break;
    }
    return 0;
}

// Returns 1 when the editor is to be left.
int left_button(int slot) {
    switch (slot) {
        case 0:
            return editor_exit();
        case 1:
            editor_new();
            break;
        case 2:
            tolt_open();
            break;
        case 3:
            editor_saveas(1);
            break;
        case 4:
            editor_save(1);
            break;
        case 5:
            save_and_play();
            selecttool(TOOL_MOVE);
            break;
        case 6:
            check_topology(1);
            break;
        case 7:
            level_properties();
            break;
        case 8:
            zoomout();
            redraw_view = 1;
            break;
        case 9:
            zoomfill();
            redraw_view = 1;
            break;
        case 10:
            view_options();
            break;
        case 11:
            show_help("Help");
            break;
        case 12:
            break;
        default:
            selecttool(slot - first_tool_button);
            break;
    }
    return 0;
}

void right_button(int slot) {
    if (slot == 12) {
        return;
    }
    show_help(BUTTON_LABELS[slot]);
}

void tool_left(int x, int y) {
    switch (current_tool) {
        case TOOL_MOVE:
            t_move_nyomva(x, y);
            break;
        case TOOL_ZOOM_IN:
            t_zoom_nyomva(x, y);
            break;
        case TOOL_CREATE_VERTEX:
            t_create_vert_nyomva(x, y);
            break;
        case TOOL_DELETE_VERTEX:
            t_del_vert_nyomva(x, y);
            break;
        case TOOL_DELETE_POLYGON:
            t_del_poly_nyomva(x, y);
            break;
        case TOOL_CREATE_FOOD:
            t_create_obj_nyomva(x, y, 1);
            break;
        case TOOL_CREATE_KILLER:
            t_create_obj_nyomva(x, y, 0);
            break;
        case TOOL_DELETE_OBJECT:
            t_del_obj_nyomva(x, y);
            break;
        case TOOL_CREATE_PICTURE:
            t_create_pic_nyomva(x, y);
            break;
        case TOOL_DELETE_PICTURE:
            t_del_pic_nyomva(x, y);
            break;
        default:
            break;
    }
}

void tool_right(int x, int y) {
    switch (current_tool) {
        case TOOL_MOVE:
            if (Pgy || Pker || Psp) {
                t_move_esc();
            } else {
                t_move_right(x, y);
            }
            break;
        case TOOL_ZOOM_IN:
            t_zoom_esc();
            break;
        case TOOL_CREATE_VERTEX:
            t_create_vert_nyomva_esc();
            break;
        case TOOL_CREATE_PICTURE:
            t_create_pic_right();
            break;
        default:
            break;
    }
}

// A click of the left (right = 0) or right button. Returns 1 to leave.
int click(int right) {
    int x, y;
    mouse_get(&x, &y);
    if (y < panel_height) {
        y = panel_height;
    }
    if (operation_in_progress() && x < panel_width) {
        x = panel_width;
        mouse_setpos(x, y);
    }
    if (x != cursor_x || y != cursor_y) {
        move_cursor_to(x, y);
    }
    if (x < panel_width) {
        const int slot = (y - panel_height) / button_height;
        if (slot >= button_count) {
            return 0;
        }
        return right ? (right_button(slot), 0) : left_button(slot);
    }
    if (right) {
        tool_right(x, y);
    } else {
        tool_left(x, y);
    }
    return 0;
}

void mouse_motion(int x, int y) {
    if (current_tool == TOOL_ZOOM_IN) {
        t_zoom_mmove(x, y);
        return;
    }
    if (current_tool == TOOL_CREATE_VERTEX && (Pgy || first_point_pending)) {
        t_create_vert_mmove(x, y);
        return;
    }
    if (Pgy || Pker || Psp) {
        if (current_tool == TOOL_MOVE) {
            t_move_mmove(x, y);
        }
        return;
    }
    push();
    hover_update(x, y);
    cursor_x = x;
    cursor_y = y;
    pop();
}

void editor_start() {
    if (!Buffsima) {
        hiba("editor-ban !Buffsima!");
    }
    make_editor_palette();
    the_editor_palette->set();
    drawframe();
    blttoscreen(Buffsima);
    Egerkint = 0;
    pop();

    changed = 0;
    startup_chooser();
    changed = 0;
    if (!editfile()[0]) {
        floadlevel_e("_uj_topol_", 0);
    } else if (!floadlevel_e(editfile(), 0)) {
        editfile()[0] = 0;
    }

    Pgy = nullptr;
    vertex_index = 0;
    insert_forward = 0;
    Pker = nullptr;
    Psp = nullptr;
    current_tool = TOOL_MOVE;
    toolhelp(TOOL_HELP[TOOL_MOVE]);
    zoomfill();
    redraw(1);
}

}  // namespace

int operation_in_progress() {
    return Pgy || Pker || Psp || zoom_corner_pending || first_point_pending;
}

// --- Palette ---

void editor_palette_rgb(unsigned char rgb[768]) {
    auto set = [&](int i, int r, int g, int b) {
        rgb[3 * i] = static_cast<unsigned char>(r);
        rgb[3 * i + 1] = static_cast<unsigned char>(g);
        rgb[3 * i + 2] = static_cast<unsigned char>(b);
    };
    for (int i = 11; i < 64; ++i) {
        set(i, 128, 128, 128);
    }
    set(0, 0, 0, 0);
    set(1, 122, 131, 181);
    set(2, 48, 56, 107);
    set(3, 171, 146, 142);
    set(4, 252, 218, 213);
    set(5, 0, 0, 0);
    set(6, 213, 148, 139);
    set(7, 223, 209, 206);
    set(8, 198, 202, 231);
    set(9, 255, 255, 255);
    set(10, 180, 120, 110);
    set(39, 0, 0, 0);
    set(59, 0, 0, 0);
    set(62, 255, 255, 255);
    for (int i = 64; i < 128; ++i) {
        const int k = i - 64;
        set(i, (k / 16) * 64 + 8, ((k / 4) % 4) * 64 + 8, (k % 4) * 64 + 8);
    }
    for (int i = 128; i < 256; ++i) {
        const int j = i - 128;
        const int sum = rgb[3 * j] + rgb[3 * j + 1] + rgb[3 * j + 2];
        const int v = sum >= 384 ? 0 : 255;
        set(i, v, v, v);
    }
}

void make_editor_palette() {
    if (the_editor_palette) {
        return;
    }
    unsigned char rgb[768];
    editor_palette_rgb(rgb);
    unsigned char six_bit[768];
    for (int i = 0; i < 768; ++i) {
        six_bit[i] = static_cast<unsigned char>(rgb[i] / 4);
    }
    the_editor_palette = new ddpal(six_bit);
}

ddpal* editor_palette() {
    return the_editor_palette;
}

// --- Entry ---

void editor_main() {
    editor_active = 1;
    editor();
    editor_active = 0;
    if (Pmenupal) {
        Pmenupal->set();
    }
}

void editor() {
    editor_start();
    int left_before = 0;
    int right_before = 0;
    for (;;) {
        if (mk_kbhit()) {
            if (handle_key(mk_getkey())) {
                break;
            }
            continue;
        }
        const int left = mouse_left();
        const int left_click = left && !left_before;
        left_before = left;
        const int right = mouse_right();
        const int right_click = right && !right_before;
        right_before = right;
        if (left_click) {
            int x, y;
            mouse_get(&x, &y);
            if (x < panel_width && !operation_in_progress()) {
                left_before = 1;  // the same press must not count twice
            }
            if (click(0)) {
                break;
            }
        }
        if (right_click && click(1)) {
            break;
        }
        if (redraw_all || redraw_view) {
            redraw(redraw_all);
        }
        int x, y;
        adjusted_mouse(&x, &y);
        if (x == cursor_x && y == cursor_y) {
            continue;
        }
        mouse_motion(x, y);
    }
    push();
}

// --- Drawing ---

void drawframe() {
    Buffsima->fill(COLOUR_SCREEN);
    Buffsima->line(0, 0, 639, 0, COLOUR_FRAME);
    Buffsima->line(0, 479, 639, 479, COLOUR_FRAME);
    Buffsima->line(0, 0, 0, 479, COLOUR_FRAME);
    Buffsima->line(639, 0, 639, 479, COLOUR_FRAME);
    Buffsima->line(0, 35, 639, 35, COLOUR_FRAME);
    Buffsima->line(106, 36, 106, 479, COLOUR_FRAME);
    for (int j = 0; j < button_count; ++j) {
        const int top = panel_height + button_height * j;
        const int next = panel_height + button_height * (j + 1);
        if (j == first_tool_button + current_tool) {
            Buffsima->fillbox(1, top + 1, 105, next - 1, COLOUR_SELECTED_TOOL);
        }
        Buffsima->line(1, next, 105, next, COLOUR_FRAME);
        small1()->write(Buffsima, 5, top + 14, BUTTON_LABELS[j]);
    }
    for (const auto& mark : SHORTCUT_MARKS) {
        Buffsima->line(mark[0], mark[2], mark[1], mark[2], COLOUR_SHORTCUT);
    }
}

void redraw(int full) {
    push();
    forget_info_names();
    if (full) {
        drawframe();
    }
    Buffsima->fillbox(107, 36, 638, 478, COLOUR_PANEL);
    Buffsima->fillbox(1, 1, 638, 34, COLOUR_PANEL);

    // Status line.
    small1()->write(Buffsima, 6, 15, "File:");
    char* file = editfile();
    for (char* c = file; *c; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    const char* shown = file[0] ? file : "UNNAMED";
    small2()->write(Buffsima, 41, 15, shown);
    small1()->write(Buffsima, 41 + small2()->len(shown) + 3, 15,
                    changed ? "(Changed)" : "(Unchanged)");

    toolhelp(nullptr);

    small1()->write(Buffsima, 543, 15, "Zoom:");
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "%lf", getzoomvalue());
    char* point = std::strchr(zoom, '.');
    if (point && std::strlen(point) > 5) {
        point[5] = 0;
    }
    small2()->write(Buffsima, std::strlen(zoom) < 7 ? 584 : 580, 15, zoom);

    buffer_only = 1;
    draw_all(*Ptop);
    if (Pgy) {
        kirajz(*Pgy, vertex_index, insert_forward, 0);
        kirajz(*Pgy, vertex_index, insert_forward, 1);
    }
    buffer_only = 0;

    blttoscreen(Buffsima);
    redraw_view = 0;
    if (full) {
        redraw_all = 0;
    }
    pop();
    if (current_tool == TOOL_CREATE_PICTURE) {
        chosen_picture_info();
    }
}

void toolhelp(const char* text) {
    if (text) {
        if (std::strlen(text) > TOOLHELP_SIZE) {
            hiba("toolhelp-ben strlen( text ) > 100!", text);
        }
        std::strcpy(help_buffer, text);
    }
    // The cross may reach into the help line; keep it out of the copy.
    const int shown = Egerkint;
    if (shown) {
        push();
    }
    Buffsima->fillbox(1, 18, 638, 34, COLOUR_PANEL);
    small1()->write(Buffsima, 10, 30, help_buffer);
    bltrecttoscreen(Buffsima, 1, 18, 638, 34);
    if (shown) {
        pop();
    }
}

const char* tool_help_line(int tool) {
    if (tool < 0 || tool >= tool_count) {
        return "Ehhez a tool-hoz meg nincs alaphelp!";
    }
    return TOOL_HELP[tool];
}

void selecttool(int t) {
    if (t == current_tool) {
        return;
    }
    current_tool = t;
    toolhelp(tool_help_line(t));
    redraw_all = 1;
}

void info_picture(const char* picture, const char* texture, const char* mask, int distance,
                  int clipping) {
    if (std::strcmp(picture, info_shown[0]) == 0 && std::strcmp(texture, info_shown[1]) == 0 &&
        std::strcmp(mask, info_shown[2]) == 0) {
        return;
    }
    if (picture[0] && (texture[0] || mask[0])) {
        hiba("89hukjk");
    }
    std::snprintf(info_shown[0], sizeof info_shown[0], "%s", picture);
    std::snprintf(info_shown[1], sizeof info_shown[1], "%s", texture);
    std::snprintf(info_shown[2], sizeof info_shown[2], "%s", mask);
    info_begin();
    char text[64];
    if (picture[0]) {
        small1()->write(info_panel, 0, 14, "PICTURE:");
        std::snprintf(text, sizeof text, "%s (%d)  %s", picture, distance,
                      clipping_letter(clipping));
        small2()->write(info_panel, 60, 14, text);
    } else if (texture[0] || mask[0]) {
        small1()->write(info_panel, 0, 14, "TEXTURE:");
        small2()->write(info_panel, 60, 14, texture);
        small1()->write(info_panel, 126, 14, "MASK:");
        std::snprintf(text, sizeof text, "%s (%d)  %s", mask, distance, clipping_letter(clipping));
        small2()->write(info_panel, 164, 14, text);
    }
    info_show();
}

void info_object(int type, int gravity, int anim) {
    forget_info_names();
    info_begin();
    small1()->write(info_panel, 0, 14, "Object:");
    static const char* const food_names[5] = {"Food", "Grav. Up", "Grav. Down", "Grav. Left",
                                              "Grav. Right"};
    const char* name = "";
    if (type == KEREK_EXIT) {
        name = "Exit";
    } else if (type == KEREK_START) {
        name = "Start";
    } else if (type == KEREK_KILLER) {
        name = "Killer";
    } else if (type == KEREK_FOOD && gravity >= 0 && gravity <= 4) {
        name = food_names[gravity];
    }
    small2()->write(info_panel, 50, 14, name);
    if (type == KEREK_FOOD) {
        small1()->write(info_panel, 130, 14, "Anim num:");
        char number[16];
        std::snprintf(number, sizeof number, "%d", anim + 1);
        small2()->write(info_panel, 193, 14, number);
    }
    info_show();
}

void editor_screenshot() {
    make_editor_palette();
    save_snapshot(Buffsima, the_editor_palette->bytes());
}
