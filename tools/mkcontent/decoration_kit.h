#pragma once
// The pieces the decoration pictures of every set are drawn from.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "paint.h"
#include "terrain.h"

inline const colour DECORATION_OUTLINE = hex(0x1a1a20);

// A decoration picture of w x h pixels with its pictures.lst line; pixel
// (0, 0) is made its transparent colour.
named_picture picture(const std::string& name, int w, int h, int distance, char clip,
                      const std::function<void(cairo_t*)>& draw);

// A round crown of leaf balls around (cx, cy).
void blob_crown(cairo_t* cr, double cx, double cy, double r, const colour& c, std::uint32_t seed);
// A tapering trunk standing at x from top to bottom.
void trunk(cairo_t* cr, double x, double top, double bottom, double w, const colour& c);
void cloud(cairo_t* cr, double w, double h, const colour& c);
void rock(cairo_t* cr, double w, double h, const colour& c, std::uint32_t seed);
// A signpost whose board is an arrow with "GO" on it.
void go_sign(cairo_t* cr, double w, double h, const colour& board, bool pointing_left, bool snowy);
// "sign" (the older name, pointing right), "goright" and "goleft".
void add_go_signs(std::vector<named_picture>& out, const colour& board, bool snowy);
void sun(cairo_t* cr, double s, const colour& c);
// A distant hill: a soft lit ridge with far-off bushes (wooded) or ripples.
void far_hill(cairo_t* cr, double w, double h, const colour& c, std::uint32_t seed, bool wooded);

// The winter set's decorations, under the names of the other two sets'.
std::vector<named_picture> winter_decorations();
