// The parts of a level image beyond sky and ground: decoration pictures and
// masked textures, grass along grass polygons, the navigator's killer marks,
// and the passes that move near pixels into the front image.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/fatal.h"
#include "base/units.h"
#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "sim/bike.h"
#include "sim/object_rules.h"

namespace {

// Grass pictures are laid with this much of their height on the line.
constexpr int GRASS_BASE_HEIGHT = 41;
// This lies beyond FRONT_DISTANCE, so grass stays behind the bikes unless edge_pass enters a
// stretch of it again at a near distance.
constexpr int GRASS_DISTANCE = 600;
// The longest grass line, in image columns, that one polygon may have; a line that needs more ends
// in an internal error instead of writing past the profile.
constexpr int GRASS_MAX_COLUMNS = 10000;
constexpr int GRASS_FILL_ROWS = 20;
// Pixels nearer than this cover the bikes.
constexpr int FRONT_DISTANCE = 500;
constexpr int KILLER_MARK_DISTANCE = 499;
// Decoration picture data: a 16-bit skip above this ends the row.
constexpr int ROW_END_SKIP = 60000;

// High byte first: the bytes 1, 4 give 260.
int read16(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

}  // namespace

// ---------------------------------------------------------------- pictures

void level_image::add_pictures(const level& level, int clipping, int cover) {
    // The first null entry ends the list, so a picture stored behind a gap would not be drawn.
    for (int i = 0; i < MAX_PICTURES; ++i) {
        const level_picture* s = level.pictures[i];
        if (!s) {
            break;
        }
        if (s->clipping == clipping) {
            add_picture(*s, cover);
        }
    }
}

// A level picture is either a decoration, which brings its own pixels, or a texture seen through a
// mask; naming a decoration together with either of the others is an internal error. Both kinds go
// through add_run row by row, so the distances decide what stays visible, not the order of the
// calls.
void level_image::add_picture(const level_picture& s, int cover) {
    const graphics_set& set = *graphics();
    const double ppu = pixels_per_unit;
    const int h = trunc_int((s.pos.x - origin_.x) * ppu);
    // Picture positions have y growing downwards while image rows grow upwards, hence the minus
    // sign. l is the picture's top row, and picture row j lands on image row l - j.
    const int l = trunc_int((-s.pos.y - origin_.y) * ppu);
    // Pictures too far left or right of the level are left out.
    auto off_image = [&](int width) {
        // The sum is taken in 64 bits because trunc_int saturates, and h + width could overflow an
        // int. With 1000 columns and a width of 100, h may run from 120 to 849. Once this check
        // has passed, the column sums below stay in range.
        return h < 120 ||
               static_cast<long long>(h) + width >= static_cast<long long>(column_count_) - 50;
    };
    auto row_inside = [&](long long row) { return row >= 0 && row < row_count_; };

    if (s.picture[0]) {
        if (s.texture[0] || s.mask[0]) {
            internal_error("gkuhlij");
        }
        const int index = set.find_picture(s.picture);
        if (index < 0) {
            internal_error("kjhhgfchg");
        }
        const decoration& picture = set.decorations[index];
        if (off_image(picture.xsize)) {
            return;
        }
        // The data is one stream for all rows: a 16-bit skip, a 16-bit count, then count pixel
        // bytes, repeated until a skip above ROW_END_SKIP. Skip 5, count 3 covers columns h + 5 to
        // h + 7 and leaves u at 8; a following skip of 2 makes the next run start at h + 10.
        const unsigned char* data = picture.data;
        int at = 0;
        for (int j = 0; j < picture.ysize; ++j) {
            int u = 0;
            for (;;) {
                const int skip = read16(data + at);
                at += 2;
                if (skip > ROW_END_SKIP) {
                    break;
                }
                const int count = read16(data + at);
                at += 2;
                u += skip;
                const long long row = static_cast<long long>(l) - j;
                // Only the drawing depends on the row being inside. The stream is still read to
                // the end of the row, since that is the only way to find where the next row
                // begins.
                if (row_inside(row)) {
                    add_run(sources_->picture(index, at), s.depth, h + u, h + u + count - 1,
                            static_cast<int>(row), cover);
                }
                at += count;
                u += count;
            }
        }
        return;
    }
    // A texture without a mask, or a mask without a texture, draws nothing and is no error.
    if (!s.texture[0] || !s.mask[0]) {
        return;
    }
    const int texture = set.find_texture(s.texture);
    if (texture < 0) {
        internal_error("tgferg");
    }
    const int mask_index = set.find_mask(s.mask);
    if (mask_index < 0) {
        internal_error("6t7ffrge");
    }
    const mask_picture& mask = set.masks[mask_index];
    if (off_image(mask.xsize)) {
        return;
    }
    // The run carries just the texture's code. Its pixels are resolved in a finishing pass, so all
    // of the mask's runs share one value whatever their column.
    const run_value value = code_value(PX_TEXTURE + texture);
    // k goes through the mask's flat list of (length, kind) pairs and is not reset per row; a row
    // end entry is consumed and its length ignored. A transparent length of 3 followed by an
    // opaque one of 4 gives the run h + 3 to h + 6.
    int k = 0;
    for (int i = 0; i < mask.ysize && k < mask.run_count; ++i) {
        int u = 0;
        for (; k < mask.run_count; ++k) {
            const int length = mask.runs[2 * k];
            const int kind = mask.runs[2 * k + 1];
            if (kind == MASK_RUN_ROW_END) {
                ++k;
                break;
            }
            const long long row = static_cast<long long>(l) - i;
            if (kind == MASK_RUN_OPAQUE && length > 0 && row_inside(row)) {
                add_run(value, s.depth, h + u, h + u + length - 1, static_cast<int>(row), cover);
            }
            u += length;
        }
    }
}

// Takes 10000 off each depth above 9999, so 10450 becomes 450. It has to run before edge_pass and
// split_front, which compare depths with FRONT_DISTANCE and would take a picture at 10450 for a
// far one.
void level_image::lower_sky_distances() {
    for (int row = 0; row < row_count_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            if (at(n).depth > 9999) {
                at(n).depth -= 10000;
            }
        }
    }
}

