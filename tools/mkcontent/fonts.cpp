#include "fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "font_files.h"
#include "image/font.h"
#include "image/picture.h"

namespace {

FT_Library library() {
    static FT_Library lib = nullptr;
    if (!lib && FT_Init_FreeType(&lib) != 0) {
        throw std::runtime_error("FreeType does not start");
    }
    return lib;
}

FT_Face open_face(const std::string& path) {
    FT_Face face = nullptr;
    if (FT_New_Face(library(), path.c_str(), 0, &face) != 0) {
        throw std::runtime_error("cannot open font " + path);
    }
    return face;
}

constexpr int MENU_PAD = 2;
constexpr double MENU_OUTLINE = 1.5;
// Larger letters would crowd the menus' rows, 36 pixels apart in Options.
constexpr double MENU_LARGEST = 24;

std::vector<font_glyph> menu_glyphs(cairo_font_face_t* face, double size) {
    cairo_surface_t* probe_s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* probe = cairo_create(probe_s);
    cairo_set_font_face(probe, face);
    cairo_set_font_size(probe, size);
    cairo_text_extents_t cap;
    cairo_text_extents(probe, "H", &cap);
    int base = int(std::ceil(-cap.y_bearing)) + MENU_PAD - 1;  // baseline below the line top
    std::vector<font_glyph> out;
    for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) {
        char text[2] = {char(c), 0};
        cairo_text_extents_t e;
        cairo_text_extents(probe, text, &e);
        int x0 = int(std::floor(e.x_bearing)), x1 = int(std::ceil(e.x_bearing + e.width));
        int y0 = int(std::floor(e.y_bearing)), y1 = int(std::ceil(e.y_bearing + e.height));
        int w = x1 - x0 + 2 * MENU_PAD, h = y1 - y0 + 2 * MENU_PAD;
        int ox = MENU_PAD - x0, oy = MENU_PAD - y0;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s);
        cairo_set_font_face(cr, face);
        cairo_set_font_size(cr, size);
        cairo_move_to(cr, ox, oy);
        cairo_text_path(cr, text);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgb(cr, 0.05, 0.04, 0.08);
        cairo_set_line_width(cr, MENU_OUTLINE * 2);
        cairo_stroke_preserve(cr);
        // The same gradient for every letter, fixed to the baseline: white to
        // pale gold, light enough all the way down to stand out from the dark
        // background and balls.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, oy + cap.y_bearing, 0, oy);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.97, 0.86);
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.9, 0.62);
        cairo_set_source(cr, g);
        // Letters are ink or outline, nothing between: no pixel of a letter
        // is a mix of the two.
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        // The glyph is cut to the pixels that show, outline included: the
        // font's spacing of 2 is then the whole gap between two letters.
        const unsigned char* d = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        auto pixel = [&](int x, int y) {
            return reinterpret_cast<const std::uint32_t*>(d + y * stride)[x];
        };
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if ((pixel(x, y) >> 24) >= 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            left = right = top = bottom = 0;
        }
        font_glyph fg;
        fg.code = std::uint8_t(c);
        fg.offset = short(base - oy + top);
        fg.image = rgba_image(right - left + 1, bottom - top + 1);
        for (int y = top; y <= bottom; y++) {
            for (int x = left; x <= right; x++) {
                std::uint32_t v = pixel(x, y);
                int a = v >> 24;
                rgba p;
                if (a >= 128) {
                    p = rgba{std::uint8_t(((v >> 16) & 255) * 255 / a),
                             std::uint8_t(((v >> 8) & 255) * 255 / a),
                             std::uint8_t((v & 255) * 255 / a), 255};
                }
                fg.image.at(x - left, y - top) = p;
            }
        }
        cairo_surface_destroy(s);
        out.push_back(std::move(fg));
    }
    cairo_destroy(probe);
    cairo_surface_destroy(probe_s);
    return out;
}

int glyph_width(const font_glyph& g) {
    return g.image.w ? g.image.w : g.mono.w;
}

}  // namespace

int text_width(const std::vector<font_glyph>& font, const char* text, int spacing, int space) {
    int w = 0;
    for (const char* p = text; *p; p++) {
        bool found = false;
        for (const font_glyph& g : font) {
            if (g.code == std::uint8_t(*p)) {
                w += glyph_width(g) + spacing;
                found = true;
                break;
            }
        }
        if (!found && *p == ' ') {
            w += space;
        }
    }
    return w;
}

std::vector<font_glyph> render_menu_font(const std::vector<text_room>& rooms) {
    FT_Face ft = open_face(font_file("DejaVu Sans Condensed:bold", "DejaVuSansCondensed-Bold.ttf"));
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    std::vector<font_glyph> glyphs;
    for (double size = MENU_LARGEST; size >= 16; size -= 1) {
        glyphs = menu_glyphs(face, size);
        bool fits = true;
        for (const text_room& room : rooms) {
            fits = fits && text_width(glyphs, room.text, 2, 10) <= room.width;
        }
        if (fits) {
            std::printf("menu font size %g\n", size);
            break;
        }
    }
    cairo_font_face_destroy(face);
    FT_Done_Face(ft);
    return glyphs;
}

