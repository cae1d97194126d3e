// Every file the program writes whole survives a failed write byte for
// byte: a full disk (the file size limit), a process that dies in the middle
// of the write, a target that is a directory, a directory that is missing.
// The failure shows the writer's own message, and no file is left behind.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/readme.h"
#include "image/picture.h"
#include "image/screenshot.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "level/level_titles.h"
#include "lgr/graphics_set_builder.h"
#include "lgr/lgr_fixture.h"
#include "replay/recorder.h"
#include "safety_fixture.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "state/state.h"
#include "state/stats.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// What the writers of the table work on.
std::unique_ptr<state> the_state;
std::unique_ptr<level> the_level;
int replay_samples = 200;

// --- the writers -------------------------------------------------------

void make_state() {
    the_state = std::make_unique<state>();
    const char* names[] = {"alice", "bob"};
    for (int i = 0; i < 2; ++i) {
        std::strcpy(the_state->players[i].name, names[i]);
        the_state->players[i].levels_completed = 3 + i;
    }
    the_state->player_count = 2;
    std::strcpy(the_state->player_a, "alice");
    std::strcpy(the_state->player_b, "bob");
    level_test::fill_toplist(the_state->times[0].single, 4, 1500, "a");
}

void change_state() {
    the_state->players[0].levels_completed = 40;
    std::strcpy(the_state->editor_file, "changed.lev");
    level_test::fill_toplist(the_state->times[7].multi, 10, 900, "m");
}

bool save_state() {
    the_state->save();
    return true;
}

void state_reads_back() {
    state read;
    EXPECT_EQ(read.players[0].levels_completed, 40);
    EXPECT_STREQ(read.editor_file, "changed.lev");
}

// stats.txt takes the level titles from the archive: loose files here.
void make_stats() {
    write_file("files.inf", "");
    std::string titles;
    for (int n = 1; n <= 55; ++n) {
        titles += "Level " + std::to_string(n) + "\n";
    }
    write_file("../files/desclist.txt", titles);
    archive_init();
    make_state();
}

void change_stats() {
    level_test::fill_toplist(the_state->times[3].single, 10, 2000, "s");
}

bool save_stats() {
    write_stats(*the_state);
    return true;
}

void stats_read_back() {
    EXPECT_NE(read_file("stats.txt").find("s9"), std::string::npos);
}

void make_level() {
    level_test::make_lev_dir();
    the_level = level_test::small_level();
}

void change_level() {
    the_level->polygons[1] =
        level_test::make_polygon({{-3, -3}, {-1, -3}, {-1, -1}, {-2, -0.5}, {-3, -1}});
    std::strcpy(the_level->level_name, "Changed");
}

bool save_level() {
    the_level->save("l.lev");
    return true;
}

// The editor's save: a failure comes back to the editor, which says so.
bool try_save_level() {
    return the_level->try_save("l.lev");
}

void level_reads_back() {
    level read("l.lev");
    EXPECT_STREQ(read.level_name, "Changed");
}

void make_besttimes() {
    make_level();
    the_level->save("l.lev");
    level_test::fill_toplist(the_level->best_times_tables.single, 3, 700, "old");
}

void change_besttimes() {
    level_test::fill_toplist(the_level->best_times_tables.single, 10, 650, "new");
    level_test::fill_toplist(the_level->best_times_tables.multi, 5, 800, "two");
}

bool save_besttimes() {
    the_level->save_best_times("l.lev");
    return true;
}

void besttimes_read_back() {
    level read("l.lev");
    EXPECT_EQ(read.best_times_tables.single.count, 10);
    EXPECT_EQ(read.best_times_tables.multi.count, 5);
}