// ---------------------------------------------------------------- grass

void level_image::add_grass(const level& level) {
    for (int i = 0; i < MAX_POLYGONS; ++i) {
        const polygon* polygon = level.polygons[i];
        if (!polygon) {
            break;
        }
        if (polygon->grass) {
            add_grass_polygon(*polygon);
        }
    }
}

// The grass line follows the polygon's edges that run towards growing x,
// leaving out the edge with the largest horizontal extent (the one that
// closes the line). Pictures are then laid along it, each chosen to follow
// the line best.
void level_image::add_grass_polygon(const polygon& polygon) {
    // The profile holds one image row per column of the grass line, from column start on. The
    // first half of the method fills it from the edges; the second half lays pictures of differing
    // rise from left to right so that they stay close to it.
    const graphics_set& set = *graphics();
    const int n = polygon.vertex_count;
    const vec2* pts = polygon.points;
    int longest = 0;
    double longest_dx = -1.0;
    for (int k = 0; k < n; ++k) {
        const double dx = std::abs(pts[(k + 1) % n].x - pts[k].x);
        if (dx > longest_dx) {
            longest_dx = dx;
            longest = k;
        }
    }
    // All vertices lie on one vertical line, or there are none (longest_dx is still -1); returning
    // here also keeps the % n below from dividing by zero.
    if (longest_dx < 0.0001) {
        return;
    }
    // If the longest edge runs towards smaller x, the remaining edges lead back towards larger x
    // in vertex order; otherwise they do so in reverse order. For (0,0), (10,0), (10,1), (0,1) the
    // first edge wins the tie and runs to the right, so the walk goes backwards: vertices 0, 3, 2,
    // 1.
    const bool forward = pts[(longest + 1) % n].x - pts[longest].x < 0;

    const double ppu = pixels_per_unit;
    std::vector<int>& profile = scratch_;
    profile.assign(GRASS_MAX_COLUMNS, 0);
    int start = 0;
    int count = 0;
    int last = 0;
    for (int step = 1; step < n; ++step) {
        const vec2& p =
            forward ? pts[(longest + step) % n] : pts[((longest - step + 1) % n + n) % n];
        const vec2& q =
            forward ? pts[(longest + step + 1) % n] : pts[((longest - step) % n + n) % n];
        if (p.x > q.x) {
            continue;
        }
        const int xp = trunc_int((p.x - origin_.x) * ppu);
        const int xq = trunc_int((q.x - origin_.x) * ppu);
        const double yp = (-p.y - origin_.y) * ppu;
        const double yq = (-q.y - origin_.y) * ppu;
        if (xp < 0 || xq < 0 || yp < 0 || yq < 0) {
            internal_error("7yces");
        }
        if (count == 0) {
            start = xp;
            profile[0] = trunc_int(yp);
            last = xp;
            count = 1;
        } else if (xp > last + 1) {
            // Cannot happen: consecutive edges share a vertex, so an edge
            // starts at or left of the last filled column. Kept as a guard.
            internal_error("o96ytuyg");
        }
        // Columns left of last keep their height when the line has doubled back: with last at 50,
        // an edge from 40 to 60 writes only 50 to 60. Heights are interpolated, so from row 20 at
        // column 100 to row 30 at column 104, column 102 gets 25.
        for (int t = std::max(xp, last); t <= xq; ++t) {
            if (t - start >= GRASS_MAX_COLUMNS) {
                internal_error("uh9fdw");
            }
            // A vertical edge fills its one column with its upper end.
            const double rise = xq == xp ? 0.0 : (t - xp) * (yq - yp) / (xq - xp);
            profile[t - start] = trunc_int(yp + rise);
            last = t;
        }
        count = last - start + 1;
    }
    if (count == 0) {
        return;
    }
    if (set.grass_count <= 0) {
        internal_error("7f908ur5tg");
    }
    const int grass_texture = set.find_texture("qgrass");
    if (grass_texture < 0) {
        internal_error("iygtyrt");
    }
    // The profile lives in scratch_, which drawing does not touch.
    int x = start;
    // Only the first height is read from the profile. After that y is the sum of the laid
    // pictures' rises, and each choice is measured from that y, so an error left by one picture is
    // made up by later ones.
    int y = profile[0];
    while (x < start + count) {
        int best = -1;
        int best_error = 10000;
        int best_dy = 0;
        for (int g = 0; g < set.grass_count; ++g) {
            const picture* picture = set.grass[g];
            const int height = picture->get_ysize();
            if (height < GRASS_BASE_HEIGHT) {
                char detail[64];
                std::snprintf(detail, sizeof detail, "picture's y size is less than %d!",
                              GRASS_BASE_HEIGHT);
                fatal_error("In grass picture ", detail);
            }
            // How far the line rises over this picture: at height 61 it is +20 for an upward
            // picture and -20 for a downward one, at height 41 it is 0. The height check above
            // keeps the sign in step with grass_up.
            const int dy =
                set.grass_up[g] ? height - GRASS_BASE_HEIGHT : GRASS_BASE_HEIGHT - height;
            // Index of the first column after the picture, where the next one would start. The
            // last picture may reach past the line's end and is then compared with the final
            // height.
            const long long right = static_cast<long long>(x) + picture->get_xsize() - start;
            const int target = right < count ? profile[right] : profile[count - 1];
            const int error = std::abs(y + dy - target);
            // On equal errors the lower index wins, so the same line gives the same pictures each
            // time.
            if (error < best_error) {
                best = g;
                best_error = error;
                best_dy = dy;
            }
        }
        if (best < 0) {
            internal_error("7f908ur5tg");
        }
        draw_grass_picture(best, x, y, PX_TEXTURE + grass_texture);
        x += set.grass[best]->get_xsize();
        y += best_dy;
    }
}

