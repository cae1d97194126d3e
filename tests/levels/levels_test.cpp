// The shipped levels as the game meets them: each internal level loads for
// play from the archive, is sound (topology, objects, title, pictures) and
// is finished by its stored solution through the real play loop, in the
// time the solution recorded, and also when the clock starts from other
// origins; the demos replay levels that exist.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "editor/topology.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "level_lists.h"
#include "lgr/graphics_set.h"
#include "platform/timer.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "play/scripted_run.h"
#include "replay/recorder.h"
#include "robust.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/object_rules.h"
#include "sim/rider_state.h"
#include "sim/view_hooks.h"
#include "support/fatal_test.h"

namespace fs = std::filesystem;

namespace {

using level_lists::list_lines;
using level_lists::SOURCES;
const std::string GAME = std::string(TORV_BINARY_DIR) + "/game/";

const std::vector<std::string>& internal_levels() {
    static const std::vector<std::string> names = list_lines("internal.txt");
    return names;
}

// The finish time a stored solution says it reaches.
int recorded_time(const std::string& script) {
    const std::string mark = "# result: finished ";
    const std::size_t at = script.find(mark);
    return at == std::string::npos ? -1 : std::atoi(script.c_str() + at + mark.size());
}

std::vector<std::string> shown_screens;
void record_screen(loader_screen, const std::vector<const char*>& lines) {
    shown_screens.push_back(lines.empty() ? "" : lines[0]);
}

// The game directory's archive and graphics sets, as the game finds them.
class ShippedLevels : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        // Each test sets up afresh, as in a program of its own: the files
        // an earlier one copied are copied again, the archive and the lists
        // an earlier one read (perhaps from elsewhere) are read again.
        fs::create_directories("lgr");
        for (const fs::directory_entry& e : fs::directory_iterator(GAME + "lgr")) {
            fs::copy_file(e.path(), fs::path("lgr") / e.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
        archive_reset();
        archive_init_from((GAME + "torv.res").c_str());
        reset_graphics_set_list();
        forget_level_titles();
        shown_screens.clear();
        set_loader_screen_hook(record_screen);
    }
    void TearDown() override {
        set_loader_screen_hook(nullptr);
        free_current_level(play.loaded);
    }

    int number() const { return GetParam(); }
    std::string source_name() const { return internal_levels()[number() - 1]; }

    play_context play;
};

std::vector<int> level_numbers() {
    std::vector<int> numbers;
    for (std::size_t n = 1; n <= internal_levels().size(); n++) {
        numbers.push_back(static_cast<int>(n));
    }
    return numbers;
}

std::string level_test_name(const ::testing::TestParamInfo<int>& info) {
    return std::to_string(info.param) + "_" + internal_levels()[info.param - 1];
}

// Plays the stored solution of a level loaded for play by name and checks
// that it finishes in the time it recorded, with every food eaten.
void expect_solution_finishes(play_context& play, const std::string& level_name,
                              const std::string& source) {
    const std::string path = SOURCES + source + ".controls";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    const int expected = recorded_time(text.str());
    ASSERT_GT(expected, 0) << "no \"# result: finished\" line in " << path;
    control_script script;
    std::string error;
    ASSERT_TRUE(parse_control_script(text.str(), path, script, error)) << error;

    ASSERT_EQ(load_level_for_play(play.loaded, level_name.c_str()), 1);
    EXPECT_TRUE(shown_screens.empty()) << shown_screens[0];
    const scripted_run_result r = play_scripted_run(play, script, level_name.c_str(), 600.0);
    EXPECT_EQ(r.outcome, run_outcome::finished);
    EXPECT_EQ(r.hundredths, expected);
    EXPECT_EQ(r.food_eaten, r.food_total);
    EXPECT_GT(r.food_total, 0);
}

TEST_P(ShippedLevels, StoredSolutionFinishesInItsTime) {
    expect_solution_finishes(play, internal_level_file_name(number()), source_name());
}

// The game's clock is a difference of two large readings: the stored run
// must also finish, in about its time, with the clock starting elsewhere.
void expect_solution_holds_with_other_clocks(play_context& play, const std::string& level_name,
                                             const std::string& source) {
    const std::string path = SOURCES + source + ".controls";
    control_script script;
    std::string error;
    ASSERT_TRUE(load_control_script(path, script, error)) << error;
    const int expected = recorded_time(torv_test::read_file(path));
    ASSERT_GT(expected, 0) << path;
    ASSERT_EQ(load_level_for_play(play.loaded, level_name.c_str()), 1);
    const std::vector<std::string> faults =
        clock_origin_faults(play, script, level_name.c_str(), expected);
    EXPECT_TRUE(faults.empty()) << path << " (finished " << expected << " from 0): " << faults[0];
}

TEST_P(ShippedLevels, StoredSolutionHoldsWithOtherClocks) {
    expect_solution_holds_with_other_clocks(play, internal_level_file_name(number()),
                                            source_name());
}

TEST_P(ShippedLevels, IsSoundAndTitled) {
    const std::string name = internal_level_file_name(number());
    level level(name.c_str());
    EXPECT_EQ(level.topology_errors, 0);
    EXPECT_EQ(find_topology_error(&level).error, topology_error::none);

    int counts[5] = {};
    for (const level_object* k : level.objects) {
        if (k) {
            ASSERT_TRUE(k->type >= OBJECT_EXIT && k->type <= OBJECT_START);
            counts[k->type]++;
        }
    }
    EXPECT_EQ(counts[OBJECT_START], 1);
    EXPECT_GE(counts[OBJECT_EXIT], 1);
    EXPECT_GE(counts[OBJECT_FOOD], 1);

    // The list shows the level's own title, short enough for it.
    const std::string title = level_title(number() - 1);
    EXPECT_EQ(title, level.level_name);
    EXPECT_GE(title.size(), 1u);
    EXPECT_LE(title.size(), 30u);

    // Loading for play keeps every picture: the level's graphics set has them.
    ASSERT_EQ(load_level_for_play(play.loaded, name.c_str()), 1);
    EXPECT_TRUE(shown_screens.empty()) << shown_screens[0];
    int pictures = 0;
    for (const level_picture* s : level.pictures) {
        pictures += s != nullptr;
    }
    int kept = 0;
    for (const level_picture* s : play.loaded.current()->pictures) {
        kept += s != nullptr;
    }
    EXPECT_EQ(kept, pictures);
    EXPECT_STREQ(play.loaded.graphics_set_name, internal_graphics_set_name(number()));
}

// lgrlist.txt gives each internal level the graphics set its source was
// written for (levgen checks its pictures and textures against that set).
TEST_P(ShippedLevels, GetsTheGraphicsSetItWasMadeFor) {
    char member[32];
    std::snprintf(member, sizeof member, "/content/levels/level%02d.leb", number());
    const std::unique_ptr<level> built(level::read_path(std::string(TORV_BINARY_DIR) + member));
    EXPECT_EQ(std::string(built->graphics_set_name), internal_graphics_set_name(number()))
        << source_name() << ": lgrlist.txt and the level source name different graphics sets";
}

// A sign that says which way to ride: where it stands and the way its
// arrow points (+1 towards +x).
struct go_sign {
    double x = 0;
    int way = 0;
};

std::vector<go_sign> go_signs(const level& level) {
    std::vector<go_sign> signs;
    for (const level_picture* p : level.pictures) {
        if (!p) {
            continue;
        }
        const std::string name = p->picture;
        const int way = name == "goleft" ? -1 : name == "goright" || name == "sign" ? 1 : 0;
        if (way != 0) {
            signs.push_back({p->pos.x + p->size.x / 2, way});
        }
    }
    return signs;
}

// The bike's x through a recorded run, one recorder sample after another.
std::vector<double> ridden_x(recorder& recorded) {
    std::vector<double> xs;
    recorded.rewind();
    bike pose;
    rider_state player{};
    flag_tag_state flag{};
    for (int i = 0; recorded.recall(i * SAMPLE_INTERVAL, pose, player, flag); i++) {
        xs.push_back(pose.chassis.pos.x);
    }
    return xs;
}

// A sign speaks to the rider who has come this near it (level units)...
constexpr double SIGN_REACH = 8.0;
// ...and the way the run goes on from there is the way it has gone once it
// is this far from where it was.
constexpr double WAY_DISTANCE = 5.0;

// +1 or -1, the way the run goes on once it has come near x, or where it
// ends there (a sign by the exit), the way it came; 0 when it never comes
// near or never moves.
int way_ridden_from(const std::vector<double>& xs, double x) {
    std::size_t near = 0;
    while (near < xs.size() && std::fabs(xs[near] - x) > SIGN_REACH) {
        near++;
    }
    if (near == xs.size()) {
        return 0;
    }
    for (std::size_t i = near; i < xs.size(); i++) {
        if (std::fabs(xs[i] - xs[near]) >= WAY_DISTANCE) {
            return xs[i] > xs[near] ? 1 : -1;
        }
    }
    for (std::size_t i = near; i-- > 0;) {
        if (std::fabs(xs[i] - xs[near]) >= WAY_DISTANCE) {
            return xs[i] < xs[near] ? 1 : -1;
        }
    }
    return 0;
}

// Every GO sign points the way the stored solution rides on from it.
void expect_signs_point_the_way(play_context& play, const std::string& level_name,
                                const std::string& source) {
    control_script script;
    std::string error;
    ASSERT_TRUE(load_control_script(SOURCES + source + ".controls", script, error)) << error;
    ASSERT_EQ(load_level_for_play(play.loaded, level_name.c_str()), 1);
    const scripted_run_result r = play_scripted_run(play, script, level_name.c_str(), 600.0);
    ASSERT_EQ(r.outcome, run_outcome::finished);
    const std::vector<double> xs = ridden_x(play.recorders.a);
    for (const go_sign& sign : go_signs(*play.loaded.current())) {
        const int ridden = way_ridden_from(xs, sign.x);
        EXPECT_EQ(sign.way, ridden) << source << ": the sign at x " << sign.x << " points "
                                    << sign.way << ", the run goes on " << ridden;
    }
}

TEST_P(ShippedLevels, GoSignsPointTheWayTheLevelIsRidden) {
    expect_signs_point_the_way(play, internal_level_file_name(number()), source_name());
}

TEST(WayRidden, FromWhereTheRunComesNearASign) {
    struct way_case {
        const char* what;
        std::vector<double> xs;
        double sign_x;
        int way;
    };
    const std::vector<way_case> cases = {
        {"sets off left from a sign beside the start", {0, -1, -3, -6, -9}, -3, -1},
        {"sets off right", {0, 2, 4, 6}, 3, 1},
        {"rolls back a little, then goes right", {0, -2, -1, 3, 8}, 0, 1},
        {"comes to a far sign from the right and goes on left", {60, 40, 20, 12, 0, -10}, 10, -1},
        {"ends at a sign by the exit, coming from the right", {20, 10, 0, -5}, -9, -1},
        {"never comes near the sign", {0, -5, -10}, 40, 0},
        {"stays near the sign", {0, 1, 0, -1}, 0, 0},
    };
    for (const way_case& c : cases) {
        EXPECT_EQ(way_ridden_from(c.xs, c.sign_x), c.way) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Internal, ShippedLevels, ::testing::ValuesIn(level_numbers()),
                         level_test_name);

// ---------------------------------------------------------------- lev/

class ExternalLevels : public ShippedLevels {
  protected:
    std::string source_name() const { return externals()[GetParam()]; }

  public:
    static const std::vector<std::string>& externals() {
        static const std::vector<std::string> names = list_lines("external.txt");
        return names;
    }
};

TEST_P(ExternalLevels, AreSoundAndFinishedByTheirSolutions) {
    const std::string file = source_name() + ".lev";
    fs::create_directories("lev");
    fs::copy_file(GAME + "lev/" + file, "lev/" + file, fs::copy_options::overwrite_existing);
    level level(file.c_str());
    EXPECT_EQ(level.topology_errors, 0);
    EXPECT_EQ(find_topology_error(&level).error, topology_error::none);
    EXPECT_GE(std::string(level.level_name).size(), 1u);
    expect_solution_finishes(play, file, source_name());
    expect_solution_holds_with_other_clocks(play, file, source_name());
    expect_signs_point_the_way(play, file, source_name());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExternalLevels,
                         ::testing::Range(0, static_cast<int>(ExternalLevels::externals().size())),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                             return ExternalLevels::externals()[param_info.param];
                         });

// ---------------------------------------------------------------- demos

struct demo {
    std::string member;  // demorN.rec
    int level = 0;
};

std::vector<demo> demos() {
    std::vector<demo> out;
    for (const std::string& line : list_lines("demos.txt")) {
        std::istringstream words(line);
        demo d;
        words >> d.member >> d.level;
        d.member += ".rec";
        out.push_back(d);
    }
    return out;
}

// A virtual clock of 60 readings a second, and a count of the frames drawn.
double clock_now = 0.0;
double read_clock() {
    const double t = clock_now;
    clock_now += 1.0 / 60.0;
    return t;
}
class frame_counter : public run_view {
  public:
    void draw_frame(const frame_view&) override { frames++; }
    int frames = 0;
};

int food_objects(const level& level) {
    int food = 0;
    for (const level_object* k : level.objects) {
        food += k && k->type == OBJECT_FOOD ? 1 : 0;
    }
    return food;
}

class Demos : public ShippedLevels {};

TEST_P(Demos, ReplayTheirLevelToTheEnd) {
    const demo d = demos()[GetParam()];
    ASSERT_GE(d.level, 1);
    ASSERT_LE(d.level, static_cast<int>(internal_levels().size()));
    recording& recorders = play.recorders;
    const int id = replay_level(recorders, d.member.c_str(), true);
    EXPECT_EQ(recorders.multiplayer, 0);
    const std::string name = internal_level_file_name(d.level);
    EXPECT_EQ(std::string(recorders.a.level_name()), name);
    EXPECT_EQ(id, level(name.c_str()).level_id);

    // The recording is the stored solution's run: it lasts until its finish.
    std::ifstream in(SOURCES + internal_levels()[d.level - 1] + ".controls");
    std::stringstream text;
    text << in.rdbuf();
    const double finish = recorded_time(text.str()) / 100.0 * 0.4368;
    EXPECT_NEAR(recorders.a.sample_count() * SAMPLE_INTERVAL, finish, 2 * SAMPLE_INTERVAL);

    ASSERT_EQ(load_level_for_play(play.loaded, name.c_str()), 1);
    recorders.a.rewind();
    clock_now = 0.0;
    frame_counter counter;
    set_timer_source(read_clock);
    const int result = replay_loop(play, &counter, play.settings, name.c_str(), 0);
    set_timer_source(nullptr);
    EXPECT_EQ(result, 0);
    // Played in real time: about 60 frames for every second of the run.
    EXPECT_NEAR(counter.frames, finish / 0.4368 * 60, 60);
    EXPECT_EQ(play.bikes.a.food_eaten, food_objects(*play.loaded.current()));
}

INSTANTIATE_TEST_SUITE_P(Shipped, Demos, ::testing::Range(0, static_cast<int>(demos().size())),
                         [](const ::testing::TestParamInfo<int>& param_info) {
                             return demos()[param_info.param].member.substr(0, 6);
                         });

}  // namespace
