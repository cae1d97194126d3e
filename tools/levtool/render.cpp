// levtool render: the whole level drawn through its real level images
// (ground, sky, pictures, grass) with its objects, as a PNG picture.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/units.h"
#include "commands.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "sim/segment_grid.h"

namespace {

// Space around the level's lines in the picture, in level units.
constexpr double BORDER = 2.0;
// Image rows drawn at a time, at least.
constexpr int BAND_ROWS = 256;

struct options {
    const char* level = nullptr;
    const char* out = nullptr;
    double scale = 1.0;
    const char* game_dir = nullptr;
};

bool parse(int argc, char** argv, options& o) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            char* end = nullptr;
            o.scale = std::strtod(argv[++i], &end);
            if (*end || !(o.scale > 0.01 && o.scale <= 4)) {
                return false;
            }
        } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            o.game_dir = argv[++i];
        } else if (!o.level) {
            o.level = argv[i];
        } else if (!o.out) {
            o.out = argv[i];
        } else {
            return false;
        }
    }
    return o.level && o.out;
}

// Pictures the graphics set lacks are left out, as a level loaded for play
// does; the play loader closes the holes the same way.
void drop_missing_pictures(level& level, const graphics_set& set) {
    int kept = 0;
    for (int i = 0; i < MAX_PICTURES; ++i) {
        level_picture* s = level.pictures[i];
        level.pictures[i] = nullptr;
        if (!s) {
            continue;
        }
        const bool plain = s->picture[0] && !s->texture[0] && !s->mask[0];
        const bool masked = !s->picture[0] && s->texture[0] && s->mask[0];
        const bool present =
            (plain && set.find_picture(s->picture) >= 0) ||
            (masked && set.find_texture(s->texture) >= 0 && set.find_mask(s->mask) >= 0);
        if (present) {
            level.pictures[kept++] = s;
        } else {
            delete s;
        }
    }
}

// The objects of the band whose lowest image row is y0 (play image frames,
// as the play view draws them at time 0).
void draw_objects(const level& level, const graphics_set& set, picture* band, int x0, int y0) {
    for (const level_object* k : level.objects) {
        if (!k) {
            break;
        }
        picture* frame = nullptr;
        if (k->type == OBJECT_FOOD && set.food_kinds > 0) {
            frame = set.food[k->anim % set.food_kinds]->get(0);
        } else if (k->type == OBJECT_EXIT) {
            frame = set.exit->get(0);
        } else if (k->type == OBJECT_KILLER) {
            frame = set.killer->get(0);
        }
        if (frame) {
            blit(band, frame, k->image_x - x0, k->image_y - y0);
        }
    }
}

int render(const options& o) {
    const std::string level_path = std::filesystem::absolute(o.level).string();
    const std::string out_path = std::filesystem::absolute(o.out).string();
    if (o.game_dir && chdir(o.game_dir) != 0) {
        std::fprintf(stderr, "levtool: cannot enter %s\n", o.game_dir);
        return 1;
    }
    std::unique_ptr<level> level(level::read_path(level_path));
    std::unique_ptr<graphics_set> set(new graphics_set(level->graphics_set_name));
    drop_missing_pictures(*level, *set);
    std::unique_ptr<segment_grid> grid(new segment_grid(*level));
    const auto started = std::chrono::steady_clock::now();
    level_images images = build_level_images(level.get(), set.get(), *grid, 1);
    const double build_ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();

    // The level's lines and a border around them, in image pixels.
    level_image& back = *images.back;
    const vec2 low(back.origin().x + 10000.0 / pixels_per_unit - BORDER,
                   back.origin().y + 1000.0 / pixels_per_unit - BORDER);
    const pixel_pos from = pixel_position(back, low);
    const int width =
        back.column_count() - 2 * 10000 + static_cast<int>(2 * BORDER * pixels_per_unit);
    const int height = back.row_count() - 2 * 1000 + static_cast<int>(2 * BORDER * pixels_per_unit);
    const int out_w = std::max(1, static_cast<int>(width * o.scale));
    const int out_h = std::max(1, static_cast<int>(height * o.scale));
    std::vector<unsigned char> out(static_cast<size_t>(out_w) * out_h);

    // The sky stands still behind a moving window, so each band starts its
    // pattern anew: bands of whole sky periods stack without seams.
    const int sky_rows = set->sky_tiled->get_ysize();
    const int band_rows = (BAND_ROWS + sky_rows - 1) / sky_rows * sky_rows;
    picture band(width, band_rows);
    for (int b = 0; b < height; b += band_rows) {
        const int rows = std::min(band_rows, height - b);
        const vec2 camera(back.origin().x + (from.x + 0.25) / pixels_per_unit,
                          back.origin().y + (from.y + b + 0.25) / pixels_per_unit);
        band.fill(0);
        back.draw_window(1, &band, camera, 0, 0, width - 1, rows - 1);
        draw_objects(*level, *set, &band, from.x, from.y + b);
        images.front->draw_window(1, &band, camera, 0, 0, width - 1, rows - 1);
        // Output rows run from the top; image rows grow upwards.
        for (int oy = 0; oy < out_h; ++oy) {
            const int image_row = height - 1 - static_cast<int>(oy / o.scale);
            if (image_row < b || image_row >= b + rows) {
                continue;
            }
            const unsigned char* src = band.row_pointer(image_row - b);
            for (int ox = 0; ox < out_w; ++ox) {
                out[static_cast<size_t>(oy) * out_w + ox] = src[static_cast<int>(ox / o.scale)];
            }
        }
    }
    if (!write_indexed_png(out_path, out.data(), out_w, out_h, set->palette_components)) {
        std::fprintf(stderr, "levtool: cannot write %s\n", o.out);
        return 1;
    }
    std::printf("%s: %d x %d, level images built in %.1f ms (%d + %d runs)\n", o.out, out_w, out_h,
                build_ms, images.back->total_runs(), images.front->total_runs());
    images = level_images{};
    return 0;
}

}  // namespace

int levtool_render(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        return levtool_usage_error(
            "render takes a level file, a PNG file name, optionally --scale S (0.01..4) and "
            "--game DIR (the directory holding lgr/)");
    }
    if (!levtool_readable(o.level)) {
        return 1;
    }
    return render(o);
}
