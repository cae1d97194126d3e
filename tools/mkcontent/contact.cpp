/*
 * Lays pictures out in labelled rows and paints them into one PNG. section() only stores its
 * pictures; the work is done in write(), which goes over them twice. The first pass measures the
 * labels and fixes the place and size of each cell, because the canvas needs its height before
 * anything can be painted. The second paints the titles and then the cells from those stored
 * places.
 */
#include "contact.h"

#include <algorithm>

#include "paint.h"

namespace {

constexpr int WIDTH = 1600;
constexpr int CELL_MAX = 260;  // larger pictures are shown scaled down
constexpr int LABEL = 16;
constexpr int GAP = 10;

// One laid-out picture: x and y are its top-left corner, w and h its size as shown. The entry is
// pointed to, not copied, so it stays good only while parts_ is unchanged, which holds inside the
// const write().
struct placed {
    const sheet_entry* e;
    int x, y, w, h;
};

}  // namespace

void contact_sheet::section(const std::string& title, std::vector<sheet_entry> entries) {
    parts_.push_back({title, std::move(entries)});
}

void contact_sheet::write(const std::string& path) const {
    // Flow layout first, to know the height. A cell is as wide as its
    // picture or its label, whichever is wider, so that labels do not run
    // into each other.
    cairo_surface_t* probe_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    // The labels must be measured with the font and size they are painted with further down;
    // change one and the other must follow.
    cairo_t* probe = cairo_create(probe_surface);
    cairo_select_font_face(probe, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(probe, 11);
    std::vector<placed> cells;
    std::vector<std::pair<std::string, int>> titles;
    int y = GAP;
    for (const part& p : parts_) {
        titles.push_back({p.title, y});
        y += 26;
        int x = GAP, row_h = 0;
        for (const sheet_entry& e : p.entries) {
            double s = std::min(1.0, double(CELL_MAX) / std::max(e.image.w, e.image.h));
            // This replaces the first limit instead of adding to it: a 520 x 260 picture shrinks
            // to 260 x 130, while an 800 x 400 one gets 600 x 300.
            if (e.image.w > 600)
                s = std::min(1.0, 600.0 / e.image.w);
            int w = std::max(int(e.image.w * s), 40), h = int(e.image.h * s);
            cairo_text_extents_t label;
            cairo_text_extents(probe, e.name.c_str(), &label);
            int room = std::max(w, int(label.x_advance) + 2);
            if (x + room > WIDTH - GAP) {
                x = GAP;
                y += row_h + LABEL + GAP;
                row_h = 0;
            }
            cells.push_back({&e, x, y, w, h});
            x += room + GAP;
            row_h = std::max(row_h, h);
        }
        y += row_h + LABEL + GAP * 2;
    }
    cairo_destroy(probe);
    cairo_surface_destroy(probe_surface);
    canvas cv(WIDTH, y);
    cairo_t* cr = cv.cr();
    cairo_rectangle(cr, 0, 0, WIDTH, y);
    set_colour(cr, hex(0x30343c));
    cairo_fill(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    for (const auto& [title, ty] : titles) {
        cairo_set_font_size(cr, 18);
        set_colour(cr, hex(0xffffff));
        cairo_move_to(cr, GAP, ty + 18);
        cairo_show_text(cr, title.c_str());
    }
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (const placed& c : cells) {
        // Checkerboard behind, so transparency shows.
        for (int cy = 0; cy < c.h; cy += 8) {
            for (int cx = 0; cx < c.w; cx += 8) {
                cairo_rectangle(cr, c.x + cx, c.y + cy, std::min(8, c.w - cx),
                                std::min(8, c.h - cy));
                set_colour(cr, ((cx + cy) / 8) % 2 ? hex(0x8a8f98) : hex(0x6a6f78));
                cairo_fill(cr);
            }
        }
        const rgba_image& img = c.e->image;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
        unsigned char* d = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int yy = 0; yy < img.h; yy++) {
            auto* row = reinterpret_cast<std::uint32_t*>(d + yy * stride);
            for (int xx = 0; xx < img.w; xx++) {
                const rgba& p = img.at(xx, yy);
                // ARGB32 wants colours multiplied by alpha. A pixel that is not fully clear is
                // written with alpha 255, so its colour can go in unchanged.
                row[xx] = p.a ? (0xFF000000u | (p.r << 16) | (p.g << 8) | p.b) : 0;
            }
        }
        cairo_surface_mark_dirty(s);
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        cairo_scale(cr, double(c.w) / img.w, double(c.h) / img.h);
        cairo_set_source_surface(cr, s, 0, 0);
        // The filter belongs to the pattern that the line above has just made, so it has to be set
        // after it.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        set_colour(cr, hex(0xe0e4ea));
        cairo_move_to(cr, c.x, c.y + c.h + 12);
        cairo_show_text(cr, c.e->name.c_str());
    }
    write_png(path, cv.image());
}
