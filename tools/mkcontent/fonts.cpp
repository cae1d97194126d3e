#include "fonts.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "image/abc8.h"
#include "image/pic8.h"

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
constexpr double MENU_OUTLINE = 1.7;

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
        // The same gradient for every letter, fixed to the baseline.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, oy + cap.y_bearing, 0, oy);
        cairo_pattern_add_color_stop_rgb(g, 0, 1.0, 1.0, 1.0);
        cairo_pattern_add_color_stop_rgb(g, 0.5, 1.0, 0.96, 0.78);
        cairo_pattern_add_color_stop_rgb(g, 1, 1.0, 0.78, 0.3);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_destroy(cr);
        cairo_surface_flush(s);
        font_glyph fg;
        fg.code = std::uint8_t(c);
        fg.offset = short(base - oy);
        fg.image = rgba_image(w, h);
        const unsigned char* d = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < h; y++) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(d + y * stride);
            for (int x = 0; x < w; x++) {
                std::uint32_t v = row[x];
                int a = v >> 24;
                rgba p;
                if (a >= 128) {
                    p = rgba{std::uint8_t(((v >> 16) & 255) * 255 / a),
                             std::uint8_t(((v >> 8) & 255) * 255 / a),
                             std::uint8_t((v & 255) * 255 / a), 255};
                }
                fg.image.at(x, y) = p;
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

std::vector<font_glyph> render_menu_font(const std::string& font_dir, const char* widest,
                                         int max_width) {
    FT_Face ft = open_face(font_dir + "/DejaVuSansCondensed-Bold.ttf");
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    std::vector<font_glyph> glyphs;
    for (double size = 30; size >= 16; size -= 1) {
        glyphs = menu_glyphs(face, size);
        if (text_width(glyphs, widest, 2, 10) <= max_width) {
            std::printf("menu font size %g\n", size);
            break;
        }
    }
    cairo_font_face_destroy(face);
    FT_Done_Face(ft);
    return glyphs;
}

std::vector<font_glyph> render_small_font(const std::string& font_dir, bool bold) {
    FT_Face face = open_face(font_dir + "/DejaVuSans.ttf");
    FT_Set_Pixel_Sizes(face, 0, 11);
    std::vector<font_glyph> out;
    for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
            throw std::runtime_error("FreeType cannot render a character");
        }
        FT_GlyphSlot g = face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        int left = std::max(0, int(g->bitmap_left));
        int advance = int(g->advance.x >> 6);
        // One column of room for the bold stroke, the same in both fonts.
        int w = std::max(advance - 1, left + int(bm.width) + 1);
        int h = std::max(1, int(bm.rows));
        font_glyph fg;
        fg.code = std::uint8_t(c);
        fg.offset = short(-g->bitmap_top);
        fg.mono.w = w;
        fg.mono.h = h;
        fg.mono.px.assign(std::size_t(w) * h, 0);
        for (unsigned y = 0; y < bm.rows; y++) {
            for (unsigned x = 0; x < bm.width; x++) {
                bool ink = bm.buffer[y * bm.pitch + x / 8] & (0x80 >> (x % 8));
                if (ink) {
                    fg.mono.at(left + int(x), int(y)) = 1;
                    if (bold) {
                        fg.mono.at(left + int(x) + 1, int(y)) = 1;
                    }
                }
            }
        }
        out.push_back(std::move(fg));
    }
    FT_Done_Face(face);
    return out;
}

void write_font(const std::string& path, const std::vector<indexed_image>& pixels,
                const std::vector<font_glyph>& glyphs, int transparent) {
    std::vector<abc8_glyph> out;
    for (std::size_t i = 0; i < glyphs.size(); i++) {
        const indexed_image& img = pixels[i];
        pic8* pic = new pic8(img.w, img.h);
        for (int y = 0; y < img.h; y++) {
            std::memcpy(pic->getptr(y), &img.px[std::size_t(y) * img.w], img.w);
        }
        pic->makesprite(std::uint8_t(transparent));
        out.push_back({glyphs[i].code, glyphs[i].offset, pic});
    }
    abc8_save(path.c_str(), out);
    for (abc8_glyph& g : out) {
        delete g.picture;
    }
}
