// Level images of large generated levels, hashed run by run. The hashes were
// recorded with the plain build of the images; any change to how they are
// built must keep them (the pixels a player sees are the same).
//
// The disabled test times the build of a maximal level and one play-view
// frame against a plain frame copy, with the default graphics set of the
// build's game directory:
//   test_render --gtest_also_run_disabled_tests --gtest_filter='*timing*'

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/units.h"
#include "generated_level.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"
#include "render/level_images.h"
#include "render_fixture.h"
#include "sim/bike.h"

using namespace render_test;

namespace {

// Pictures with holes, textures, masks and grass for the generated levels.
std::vector<picture_file> varied_pictures() {
    // Colour 0 is the hole. Every modulo used below is prime, so the holes form whole columns and
    // rows: with 7, each x or y divisible by 7, the first column and row included. Elsewhere (3,
    // 4) with base 250 gives 250 + 11 % 6 = 255. The inner lambda captures by value because it
    // outlives this call.
    auto pattern = [](int base, int modulo) {
        return [base, modulo](int x, int y) {
            return (x * y) % modulo == 0 ? 0 : base + (x + 2 * y) % 6;
        };
    };
    std::vector<picture_file> extra = {
        {"pa", 30, 20, pattern(250, 7), "pa pict 400 u tl"},
        {"pb", 64, 48, pattern(250, 5), "pb pict 600 g tl"},
        {"pc", 12, 80, pattern(91, 3), "pc pict 100 s tl"},
        {"pd", 100, 30, pattern(250, 11), "pd pict 450 u tl"},
        {"tx", 7, 5, [](int x, int y) { return 91 + x + y % 2; }, "tx text 300 u"},
        {"ty", 33, 9, [](int x, int y) { return 91 + (x + y) % 9; }, "ty text 300 u"},
        {"mk", 20, 10, [](int x, int y) { return x < 5 && y < 5 ? 0 : 1; }, "mk mask"},
        {"ml", 50, 40,
         [](int x, int y) { return (x - 25) * (x - 25) + (y - 20) * (y - 20) < 400 ? 1 : 0; },
         "ml mask"},
        {"qgrass", 16, 4, [](int x, int y) { return 91 + (x + y) % 8; }, "qgrass text 450 g"},
        {"qup_a", 20, 41, [](int x, int y) { return x < 10 && y < 10 ? 0 : 253; }, "qup_a mask"},
        {"qup_b", 25, 47, [](int x, int y) { return y < x / 2 ? 0 : 252; }, "qup_b mask"},
        {"qdown_b", 20, 45, [](int x, int y) { return x == 0 && y == 0 ? 0 : 254; },
         "qdown_b mask"},
        {"qdown_c", 30, 50, [](int x, int y) { return y < 20 - x / 2 ? 0 : 255; }, "qdown_c mask"},
    };
    return extra;
}

// Seed, shape and picture set together determine a level, so a change to the generator or to
// varied_pictures() also moves the hash.
struct recorded {
    std::uint64_t seed;
    level_shape shape;
    std::uint64_t hash;
};

// Fields not set here keep the defaults of level_shape, so the recorded hashes depend on those
// too. The polygon count includes the outline and the grass: 20 polygons with 3 of grass leave 16
// for rocks. With 300 pictures and 30 masked, every tenth is a masked texture.
level_shape shape_of(int polygons, int grass, int pictures, int masked, double width,
                     double height) {
    level_shape s;
    s.polygons = polygons;
    s.grass = grass;
    s.pictures = pictures;
    s.masked = masked;
    s.width = width;
    s.height = height;
    return s;
}

// Takes a copy, so the caller's measurements keep their order. The list must not be empty; an even
// count gives the upper of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

TEST(level_images, generated_levels_keep_their_recorded_images) {
    const std::vector<recorded> levels = {
        {1, shape_of(20, 3, 300, 30, 60, 30), 0x93a0fc0c9c90e84bull},
        {2, shape_of(80, 10, 1500, 150, 150, 60), 0xc96efd97aae95f09ull},
        {3, shape_of(150, 0, 3000, 300, 250, 200), 0x1095b5596b03e438ull},
        {4, shape_of(300, 20, 5000, 500, 400, 120), 0x1f7098463fa78cb4ull},
    };
    const std::unique_ptr<graphics_set> set = load_set(varied_pictures());
    for (const recorded& r : levels) {
        // Declared before the images because the hash reads the objects' positions through
        // images.shown_level.
        generated_level level(r.seed, r.shape, *set);
        const level_images images = build_level_images(&level.level(), set.get(), level.grid(), 1);
        const std::uint64_t hash = level_images_hash(images);
        // Goes on after a mismatch, so one run prints the new hash of each level that changed. The
        // seed is printed before std::hex and stays decimal.
        EXPECT_EQ(hash, r.hash) << "seed " << r.seed << ": 0x" << std::hex << hash;
    }
}

TEST(level_images, DISABLED_timing_of_a_maximal_level_and_a_frame) {
    const std::filesystem::path set =
        std::filesystem::path(TORV_BINARY_DIR) / "game" / "lgr" / "default.lgr";
    if (!std::filesystem::exists(set)) {
        GTEST_SKIP() << "no built game directory";
    }
    std::filesystem::create_directories("lgr");
    std::filesystem::copy_file(set, "lgr/default.lgr");
    {
        graphics_set default_set("default");
        level_shape shape;
        shape.ground = "ground";
        shape.sky = "sky";
        generated_level level(4, shape, default_set);
        std::vector<double> builds;
        // Outlives the loop: the frames below are drawn from the last build.
        level_images images;
        for (int i = 0; i < 7; ++i) {
            const auto start = std::chrono::steady_clock::now();
            // Frees the previous images first, so that two sets are not held in memory during a
            // build. From the second round on, the measured time includes this release.
            images = level_images{};
            images = build_level_images(&level.level(), &default_set, level.grid(), 1);
            builds.push_back(ms_since(start));
            std::printf("build %d: %.1f ms\n", i, builds.back());
        }
        std::printf("maximal level images: %.1f ms (median of 7), hash 0x%016" PRIx64 "\n",
                    median(builds), level_images_hash(images));

        // Frames along the level's floor, the camera moving 7 pixels a frame.
        picture screen(640, 480);
        picture copy(640, 480);
        const int left = 10000 + 50;
        // The generated floor lies between -4 and 4 (a wave of 3 plus up to 1 of noise), so -6 is
        // at least 2 units below it.
        const int floor_row = trunc_int((-6.0 - images.back->origin().y) * pixels_per_unit);
        auto camera = [&](int f) {
            // Frame 1399, the last one used, is 9793 columns along, short of the wrap at 18000.
            // The row offset wraps after 66 frames: frame 67 gives 201 % 200 = 1.
            return camera_at(*images.back, left + (f * 7) % 18000, floor_row + (f * 3) % 200);
        };
        constexpr int FRAMES = 400;
        std::vector<double> one_view, two_views, plain;
        // The three measurements alternate within each batch, so a slow spell of the machine tends
        // to affect them alike and the medians stay comparable.
        for (int batch = 0; batch < 9; ++batch) {
            auto start = std::chrono::steady_clock::now();
            for (int f = 0; f < FRAMES; ++f) {
                // The back image fills the window and the front one goes over it, leaving the
                // target as it is where it has nothing to show; the order matters. The corners are
                // inclusive.
                images.back->draw_window(1, &screen, camera(f), 0, 0, 639, 479);
                images.front->draw_window(1, &screen, camera(f), 0, 0, 639, 479);
            }
            // Milliseconds per batch to microseconds per frame: 20 ms over 400 frames is 50 us.
            one_view.push_back(ms_since(start) * 1000.0 / FRAMES);
            start = std::chrono::steady_clock::now();
            for (int f = 0; f < FRAMES; ++f) {
                images.back->draw_window(1, &screen, camera(f), 0, 246, 639, 479);
                images.front->draw_window(1, &screen, camera(f), 0, 246, 639, 479);
                // Both views are 234 rows high, with rows 234 to 245 between them left undrawn.
                // The second camera runs 7000 columns ahead on the same row, since 3000 % 200 is
                // 0.
                images.back->draw_window(2, &screen, camera(f + 1000), 0, 0, 639, 233);
                images.front->draw_window(2, &screen, camera(f + 1000), 0, 0, 639, 233);
            }
            two_views.push_back(ms_since(start) * 1000.0 / FRAMES);
            start = std::chrono::steady_clock::now();
            for (int f = 0; f < FRAMES; ++f) {
                // Changes the source a little before each copy, so the copies are not all of
                // identical data. FRAMES must stay within the 640 columns of the row.
                screen.row_pointer(0)[f] = static_cast<unsigned char>(f);
                for (int y = 0; y < 480; ++y) {
                    std::memcpy(copy.row_pointer(y), screen.row_pointer(y), 640);
                }
            }
            plain.push_back(ms_since(start) * 1000.0 / FRAMES);
        }
        std::printf(
            "frame: one view %.1f us, two views %.1f us, plain copy %.1f us "
            "(%.2fx, %.2fx)\n",
            median(one_view), median(two_views), median(plain), median(one_view) / median(plain),
            median(two_views) / median(plain));
        // Reads the copy, so that its result is used. Column 1 holds 1, written at frame 1 and
        // left alone by the later frames of the batch.
        EXPECT_NE(copy.row_pointer(0)[1], 0);
    }
}
