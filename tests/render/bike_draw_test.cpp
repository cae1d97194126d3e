// The textured parallelogram and the assembled bike and rider.

#include <gtest/gtest.h>

#include <cmath>

#include "base/units.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/sampled_picture.h"
#include "lgr/graphics_set.h"
#include "render/bike_draw.h"
#include "render_fixture.h"
#include "sim/bike.h"
#include "sim/rider_state.h"
#include "support/fatal_test.h"

using namespace render_test;

namespace {

// A small picture: pixel (0, 0) is the transparent colour 0, the rest
// x + 16 y + 1 (so every texel tells where it came from).
sampled_picture* numbered_picture(int w, int h) {
    picture* p = new picture(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p->put_pixel(x, y, static_cast<unsigned char>(x == 0 && y == 0 ? 0 : 1 + x + 16 * y));
        }
    }
    return new sampled_picture(p);
}

int drawn(picture& target, int background) {
    int n = 0;
    for (int y = 0; y < target.get_ysize(); ++y) {
        for (int x = 0; x < target.get_xsize(); ++x) {
            n += target.get_pixel(x, y) != background;
        }
    }
    return n;
}

}  // namespace

TEST(parallelogram, covers_its_area_and_maps_texels) {
    std::unique_ptr<sampled_picture> pic(numbered_picture(10, 5));
    picture target(100, 80);
    target.fill(255);
    // 4 pixels per texel: U = 9 texel steps, V = 4 texel steps.
    const vec2 e(20, 30);
    textured_parallelogram(&target, *pic, vec2(36, 0), vec2(0, 16), e);
    // Area 40 x 20 texel squares minus the transparent one, within a pixel
    // of rounding along the border.
    const int n = drawn(target, 255);
    EXPECT_GT(n, 36 * 16 - 30);
    EXPECT_LT(n, 36 * 16 + 60);
    for (int j = 1; j < 4; ++j) {
        for (int i = 1; i < 9; ++i) {
            EXPECT_EQ(target.get_pixel(20 + 4 * i, 30 + 4 * j), 1 + i + 16 * j) << i << " " << j;
        }
    }
    // The transparent texel leaves the target as it was.
    EXPECT_EQ(target.get_pixel(21, 31), 255);
    // Nothing outside the corners (one pixel of slack for the nudge).
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (x < 19 || x > 57 || y < 28 || y > 47) {
                ASSERT_EQ(target.get_pixel(x, y), 255) << x << " " << y;
            }
        }
    }
}

TEST(parallelogram, a_horizontal_axis_is_turned_by_a_small_angle) {
    std::unique_ptr<sampled_picture> pic(numbered_picture(16, 4));
    picture target(500, 40);
    target.fill(255);
    textured_parallelogram(&target, *pic, vec2(400, 0), vec2(0, 8), vec2(50, 15));
    auto lowest = [&](int x) {
        for (int y = 0; y < 40; ++y) {
            if (target.get_pixel(x, y) != 255) {
                return y;
            }
        }
        return -1;
    };
    auto highest = [&](int x) {
        for (int y = 39; y >= 0; --y) {
            if (target.get_pixel(x, y) != 255) {
                return y;
            }
        }
        return -1;
    };
    // Turned by -0.005 rad: from x = 100 to 420 both long edges sink by
    // 1.6 pixels (lower edge 14.75 -> 13.15, upper 22.75 -> 21.15).
    EXPECT_EQ(lowest(100), 15);
    EXPECT_EQ(lowest(420), 14);
    EXPECT_EQ(highest(100), 22);
    EXPECT_EQ(highest(420), 21);
}

TEST(parallelogram, clipped_drawing_never_leaves_the_window) {
    std::unique_ptr<sampled_picture> pic(numbered_picture(20, 20));
    picture outer(640, 480);
    outer.fill(255);
    picture window(10, 480);
    window.make_window_onto(100, 100, 199, 179, &outer);
    // One corner a pixel inside the border takes the clipped path; the
    // other picture reaches far beyond every side.
    textured_parallelogram(&window, *pic, vec2(30, 5), vec2(-4, 30), vec2(1, 40));
    textured_parallelogram(&window, *pic, vec2(300, 20), vec2(-30, 250), vec2(-50, -60));
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 100 && x <= 199 && y >= 100 && y <= 179;
            if (!inside) {
                ASSERT_EQ(outer.get_pixel(x, y), 255) << x << " " << y;
            }
        }
    }
    EXPECT_GT(drawn(outer, 255), 100 * 80 / 2);
}

