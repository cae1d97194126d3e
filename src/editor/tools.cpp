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

vekt2 world(int x, int y) {
    return vekt2(toworld_x(x), toworld_y(y));
}

int polygon_count() {
    int n = 0;
    for (const gyuru* g : Ptop->polygons) {
        n += g ? 1 : 0;
    }
    return n;
}

int object_count() {
    int n = 0;
    for (const kerek* k : Ptop->kerektomb) {
        n += k ? 1 : 0;
    }
    return n;
}

int picture_count() {
    int n = 0;
    for (const sprite* s : Ptop->sprites) {
        n += s ? 1 : 0;
    }
    return n;
}

// Deletes a polygon and empties its slot.
void remove_polygon(gyuru* polygon, const char* not_found) {
    for (gyuru*& slot : Ptop->polygons) {
        if (slot == polygon) {
            delete slot;
            slot = nullptr;
            return;
        }
    }
    hiba(not_found);
}

bool several_grabbed() {
    return (Pgy && Pker) || (Pgy && Psp) || (Pker && Psp);
}

void set_cursor(int x, int y) {
    push();
    cursor_x = x;
    cursor_y = y;
    pop();
}

// The grabbed item's drawing, toggled.
void toggle_grabbed() {
    if (Pgy) {
        kirajz(*Pgy, vertex_index, 1, 0);
        kirajz(*Pgy, vertex_index, 0, 0);
    } else if (Pker) {
        draw_object(*Pker);
    } else if (Psp) {
        draw_picture_outline(*Psp);
    }
}

void place_grabbed(vekt2 p) {
    if (Pgy) {
        Pgy->ujkoord(vertex_index, p);
    } else if (Pker) {
        Pker->pos = p;
    } else if (Psp) {
        Psp->pos = p;
    }
}

// The two edges of the floating vertex: the insertion side dotted.
void toggle_floating_edges() {
    kirajz(*Pgy, vertex_index, insert_forward, 1);
    kirajz(*Pgy, vertex_index, !insert_forward, 0);
}

const char* const EXTEND_HELP =
    "Click the left button to place point. SPACE and ENTER swaps. ESC or right button cancels.";

void no_pictures_dialog() {
    dialog("There are not any pictures in the LGR file!");
}