void level_image::draw_grass_picture(int index, int x, int y, int texture_code) {
    const graphics_set& set = *graphics();
    picture* picture = set.grass[index];
    const int w = picture->get_xsize();
    const int h = picture->get_ysize();
    // The width limit also guards the fixed top array below.
    if (w > 640 || h > 480) {
        internal_error("7yfg4");
    }
    // The picture reaches 20 rows beyond the line at both ends. With y = 100 and height 61, an
    // upward picture fills rows 80 to 140 while the line climbs to 120; a downward one fills 60 to
    // 120 while it falls to 80.
    const int bottom = set.grass_up[index] ? y - 20 : y + 21 - h;
    // The top left pixel defines the picture's transparent colour.
    const unsigned char transparent = get_pixel(picture, 0, 0);
    auto row_inside = [&](int row) { return row >= 0 && row < row_count_; };

    // The blades, and for each column the first non-transparent row from the
    // top: what lies above it is filled with the grass texture.
    int top[640];
    // h means no opaque pixel found yet; a column that keeps it is filled with grass texture over
    // the picture's full height.
    for (int u = 0; u < w; ++u) {
        top[u] = h;
    }
    for (int prow = 0; prow < h; ++prow) {
        const unsigned char* pixels = picture->row_pointer(prow);
        for (int u = 0; u < w; ++u) {
            if (pixels[u] != transparent && top[u] == h) {
                top[u] = prow;
            }
        }
    }
    for (int i = 0; i < h; ++i) {
        const int prow = h - 1 - i;
        const int row = bottom + i;
        if (!row_inside(row)) {
            continue;
        }
        const unsigned char* pixels = picture->row_pointer(prow);
        for (int u = 0; u < w;) {
            if (pixels[u] == transparent) {
                ++u;
                continue;
            }
            int end = u;
            while (end < w && pixels[end] != transparent) {
                ++end;
            }
            // The run points into the grass picture's own row at column u. COVER_GROUND keeps the
            // blades from being drawn over the sky.
            add_run(sources_->grass(index, prow, u), GRASS_DISTANCE, x + u, x + end - 1, row,
                    COVER_GROUND);
            u = end;
        }
    }
    // Uses the same row mapping as the blades, but takes only pixels above each column's top;
    // transparent gaps lower down between blades keep what they showed.
    const run_value filler = code_value(texture_code);
    for (int i = 0; i < h; ++i) {
        const int prow = h - 1 - i;
        const int row = bottom + i;
        if (!row_inside(row)) {
            continue;
        }
        for (int u = 0; u < w;) {
            if (prow >= top[u]) {
                ++u;
                continue;
            }
            int end = u;
            while (end < w && prow < top[end]) {
                ++end;
            }
            add_run(filler, GRASS_DISTANCE, x + u, x + end - 1, row, COVER_GROUND);
            u = end;
        }
    }
    // A strip of plain grass texture continues upwards from the picture's top row, again only
    // where there is ground.
    for (int row = bottom + h; row < bottom + h + GRASS_FILL_ROWS; ++row) {
        if (row_inside(row)) {
            add_run(filler, GRASS_DISTANCE, x, x + w - 1, row, COVER_GROUND);
        }
    }
}