// n samples of a bike moving along a wave, and a few events.
void record(recorder& r, int n, double phase) {
    r.begin("l.lev");
    rider_state v;
    const flag_tag_state flag;
    for (int k = 0; k < n; k++) {
        bike b;
        reset_bike(b);
        const double t = k * SAMPLE_INTERVAL;
        b.chassis.pos = vec2(3.0 * t + phase, std::sin(t + phase));
        b.wheel_front.pos = b.chassis.pos + vec2(-0.85, -0.6);
        b.wheel_rear.pos = b.chassis.pos + vec2(0.85, -0.6);
        b.hip = b.chassis.pos + vec2(0.0, 0.44);
        r.store(t + 1e-9, b, v, flag);
    }
    for (int i = 0; i < 5; i++) {
        r.add_event(i * 0.01, i % 8, 0.1 * i, -1);
    }
}

// The recorders the replay cases write and read, shared by their steps.
recording& replay_recorders() {
    static recording recorders;
    return recorders;
}

void make_replay_one() {
    fs::create_directories("rec");
    recording& recorders = replay_recorders();
    recorders.multiplayer = 0;
    record(recorders.a, replay_samples, 0.0);
}

void make_replay_two() {
    make_replay_one();
    recording& recorders = replay_recorders();
    recorders.multiplayer = 1;
    record(recorders.b, replay_samples, 1.0);
}

void change_replay() {
    record(replay_recorders().a, replay_samples * 2, 0.5);
    record(replay_recorders().b, replay_samples * 2, 1.5);
}

bool save_replay() {
    replay_save(replay_recorders(), "r.rec", 1234, 0);
    return true;
}

void replay_reads_back() {
    recording& recorders = replay_recorders();
    const bool two = recorders.multiplayer != 0;
    EXPECT_EQ(replay_level(recorders, "r.rec", false), 1234);
    EXPECT_EQ(recorders.multiplayer != 0, two);
    EXPECT_EQ(recorders.a.sample_count(), replay_samples * 2);
}

void make_archive() {
    fs::create_directories("pack");
    write_file("pack/a.txt", std::string(3000, 'a'));
    write_file("pack/b.txt", std::string(5000, 'b'));
}

void change_archive() {
    write_file("pack/c.txt", std::string(7000, 'c'));
}

bool pack() {
    pack_archive("pack", "torv.res");
    return true;
}

void archive_reads_back() {
    archive_init_from("torv.res");
    EXPECT_EQ(archive_member_count(), 3);
    archive_reset();
}

// The graphics set builder, on the pictures and pictures.lst of the game
// directory.
void make_graphics_set() {
    lgr_fixture::write_directory(lgr_fixture::base_pictures(), lgr_fixture::BASE_LIST);
}

void change_graphics_set() {
    std::vector<lgr_fixture::stored> pictures = lgr_fixture::base_pictures();
    pictures.push_back({"rock.pcx", lgr_fixture::pcx(300, 20, [](int x, int y) { return x ^ y; })});
    lgr_fixture::write_directory(pictures,
                                 std::string(lgr_fixture::BASE_LIST) + "rock text 300 s\n");
}

bool build_graphics_set() {
    write_lgr_file("set.lgr");
    return true;
}

void graphics_set_reads_back() {
    EXPECT_NE(read_file("set.lgr").find("rock.pcx"), std::string::npos);
}

// Regenerating the level titles (development mode) from the first levels.
void save_internal_level(int n) {
    auto level = level_test::small_level();
    level_test::set_name(level->level_name, sizeof level->level_name,
                         ("Level number " + std::to_string(n)).c_str());
    level->save_path(std::string("../files/") + internal_member_name(n));
}

void make_titles() {
    write_file("files.inf", "");
    archive_init();
    save_internal_level(1);
    save_internal_level(2);
}

void change_titles() {
    save_internal_level(3);
}

// Ends the program with its message also when the list was written.
bool regenerate_titles() {
    try {
        regenerate_title_list();
    } catch (const torv_test::fatal_exit& e) {
        if (std::string(e.message()) != "Kiirta desclist.txt-t!") {
            throw;
        }
    }
    return true;
}

void titles_read_back() {
    EXPECT_EQ(read_file("desclist.txt").find("Level number 3\n"), 30u);
}