// Toggles a pixel in Buffsima and on the screen (the screen is locked).
void toggle_pixel(int x, int y) {
    if (x < 0 || x >= 640 || y < 0 || y >= 480) {
        return;
    }
    const int c = (gpixel(Buffsima, x, y) + 128) % 256;
    Buffsima->ppixel(x, y, static_cast<unsigned char>(c));
    lfbpixel(x, y, c);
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

void t_move_nyomva(int x, int y) {
    if (several_grabbed()) {
        hiba("t_move_nyomva-ban (Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    const vekt2 p = world(x, y);
    if (Pgy || Pker || Psp) {
        place_grabbed(p);
        Pgy = nullptr;
        Pker = nullptr;
        Psp = nullptr;
        changed = 1;
        toolhelp(tool_help_line(TOOL_MOVE));
        redraw_view = 1;
        return;
    }
    double dv = 0.0, dk = 0.0, ds = 0.0;
    Pgy = nearest_vertex(*Ptop, p, &vertex_index, &dv, nullptr);
    Pker = nearest_object(*Ptop, p, &dk);
    Psp = nearest_picture(*Ptop, p, &ds);
    if (!Pgy && !Pker && !Psp) {
        return;
    }
    if (Pgy && Pker) {
        if (dv >= dk) {
            Pgy = nullptr;
        } else {
            Pker = nullptr;
        }
    }
    if (Pgy && Psp) {
        if (dv >= ds) {
            Pgy = nullptr;
        } else {
            Psp = nullptr;
        }
    }
    if (Pker && Psp) {
        if (dk >= ds) {
            Pker = nullptr;
        } else {
            Psp = nullptr;
        }
    }
    if (several_grabbed()) {
        hiba("t_move_nyomva-ban legtav utan:", "(Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    vekt2 at;
    if (Pgy) {
        toolhelp(
            "Move the vertex and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = Pgy->points[vertex_index];
    } else if (Pker) {
        toolhelp(
            "Move the object and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = Pker->pos;
    } else {
        toolhelp(
            "Move the picture and press the left button to place it. Press ESC or right button "
            "to cancel.");
        at = Psp->pos;
    }
    grab_x = at.x;
    grab_y = at.y;
    const int sx = toscreen_x(at.x);
    const int sy = toscreen_y(at.y);
    mouse_setpos(sx, sy);
    set_cursor(sx, sy);
}

void t_move_mmove(int x, int y) {
    if (!Pgy && !Pker && !Psp) {
        hiba("t_move_mmove-ban !Pgy && !Pker!");
    }
    if (several_grabbed()) {
        hiba("t_move_mmove-ban:", "(Pgy && Pker) || (Pgy && Psp) || (Pker && Psp)!");
    }
    push();
    lfb_p();
    toggle_grabbed();
    place_grabbed(world(x, y));
    toggle_grabbed();
    ulfb_p();
    cursor_x = x;
    cursor_y = y;
    pop();
}

void t_move_esc() {
    if (!Pgy && !Pker && !Psp) {
        return;
    }
    place_grabbed(vekt2(grab_x, grab_y));
    Pgy = nullptr;
    Pker = nullptr;
    Psp = nullptr;
    toolhelp(tool_help_line(TOOL_MOVE));
    redraw_view = 1;
}

void t_move_right(int x, int y) {
    if (Pgy || Pker || Psp) {
        return;
    }
    const vekt2 p = world(x, y);
    double dp = 0.0, dg = 0.0, dobj = 0.0;
    int index = 0;
    sprite* picture = nearest_picture(*Ptop, p, &dp);
    gyuru* polygon = nearest_vertex(*Ptop, p, &index, &dg, nullptr);
    kerek* object = nearest_object(*Ptop, p, &dobj);
    if (!picture && !polygon && !object) {
        return;
    }
    if (picture && polygon) {
        if (dp > dg) {
            picture = nullptr;
        } else {
            polygon = nullptr;
        }
    }
    if (picture && object) {
        if (dp > dobj) {
            picture = nullptr;
        } else {
            object = nullptr;
        }
    }
    if (polygon && object) {
        if (dg > dobj) {
            polygon = nullptr;
        } else {
            object = nullptr;
        }
    }
    if ((picture && polygon) || (picture && object) || (polygon && object)) {
        hiba("ycggyuegcfuye54354");
    }
    if (picture) {
        picture_properties(picture);
    } else if (polygon) {
        polygon_properties(polygon);
    } else if (object->type == KEREK_FOOD) {
        food_properties("Select food subtype!", &object->gravity, &object->anim);
    }
}

// --- Create Vertex ---

void t_create_vert_nyomva(int x, int y) {
    changed = 1;
    if (!Pgy && !first_point_pending) {
        int index = 0;
        double distance = 0.0;
        gyuru* near = nearest_vertex(*Ptop, world(x, y), &index, &distance, nullptr);
        if (!near) {
            if (polygon_count() >= MAXGYURU) {
                dialog("You cannot create a new polygon",
                       "because you have already reached the maximum number of polygons (300)!");
                return;
            }
            toolhelp(
                "Click the left button to place the second point. ESC or right button cancels.");
            first_point_pending = 1;
            first_x = rubber_x = x;
            first_y = rubber_y = y;
            return;
        }
        // A full polygon cannot take the copy that would float; grabbing its
        // vertex anyway would let the mouse drag (and Escape delete) one of
        // its real vertices.
        if (near->pontszam >= MAXPONT) {
            dialog("You cannot create a new vertex, because you have",
                   "already reached the maximum number of vertices in this polygon (1000)!");
            return;
        }
        Pgy = near;
        vertex_index = index;
        push();
        toolhelp(EXTEND_HELP);
        cursor_x = toscreen_x(Pgy->points[vertex_index].x);
        cursor_y = toscreen_y(Pgy->points[vertex_index].y);
        pop();
    }
    if (Pgy) {
        if (Pgy->pontszam >= MAXPONT) {
            dialog("You cannot create a new vertex, because you have",
                   "already reached the maximum number of vertices in this polygon (1000)!");
            return;
        }
        toolhelp(EXTEND_HELP);
        insert_vertex(*Pgy, vertex_index);
        redraw_view = 1;
        if (insert_forward) {
            vertex_index++;
        }
        return;
    }
    if (!first_point_pending) {
        hiba("!Egypont, pedig annak kene lennie (ffdsgiu)!");
    }
    toolhelp(EXTEND_HELP);
    int slot = 0;
    while (slot < MAXGYURU && Ptop->polygons[slot]) {
        ++slot;
    }
    if (slot >= MAXGYURU) {
        hiba("Tul sok gyuru (iycriyfd)!");
    }
    gyuru* polygon = new gyuru();
    polygon->pontszam = 3;
    polygon->ujkoord(0, world(first_x, first_y));
    polygon->ujkoord(1, world(x, y));
    polygon->ujkoord(2, world(x, y));
    Ptop->polygons[slot] = polygon;
    Pgy = polygon;
    vertex_index = 2;
    insert_forward = 1;
    first_point_pending = 0;
    redraw_view = 1;
}

void t_create_vert_mmove(int x, int y) {
    if (!Pgy && !first_point_pending) {
        hiba("Ezt most edituj-nek kellene csinalnia!");
    }
    push();
    lfb_p();
    if (Pgy) {
        toggle_floating_edges();
        Pgy->ujkoord(vertex_index, world(x, y));
        toggle_floating_edges();
    } else {
        if (!first_point_pending) {
            hiba("!Egypont (yifeye)");
        }
        vonal(world(first_x, first_y), world(rubber_x, rubber_y), 0);
        rubber_x = x;
        rubber_y = y;
        vonal(world(first_x, first_y), world(rubber_x, rubber_y), 0);
    }
    ulfb_p();
    cursor_x = x;
    cursor_y = y;
    pop();
}

void t_create_vert_space() {
    if (!Pgy || first_point_pending) {
        return;
    }
    const int n = Pgy->pontszam;
    int t;
    if (insert_forward) {
        t = vertex_index - 1 < 0 ? n - 1 : vertex_index - 1;
    } else {
        t = vertex_index + 1 >= n ? 0 : vertex_index + 1;
    }
    Pgy->ujkoord(vertex_index, Pgy->points[t]);
    vertex_index = t;
    push();
    const int sx = toscreen_x(Pgy->points[t].x);
    const int sy = toscreen_y(Pgy->points[t].y);
    mouse_setpos(sx, sy);
    cursor_x = sx;
    cursor_y = sy;
    pop();
    insert_forward = !insert_forward;
    redraw_view = 1;
}

void t_create_vert_enter() {
    insert_forward = !insert_forward;
    if (Pgy && !first_point_pending) {
        redraw_view = 1;
    }
}

void t_create_vert_nyomva_esc() {
    if (!Pgy && !first_point_pending) {
        return;
    }
    toolhelp(tool_help_line(TOOL_CREATE_VERTEX));
    if (Pgy) {
        if (Pgy->pontszam <= 3) {
            if (polygon_count() <= 1) {
                hiba("t_create_vert_nyomva_esc-ban gyuruszam <= 1 (7pq4)!");
            }
            remove_polygon(Pgy, "Gyuru torlesekor !talalt!");
        } else {
            Pgy->torol(vertex_index);
        }
        Pgy = nullptr;
        vertex_index = 0;
    } else {
        if (!first_point_pending) {
            hiba("!Egypont (jygfeuye)!");
        }
        first_point_pending = 0;
    }
    redraw_view = 1;
}

// --- Deleting vertices and polygons ---

void t_del_vert_nyomva(int x, int y) {
    if (Pgy) {
        hiba("yffwiye");
    }
    int index = 0;
    double distance = 0.0;
    gyuru* polygon = nearest_vertex(*Ptop, world(x, y), &index, &distance, nullptr);
    if (!polygon) {
        return;
    }
    if (polygon->pontszam < 3) {
        hiba("yigfdsyhifeiu");
    }
    if (polygon->pontszam == 3) {
        dialog("You cannot delete this vertex, because every polygon must",
               "have at least three vertices! If you want to delete the",
               "whole polygon, please select the DEL POLYGON tool!");
        return;
    }
    polygon->torol(index);
    changed = 1;
    redraw_view = 1;
}

void t_del_poly_nyomva(int x, int y) {
    if (Pgy) {
        hiba("oiutrgiuot");
    }
    int index = 0;
    double distance = 0.0;
    gyuru* polygon = nearest_vertex(*Ptop, world(x, y), &index, &distance, nullptr);
    if (!polygon) {
        return;
    }
    const int count = polygon_count();
    if (count <= 0) {
        hiba("oufeifwe");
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

void t_create_obj_nyomva(int x, int y, int food) {
    if (object_count() >= MAXKEREK) {
        dialog("You have already reached the maximum number of objects (50)!");
        return;
    }
    int slot = 0;
    while (slot < MAXKEREK && Ptop->kerektomb[slot]) {
        ++slot;
    }
    if (slot >= MAXKEREK) {
        hiba("yer8yryfryfr!");
    }
    Ptop->kerektomb[slot] = new kerek(world(x, y), food ? KEREK_FOOD : KEREK_KILLER, 0, 0);
    redraw_view = 1;
    changed = 1;
}

void t_del_obj_nyomva(int x, int y) {
    double distance = 0.0;
    kerek* object = nearest_object(*Ptop, world(x, y), &distance);
    if (!object) {
        return;
    }
    if (object->type == KEREK_EXIT) {
        dialog("You cannot delete the Exit object!");
        return;
    }
    if (object->type == KEREK_START) {
        dialog("You cannot delete the Start object!");
        return;
    }
    for (kerek*& slot : Ptop->kerektomb) {
        if (slot == object) {
            delete slot;
            slot = nullptr;
            changed = 1;
            redraw_view = 1;
            return;
        }
    }
    hiba("iufewifewiyfweiyhfewiyh");
}

// --- Pictures ---

void t_create_pic_right() {
    if (!Plgr) {
        hiba("grtyy");
    }
    if (Plgr->kepszam < 1) {
        no_pictures_dialog();
        return;
    }
    tolt_pickasprite();
}

void t_create_pic_nyomva(int x, int y) {
    if (!Plgr) {
        hiba("987g45");
    }
    if (Plgr->kepszam < 1) {
        no_pictures_dialog();
        return;
    }
    if (picture_count() >= MAXSPRITE) {
        dialog("You have already reached the maximum number of pictures (5000)!");
        return;
    }
    const bool usable =
        Plgr->chosen_picture[0] || (Plgr->chosen_texture[0] && Plgr->chosen_mask[0]);
    if (!usable) {
        return;
    }
    int slot = 0;
    while (slot < MAXSPRITE && Ptop->sprites[slot]) {
        ++slot;
    }
    if (slot >= MAXSPRITE) {
        hiba("oihhgffc!");
    }
    Ptop->sprites[slot] = new sprite(make_placed_picture(
        Plgr, Plgr->chosen_picture, Plgr->chosen_texture, Plgr->chosen_mask, world(x, y)));
    redraw_view = 1;
    changed = 1;
}

void t_del_pic_nyomva(int x, int y) {
    double distance = 0.0;
    sprite* picture = nearest_picture(*Ptop, world(x, y), &distance);
    if (!picture) {
        return;
    }
    for (sprite*& slot : Ptop->sprites) {
        if (slot == picture) {
            delete slot;
            slot = nullptr;
            changed = 1;
            redraw_view = 1;
            return;
        }
    }
    hiba("uytyttyrtrtdf");
}

// --- Zoom In ---

void t_zoom_nyomva(int x, int y) {
    if (!zoom_corner_pending) {
        toolhelp(
            "Click left button to place the second corner of zoom window. ESC or right button "
            "cancels.");
        zoom_corner_pending = 1;
        zoom_x1 = zoom_x2 = x;
        zoom_y1 = zoom_y2 = y;
        return;
    }
    toolhelp(tool_help_line(TOOL_ZOOM_IN));
    zoomrect(toworld_x(zoom_x1), toworld_y(zoom_y1), toworld_x(x), toworld_y(y));
    zoom_corner_pending = 0;
    redraw_view = 1;
}

void t_zoom_mmove(int x, int y) {
    push();
    if (zoom_corner_pending) {
        lfb_p();
        toggle_rectangle(zoom_x1, zoom_y1, zoom_x2, zoom_y2);
        zoom_x2 = x;
        zoom_y2 = y;
        toggle_rectangle(zoom_x1, zoom_y1, zoom_x2, zoom_y2);
        ulfb_p();
    }
    cursor_x = x;
    cursor_y = y;
    pop();
}

void t_zoom_esc() {
    if (!zoom_corner_pending) {
        return;
    }
    toolhelp(tool_help_line(TOOL_ZOOM_IN));
    zoom_corner_pending = 0;
    redraw_view = 1;
}