namespace {

// The small fonts: capitals 9 pixels tall and about 7 wide, so that the
// editor's longest button label ("Check Topology") fits its 107-pixel
// column, "CANCEL" its 50-pixel button and a 100-character help line the
// screen.
constexpr int SMALL_PIXELS = 12;
// The bold face is narrowed glyph by glyph (down to this width in pixels
// per em) until it fits the cell of the regular one.
constexpr double SMALL_BOLD_NARROWEST = 9.0;

// One glyph as FreeType draws it without grey levels: ink columns trimmed.
struct mono_glyph {
    int top = 0;                          // rows above the baseline
    int advance = 0;                      // FreeType's advance in pixels
    int width = 1;                        // ink columns
    std::vector<std::vector<bool>> rows;  // width columns each
};

mono_glyph load_mono(FT_Face face, int c) {
    // The auto-hinter keeps stems one or two pixels wide and evenly spaced.
    if (FT_Load_Char(face, c,
                     FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME |
                         FT_LOAD_FORCE_AUTOHINT) != 0) {
        throw std::runtime_error("FreeType cannot render a character");
    }
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    auto ink = [&](unsigned x, unsigned y) {
        return (bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8))) != 0;
    };
    int first = int(bm.width), last = -1;
    for (unsigned y = 0; y < bm.rows; y++) {
        for (unsigned x = 0; x < bm.width; x++) {
            if (ink(x, y)) {
                first = std::min(first, int(x));
                last = std::max(last, int(x));
            }
        }
    }
    mono_glyph out;
    out.top = g->bitmap_top;
    out.advance = int(g->advance.x >> 6);
    if (last < 0) {
        return out;
    }
    out.width = last - first + 1;
    for (unsigned y = 0; y < bm.rows; y++) {
        std::vector<bool> row(std::size_t(out.width));
        for (int x = 0; x < out.width; x++) {
            row[std::size_t(x)] = ink(unsigned(first + x), y);
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

// The regular cell: the ink, or the advance less the two columns that the
// font's spacing of 1 and the next glyph's trimmed bearing stand for, so
// that narrow marks such as '.' keep some room.
int cell_width(const mono_glyph& g) {
    return std::max(g.width, g.advance - 2);
}

// The bold glyph at the widest horizontal size that fits `cell`.
mono_glyph fitted_bold(FT_Face bold, int c, int cell) {
    mono_glyph g;
    for (double x = SMALL_PIXELS; x >= SMALL_BOLD_NARROWEST; x -= 0.5) {
        FT_Set_Char_Size(bold, FT_F26Dot6(x * 64), SMALL_PIXELS * 64, 72, 72);
        g = load_mono(bold, c);
        if (g.width <= cell) {
            break;
        }
    }
    return g;
}

// The glyph's ink centred in a cell of the given width.
font_glyph placed(int c, const mono_glyph& g, int width) {
    font_glyph fg;
    fg.code = std::uint8_t(c);
    fg.offset = short(-g.top);
    fg.mono.w = width;
    fg.mono.h = std::max(1, int(g.rows.size()));
    fg.mono.px.assign(std::size_t(fg.mono.w) * fg.mono.h, 0);
    const int left = (width - g.width) / 2;
    for (std::size_t y = 0; y < g.rows.size(); y++) {
        for (int x = 0; x < g.width; x++) {
            if (g.rows[y][std::size_t(x)]) {
                fg.mono.at(left + x, int(y)) = 1;
            }
        }
    }
    return fg;
}

}  // namespace

small_fonts render_small_fonts() {
    FT_Face regular = open_face(font_file("DejaVu Sans", "DejaVuSans.ttf"));
    FT_Face bold = open_face(font_file("DejaVu Sans:bold", "DejaVuSans-Bold.ttf"));
    FT_Set_Pixel_Sizes(regular, 0, SMALL_PIXELS);
    small_fonts out;
    for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) {
        mono_glyph r = load_mono(regular, c);
        mono_glyph b = fitted_bold(bold, c, cell_width(r));
        // Both fonts share every width: the editor measures text in one
        // and draws it in the other.
        int width = std::max(cell_width(r), b.width);
        out.regular.push_back(placed(c, r, width));
        out.bold.push_back(placed(c, b, width));
    }
    FT_Done_Face(bold);
    FT_Done_Face(regular);
    return out;
}

void write_font(const std::string& path, const std::vector<indexed_image>& pixels,
                const std::vector<font_glyph>& glyphs, int transparent) {
    std::vector<font_file_glyph> out;
    for (std::size_t i = 0; i < glyphs.size(); i++) {
        const indexed_image& img = pixels[i];
        picture* pic = new picture(img.w, img.h);
        for (int y = 0; y < img.h; y++) {
            std::memcpy(pic->row_pointer(y), &img.px[std::size_t(y) * img.w], img.w);
        }
        pic->make_sprite(std::uint8_t(transparent));
        out.push_back({glyphs[i].code, glyphs[i].offset, pic});
    }
    write_font_file(path.c_str(), out);
    for (font_file_glyph& g : out) {
        delete g.picture;
    }
}