// ---------------------------------------------------------------- navigator

void level_image::add_killer_marks(const level& level) {
    const double s = scale();
    // All marks share one source row. Each run starts at its offset 0 and reads at most three
    // pixels of it.
    const run_value colour =
        level_image_sources::value(sources_->add(graphics()->nav_killer_colour), 0);
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        const level_object* object = level.objects[i];
        if (!object) {
            break;
        }
        if (object->type != OBJECT_KILLER) {
            continue;
        }
        const vec2 centre = object_centre(level, *object);
        // The centre is used with y growing upwards already, so it is not negated as a picture's
        // position is.
        const int x = trunc_int((centre.x - origin_.x) * s);
        const int y = trunc_int((centre.y - origin_.y) * s);
        // A mark that would leave the image is left out.
        if (x - 1 < 10 || x + 1 > column_count_ || y - 1 < 0 || y + 1 >= row_count_) {
            continue;
        }
        // The four runs form a 3 by 3 ring whose middle pixel is left alone: for x = 50, y = 30,
        // rows 29 and 31 cover columns 49 to 51, and row 30 only 49 and 51.
        add_run(colour, KILLER_MARK_DISTANCE, x - 1, x + 1, y - 1, COVER_ALL);
        add_run(colour, KILLER_MARK_DISTANCE, x - 1, x - 1, y, COVER_ALL);
        add_run(colour, KILLER_MARK_DISTANCE, x + 1, x + 1, y, COVER_ALL);
        add_run(colour, KILLER_MARK_DISTANCE, x - 1, x + 1, y + 1, COVER_ALL);
    }
}

