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
polygon* grabbed_polygon = nullptr;
int vertex_index = 0;
int insert_forward = 0;
level_object* grabbed_object = nullptr;
level_picture* grabbed_picture = nullptr;
double grab_x = 0.0;
double grab_y = 0.0;
int first_point_pending = 0;
int first_x = 0, first_y = 0;
int rubber_x = 0, rubber_y = 0;
int zoom_corner_pending = 0;
int zoom_x1 = 0, zoom_y1 = 0, zoom_x2 = 0, zoom_y2 = 0;

namespace {

constexpr int HELP_LINE_SIZE = 100;
constexpr int INFO_WIDTH = 400;
constexpr int INFO_HEIGHT = 17;
constexpr int INFO_X = 226;
constexpr int INFO_Y = 2;
constexpr int INFO_RIGHT = 540;

const char* const BUTTON_LABELS[BUTTON_COUNT] = {"Exit",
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

const char* const TOOL_HELP[TOOL_COUNT] = {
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

char help_buffer[HELP_LINE_SIZE + 1] = {};

palette* the_editor_palette = nullptr;

picture* info_panel = nullptr;
// The names the picture form showed last; a mark that matches nothing
// makes the next picture form redraw.
char info_shown[3][PICTURE_NAME_SIZE + 2] = {};

void forget_info_names() {
    for (auto& name : info_shown) {
        std::strcpy(name, "\x01");
    }
}

font* regular_font() {
    return small_font_1;
}
font* bold_font() {
    return small_font_2;
}

void info_begin() {
    if (!info_panel) {
        info_panel = new picture(INFO_WIDTH, INFO_HEIGHT);
    }
    info_panel->fill(COLOUR_PANEL);
}

// Only the part left of the zoom value is copied: the panel image is wider
// than the room before "Zoom:".
void info_show() {
    blit(screen_buffer, info_panel, INFO_X, INFO_Y, 0, 0, INFO_RIGHT - INFO_X, INFO_HEIGHT - 1);
    blit_rect_to_screen(screen_buffer, INFO_X, INFO_Y, INFO_RIGHT, 30);
}

// --- Cursor helpers (the cursor is shown when they are called) ---

void move_cursor_to(int x, int y) {
    hide_cursor();
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

// The mouse position as the loop uses it: never above the working area,
// never in the button column while an operation is under way.
void adjusted_mouse(int* x, int* y) {
    get_mouse_position(x, y);
    if (*y < PANEL_HEIGHT) {
        *y = PANEL_HEIGHT;
    }
    if (operation_in_progress() && *x < PANEL_WIDTH) {
        *x = PANEL_WIDTH;
        set_mouse_position(*x, *y);
    }
}

// --- Hover ---

void chosen_picture_info() {
    if (!current_graphics_set) {
        internal_error("89u5t4");
    }
    int distance = 0;
    int clipping = 0;
    const int picture = current_graphics_set->find_picture(current_graphics_set->chosen_picture);
    const int texture = current_graphics_set->find_texture(current_graphics_set->chosen_texture);
    if (current_graphics_set->chosen_picture[0] && picture >= 0) {
        distance = current_graphics_set->decorations[picture].depth;
        clipping = current_graphics_set->decorations[picture].clipping;
    } else if (texture >= 0) {
        distance = current_graphics_set->textures[texture].depth;
        clipping = current_graphics_set->textures[texture].clipping;
    }
    info_picture(current_graphics_set->chosen_picture, current_graphics_set->chosen_texture,
                 current_graphics_set->chosen_mask, distance, clipping);
}

void hover_update(int x, int y) {
    if (current_tool == TOOL_CREATE_FOOD) {
        info_object(OBJECT_FOOD, 0, 0);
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
    const vec2 p(to_level_x(x), to_level_y(y));
    level_object* object = nullptr;
    level_picture* picture = nullptr;
    if (t == TOOL_MOVE || t == TOOL_CREATE_VERTEX || t == TOOL_DELETE_VERTEX ||
        t == TOOL_DELETE_POLYGON) {
        int index = 0;
        double distance = 0.0;
        if (nearest_vertex(*current_level, p, &index, &distance, nullptr)) {
            cursor_diagonal = 1;
            best = distance;
        }
    }
    if (t == TOOL_MOVE || t == TOOL_DELETE_OBJECT) {
        double distance = 0.0;
        level_object* found = nearest_object(*current_level, p, &distance);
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
        level_picture* found = nearest_picture(*current_level, p, &distance);
        if (found) {
            cursor_diagonal = 1;
            if (distance < best) {
                picture = found;
                object = nullptr;
            }
        }
    }
    if (picture) {
        info_picture(picture->picture, picture->texture, picture->mask, picture->depth,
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
            move_cancel();
            break;
        case TOOL_ZOOM_IN:
            zoom_in_cancel();
            break;
        case TOOL_CREATE_VERTEX:
            create_vertex_cancel();
            break;
        default:
            break;
    }
}

// Returns 1 when the editor is to be left.
int handle_key(play_context& play, int key) {
    if (key == KEY_ESC) {
        escape_key();
        return 0;
    }
    if (current_tool == TOOL_CREATE_VERTEX && key == ' ') {
        if (grabbed_polygon && !first_point_pending) {
            create_vertex_space();
        }
        return 0;
    }
    if (current_tool == TOOL_CREATE_VERTEX && key == KEY_ENTER) {
        create_vertex_enter();
        return 0;
    }
    if (operation_in_progress()) {
        return 0;
    }
    switch (key) {
        case 'p':
            save_and_play(play);
            break;
        case 'x':
            return editor_exit();
        case 'o':
            editor_open();
            break;
        case 's':
            editor_save(1);
            break;
        case 'z':
            zoom_out();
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
int left_button(play_context& play, int slot) {
    switch (slot) {
        case 0:
            return editor_exit();
        case 1:
            editor_new();
            break;
        case 2:
            editor_open();
            break;
        case 3:
            editor_save_as(1);
            break;
        case 4:
            editor_save(1);
            break;
        case 5:
            save_and_play(play);
            select_tool(TOOL_MOVE);
            break;
        case 6:
            check_topology(1);
            break;
        case 7:
            level_properties();
            break;
        case 8:
            zoom_out();
            redraw_view = 1;
            break;
        case 9:
            zoom_fill();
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
            select_tool(slot - FIRST_TOOL_BUTTON);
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
            move_click(x, y);
            break;
        case TOOL_ZOOM_IN:
            zoom_in_click(x, y);
            break;
        case TOOL_CREATE_VERTEX:
            create_vertex_click(x, y);
            break;
        case TOOL_DELETE_VERTEX:
            delete_vertex_click(x, y);
            break;
        case TOOL_DELETE_POLYGON:
            delete_polygon_click(x, y);
            break;
        case TOOL_CREATE_FOOD:
            create_object_click(x, y, 1);
            break;
        case TOOL_CREATE_KILLER:
            create_object_click(x, y, 0);
            break;
        case TOOL_DELETE_OBJECT:
            delete_object_click(x, y);
            break;
        case TOOL_CREATE_PICTURE:
            create_picture_click(x, y);
            break;
        case TOOL_DELETE_PICTURE:
            delete_picture_click(x, y);
            break;
        default:
            break;
    }
}

void tool_right(int x, int y) {
    switch (current_tool) {
        case TOOL_MOVE:
            if (grabbed_polygon || grabbed_object || grabbed_picture) {
                move_cancel();
            } else {
                move_right_click(x, y);
            }
            break;
        case TOOL_ZOOM_IN:
            zoom_in_cancel();
            break;
        case TOOL_CREATE_VERTEX:
            create_vertex_cancel();
            break;
        case TOOL_CREATE_PICTURE:
            create_picture_right_click();
            break;
        default:
            break;
    }
}

// A click of the left (right = 0) or right button. Returns 1 to leave.
int click(play_context& play, int right) {
    int x, y;
    get_mouse_position(&x, &y);
    if (y < PANEL_HEIGHT) {
        y = PANEL_HEIGHT;
    }
    if (operation_in_progress() && x < PANEL_WIDTH) {
        x = PANEL_WIDTH;
        set_mouse_position(x, y);
    }
    if (x != cursor_x || y != cursor_y) {
        move_cursor_to(x, y);
    }
    if (x < PANEL_WIDTH) {
        const int slot = (y - PANEL_HEIGHT) / BUTTON_HEIGHT;
        if (slot >= BUTTON_COUNT) {
            return 0;
        }
        return right ? (right_button(slot), 0) : left_button(play, slot);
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
        zoom_in_motion(x, y);
        return;
    }
    if (current_tool == TOOL_CREATE_VERTEX && (grabbed_polygon || first_point_pending)) {
        create_vertex_motion(x, y);
        return;
    }
    if (grabbed_polygon || grabbed_object || grabbed_picture) {
        if (current_tool == TOOL_MOVE) {
            move_motion(x, y);
        }
        return;
    }
    hide_cursor();
    hover_update(x, y);
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

void editor_start() {
    if (!screen_buffer) {
        internal_error("editor-ban !Buffsima!");
    }
    make_editor_palette();
    the_editor_palette->set();
    draw_editor_frame();
    blit_to_screen(screen_buffer);
    cursor_shown = 0;
    show_cursor();

    changed = 0;
    startup_chooser();
    changed = 0;
    if (!editor_file_name()[0]) {
        load_level_for_editing("_uj_topol_", 0);
    } else if (!load_level_for_editing(editor_file_name(), 0)) {
        editor_file_name()[0] = 0;
    }

    grabbed_polygon = nullptr;
    vertex_index = 0;
    insert_forward = 0;
    grabbed_object = nullptr;
    grabbed_picture = nullptr;
    current_tool = TOOL_MOVE;
    show_help_line(TOOL_HELP[TOOL_MOVE]);
    zoom_fill();
    redraw(1);
}

}  // namespace

int operation_in_progress() {
    return grabbed_polygon || grabbed_object || grabbed_picture || zoom_corner_pending ||
           first_point_pending;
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
    the_editor_palette = new palette(six_bit);
}

palette* editor_palette() {
    return the_editor_palette;
}

// --- Entry ---

void editor_main(play_context& play) {
    editor_active = 1;
    editor(play);
    editor_active = 0;
    if (menu_palette) {
        menu_palette->set();
    }
}

void editor(play_context& play) {
    editor_start();
    int left_before = 0;
    int right_before = 0;
    for (;;) {
        if (key_waiting()) {
            if (handle_key(play, wait_key())) {
                break;
            }
            continue;
        }
        const int left = take_left_click();
        const int left_click = left && !left_before;
        left_before = left;
        const int right = take_right_click();
        const int right_click = right && !right_before;
        right_before = right;
        if (left_click) {
            int x, y;
            get_mouse_position(&x, &y);
            if (x < PANEL_WIDTH && !operation_in_progress()) {
                left_before = 1;  // the same press must not count twice
            }
            if (click(play, 0)) {
                break;
            }
        }
        if (right_click && click(play, 1)) {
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
    hide_cursor();
}

// --- Drawing ---

void draw_editor_frame() {
    screen_buffer->fill(COLOUR_SCREEN);
    screen_buffer->line(0, 0, 639, 0, COLOUR_FRAME);
    screen_buffer->line(0, 479, 639, 479, COLOUR_FRAME);
    screen_buffer->line(0, 0, 0, 479, COLOUR_FRAME);
    screen_buffer->line(639, 0, 639, 479, COLOUR_FRAME);
    screen_buffer->line(0, 35, 639, 35, COLOUR_FRAME);
    screen_buffer->line(106, 36, 106, 479, COLOUR_FRAME);
    for (int j = 0; j < BUTTON_COUNT; ++j) {
        const int top = PANEL_HEIGHT + BUTTON_HEIGHT * j;
        const int next = PANEL_HEIGHT + BUTTON_HEIGHT * (j + 1);
        if (j == FIRST_TOOL_BUTTON + current_tool) {
            screen_buffer->fill_box(1, top + 1, 105, next - 1, COLOUR_SELECTED_TOOL);
        }
        screen_buffer->line(1, next, 105, next, COLOUR_FRAME);
        regular_font()->write(screen_buffer, 5, top + 14, BUTTON_LABELS[j]);
    }
    for (const auto& mark : SHORTCUT_MARKS) {
        screen_buffer->line(mark[0], mark[2], mark[1], mark[2], COLOUR_SHORTCUT);
    }
}

void redraw(int full) {
    hide_cursor();
    forget_info_names();
    if (full) {
        draw_editor_frame();
    }
    screen_buffer->fill_box(107, 36, 638, 478, COLOUR_PANEL);
    screen_buffer->fill_box(1, 1, 638, 34, COLOUR_PANEL);

    // Status line.
    regular_font()->write(screen_buffer, 6, 15, "File:");
    char* file = editor_file_name();
    for (char* c = file; *c; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    const char* shown = file[0] ? file : "UNNAMED";
    bold_font()->write(screen_buffer, 41, 15, shown);
    regular_font()->write(screen_buffer, 41 + bold_font()->text_width(shown) + 3, 15,
                          changed ? "(Changed)" : "(Unchanged)");

    show_help_line(nullptr);

    regular_font()->write(screen_buffer, 543, 15, "Zoom:");
    char zoom[64];
    std::snprintf(zoom, sizeof zoom, "%lf", zoom_value());
    char* point = std::strchr(zoom, '.');
    if (point && std::strlen(point) > 5) {
        point[5] = 0;
    }
    bold_font()->write(screen_buffer, std::strlen(zoom) < 7 ? 584 : 580, 15, zoom);

    buffer_only = 1;
    draw_all(*current_level);
    if (grabbed_polygon) {
        toggle_edge(*grabbed_polygon, vertex_index, insert_forward, 0);
        toggle_edge(*grabbed_polygon, vertex_index, insert_forward, 1);
    }
    buffer_only = 0;

    blit_to_screen(screen_buffer);
    redraw_view = 0;
    if (full) {
        redraw_all = 0;
    }
    show_cursor();
    if (current_tool == TOOL_CREATE_PICTURE) {
        chosen_picture_info();
    }
}

void show_help_line(const char* text) {
    if (text) {
        if (std::strlen(text) > HELP_LINE_SIZE) {
            internal_error("toolhelp-ben strlen( text ) > 100!", text);
        }
        std::strcpy(help_buffer, text);
    }
    // The cross may reach into the help line; keep it out of the copy.
    const int shown = cursor_shown;
    if (shown) {
        hide_cursor();
    }
    screen_buffer->fill_box(1, 18, 638, 34, COLOUR_PANEL);
    regular_font()->write(screen_buffer, 10, 30, help_buffer);
    blit_rect_to_screen(screen_buffer, 1, 18, 638, 34);
    if (shown) {
        show_cursor();
    }
}

const char* tool_help_line(int tool) {
    if (tool < 0 || tool >= TOOL_COUNT) {
        return "Ehhez a tool-hoz meg nincs alaphelp!";
    }
    return TOOL_HELP[tool];
}

void select_tool(int t) {
    if (t == current_tool) {
        return;
    }
    current_tool = t;
    show_help_line(tool_help_line(t));
    redraw_all = 1;
}

void info_picture(const char* picture, const char* texture, const char* mask, int distance,
                  int clipping) {
    if (std::strcmp(picture, info_shown[0]) == 0 && std::strcmp(texture, info_shown[1]) == 0 &&
        std::strcmp(mask, info_shown[2]) == 0) {
        return;
    }
    if (picture[0] && (texture[0] || mask[0])) {
        internal_error("89hukjk");
    }
    std::snprintf(info_shown[0], sizeof info_shown[0], "%s", picture);
    std::snprintf(info_shown[1], sizeof info_shown[1], "%s", texture);
    std::snprintf(info_shown[2], sizeof info_shown[2], "%s", mask);
    info_begin();
    char text[64];
    if (picture[0]) {
        regular_font()->write(info_panel, 0, 14, "PICTURE:");
        std::snprintf(text, sizeof text, "%s (%d)  %s", picture, distance,
                      clipping_letter(clipping));
        bold_font()->write(info_panel, 60, 14, text);
    } else if (texture[0] || mask[0]) {
        regular_font()->write(info_panel, 0, 14, "TEXTURE:");
        bold_font()->write(info_panel, 60, 14, texture);
        regular_font()->write(info_panel, 126, 14, "MASK:");
        std::snprintf(text, sizeof text, "%s (%d)  %s", mask, distance, clipping_letter(clipping));
        bold_font()->write(info_panel, 164, 14, text);
    }
    info_show();
}

void info_object(int type, int gravity, int anim) {
    forget_info_names();
    info_begin();
    regular_font()->write(info_panel, 0, 14, "Object:");
    static const char* const food_names[5] = {"Food", "Grav. Up", "Grav. Down", "Grav. Left",
                                              "Grav. Right"};
    const char* name = "";
    if (type == OBJECT_EXIT) {
        name = "Exit";
    } else if (type == OBJECT_START) {
        name = "Start";
    } else if (type == OBJECT_KILLER) {
        name = "Killer";
    } else if (type == OBJECT_FOOD && gravity >= 0 && gravity <= 4) {
        name = food_names[gravity];
    }
    bold_font()->write(info_panel, 50, 14, name);
    if (type == OBJECT_FOOD) {
        regular_font()->write(info_panel, 130, 14, "Anim num:");
        char number[16];
        std::snprintf(number, sizeof number, "%d", anim + 1);
        bold_font()->write(info_panel, 193, 14, number);
    }
    info_show();
}

void editor_screenshot() {
    make_editor_palette();
    save_snapshot(screen_buffer, the_editor_palette->bytes());
}