namespace {

// The drawing rule pixel by pixel, with every test in the inner loop: the
// rows and spans of the four edge lines, the texel of each pixel, texel
// rows beyond the picture skipped. For axes that need no nudge.
void reference_parallelogram(picture& target, const sampled_picture& picture, vec2 u, vec2 v,
                             vec2 e) {
    const int W = target.get_xsize(), H = target.get_ysize();
    const vec2 a = u * (1.0 / (picture.xsize - 1)), b = v * (1.0 / (picture.ysize - 1));
    const double det = a.x * b.y - b.x * a.y;
    const double m11 = b.y / det, m12 = -b.x / det, m21 = -a.y / det, m22 = a.x / det;
    const vec2 corners[4] = {e, e + u, e + v, e + u + v};
    double ymin = e.y, ymax = e.y;
    for (const vec2& c : corners) {
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    auto fixed = [](double x) { return static_cast<long long>(std::floor(x * 65536)); };
    const int top = static_cast<int>(ymax);
    // x of a line through q along axis at row y, stepped from the top row.
    auto line_x = [&](vec2 q, vec2 axis, int y) {
        const double slope = axis.x / axis.y;
        return fixed(q.x + (top - q.y) * slope) + (top - y) * fixed(-slope);
    };
    for (int y = top; y >= static_cast<int>(ymin) - 2; --y) {
        long long lu = line_x(e, u, y), ru = line_x(e + v, u, y);
        long long lv = line_x(e, v, y), rv = line_x(e + u, v, y);
        const int xs = static_cast<int>(std::max(std::min(lu, ru), std::min(lv, rv)) >> 16) + 1;
        const int xe = static_cast<int>(std::min(std::max(lu, ru), std::max(lv, rv)) >> 16);
        if (xe < xs - 1 || y < 0) {
            break;
        }
        for (int x = std::max(xs, 0); x <= std::min(xe, W - 1) && y < H; ++x) {
            const long long s = fixed(m11 * -e.x + m12 * (top - e.y) + 0.5) +
                                (top - y) * fixed(-m12) + x * fixed(m11);
            const long long t = fixed(m21 * -e.x + m22 * (top - e.y) + 0.5) +
                                (top - y) * fixed(-m22) + x * fixed(m21);
            const int ty = static_cast<int>((t >> 16) & 255);
            if (ty < picture.ysize) {
                const unsigned char c = picture.pixels[ty * 256 + ((s >> 16) & 255)];
                if (c != picture.transparent_colour) {
                    target.put_pixel(x, y, c);
                }
            }
        }
    }
}

}  // namespace

TEST(parallelogram, draws_what_the_pixel_by_pixel_rule_draws_at_every_edge) {
    // Texels with holes of the transparent colour 5 scattered through them;
    // a read beyond the picture's rows would show its other bytes.
    picture* p = new picture(37, 23);
    p->put_pixel(0, 0, 5);
    for (int y = 0; y < 23; ++y) {
        for (int x = 0; x < 37; ++x) {
            p->put_pixel(
                x, y,
                static_cast<unsigned char>((x * 7 + y * 13) % 11 == 0 ? 5 : 6 + x + 37 * y % 190));
        }
    }
    std::unique_ptr<sampled_picture> pic(new sampled_picture(p));
    struct placing {
        vec2 u, v, e;
    };
    const placing cases[] = {
        {{40, 11}, {-9, 30}, {30, 25}},         // inside
        {{40, 11}, {-9, 30}, {-25, 25}},        // over the left edge
        {{40, 11}, {-9, 30}, {95, 25}},         // over the right edge
        {{40, 11}, {-9, 30}, {30, -20}},        // over the bottom edge
        {{40, 11}, {-9, 30}, {30, 70}},         // over the top edge
        {{-150, 90}, {60, 140}, {110, -60}},    // over every edge
        {{33, -28}, {3, 5}, {20, 60}},          // thin: many texel rows per pixel
        {{3, 0.2}, {0.15, 2}, {50, 40}},        // tiny: a few pixels for the whole picture
        {{500, 30}, {-20, 400}, {-200, -150}},  // magnified, reaching past the window
        {{60, 6}, {0.02, 0.05}, {20, 40.3}},    // a sliver: hundreds of texel rows per pixel
    };
    for (const placing& c : cases) {
        picture drawn(120, 90), expected(120, 90);
        for (picture* t : {&drawn, &expected}) {
            for (int y = 0; y < 90; ++y) {
                for (int x = 0; x < 120; ++x) {
                    t->put_pixel(x, y, static_cast<unsigned char>(201 + (x + y) % 50));
                }
            }
        }
        textured_parallelogram(&drawn, *pic, c.u, c.v, c.e);
        reference_parallelogram(expected, *pic, c.u, c.v, c.e);
        int differences = 0, changed = 0;
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 120; ++x) {
                differences += drawn.get_pixel(x, y) != expected.get_pixel(x, y);
                changed += expected.get_pixel(x, y) != 201 + (x + y) % 50;
            }
        }
        EXPECT_EQ(differences, 0) << c.e.x << " " << c.e.y;
        EXPECT_GT(changed, 0) << c.e.x << " " << c.e.y;
    }
}

