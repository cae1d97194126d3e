// Readability of the shipped content, measured as a reader's eye takes it:
// the WCAG contrast ratio of two colours as the display shows them.
//
// The time display recolours every pixel it covers through the graphics
// set's contrast map, so over each colour of a ground, sky or masked
// texture, and of the grass pictures along the ground's edge, the digits
// take that colour's contrast-map colour. A ratio below 4.5 : 1 is where
// the digits fade into the ground.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "platform/backend.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = std::string(TORV_BINARY_DIR) + "/game";
constexpr double LEAST_CONTRAST = 4.5;

double linear(int component8) {
    const double c = component8 / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a palette entry of 6-bit components.
double luminance(const unsigned char* palette, int index) {
    return 0.2126 * linear(palette_to_8bit(palette[3 * index])) +
           0.7152 * linear(palette_to_8bit(palette[3 * index + 1])) +
           0.0722 * linear(palette_to_8bit(palette[3 * index + 2]));
}

double contrast(const unsigned char* palette, int a, int b) {
    const double la = luminance(palette, a);
    const double lb = luminance(palette, b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string describe(const unsigned char* palette, int index) {
    char text[64];
    std::snprintf(text, sizeof text, "colour %d (%d, %d, %d)", index, palette[3 * index],
                  palette[3 * index + 1], palette[3 * index + 2]);
    return text;
}

// The colours of a picture, without its transparent one when it has one.
std::set<int> colours_of(const picture* image, int transparent = -1) {
    std::set<int> colours;
    for (int y = 0; y < image->get_ysize(); y++) {
        for (int x = 0; x < image->get_xsize(); x++) {
            if (get_pixel(image, x, y) != transparent) {
                colours.insert(get_pixel(image, x, y));
            }
        }
    }
    return colours;
}

std::vector<std::string> shipped_sets() {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(GAME + "/lgr")) {
        if (e.path().extension() == ".lgr") {
            names.push_back(e.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void copy_sets_here() {
    fs::create_directories("lgr");
    for (const fs::directory_entry& e : fs::directory_iterator(GAME + "/lgr")) {
        fs::copy_file(e.path(), fs::path("lgr") / e.path().filename(),
                      fs::copy_options::overwrite_existing);
    }
}

}  // namespace

TEST(Readability, DigitsStandOutOverEveryTextureAndGrassColourOfEverySet) {
    copy_sets_here();
    for (const std::string& name : shipped_sets()) {
        SCOPED_TRACE(name);
        graphics_set set(name.c_str());
        const unsigned char* pal = set.palette_components;
        double worst = 1e9;
        std::string worst_where;
        for (int t = 0; t < set.texture_count; t++) {
            const texture_picture& texture = set.textures[t];
            double texture_worst = 1e9;
            int texture_worst_colour = 0;
            int failing = 0;
            const std::set<int> colours = colours_of(texture.image);
            for (int c : colours) {
                const double ratio = contrast(pal, c, set.contrast_colours[c]);
                failing += ratio < LEAST_CONTRAST;
                if (ratio < texture_worst) {
                    texture_worst = ratio;
                    texture_worst_colour = c;
                }
            }
            std::printf(
                "[ readability ] %-8s %-8s worst %5.2f : 1 over %s, %d of %zu colours "
                "below %.1f\n",
                name.c_str(), texture.name, texture_worst,
                describe(pal, texture_worst_colour).c_str(), failing, colours.size(),
                LEAST_CONTRAST);
            EXPECT_EQ(failing, 0) << texture.name << ": worst " << texture_worst << " : 1 over "
                                  << describe(pal, texture_worst_colour) << " with digits of "
                                  << describe(pal, set.contrast_colours[texture_worst_colour]);
            if (texture_worst < worst) {
                worst = texture_worst;
                worst_where =
                    std::string(texture.name) + ", " + describe(pal, texture_worst_colour);
            }
        }
        // The grass pictures: pixel (0, 0) is each one's transparent colour.
        std::set<int> grass;
        for (int g = 0; g < set.grass_count; g++) {
            std::set<int> c = colours_of(set.grass[g], get_pixel(set.grass[g], 0, 0));
            grass.insert(c.begin(), c.end());
        }
        int grass_failing = 0;
        for (int c : grass) {
            const double ratio = contrast(pal, c, set.contrast_colours[c]);
            grass_failing += ratio < LEAST_CONTRAST;
            if (ratio < worst) {
                worst = ratio;
                worst_where = "grass, " + describe(pal, c);
            }
        }
        EXPECT_EQ(grass_failing, 0) << "grass pictures";
        std::printf("[ readability ] %s: worst contrast %.2f : 1 (%s)\n", name.c_str(), worst,
                    worst_where.c_str());
        EXPECT_GE(worst, LEAST_CONTRAST) << worst_where;
    }
}