// --- the table ---------------------------------------------------------

// Said by a writer that reports its failure to its caller.
const std::string REPORTED = "<reported to the caller>";

struct writer {
    const char* name;
    const char* target;                       // the file replaced, from the game directory
    void (*prepare)();                        // what the first write writes
    void (*change)();                         // the next write differs and is no shorter
    bool (*write)();                          // false: failure reported without the fatal path
    void (*read_back)();                      // the last file written reads as written
    std::string open_message;                 // the target cannot be made
    std::vector<std::string> write_messages;  // the bytes do not all arrive
};

void PrintTo(const writer& w, std::ostream* out) {
    *out << w.name;
}

const std::vector<std::string> LEVEL_WRITE_MESSAGES = {
    "Could not write file:", "96t6yt!", "gyuru::save-ben nem megy file-ba iras!",
    "Nem ir file-ba kerek::save-ben!", "Nir sp!"};

const writer WRITERS[] = {
    {"state",
     "state.dat",
     make_state,
     change_state,
     save_state,
     state_reads_back,
     "Could not open for write file!: ",
     {"Could not open for write file!: "}},
    {"stats",
     "stats.txt",
     make_stats,
     change_stats,
     save_stats,
     stats_read_back,
     "Could not open STATS.TXT for writing!",
     {"Could not open STATS.TXT for writing!"}},
    {"level", "lev/l.lev", make_level, change_level, save_level, level_reads_back,
     "Could not open file!", LEVEL_WRITE_MESSAGES},
    {"editor_save",
     "lev/l.lev",
     make_level,
     change_level,
     try_save_level,
     level_reads_back,
     REPORTED,
     {REPORTED}},
    {"besttimes",
     "lev/l.lev",
     make_besttimes,
     change_besttimes,
     save_besttimes,
     besttimes_read_back,
     "Could not open file!",
     {"Could not write file:"}},
    {"replay_one_bike",
     "rec/r.rec",
     make_replay_one,
     change_replay,
     save_replay,
     replay_reads_back,
     "Could not open for writing record file!: ",
     {"Nem sikerult irni recorded file-ba!: "}},
    {"replay_two_bikes",
     "rec/r.rec",
     make_replay_two,
     change_replay,
     save_replay,
     replay_reads_back,
     "Could not open for writing record file!: !: ",
     {"Nem sikerult irni recorded file-ba!: "}},
    {"graphics_set",
     "set.lgr",
     make_graphics_set,
     change_graphics_set,
     build_graphics_set,
     graphics_set_reads_back,
     "Could not open for writing the file: ",
     {"Could not write to file: "}},
    {"level_titles",
     "desclist.txt",
     make_titles,
     change_titles,
     regenerate_titles,
     titles_read_back,
     "6deyhqe",
     {"6deyhqe"}},
    {"archive",
     "torv.res",
     make_archive,
     change_archive,
     pack,
     archive_reads_back,
     "becsomagol-ban nem sikerult megnyitni!",
     {"becsomagol-ban nem sikerult irni!", "Nem megy iras becsomagolban!"}},
};

// The message of a failed write, or "" when the write reported success.
std::string attempt(const writer& w) {
    try {
        return w.write() ? "" : REPORTED;
    } catch (const torv_test::fatal_exit& e) {
        return e.message();
    }
}

class FailedWrite : public ::testing::TestWithParam<writer> {
  protected:
    void SetUp() override {
        layout_ = safety::enter_game_dir();
        GetParam().prepare();
        ASSERT_EQ(attempt(GetParam()), "") << "the first write failed";
        old_bytes_ = read_file(GetParam().target);
        GetParam().change();
    }

    // Runs the write and checks that it failed with one of the messages and
    // changed nothing in the game directory.
    void expect_failure_changes_nothing(const std::vector<std::string>& messages) {
        const safety::tree before = safety::snapshot(".");
        const std::string said = attempt(GetParam());
        EXPECT_NE(said, "") << "the failed write reported success";
        if (!said.empty()) {
            EXPECT_TRUE(std::find(messages.begin(), messages.end(), said) != messages.end())
                << "said: " << said;
        }
        EXPECT_EQ(safety::differences(before, safety::snapshot(".")), "");
    }

