#include "editor/tools.h"

#include <cstring>

#include "base/fatal.h"
#include "editor/editor.h"
#include "editor/level_drawing.h"
#include "editor/placed_picture.h"
#include "editor/properties.h"
#include "editor/view.h"
#include "gui/dialog.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "platform/mouse.h"
#include "play/level_loading.h"

namespace {

vec2 world(int x, int y) {
    return vec2(to_level_x(x), to_level_y(y));
}

int polygon_count() {
    int n = 0;
    for (const polygon* g : current_level->polygons) {
        n += g ? 1 : 0;
    }
    return n;
}

int object_count() {
    int n = 0;
    for (const level_object* k : current_level->objects) {
        n += k ? 1 : 0;
    }
    return n;
}

int picture_count() {
    int n = 0;
    for (const level_picture* s : current_level->pictures) {
        n += s ? 1 : 0;
    }
    return n;
}

// Deletes a polygon and empties its slot.
void remove_polygon(polygon* polygon, const char* not_found) {
    for (auto*& slot : current_level->polygons) {
        if (slot == polygon) {
            delete slot;
            slot = nullptr;
            return;
        }
    }
    internal_error(not_found);
}

bool several_grabbed() {
    return (grabbed_polygon && grabbed_object) || (grabbed_polygon && grabbed_picture) ||
           (grabbed_object && grabbed_picture);
}

void set_cursor(int x, int y) {
    hide_cursor();
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

// The grabbed item's drawing, toggled.
void toggle_grabbed() {
    if (grabbed_polygon) {
        toggle_edge(*grabbed_polygon, vertex_index, 1, 0);
        toggle_edge(*grabbed_polygon, vertex_index, 0, 0);
    } else if (grabbed_object) {
        draw_object(*grabbed_object);
    } else if (grabbed_picture) {
        draw_picture_outline(*grabbed_picture);
    }
}

void place_grabbed(vec2 p) {
    if (grabbed_polygon) {
        grabbed_polygon->set_vertex(vertex_index, p);
    } else if (grabbed_object) {
        grabbed_object->pos = p;
    } else if (grabbed_picture) {
        grabbed_picture->pos = p;
    }
}

// The two edges of the floating vertex: the insertion side dotted.
void toggle_floating_edges() {
    toggle_edge(*grabbed_polygon, vertex_index, insert_forward, 1);
    toggle_edge(*grabbed_polygon, vertex_index, !insert_forward, 0);
}

const char* const EXTEND_HELP =
    "Click the left button to place point. SPACE and ENTER swaps. ESC or right button cancels.";

void no_pictures_dialog() {
    dialog("There are not any pictures in the LGR file!");
}

// Toggles a pixel in screen_buffer and on the screen (the screen is locked).
void toggle_pixel(int x, int y) {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) {
        return;
    }
    const int c = (get_pixel(screen_buffer, x, y) + 128) % 256;
    screen_buffer->put_pixel(x, y, static_cast<unsigned char>(c));
    locked_screen_pixel(x, y, c);
}

// Every pixel of the top and bottom rows and of the left and right columns;
// the corners are toggled twice.
void toggle_rectangle(int x1, int y1, int x2, int y2) {
    const int left = x1 < x2 ? x1 : x2;
    const int right = x1 < x2 ? x2 : x1;
    const int top = y1 < y2 ? y1 : y2;
    const int bottom = y1 < y2 ? y2 : y1;
    for (int x = left; x <= right; ++x) {
        toggle_pixel(x, top);
        toggle_pixel(x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        toggle_pixel(left, y);
        toggle_pixel(right, y);
    }
}

}  // namespace

// --- Move ---

void move_click(int x, int y) {
    if (several_grabbed()) {
        internal_error("t_move_nyomva-ban (Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    const vec2 p = world(x, y);
    if (grabbed_polygon || grabbed_object || grabbed_picture) {
        place_grabbed(p);
        grabbed_polygon = nullptr;
        grabbed_object = nullptr;
        grabbed_picture = nullptr;
        changed = 1;
        show_help_line(tool_help_line(TOOL_MOVE));
        redraw_view = 1;
        return;
    }
    double vertex_distance = 0.0, object_distance = 0.0, ds = 0.0;
    grabbed_polygon = nearest_vertex(*current_level, p, &vertex_index, &vertex_distance, nullptr);
    grabbed_object = nearest_object(*current_level, p, &object_distance);
    grabbed_picture = nearest_picture(*current_level, p, &ds);
    if (!grabbed_polygon && !grabbed_object && !grabbed_picture) {
        return;
    }
    if (grabbed_polygon && grabbed_object) {
        if (vertex_distance >= object_distance) {
            grabbed_polygon = nullptr;
        } else {
            grabbed_object = nullptr;
        }
    }
    if (grabbed_polygon && grabbed_picture) {
        if (vertex_distance >= ds) {
            grabbed_polygon = nullptr;
        } else {
            grabbed_picture = nullptr;
        }
    }
    if (grabbed_object && grabbed_picture) {
        if (object_distance >= ds) {
            grabbed_object = nullptr;
        } else {
            grabbed_picture = nullptr;
        }
    }
    if (several_grabbed()) {
        internal_error("t_move_nyomva-ban legtav utan:",
                       "(Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    vec2 at;
    if (grabbed_polygon) {
        show_help_line(
            "Move the vertex and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = grabbed_polygon->points[vertex_index];
    } else if (grabbed_object) {
        show_help_line(
            "Move the object and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = grabbed_object->pos;
    } else {
        show_help_line(
            "Move the picture and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = grabbed_picture->pos;
    }
    grab_x = at.x;
    grab_y = at.y;
    const int sx = to_screen_x(at.x);
    const int sy = to_screen_y(at.y);
    set_mouse_position(sx, sy);
    set_cursor(sx, sy);
}

void move_motion(int x, int y) {
    if (!grabbed_polygon && !grabbed_object && !grabbed_picture) {
        internal_error("t_move_mmove-ban !Pgy && !Pker!");
    }
    if (several_grabbed()) {
        internal_error("t_move_mmove-ban:", "(Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    hide_cursor();
    lock_screen();
    toggle_grabbed();
    place_grabbed(world(x, y));
    toggle_grabbed();
    unlock_screen();
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

void move_cancel() {
    if (!grabbed_polygon && !grabbed_object && !grabbed_picture) {
        return;
    }
    place_grabbed(vec2(grab_x, grab_y));
    grabbed_polygon = nullptr;
    grabbed_object = nullptr;
    grabbed_picture = nullptr;
    show_help_line(tool_help_line(TOOL_MOVE));
    redraw_view = 1;
}

void move_right_click(int x, int y) {
    if (grabbed_polygon || grabbed_object || grabbed_picture) {
        return;
    }
    const vec2 p = world(x, y);
    double dp = 0.0, polygon_distance = 0.0, nearest_object_distance = 0.0;
    int index = 0;
    level_picture* picture = nearest_picture(*current_level, p, &dp);
    polygon* polygon = nearest_vertex(*current_level, p, &index, &polygon_distance, nullptr);
    level_object* object = nearest_object(*current_level, p, &nearest_object_distance);
    if (!picture && !polygon && !object) {
        return;
    }
    if (picture && polygon) {
        if (dp > polygon_distance) {
            picture = nullptr;
        } else {
            polygon = nullptr;
        }
    }
    if (picture && object) {
        if (dp > nearest_object_distance) {
            picture = nullptr;
        } else {
            object = nullptr;
        }
    }
    if (polygon && object) {
        if (polygon_distance > nearest_object_distance) {
            polygon = nullptr;
        } else {
            object = nullptr;
        }
    }
    if ((picture && polygon) || (picture && object) || (polygon && object)) {
        internal_error("ycggyuegcfuye54354");
    }
    if (picture) {
        picture_properties(picture);
    } else if (polygon) {
        polygon_properties(polygon);
    } else if (object->type == OBJECT_FOOD) {
        food_properties("Select food subtype!", &object->gravity, &object->anim);
    }
}

// --- Create Vertex ---

void create_vertex_click(int x, int y) {
    changed = 1;
    if (!grabbed_polygon && !first_point_pending) {
        int index = 0;
        double distance = 0.0;
        polygon* near = nearest_vertex(*current_level, world(x, y), &index, &distance, nullptr);
        if (!near) {
            if (polygon_count() >= MAX_POLYGONS) {
                dialog("You cannot create a new polygon",
                       "because you have already reached the maximum number of polygons (300)!");
                return;
            }
            show_help_line(
                "Click the left button to place the second point. ESC or right button cancels.");
            first_point_pending = 1;
            first_x = rubber_x = x;
            first_y = rubber_y = y;
            return;
        }
        // A full polygon cannot take the copy that would float; grabbing its
        // vertex anyway would let the mouse drag (and Escape delete) one of
        // its real vertices.
        if (near->vertex_count >= MAX_VERTICES) {
            dialog("You cannot create a new vertex, because you have",
                   "already reached the maximum number of vertices in this polygon (1000)!");
            return;
        }
        grabbed_polygon = near;
        vertex_index = index;
        hide_cursor();
        show_help_line(EXTEND_HELP);
        cursor_x = to_screen_x(grabbed_polygon->points[vertex_index].x);
        cursor_y = to_screen_y(grabbed_polygon->points[vertex_index].y);
        show_cursor();
    }
    if (grabbed_polygon) {
        if (grabbed_polygon->vertex_count >= MAX_VERTICES) {
            dialog("You cannot create a new vertex, because you have",
                   "already reached the maximum number of vertices in this polygon (1000)!");
            return;
        }
        show_help_line(EXTEND_HELP);
        insert_vertex(*grabbed_polygon, vertex_index);
        redraw_view = 1;
        if (insert_forward) {
            vertex_index++;
        }
        return;
    }
    if (!first_point_pending) {
        internal_error("!Egypont, pedig annak kene lennie (ffdsgiu)!");
    }
    show_help_line(EXTEND_HELP);
    int slot = 0;
    while (slot < MAX_POLYGONS && current_level->polygons[slot]) {
        ++slot;
    }
    if (slot >= MAX_POLYGONS) {
        internal_error("Tul sok gyuru (iycriyfd)!");
    }
    polygon* created = new polygon();
    created->vertex_count = 3;
    created->set_vertex(0, world(first_x, first_y));
    created->set_vertex(1, world(x, y));
    created->set_vertex(2, world(x, y));
    current_level->polygons[slot] = created;
    grabbed_polygon = created;
    vertex_index = 2;
    insert_forward = 1;
    first_point_pending = 0;
    redraw_view = 1;
}

void create_vertex_motion(int x, int y) {
    if (!grabbed_polygon && !first_point_pending) {
        internal_error("Ezt most edituj-nek kellene csinalnia!");
    }
    hide_cursor();
    lock_screen();
    if (grabbed_polygon) {
        toggle_floating_edges();
        grabbed_polygon->set_vertex(vertex_index, world(x, y));
        toggle_floating_edges();
    } else {
        if (!first_point_pending) {
            internal_error("!Egypont (yifeye)");
        }
        toggle_line(world(first_x, first_y), world(rubber_x, rubber_y), 0);
        rubber_x = x;
        rubber_y = y;
        toggle_line(world(first_x, first_y), world(rubber_x, rubber_y), 0);
    }
    unlock_screen();
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

void create_vertex_space() {
    if (!grabbed_polygon || first_point_pending) {
        return;
    }
    const int n = grabbed_polygon->vertex_count;
    int t;
    if (insert_forward) {
        t = vertex_index - 1 < 0 ? n - 1 : vertex_index - 1;
    } else {
        t = vertex_index + 1 >= n ? 0 : vertex_index + 1;
    }
    grabbed_polygon->set_vertex(vertex_index, grabbed_polygon->points[t]);
    vertex_index = t;
    hide_cursor();
    const int sx = to_screen_x(grabbed_polygon->points[t].x);
    const int sy = to_screen_y(grabbed_polygon->points[t].y);
    set_mouse_position(sx, sy);
    cursor_x = sx;
    cursor_y = sy;
    show_cursor();
    insert_forward = !insert_forward;
    redraw_view = 1;
}

void create_vertex_enter() {
    insert_forward = !insert_forward;
    if (grabbed_polygon && !first_point_pending) {
        redraw_view = 1;
    }
}

void create_vertex_cancel() {
    if (!grabbed_polygon && !first_point_pending) {
        return;
    }
    show_help_line(tool_help_line(TOOL_CREATE_VERTEX));
    if (grabbed_polygon) {
        if (grabbed_polygon->vertex_count <= 3) {
            if (polygon_count() <= 1) {
                internal_error("t_create_vert_nyomva_esc-ban gyuruszam <= 1 (7pq4)!");
            }
            remove_polygon(grabbed_polygon, "Gyuru torlesekor !talalt!");
        } else {
            grabbed_polygon->delete_vertex(vertex_index);
        }
        grabbed_polygon = nullptr;
        vertex_index = 0;
    } else {
        if (!first_point_pending) {
            internal_error("!Egypont (jygfeuye)!");
        }
        first_point_pending = 0;
    }
    redraw_view = 1;
}

// --- Deleting vertices and polygons ---

void delete_vertex_click(int x, int y) {
    if (grabbed_polygon) {
        internal_error("yffwiye");
    }
    int index = 0;
    double distance = 0.0;
    polygon* polygon = nearest_vertex(*current_level, world(x, y), &index, &distance, nullptr);
    if (!polygon) {
        return;
    }
    if (polygon->vertex_count < 3) {
        internal_error("yigfdsyhifeiu");
    }
    if (polygon->vertex_count == 3) {
        dialog("You cannot delete this vertex, because every polygon must",
               "have at least three vertices! If you want to delete the",
               "whole polygon, please select the DEL POLYGON tool!");
        return;
    }
    polygon->delete_vertex(index);
    changed = 1;
    redraw_view = 1;
}

void delete_polygon_click(int x, int y) {
    if (grabbed_polygon) {
        internal_error("oiutrgiuot");
    }
    int index = 0;
    double distance = 0.0;
    polygon* polygon = nearest_vertex(*current_level, world(x, y), &index, &distance, nullptr);
    if (!polygon) {
        return;
    }
    const int count = polygon_count();
    if (count <= 0) {
        internal_error("oufeifwe");
    }
    if (count == 1) {
        dialog("This is the only polygon, so you cannot delete it.");
        return;
    }
    remove_polygon(polygon, "fdsiyfdfei");
    changed = 1;
    redraw_view = 1;
}

// --- Objects ---

void create_object_click(int x, int y, int food) {
    if (object_count() >= MAX_OBJECTS) {
        dialog("You have already reached the maximum number of objects (50)!");
        return;
    }
    int slot = 0;
    while (slot < MAX_OBJECTS && current_level->objects[slot]) {
        ++slot;
    }
    if (slot >= MAX_OBJECTS) {
        internal_error("yer8yryfryfr!");
    }
    current_level->objects[slot] =
        new level_object(world(x, y), food ? OBJECT_FOOD : OBJECT_KILLER, 0, 0);
    redraw_view = 1;
    changed = 1;
}

void delete_object_click(int x, int y) {
    double distance = 0.0;
    level_object* object = nearest_object(*current_level, world(x, y), &distance);
    if (!object) {
        return;
    }
    if (object->type == OBJECT_EXIT) {
        dialog("You cannot delete the Exit object!");
        return;
    }
    if (object->type == OBJECT_START) {
        dialog("You cannot delete the Start object!");
        return;
    }
    for (level_object*& slot : current_level->objects) {
        if (slot == object) {
            delete slot;
            slot = nullptr;
            changed = 1;
            redraw_view = 1;
            return;
        }
    }
    internal_error("iufewifewiyfweiyhfewiyh");
}

// --- Pictures ---

void create_picture_right_click() {
    if (!current_graphics_set) {
        internal_error("grtyy");
    }
    if (current_graphics_set->decoration_count < 1) {
        no_pictures_dialog();
        return;
    }
    pick_picture();
}

void create_picture_click(int x, int y) {
    if (!current_graphics_set) {
        internal_error("987g45");
    }
    if (current_graphics_set->decoration_count < 1) {
        no_pictures_dialog();
        return;
    }
    if (picture_count() >= MAX_PICTURES) {
        dialog("You have already reached the maximum number of pictures (5000)!");
        return;
    }
    const bool usable =
        current_graphics_set->chosen_picture[0] ||
        (current_graphics_set->chosen_texture[0] && current_graphics_set->chosen_mask[0]);
    if (!usable) {
        return;
    }
    int slot = 0;
    while (slot < MAX_PICTURES && current_level->pictures[slot]) {
        ++slot;
    }
    if (slot >= MAX_PICTURES) {
        internal_error("oihhgffc!");
    }
    current_level->pictures[slot] = new level_picture(make_placed_picture(
        current_graphics_set, current_graphics_set->chosen_picture,
        current_graphics_set->chosen_texture, current_graphics_set->chosen_mask, world(x, y)));
    redraw_view = 1;
    changed = 1;
}

void delete_picture_click(int x, int y) {
    double distance = 0.0;
    level_picture* picture = nearest_picture(*current_level, world(x, y), &distance);
    if (!picture) {
        return;
    }
    for (level_picture*& slot : current_level->pictures) {
        if (slot == picture) {
            delete slot;
            slot = nullptr;
            changed = 1;
            redraw_view = 1;
            return;
        }
    }
    internal_error("uytyttyrtrtdf");
}

// --- Zoom In ---

void zoom_in_click(int x, int y) {
    if (!zoom_corner_pending) {
        show_help_line(
            "Click left button to place the second corner of zoom window. ESC or right button "
            "cancels.");
        zoom_corner_pending = 1;
        zoom_x1 = zoom_x2 = x;
        zoom_y1 = zoom_y2 = y;
        return;
    }
    show_help_line(tool_help_line(TOOL_ZOOM_IN));
    zoom_to_rect(to_level_x(zoom_x1), to_level_y(zoom_y1), to_level_x(x), to_level_y(y));
    zoom_corner_pending = 0;
    redraw_view = 1;
}

void zoom_in_motion(int x, int y) {
    hide_cursor();
    if (zoom_corner_pending) {
        lock_screen();
        toggle_rectangle(zoom_x1, zoom_y1, zoom_x2, zoom_y2);
        zoom_x2 = x;
        zoom_y2 = y;
        toggle_rectangle(zoom_x1, zoom_y1, zoom_x2, zoom_y2);
        unlock_screen();
    }
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

void zoom_in_cancel() {
    if (!zoom_corner_pending) {
        return;
    }
    show_help_line(tool_help_line(TOOL_ZOOM_IN));
    zoom_corner_pending = 0;
    redraw_view = 1;
}
