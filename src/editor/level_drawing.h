#pragma once
// The level as the editor shows it: the line art of polygons, objects and
// pictures (drawn with the view's toggled lines, so drawing twice erases),
// and picking and vertex insertion with what the view shows and tells.

#include "level/level.h"

// Toggles one edge of the polygon: k -> k+1 when forward, else k-1 -> k
// (solid, or dotted when dotted is set).
void kirajz(const gyuru& polygon, int k, int forward, int dotted);
// Toggles every edge.
void osszrajz(const gyuru& polygon);
// An object's symbol: a 16-sided circle of radius 0.4, a small cross at the
// centre and the type letter (E, F, K, S).
void draw_object(const kerek& object);
// The outline of a picture's rectangle.
void draw_picture_outline(const sprite& picture);
// The shown polygons, every object and the shown pictures.
void draw_all(const topol& level);

// Picking among what the view shows, within its pick radius (neardist).
gyuru* nearest_vertex(topol& level, vekt2 point, int* index, double* distance,
                      const gyuru* excluded);
kerek* nearest_object(topol& level, vekt2 point, double* distance);
sprite* nearest_picture(topol& level, vekt2 point, double* distance);

// Inserts a copy of vertex k after it (gyuru::beszur); a full polygon is
// told with a dialog and left as it is (0).
int insert_vertex(gyuru& polygon, int k);