    safety::game_layout layout_;
    std::string old_bytes_;
};

TEST_P(FailedWrite, AWriteCutShortKeepsTheOldFile) {
    // Nothing fits, one byte, around the first buffer flush, half way, and
    // one byte short of the old file (the new one is no shorter).
    const rlim_t old_size = old_bytes_.size();
    const std::set<rlim_t> limits = {0, 1, 4095, 4097, old_size / 2, old_size - 1};
    for (const rlim_t limit : limits) {
        if (limit >= old_size) {
            continue;
        }
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        safety::file_size_limit full(limit);
        expect_failure_changes_nothing(GetParam().write_messages);
    }
    EXPECT_EQ(read_file(GetParam().target), old_bytes_);
}

void run_the_write(void* w) {
    static_cast<const writer*>(w)->write();
}

TEST_P(FailedWrite, AProgramDyingInTheMiddleKeepsTheOldFile) {
    for (const rlim_t limit : {rlim_t(10), rlim_t(old_bytes_.size() / 2)}) {
        SCOPED_TRACE("killed at " + std::to_string(limit));
        const safety::tree before = safety::snapshot(".");
        EXPECT_TRUE(
            safety::killed_while_writing(limit, run_the_write, const_cast<writer*>(&GetParam())));
        EXPECT_EQ(read_file(GetParam().target), old_bytes_);
        // The dead program's half-made file is hidden beside the target and
        // is all that is new; the old file is untouched.
        for (const auto& [name, bytes] : safety::snapshot(".")) {
            if (!before.count(name)) {
                EXPECT_EQ(fs::path(name).filename().string().rfind(".torv-save-", 0), 0u) << name;
                fs::remove(name);
            }
        }
    }
}

TEST_P(FailedWrite, ATargetThatIsADirectoryIsLeftAlone) {
    fs::remove(GetParam().target);
    fs::create_directory(GetParam().target);
    write_file(std::string(GetParam().target) + "/kept", "kept");
    expect_failure_changes_nothing({GetParam().open_message});
}

TEST_P(FailedWrite, AMissingDirectoryMakesNothing) {
    const fs::path directory = fs::path(GetParam().target).parent_path();
    if (directory.empty()) {
        GTEST_SKIP() << "written into the game directory itself";
    }
    fs::rename(directory, "moved_away");
    expect_failure_changes_nothing({GetParam().open_message});
    EXPECT_FALSE(fs::exists(directory));
}

