/*
 * Handles the mouse and key actions of the editing tools by changing the edited level in place.
 * Clicks arrive in screen pixels, are turned into level coordinates, and pick the nearest item or
 * fill a free slot. Work that spans several clicks lives in the session: the grabbed item, the
 * pending first point and the pending zoom corner. Motion handlers erase and redraw the moving
 * outline by toggling it twice, so what is on the screen has to match that state; where a click,
 * key or cancel breaks the match, redraw_view is set. Polygons, objects and pictures are heap
 * items owned by the level's slots, and an empty slot is null.
 */
#include "editor/tools.h"

#include <cstring>

#include "base/fatal.h"
#include "editor/level_drawing.h"
#include "editor/panel.h"
#include "editor/pickers.h"
#include "editor/placed_picture.h"
#include "editor/property_dialogs.h"
#include "editor/session.h"
#include "editor/snapping.h"
#include "editor/view.h"
#include "gui/gui_context.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "platform/mouse.h"
#include "play/level_loading.h"

namespace {

// Gives the exact level position under a screen pixel, without snapping. The nearest-item searches
// use it, so the grid does not influence which item a click picks.
vec2 world(const editor_session& s, int x, int y) {
    return vec2(to_level_x(s.area.view, x), to_level_y(s.area.view, y));
}

// Where an item created or moved to the screen point lands.
vec2 placed(const editor_session& s, int x, int y) {
    // Snapping comes after the conversion, so it works on level coordinates and not on pixels.
    return snapped(s.snap, world(s, x, y));
}

// Deleting leaves a null gap in the array, so the number of polygons has to be counted and cannot
// be read from the position of the last used slot.
int polygon_count(const level& edited) {
    int n = 0;
    for (const polygon* g : edited.polygons) {
        n += g ? 1 : 0;
    }
    return n;
}

int object_count(const level& edited) {
    int n = 0;
    for (const level_object* k : edited.objects) {
        n += k ? 1 : 0;
    }
    return n;
}

int picture_count(const level& edited) {
    int n = 0;
    for (const level_picture* p : edited.pictures) {
        n += p ? 1 : 0;
    }
    return n;
}

// Deletes a polygon and empties its slot.
void remove_polygon(level& edited, polygon* polygon, const char* not_found) {
    // The slot is taken by reference so that clearing it reaches the level's own array. The other
    // polygons keep their slots, and the gap is reused by the next polygon created.
    for (auto*& slot : edited.polygons) {
        if (slot == polygon) {
            delete slot;
            slot = nullptr;
            return;
        }
    }
    internal_error(not_found);
}

// True when at least two of the three grabbed pointers are set. The Move tool holds one item at a
// time, and the helpers below act on the first one they find, so a second would be ignored.
bool several_grabbed(const editor_session& s) {
    return (s.grabbed_polygon && s.grabbed_object) || (s.grabbed_polygon && s.grabbed_picture) ||
           (s.grabbed_object && s.grabbed_picture);
}

// The grabbed item's drawing, toggled.
void toggle_grabbed(const editor_session& s) {
    if (s.grabbed_polygon) {
        // A vertex is shared by the edge on each side of it, so both have to be toggled when it
        // moves.
        toggle_edge(s.area, *s.grabbed_polygon, s.vertex_index, 1, 0);
        toggle_edge(s.area, *s.grabbed_polygon, s.vertex_index, 0, 0);
    } else if (s.grabbed_object) {
        draw_object(s.area, *s.grabbed_object);
    } else if (s.grabbed_picture) {
        draw_picture_outline(s.area, *s.grabbed_picture);
    }
}

// Writes a level position into whichever item is held. Click and motion pass a snapped point,
// cancel passes the saved original one, so no snapping is done here.
void place_grabbed(editor_session& s, vec2 p) {
    if (s.grabbed_polygon) {
        s.grabbed_polygon->set_vertex(s.vertex_index, p);
    } else if (s.grabbed_object) {
        s.grabbed_object->pos = p;
    } else if (s.grabbed_picture) {
        s.grabbed_picture->pos = p;
    }
}

// The two edges of the floating vertex: the insertion side dotted.
void toggle_floating_edges(const editor_session& s) {
    // The dotted style follows insert_forward. A change of that flag between erasing and drawing
    // would leave the old edges on the screen in the wrong style, which is why the keys that flip
    // it ask for a redraw while a vertex floats.
    toggle_edge(s.area, *s.grabbed_polygon, s.vertex_index, s.insert_forward, 1);
    toggle_edge(s.area, *s.grabbed_polygon, s.vertex_index, !s.insert_forward, 0);
}

const char* const EXTEND_HELP =
    "Click the left button to place point. SPACE and ENTER swaps. ESC or right button cancels.";

void no_pictures_dialog(editor_session& s) {
    dialog(s.gui, "There are not any pictures in the LGR file!");
}

// Toggles a pixel in the drawing buffer and on the screen (the screen is
// locked).
void toggle_pixel(picture* buffer, int x, int y) {
    // Pixels outside the 640 by 480 screen are skipped. The same ones are skipped when the shape
    // is toggled again, so a clipped shape still erases completely.
    if (x < 0 || x >= 640 || y < 0 || y >= 480) {
        return;
    }
    // Adding 128 modulo 256 undoes itself when repeated: 30 becomes 158, and 158 becomes 286 % 256
    // = 30. The colour is read from the buffer and written to both places, so buffer and screen
    // stay in step.
    const int c = (get_pixel(buffer, x, y) + 128) % 256;
    buffer->put_pixel(x, y, static_cast<unsigned char>(c));
    locked_screen_pixel(x, y, c);
}

// Every pixel of the top and bottom rows and of the left and right columns;
// the corners are toggled twice.
void toggle_rectangle(picture* buffer, int x1, int y1, int x2, int y2) {
    // The corners may come in any order, since the second one can lie left of or above the first.
    // Without sorting, the loops below would not run.
    const int left = x1 < x2 ? x1 : x2;
    const int right = x1 < x2 ? x2 : x1;
    const int top = y1 < y2 ? y1 : y2;
    const int bottom = y1 < y2 ? y2 : y1;
    // When both corners are the same pixel, this loop toggles it twice and the next loop twice
    // more, so nothing changes. The first motion after the first zoom corner relies on this,
    // because its erasing call meets a window that was never drawn.
    for (int x = left; x <= right; ++x) {
        toggle_pixel(buffer, x, top);
        toggle_pixel(buffer, x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        toggle_pixel(buffer, left, y);
        toggle_pixel(buffer, right, y);
    }
}

}  // namespace

// --- Move ---

void move_click(editor_session& s, int x, int y) {
    // One click handler serves both halves of a move: with an item held it puts the item down,
    // otherwise it picks one up.
    if (several_grabbed(s)) {
        internal_error("t_move_nyomva-ban (Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    const vec2 p = world(s, x, y);
    if (s.grabbed_polygon || s.grabbed_object || s.grabbed_picture) {
        // The item has to be placed before the pointers are cleared, since place_grabbed finds it
        // through them. The position comes from this click, so the result does not depend on an
        // earlier motion.
        place_grabbed(s, placed(s, x, y));
        s.grabbed_polygon = nullptr;
        s.grabbed_object = nullptr;
        s.grabbed_picture = nullptr;
        s.changed = 1;
        show_help_line(s, tool_help_line(TOOL_MOVE));
        s.redraw_view = 1;
        return;
    }
    double vertex_distance = 0.0, object_distance = 0.0, ds = 0.0;
    // All three searches run from the same point, and the comparisons below keep the nearest find.
    // The vertex search also stores the index that goes with grabbed_polygon, and that index means
    // nothing without the polygon.
    s.grabbed_polygon =
        nearest_vertex(s.area, *s.edited_level(), p, &s.vertex_index, &vertex_distance, nullptr);
    s.grabbed_object = nearest_object(s.area, *s.edited_level(), p, &object_distance);
    s.grabbed_picture = nearest_picture(s.area, *s.edited_level(), p, &ds);
    if (!s.grabbed_polygon && !s.grabbed_object && !s.grabbed_picture) {
        return;
    }
    // Each pair is compared in turn and the farther one is dropped, so exactly one item is left.
    // With a vertex at 0.3, an object at 0.2 and a picture at 0.5, the vertex goes first, the
    // second test is skipped, and the picture goes last. On equal distances the object beats the
    // vertex and the picture beats both.
    if (s.grabbed_polygon && s.grabbed_object) {
        if (vertex_distance >= object_distance) {
            s.grabbed_polygon = nullptr;
        } else {
            s.grabbed_object = nullptr;
        }
    }
    if (s.grabbed_polygon && s.grabbed_picture) {
        if (vertex_distance >= ds) {
            s.grabbed_polygon = nullptr;
        } else {
            s.grabbed_picture = nullptr;
        }
    }
    if (s.grabbed_object && s.grabbed_picture) {
        if (object_distance >= ds) {
            s.grabbed_object = nullptr;
        } else {
            s.grabbed_picture = nullptr;
        }
    }
    if (several_grabbed(s)) {
        internal_error("t_move_nyomva-ban legtav utan:",
                       "(Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    vec2 at;
    if (s.grabbed_polygon) {
        show_help_line(
            s,
            "Move the vertex and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = s.grabbed_polygon->points[s.vertex_index];
    } else if (s.grabbed_object) {
        show_help_line(
            s,
            "Move the object and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = s.grabbed_object->pos;
    } else {
        show_help_line(
            s,
            "Move the picture and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = s.grabbed_picture->pos;
    }
    // The original position is kept for move_cancel, which has no other record of where the item
    // was.
    s.grab_x = at.x;
    s.grab_y = at.y;
    const int sx = to_screen_x(s.area.view, at.x);
    const int sy = to_screen_y(s.area.view, at.y);
    // The pointer jumps onto the item itself, because the click may have landed some pixels away.
    // Without it the first motion would shift the item by that offset.
    set_mouse_position(sx, sy);
    move_cursor(s.gui, sx, sy);
}

// Drags the held item along. It must only be called while move_click has something grabbed.
void move_motion(editor_session& s, int x, int y) {
    if (!s.grabbed_polygon && !s.grabbed_object && !s.grabbed_picture) {
        internal_error("t_move_mmove-ban !Pgy && !Pker!");
    }
    if (several_grabbed(s)) {
        internal_error("t_move_mmove-ban:", "(Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    hide_cursor(s.gui);
    lock_screen();
    // The order matters: the first toggle erases the outline at the position still stored in the
    // item, then the item moves, then the second toggle draws it at the new one. Moving first
    // would leave the old outline behind.
    toggle_grabbed(s);
    place_grabbed(s, placed(s, x, y));
    toggle_grabbed(s);
    unlock_screen();
    // The cursor gets its new position while it is hidden, so it is not drawn over the outline
    // while that is being toggled.
    s.gui.cursor.x = x;
    s.gui.cursor.y = y;
    show_cursor(s.gui);
}

void move_cancel(editor_session& s) {
    if (!s.grabbed_polygon && !s.grabbed_object && !s.grabbed_picture) {
        return;
    }
    // The saved position goes back as it was, unsnapped, so cancelling does not pull an item that
    // was off the grid onto it.
    place_grabbed(s, vec2(s.grab_x, s.grab_y));
    s.grabbed_polygon = nullptr;
    s.grabbed_object = nullptr;
    s.grabbed_picture = nullptr;
    show_help_line(s, tool_help_line(TOOL_MOVE));
    s.redraw_view = 1;
}

// Opens the properties of the nearest item. It uses local pointers and leaves the grabbed ones
// alone, so no move starts, and it does nothing while an item is being moved.
void move_right_click(editor_session& s, int x, int y) {
    if (s.grabbed_polygon || s.grabbed_object || s.grabbed_picture) {
        return;
    }
    const vec2 p = world(s, x, y);
    double dp = 0.0, polygon_distance = 0.0, nearest_object_distance = 0.0;
    int index = 0;
    level_picture* picture = nearest_picture(s.area, *s.edited_level(), p, &dp);
    polygon* polygon =
        nearest_vertex(s.area, *s.edited_level(), p, &index, &polygon_distance, nullptr);
    level_object* object = nearest_object(s.area, *s.edited_level(), p, &nearest_object_distance);
    if (!picture && !polygon && !object) {
        return;
    }
    // The same elimination by pairs as in move_click, but ties differ in one case: the picture
    // still wins against both others, while a vertex here beats an object at the same distance.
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
        picture_properties(s, picture);
    } else if (polygon) {
        // At least one item was found and each comparison drops just one of two, so the object is
        // not null when this branch is reached. Objects other than food have no properties here
        // and the click is ignored.
        polygon_properties(s, polygon);
    } else if (object->type == OBJECT_FOOD) {
        food_properties(s, "Select food subtype!", &object->gravity, &object->anim);
    }
}

// --- Create Vertex ---

void create_vertex_click(editor_session& s, int x, int y) {
    // A click means one of three things. With nothing under way it grabs a nearby vertex or, if
    // none is near, remembers the first point of a new polygon. With a first point pending it
    // creates the polygon. With a floating vertex it fixes that vertex and inserts the next one.
    s.changed = 1;
    // Remembers whether a vertex was already floating before this click, because grabbed_polygon
    // may be set further down. A vertex grabbed by this very click is a real one and must not be
    // moved onto the grid.
    const bool extending = s.grabbed_polygon != nullptr;
    if (!s.grabbed_polygon && !s.first_point_pending) {
        int index = 0;
        double distance = 0.0;
        polygon* near =
            nearest_vertex(s.area, *s.edited_level(), world(s, x, y), &index, &distance, nullptr);
        if (!near) {
            // The limit is checked before the first point is accepted, so the second click can
            // count on finding a free slot.
            if (polygon_count(*s.edited_level()) >= MAX_POLYGONS) {
                dialog(s.gui, "You cannot create a new polygon",
                       "because you have already reached the maximum number of polygons (300)!");
                return;
            }
            show_help_line(
                s, "Click the left button to place the second point. ESC or right button cancels.");
            s.first_point_pending = 1;
            // Kept in screen pixels and converted only when used. The rubber line starts with both
            // ends on the same point.
            s.first_x = s.rubber_x = x;
            s.first_y = s.rubber_y = y;
            return;
        }
        // A full polygon cannot take the copy that would float; grabbing its
        // vertex anyway would let the mouse drag (and Escape delete) one of
        // its real vertices.
        if (near->vertex_count >= MAX_VERTICES) {
            dialog(s.gui, "You cannot create a new vertex, because you have",
                   "already reached the maximum number of vertices in this polygon (1000)!");
            return;
        }
        s.grabbed_polygon = near;
        s.vertex_index = index;
        hide_cursor(s.gui);
        show_help_line(s, EXTEND_HELP);
        s.gui.cursor.x = to_screen_x(s.area.view, s.grabbed_polygon->points[s.vertex_index].x);
        s.gui.cursor.y = to_screen_y(s.area.view, s.grabbed_polygon->points[s.vertex_index].y);
        show_cursor(s.gui);
    }
    if (s.grabbed_polygon) {
        if (s.grabbed_polygon->vertex_count >= MAX_VERTICES) {
            dialog(s.gui, "You cannot create a new vertex, because you have",
                   "already reached the maximum number of vertices in this polygon (1000)!");
            return;
        }
        show_help_line(s, EXTEND_HELP);
        if (extending && s.snap.on) {
            // The floating vertex is placed where the click is, on the grid.
            s.grabbed_polygon->set_vertex(s.vertex_index, placed(s, x, y));
        }
        insert_vertex(s.gui, *s.grabbed_polygon, s.vertex_index);
        s.redraw_view = 1;
        // The floating vertex is the one on the insertion side. Continuing from vertex 4, it
        // becomes number 5 when inserting forward; when inserting backward it keeps number 4 and
        // the fixed one moves up behind it.
        if (s.insert_forward) {
            s.vertex_index++;
        }
        return;
    }
    if (!s.first_point_pending) {
        internal_error("!Egypont, pedig annak kene lennie (ffdsgiu)!");
    }
    show_help_line(s, EXTEND_HELP);
    int slot = 0;
    // Takes the first empty slot, which may be a gap left by a deleted polygon.
    while (slot < MAX_POLYGONS && s.edited_level()->polygons[slot]) {
        ++slot;
    }
    if (slot >= MAX_POLYGONS) {
        internal_error("Tul sok gyuru (iycriyfd)!");
    }
    polygon* created = new polygon();
    // A polygon needs three vertices but only two points are known, so vertices 1 and 2 both start
    // at the second point. Vertex 2 then floats with the mouse, and forward insertion makes the
    // next click add vertex 3.
    created->vertex_count = 3;
    created->set_vertex(0, placed(s, s.first_x, s.first_y));
    created->set_vertex(1, placed(s, x, y));
    created->set_vertex(2, placed(s, x, y));
    s.edited_level()->polygons[slot] = created;
    s.grabbed_polygon = created;
    s.vertex_index = 2;
    s.insert_forward = 1;
    s.first_point_pending = 0;
    s.redraw_view = 1;
}

void create_vertex_motion(editor_session& s, int x, int y) {
    if (!s.grabbed_polygon && !s.first_point_pending) {
        internal_error("Ezt most edituj-nek kellene csinalnia!");
    }
    hide_cursor(s.gui);
    lock_screen();
    if (s.grabbed_polygon) {
        // Both edges are toggled off at the stored position before the vertex moves and on again
        // after it, as in move_motion.
        toggle_floating_edges(s);
        s.grabbed_polygon->set_vertex(s.vertex_index, placed(s, x, y));
        toggle_floating_edges(s);
    } else {
        if (!s.first_point_pending) {
            internal_error("!Egypont (yifeye)");
        }
        // The line to the old rubber end is erased first; only then are rubber_x and rubber_y
        // replaced, as they are the only record of what was drawn. The points are not snapped
        // until the polygon is created.
        toggle_line(s.area, world(s, s.first_x, s.first_y), world(s, s.rubber_x, s.rubber_y), 0);
        s.rubber_x = x;
        s.rubber_y = y;
        toggle_line(s.area, world(s, s.first_x, s.first_y), world(s, s.rubber_x, s.rubber_y), 0);
    }
    unlock_screen();
    s.gui.cursor.x = x;
    s.gui.cursor.y = y;
    show_cursor(s.gui);
}

// Continues the drawing from the same fixed neighbour in the other direction. The floating vertex
// settles on that neighbour's point and the neighbour floats instead. With vertex 3 floating
// forward, t is 2: vertex 3 takes the point of vertex 2, vertex 2 floats, and insertion turns
// backward. Pressing again makes vertex 3 float forward once more.
void create_vertex_space(editor_session& s) {
    if (!s.grabbed_polygon || s.first_point_pending) {
        return;
    }
    const int n = s.grabbed_polygon->vertex_count;
    int t;
    if (s.insert_forward) {
        // The neighbour is on the side away from the insertion, and the index wraps around: with 5
        // vertices, going back from 0 gives 4, and going on from 4 gives 0.
        t = s.vertex_index - 1 < 0 ? n - 1 : s.vertex_index - 1;
    } else {
        t = s.vertex_index + 1 >= n ? 0 : s.vertex_index + 1;
    }
    s.grabbed_polygon->set_vertex(s.vertex_index, s.grabbed_polygon->points[t]);
    s.vertex_index = t;
    hide_cursor(s.gui);
    const int sx = to_screen_x(s.area.view, s.grabbed_polygon->points[t].x);
    const int sy = to_screen_y(s.area.view, s.grabbed_polygon->points[t].y);
    // The pointer moves to the new floating vertex, so that the next motion starts from where that
    // vertex is.
    set_mouse_position(sx, sy);
    s.gui.cursor.x = sx;
    s.gui.cursor.y = sy;
    show_cursor(s.gui);
    s.insert_forward = !s.insert_forward;
    s.redraw_view = 1;
}

void create_vertex_enter(editor_session& s) {
    // Changes only the side on which the next vertex goes in; the same vertex keeps floating. The
    // redraw swaps the dotted and the solid edge, which the next motion will erase in their new
    // styles.
    s.insert_forward = !s.insert_forward;
    if (s.grabbed_polygon && !s.first_point_pending) {
        s.redraw_view = 1;
    }
}

void create_vertex_cancel(editor_session& s) {
    if (!s.grabbed_polygon && !s.first_point_pending) {
        return;
    }
    show_help_line(s, tool_help_line(TOOL_CREATE_VERTEX));
    if (s.grabbed_polygon) {
        // Removing the floating vertex must not leave fewer than three. A new polygon whose third
        // vertex still floats is therefore removed whole, while a triangle being extended has four
        // vertices and goes back to three.
        if (s.grabbed_polygon->vertex_count <= 3) {
            if (polygon_count(*s.edited_level()) <= 1) {
                internal_error("t_create_vert_nyomva_esc-ban gyuruszam <= 1 (7pq4)!");
            }
            remove_polygon(*s.edited_level(), s.grabbed_polygon, "Gyuru torlesekor !talalt!");
        } else {
            s.grabbed_polygon->delete_vertex(s.vertex_index);
        }
        // The polygon may have just been deleted, so the pointer must not outlive this call.
        s.grabbed_polygon = nullptr;
        s.vertex_index = 0;
    } else {
        if (!s.first_point_pending) {
            internal_error("!Egypont (jygfeuye)!");
        }
        s.first_point_pending = 0;
    }
    s.redraw_view = 1;
}

// --- Deleting vertices and polygons ---

void delete_vertex_click(editor_session& s, int x, int y) {
    if (s.grabbed_polygon) {
        internal_error("yffwiye");
    }
    int index = 0;
    double distance = 0.0;
    polygon* polygon =
        nearest_vertex(s.area, *s.edited_level(), world(s, x, y), &index, &distance, nullptr);
    if (!polygon) {
        return;
    }
    if (polygon->vertex_count < 3) {
        internal_error("yigfdsyhifeiu");
    }
    // Three vertices are the minimum, so a triangle is refused here and the user is sent to the
    // tool that removes whole polygons.
    if (polygon->vertex_count == 3) {
        dialog(s.gui, "You cannot delete this vertex, because every polygon must",
               "have at least three vertices! If you want to delete the",
               "whole polygon, please select the DEL POLYGON tool!");
        return;
    }
    polygon->delete_vertex(index);
    s.changed = 1;
    s.redraw_view = 1;
}

// A polygon is chosen by its nearest vertex, so a click in the middle of a long edge may pick
// another polygon. The last polygon of a level is kept.
void delete_polygon_click(editor_session& s, int x, int y) {
    if (s.grabbed_polygon) {
        internal_error("oiutrgiuot");
    }
    int index = 0;
    double distance = 0.0;
    polygon* polygon =
        nearest_vertex(s.area, *s.edited_level(), world(s, x, y), &index, &distance, nullptr);
    if (!polygon) {
        return;
    }
    const int count = polygon_count(*s.edited_level());
    if (count <= 0) {
        internal_error("oufeifwe");
    }
    if (count == 1) {
        dialog(s.gui, "This is the only polygon, so you cannot delete it.");
        return;
    }
    remove_polygon(*s.edited_level(), polygon, "fdsiyfdfei");
    s.changed = 1;
    s.redraw_view = 1;
}

// --- Objects ---

void create_object_click(editor_session& s, int x, int y, int food) {
    // Counts the used slots first, so a full level gets a dialog. After that the search below has
    // to find a gap, and not finding one is an internal error.
    if (object_count(*s.edited_level()) >= MAX_OBJECTS) {
        dialog(s.gui, "You have already reached the maximum number of objects (50)!");
        return;
    }
    int slot = 0;
    while (slot < MAX_OBJECTS && s.edited_level()->objects[slot]) {
        ++slot;
    }
    if (slot >= MAX_OBJECTS) {
        internal_error("yer8yryfryfr!");
    }
    s.edited_level()->objects[slot] =
        new level_object(placed(s, x, y), food ? OBJECT_FOOD : OBJECT_KILLER, 0, 0);
    s.redraw_view = 1;
    s.changed = 1;
}

void delete_object_click(editor_session& s, int x, int y) {
    double distance = 0.0;
    level_object* object = nearest_object(s.area, *s.edited_level(), world(s, x, y), &distance);
    if (!object) {
        return;
    }
    // Exit and start objects are refused, and create_object_click makes only food and killers, so
    // a deleted one could not be put back with these tools.
    if (object->type == OBJECT_EXIT) {
        dialog(s.gui, "You cannot delete the Exit object!");
        return;
    }
    if (object->type == OBJECT_START) {
        dialog(s.gui, "You cannot delete the Start object!");
        return;
    }
    for (level_object*& slot : s.edited_level()->objects) {
        if (slot == object) {
            // The object is freed and its slot cleared together, so later searches and counts pass
            // over it.
            delete slot;
            slot = nullptr;
            s.changed = 1;
            s.redraw_view = 1;
            return;
        }
    }
    internal_error("iufewifewiyfweiyhfewiyh");
}

// --- Pictures ---

void create_picture_right_click(editor_session& s) {
    if (!s.graphics()) {
        internal_error("grtyy");
    }
    // Choosing a picture needs at least one in the loaded graphics set, so an empty set gets a
    // dialog and not an empty picker.
    if (s.graphics()->decoration_count < 1) {
        no_pictures_dialog(s);
        return;
    }
    pick_picture(s);
}

void create_picture_click(editor_session& s, int x, int y) {
    if (!s.graphics()) {
        internal_error("987g45");
    }
    if (s.graphics()->decoration_count < 1) {
        no_pictures_dialog(s);
        return;
    }
    if (picture_count(*s.edited_level()) >= MAX_PICTURES) {
        dialog(s.gui, "You have already reached the maximum number of pictures (5000)!");
        return;
    }
    // Something must have been chosen first: either a picture, or a texture together with a mask.
    // A texture without a mask is not enough, and the click is then ignored without a message.
    const bool usable = s.graphics()->chosen_picture[0] ||
                        (s.graphics()->chosen_texture[0] && s.graphics()->chosen_mask[0]);
    if (!usable) {
        return;
    }
    int slot = 0;
    while (slot < MAX_PICTURES && s.edited_level()->pictures[slot]) {
        ++slot;
    }
    if (slot >= MAX_PICTURES) {
        internal_error("oihhgffc!");
    }
    // The level owns this heap copy through its slot until delete_picture_click frees it.
    s.edited_level()->pictures[slot] = new level_picture(make_placed_picture(
        s.graphics(), s.graphics()->chosen_picture, s.graphics()->chosen_texture,
        s.graphics()->chosen_mask, placed(s, x, y)));
    s.redraw_view = 1;
    s.changed = 1;
}

void delete_picture_click(editor_session& s, int x, int y) {
    double distance = 0.0;
    level_picture* picture = nearest_picture(s.area, *s.edited_level(), world(s, x, y), &distance);
    if (!picture) {
        return;
    }
    for (level_picture*& slot : s.edited_level()->pictures) {
        if (slot == picture) {
            delete slot;
            slot = nullptr;
            s.changed = 1;
            s.redraw_view = 1;
            return;
        }
    }
    internal_error("uytyttyrtrtdf");
}

// --- Zoom In ---

void zoom_in_click(editor_session& s, int x, int y) {
    // The first click only stores a corner, with both corners equal so that the window starts
    // empty. The second click zooms.
    if (!s.zoom_corner_pending) {
        show_help_line(
            s,
            "Click left button to place the second corner of zoom window. ESC or right button "
            "cancels.");
        s.zoom_corner_pending = 1;
        s.zoom_x1 = s.zoom_x2 = x;
        s.zoom_y1 = s.zoom_y2 = y;
        return;
    }
    show_help_line(s, tool_help_line(TOOL_ZOOM_IN));
    // All four coordinates are converted with the old view before the call changes it. The second
    // corner comes from this click and not from the last motion.
    zoom_to_rect(s.area.view, s.edited_level(), to_level_x(s.area.view, s.zoom_x1),
                 to_level_y(s.area.view, s.zoom_y1), to_level_x(s.area.view, x),
                 to_level_y(s.area.view, y));
    s.zoom_corner_pending = 0;
    s.redraw_view = 1;
}

void zoom_in_motion(editor_session& s, int x, int y) {
    hide_cursor(s.gui);
    if (s.zoom_corner_pending) {
        lock_screen();
        // Erases the window at its old second corner, then draws it at the new one. Without a
        // pending corner only the cursor moves.
        toggle_rectangle(s.gui.screen_buffer, s.zoom_x1, s.zoom_y1, s.zoom_x2, s.zoom_y2);
        s.zoom_x2 = x;
        s.zoom_y2 = y;
        toggle_rectangle(s.gui.screen_buffer, s.zoom_x1, s.zoom_y1, s.zoom_x2, s.zoom_y2);
        unlock_screen();
    }
    s.gui.cursor.x = x;
    s.gui.cursor.y = y;
    show_cursor(s.gui);
}

void zoom_in_cancel(editor_session& s) {
    if (!s.zoom_corner_pending) {
        return;
    }
    show_help_line(s, tool_help_line(TOOL_ZOOM_IN));
    // The toggled window is not erased here; the full redraw of the view removes it.
    s.zoom_corner_pending = 0;
    s.redraw_view = 1;
}
