#pragma once
// Pictures while they are being made: straight (not premultiplied) RGBA
// pixels, and the indexed form they take once their group has a palette.

#include <cstdint>
#include <string>
#include <vector>

struct rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct rgba_image {
    int w = 0;
    int h = 0;
    std::vector<rgba> px;

    rgba_image() = default;
    rgba_image(int width, int height) : w(width), h(height), px(std::size_t(width) * height) {}
    rgba& at(int x, int y) { return px[std::size_t(y) * w + x]; }
    const rgba& at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// 256 entries of 8-bit red, green, blue.
struct palette256 {
    rgba entry[256];
};

struct indexed_image {
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> px;
    std::uint8_t& at(int x, int y) { return px[std::size_t(y) * w + x]; }
    std::uint8_t at(int x, int y) const { return px[std::size_t(y) * w + x]; }
};

// Transparency is all or nothing in the game: pixels at least half covered
// become opaque with their own colour, the rest fully transparent.
void harden_alpha(rgba_image& img);

// Expands an indexed picture through its palette (index `transparent`, when
// not -1, becomes alpha 0).
rgba_image expand(const indexed_image& img, const palette256& pal, int transparent = -1);

void write_png(const std::string& path, const rgba_image& img);

// Paints src over dst at (x, y) with alpha blending.
void compose(rgba_image& dst, const rgba_image& src, int x, int y);

// Nearest-neighbour enlargement, for looking at pixels.
rgba_image enlarge(const rgba_image& img, int factor);