// ------------------------------------------------------------ the bike

namespace {

constexpr int WHEEL = 40;
constexpr int BIKE_BACKGROUND = 0;

// Pictures for looking: each part a rounded shape with an outline and a
// lighter top half, so that turns and mirrors show.
picture_file part(const std::string& name, int w, int h, int colour) {
    return {name, w, h,
            [w, h, colour](int x, int y) {
                const double dx = (x + 0.5) / w * 2 - 1, dy = (y + 0.5) / h * 2 - 1;
                const double r = dx * dx + dy * dy;
                if (r > 1) {
                    return 0;
                }
                if (r > 0.6) {
                    return colour + 2;
                }
                return y < h / 2 ? colour + 1 : colour;
            },
            ""};
}

std::vector<picture_file> bike_art() {
    std::vector<picture_file> art;
    for (const char* prefix : {"Q1", "Q2"}) {
        const std::string p = prefix;
        art.push_back(part(p + "BODY", 40, 20, 60));
        art.push_back(part(p + "THIGH", 32, 12, 64));
        art.push_back(part(p + "LEG", 32, 16, 68));
        art.push_back(part(p + "FORARM", 24, 8, 72));
        art.push_back(part(p + "UP_ARM", 24, 10, 76));
        art.push_back(part(p + "HEAD", 24, 24, 80));
        art.push_back(part(p + "SUSP1", 24, 6, 84));
        art.push_back(part(p + "SUSP2", 24, 6, 88));
        art.push_back(
            {p + "WHEEL", 40, 40,
             [](int x, int y) {
                 const double r = std::hypot(x - 19.5, y - 19.5);
                 if (r > 20) {
                     return 0;
                 }
                 return r > 16 ? WHEEL
                               : (std::abs(x - y) < 2 || std::abs(x + y - 39) < 2 ? WHEEL + 1 : 0);
             },
             ""});
        // The four pieces of the bike picture, each an ellipse in its rectangle.
        art.push_back({p + "BIKE", 360, 300,
                       [](int x, int y) {
                           for (int i = 0; i < 4; ++i) {
                               const int* r = BIKE_PIECES[i];
                               const double dx = (x - (r[0] + r[2]) / 2.0) / ((r[2] - r[0]) / 2.0);
                               const double dy = (y - (r[1] + r[3]) / 2.0) / ((r[3] - r[1]) / 2.0);
                               if (dx * dx + dy * dy < 1 && x > r[0] && y > r[1]) {
                                   return 92 + 2 * i + (dy < 0 ? 1 : 0);
                               }
                           }
                           return 0;
                       },
                       ""});
    }
    return art;
}

// A colourful palette for looking at the pictures.
std::vector<unsigned char> look_palette() {
    std::vector<unsigned char> p(768);
    for (int i = 0; i < 256; ++i) {
        const double h = i * 0.618034 * 6.283185;
        p[3 * i] = static_cast<unsigned char>(32 + 31 * std::sin(h));
        p[3 * i + 1] = static_cast<unsigned char>(32 + 31 * std::sin(h + 2.1));
        p[3 * i + 2] = static_cast<unsigned char>(32 + 31 * std::sin(h + 4.2));
    }
    p[0] = p[1] = p[2] = 63;
    return p;
}

struct bike_scene {
    bike m;
    rider_state v;
    vec2 camera;
    const graphics_set& set;
    bike_scene(const graphics_set& set_, int direction, double turn_progress,
               double rotation_effect = 0)
        : set(set_) {
        reset_bike(m);
        m.direction = direction;
        head_update(m);
        clear_rider_state(v);
        v.direction_animation.turn_progress = turn_progress;
        v.rotation_effect = rotation_effect;
        camera = m.chassis.pos - vec2(100, 80) * (1.0 / pixels_per_unit);
    }
    std::unique_ptr<picture> draw() {
        auto target = std::make_unique<picture>(200, 160);
        target->fill(BIKE_BACKGROUND);
        draw_bike(target.get(), camera, 0.0, m, v, set.bikes[0], set.flag, false);
        return target;
    }
};

void save(picture& pic, const std::string& name) {
    std::vector<unsigned char> top_first;
    for (int y = pic.get_ysize() - 1; y >= 0; --y) {
        for (int x = 0; x < pic.get_xsize(); ++x) {
            top_first.push_back(pic.get_pixel(x, y));
        }
    }
    const std::vector<unsigned char> palette = look_palette();
    const std::string dir = std::string(TORV_BINARY_DIR) + "/testrun/render-pictures";
    std::string command = "mkdir -p " + dir;
    ASSERT_EQ(std::system(command.c_str()), 0);
    write_indexed_png(dir + "/" + name + ".png", top_first.data(), pic.get_xsize(), pic.get_ysize(),
                      palette.data());
}

}  // namespace