TEST_P(FailedWrite, TheWriteThenSucceedsAndReadsBack) {
    {
        safety::file_size_limit full(old_bytes_.size() / 2);
        attempt(GetParam());
    }
    const safety::tree before = safety::snapshot(".");
    ASSERT_EQ(attempt(GetParam()), "");
    EXPECT_NE(read_file(GetParam().target), old_bytes_);
    GetParam().read_back();
    // Only the target changed.
    const safety::tree after = safety::snapshot(".");
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : after) {
        if (name != GetParam().target) {
            EXPECT_EQ(before.count(name) ? before.at(name) : "<new>", bytes) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedWrite, ::testing::ValuesIn(WRITERS),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// --- best times ----------------------------------------------------------

// Writing the trailer can never leave a level that does not load: at every
// point the write may stop, the file on disk is the old level with its old
// best times.
TEST(BestTimesTrailer, AWriteStoppingAtAnyByteKeepsTheOldTimes) {
    safety::enter_game_dir();
    make_besttimes();
    the_level->save_best_times("l.lev");
    const std::string old_bytes = read_file("lev/l.lev");
    const int level_end = the_level->best_times_offset;
    change_besttimes();
    for (rlim_t limit = level_end - 8; limit < old_bytes.size(); ++limit) {
        {
            safety::file_size_limit full(limit);
            EXPECT_FATAL(the_level->save_best_times("l.lev"), "Could not write file:");
        }
        if (limit % 61 == 0) {
            EXPECT_TRUE(safety::killed_while_writing(
                limit, [](void*) { the_level->save_best_times("l.lev"); }, nullptr));
        }
        ASSERT_EQ(read_file("lev/l.lev"), old_bytes) << "stopped at " << limit;
    }
    level read("l.lev");
    EXPECT_EQ(read.best_times_tables.single.count, 3);
    EXPECT_STREQ(read.best_times_tables.single.name1[0], "old0");
}

// A trailer cut anywhere (as another program writing in place might leave
// it) still loads as the level, with no best times.
TEST(BestTimesTrailer, ACutTrailerLoadsAsTheLevelWithoutTimes) {
    safety::enter_game_dir();
    make_besttimes();
    the_level->save_best_times("l.lev");
    const std::string whole = read_file("lev/l.lev");
    const std::size_t level_end = the_level->best_times_offset;
    for (std::size_t cut = level_end + 1; cut < whole.size(); ++cut) {
        write_file("lev/cut.lev", whole.substr(0, cut));
        level read("cut.lev");
        EXPECT_EQ(read.best_times_tables.single.count, 0) << cut;
        EXPECT_EQ(read.best_times_tables.multi.count, 0) << cut;
        EXPECT_EQ(read.level_id, the_level->level_id);
    }
}

// --- screenshots ---------------------------------------------------------

// A screenshot is a new file: a failed one leaves the shots already taken
// and nothing else, also when the program ends on the failure's message.
TEST(Screenshot, AWriteCutShortLeavesOnlyTheOldShots) {
    safety::enter_game_dir();
    write_file("snap00.pcx", "an old shot");
    picture picture(640, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            picture.put_pixel(x, y, static_cast<unsigned char>((x * 7 + y * 3) % 251));
        }
    }
    unsigned char palette[768] = {};
    const safety::tree before = safety::snapshot(".");
    for (const rlim_t limit : {rlim_t(0), rlim_t(100), rlim_t(5000), rlim_t(100000)}) {
        SCOPED_TRACE("file size limit " + std::to_string(limit));
        {
            safety::file_size_limit full(limit);
            EXPECT_FATAL(save_snapshot(&picture, palette), "pcxsave-ben nem ir!: ");
        }
        EXPECT_EQ(safety::differences(before, safety::snapshot(".")), "");
    }
    EXPECT_TRUE(safety::killed_while_writing(
        5000, [](void* p) { save_snapshot(static_cast<::picture*>(p), nullptr); }, &picture));
    for (const auto& [name, bytes] : safety::snapshot(".")) {
        if (!before.count(name)) {
            EXPECT_EQ(fs::path(name).filename().string().rfind(".torv-save-", 0), 0u) << name;
        }
    }
    EXPECT_EQ(read_file("snap00.pcx"), "an old shot");
    EXPECT_EQ(save_snapshot(&picture, palette), 1);
    EXPECT_GT(read_file("snap01.pcx").size(), 128u + 768u);
}

// --- the readme --------------------------------------------------------

// Extracted once a program run: one failed extraction per test.
TEST(ReadmeExtraction, AFailedExtractionKeepsTheOldReadme) {
    safety::enter_game_dir();
    fs::create_directories("pack");
    write_file("pack/kiment.leb", make_readme_member(std::string(20000, 'r')));
    pack_archive("pack", "torv.res");
    fs::remove_all("pack");
    write_file("readme.txt", "the old readme");
    archive_init();
    const safety::tree before = safety::snapshot(".");
    {
        safety::file_size_limit full(9000);
        EXPECT_FATAL(extract_readme(), "Maybe writeprotected files 2!");
    }
    EXPECT_EQ(safety::differences(before, safety::snapshot(".")), "");
}

}  // namespace