// ---------------------------------------------------------------- front

// Grass texture lying directly below a near picture pixel moves to the front
// with it, so that the picture's lower edge is not cut by the bikes. The
// distances alternate so that neighbouring stretches stay apart.
void level_image::edge_pass() {
    // Without a set or a grass texture grass_code is -1, which no run carries, so the pass changes
    // nothing. It must run while textures are still codes, because grass is recognised by its
    // code.
    const graphics_set* set = graphics();
    const int grass_texture = set ? set->find_texture("qgrass") : -1;
    const int grass_code = grass_texture >= 0 ? PX_TEXTURE + grass_texture : -1;
    int distance = 223;
    struct stretch {
        int x1;
        int x2;
    };
    // Stretches are collected first and entered after the walk, since add_run changes the very
    // node list being walked.
    std::vector<stretch> stretches;
    for (int row = 10; row < row_count_ - 10; ++row) {
        stretches.clear();
        // Runs are in column order, so above only moves forward through the row while n does.
        int above = head_[row + 1];
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            const int code = at(n).value.content;
            if (code >= PX_TEXTURE && code < PX_SOURCE && set &&
                code - PX_TEXTURE >= set->texture_count) {
                internal_error("egryiegr");
            }
            if (code != grass_code || at(n).depth <= FRONT_DISTANCE) {
                continue;
            }
            const int a = at(n).x;
            const int b = a + at(n).length - 1;
            while (at(above).x + at(above).length <= a) {
                above = at(above).next;
                if (above < 0) {
                    internal_error("65rw5r7twe");
                }
            }
            int open = -1;  // start of the stretch being collected
            for (int m = above; m >= 0 && at(m).x <= b; m = at(m).next) {
                const int pm = at(m).value.content;
                // Grass texture never counts as near, not even a stretch this pass has moved, so
                // just the single row directly under a picture goes to the front.
                const bool near = pm >= PX_TEXTURE && pm != code && at(m).depth <= FRONT_DISTANCE;
                const int from = std::max(a, at(m).x);
                const int to = std::min(b, at(m).x + at(m).length - 1);
                // Neighbouring near runs join into one stretch. For grass in columns 10 to 30
                // under a near picture in 15 to 20, the stretch opens at 15 and the next run,
                // starting at 21, closes it at 20.
                if (near && open < 0) {
                    open = from;
                }
                if (!near && open >= 0) {
                    stretches.push_back({open, from - 1});
                    open = -1;
                }
                if (to >= b && open >= 0) {
                    stretches.push_back({open, b});
                    open = -1;
                }
            }
        }
        for (const stretch& s : stretches) {
            // Both distances are below FRONT_DISTANCE, so the stretch replaces the grass at 600
            // here and split_front then takes it along.
            add_run(code_value(grass_code), distance, s.x1, s.x2, row, COVER_ALL);
            distance = distance == 223 ? 224 : 223;
        }
    }
}

// Front must have the same frame and sources as this image, because columns, rows and source
// indices are handed over unchanged. Call it after edge_pass, which needs the near pictures still
// in place here.
void level_image::split_front(level_image& front) {
    for (int row = 0; row < row_count_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            node& run = at(n);
            // Contents up to 9 are sky, ground and empty, which stay whatever their depth. A
            // picture at 499 moves; one at 500 stays behind.
            if (run.depth < FRONT_DISTANCE && run.value.content > 9) {
                front.add_run(run.value, run.depth, run.x, run.x + run.length - 1, row,
                              COVER_HOLES);
                // Only the value changes; the node keeps its place and length, so the walk goes on
                // undisturbed. Drawing this image now leaves the target's pixels alone here, and
                // they have to come from the front image.
                run.value = code_value(PX_EMPTY);
            }
        }
    }
}