TEST(bike, facing_the_other_way_is_the_mirror_image) {
    const std::unique_ptr<graphics_set> set = load_set(bike_art());
    bike_scene left(*set, 0, 1.0), right(*set, 1, 1.0);
    std::unique_ptr<picture> a = left.draw(), b = right.draw();
    save(*a, "bike_direction0");
    save(*b, "bike_direction1");
    // The chassis centre is at column 100: mirrored about it, within a pixel.
    int shown = 0, matched = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 1; x < 199; ++x) {
            if (a->get_pixel(x, y) == BIKE_BACKGROUND) {
                continue;
            }
            ++shown;
            const int mx = 199 - x;
            matched += b->get_pixel(mx, y) != BIKE_BACKGROUND ||
                       b->get_pixel(mx - 1, y) != BIKE_BACKGROUND ||
                       b->get_pixel(mx + 1, y) != BIKE_BACKGROUND;
        }
    }
    EXPECT_GT(shown, 3000);
    EXPECT_GT(matched, shown * 97 / 100);
}

TEST(bike, halfway_through_a_turn_only_the_wheels_stay_round) {
    const std::unique_ptr<graphics_set> set = load_set(bike_art());
    for (const int direction : {0, 1}) {
        bike_scene s(*set, direction, 0.5);
        std::unique_ptr<picture> pic = s.draw();
        save(*pic, "bike_turn_half_direction" + std::to_string(direction));
        int wheel = 0;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 200; ++x) {
                const int c = pic->get_pixel(x, y);
                if (c == WHEEL || c == WHEEL + 1) {
                    ++wheel;
                } else if (c != BIKE_BACKGROUND) {
                    // Everything else lies on the line along the chassis' up axis.
                    ASSERT_LE(std::abs(x - 100), 2) << x << " " << y;
                }
            }
        }
        EXPECT_GT(wheel, 2 * 300);
        bike_scene quarter(*set, direction, 0.25);
        std::unique_ptr<picture> q = quarter.draw();
        save(*q, "bike_turn_quarter_direction" + std::to_string(direction));
    }
}

TEST(bike, the_arm_swings_after_a_rotation_and_comes_back) {
    const std::unique_ptr<graphics_set> set = load_set(bike_art());
    auto pixels = [&set](double rotation_effect) {
        bike_scene s(*set, 0, 1.0, rotation_effect);
        std::unique_ptr<picture> p = s.draw();
        std::vector<int> out;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 200; ++x) {
                out.push_back(p->get_pixel(x, y));
            }
        }
        return out;
    };
    const std::vector<int> rest = pixels(0);
    EXPECT_EQ(pixels(1.0), rest);        // just after the start: on the handlebar
    EXPECT_NE(pixels(1.0 - 0.2), rest);  // swinging (the other sense peaks at 0.2)
    bike_scene swing(*set, 0, 1.0, 0.8);
    std::unique_ptr<picture> p = swing.draw();
    save(*p, "bike_arm_swing");
}
