#pragma once
// The level as the editor shows it: the line art of polygons, objects and
// pictures (drawn with the view's toggled lines, so drawing twice erases),
// and picking and vertex insertion with what the view shows and tells.

#include "level/level.h"

struct working_area;
struct gui_context;

// Toggles one edge of the polygon: k -> k+1 when forward, else k-1 -> k
// (solid, or dotted when dotted is set).
void toggle_edge(const working_area& area, const polygon& polygon, int k, int forward, int dotted);
// Toggles every edge.
void toggle_polygon(const working_area& area, const polygon& polygon);
// An object's symbol: a 16-sided circle of radius 0.4, a small cross at the
// centre and the type letter (E, F, K, S).
void draw_object(const working_area& area, const level_object& object);
// The outline of a picture's rectangle.
void draw_picture_outline(const working_area& area, const level_picture& picture);
// The shown polygons, every object and the shown pictures.
void draw_all(const working_area& area, const level& level);

// Picking among what the view shows, within its pick radius (near_distance).
polygon* nearest_vertex(const working_area& area, level& level, vec2 point, int* index,
                        double* distance, const polygon* excluded);
level_object* nearest_object(const working_area& area, level& level, vec2 point, double* distance);
level_picture* nearest_picture(const working_area& area, level& level, vec2 point,
                               double* distance);

// Inserts a copy of vertex k after it (polygon::duplicate_vertex); a full polygon is
// told with a dialog and left as it is (0).
int insert_vertex(gui_context& gui, polygon& polygon, int k);
