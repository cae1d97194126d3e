// Names that come from inside files never lead outside the game's own
// directories. The game directory lies two levels inside the scratch
// directory; where each crafted name would lead, a good file of the right
// kind waits, so that following the name would succeed. The directories
// outside the game are watched: nothing there may be opened, made or
// changed.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "archive/archive.h"
#include "base/files.h"
#include "e2e/e2e_game.h"
#include "level/internal_levels.h"
#include "level/level.h"
#include "level/level_fixtures.h"
#include "level/level_titles.h"
#include "lgr/graphics_set.h"
#include "lgr/graphics_set_builder.h"
#include "lgr/lgr_fixture.h"
#include "play/level_loading.h"
#include "replay/recorder.h"
#include "safety_fixture.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "state/state.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Gives each way a name can come out of a file (replays, levels, lgrlist.txt, archives,
// pictures.lst, state.dat and merge.dat) a test that feeds in crafted names and checks the refusal
// or fallback. The fixture builds the directories, plants bait where the names lead and records a
// snapshot of it. A test then prepares its crafted input, calls watch(), runs the code under test
// and ends with expect_nothing_outside_touched(). That order matters, because preparing input and
// taking snapshots open files themselves. Some tests call the loaders in this process and read the
// fatal message through outcome(), while others run the built programs through the shell.
const std::string BUILD = TORV_BINARY_DIR;
// Must stay below BUILD: globals of one source file are initialised in the order they are defined,
// and this one is made from BUILD.
const std::string DEFAULT_SET = BUILD + "/game/lgr/default.lgr";

// Stores n samples of a bike on a sine wave under the given level name, which gives a replay that
// is well formed apart from whatever a test later patches into its bytes.
void record(recorder& r, const char* level, int n) {
    r.begin(level);
    rider_state v;
    const flag_tag_state flag;
    for (int k = 0; k < n; k++) {
        bike b;
        reset_bike(b);
        const double t = k * SAMPLE_INTERVAL;
        b.chassis.pos = vec2(t, std::sin(t));
        b.wheel_front.pos = b.chassis.pos + vec2(-0.85, -0.6);
        b.wheel_rear.pos = b.chassis.pos + vec2(0.85, -0.6);
        b.hip = b.chassis.pos + vec2(0.0, 0.44);
        r.store(t + 1e-9, b, v, flag);
    }
}

// Stands in for the loader screens, so that loading a level in a test draws nothing.
void ignore_screens(loader_screen, const std::vector<const char*>&) {}

class PathEscape : public ::testing::Test {
  protected:
    // Leaves good.lev in the game directory, since the replay test reads it for its sentinel, but
    // removes good.rec once it is copied. The snapshot comes last so that the bait counts as the
    // state to be preserved.
    void SetUp() override {
        layout_ = safety::enter_game_dir();
        fs::create_directories("lev");
        fs::create_directories("lgr");
        fs::create_directories("rec");
        fs::copy_file(DEFAULT_SET, "lgr/default.lgr");
        // Good files of every kind where the names lead.
        level_test::small_level()->save_path("good.lev");
        record(recorders_.a, "good.lev", 100);
        replay_save_path(recorders_, "good.rec", 1, 0);
        for (const std::string& dir : outside_dirs()) {
            fs::copy_file("good.lev", dir + "/x.lev");
            fs::copy_file("good.rec", dir + "/x.rec");
            fs::copy_file(DEFAULT_SET, dir + "/x.lgr");
            write_file(dir + "/x", "a loose file");
            write_file(dir + "/x.pcx", "a picture");
        }
        fs::remove("good.rec");
        outside_before_ = outside();
    }

    // The scratch directory and the two between it and the game's.
    std::vector<std::string> outside_dirs() const {
        // The bait sits at three depths because names differ in how far they climb. From lev in
        // a/b/game, "../../x.lev" ends at a/b/x.lev, "../../../x.lev" at a/x.lev, and one more
        // step up reaches the scratch directory itself.
        return {layout_.scratch, layout_.scratch + "/a", layout_.scratch + "/a/b"};
    }

    // Everything outside the game directory and the development directory.
    safety::tree outside() const {
        safety::tree t;
        for (const auto& [name, bytes] : safety::snapshot(layout_.scratch)) {
            // rfind with position 0 can match at the very start alone, so this is a prefix test:
            // "a/b/x.lev" is kept, while "a/b/game/lev/x.lev" and "a/b/files/ok.txt" are dropped.
            // Tests write to those two directories themselves.
            if (name.rfind("a/b/game", 0) != 0 && name.rfind("a/b/files", 0) != 0) {
                t[name] = bytes;
            }
        }
        return t;
    }

    // Starts watching; sentinels in /tmp are watched too.
    void watch(const std::vector<const safety::tmp_sentinel*>& sentinels = {}) {
        // Replaces an earlier watch, so events already gathered are forgotten. Call it after the
        // input is prepared, as opening bait or a sentinel later would count as an escape.
        watch_ = std::make_unique<safety::outside_watch>();
        watch_->watch_directory(layout_.scratch, {"a"});
        watch_->watch_directory(layout_.scratch + "/a", {"b"});
        watch_->watch_directory(layout_.scratch + "/a/b", {"game", "files"});
        for (const safety::tmp_sentinel* s : sentinels) {
            for (const std::string& path : s->paths()) {
                // Read before the watch starts: reading is an open too.
                sentinel_bytes_.push_back({path, safety::file_bytes(path)});
                watch_->watch_file(path);
            }
        }
    }

    void expect_nothing_outside_touched() {
        // The events are read before outside() runs, because the snapshot opens the watched files
        // itself. For the same reason a second check needs a fresh watch() first, which is why the
        // tests that check inside a loop also start the watch there.
        for (const std::string& e : watch_->events()) {
            ADD_FAILURE() << "outside the game: " << e;
        }
        EXPECT_EQ(safety::differences(outside_before_, outside()), "");
        for (const auto& [path, bytes] : sentinel_bytes_) {
            EXPECT_EQ(safety::file_bytes(path), bytes) << path;
        }
    }

    safety::game_layout layout_;
    recording recorders_;
    // Taken once in SetUp and not renewed by watch(), so a change made in one round of a loop
    // still shows in the later rounds.
    safety::tree outside_before_;
    // Null until watch() is called, and expect_nothing_outside_touched() uses it without a test,
    // so watch() must come first.
    std::unique_ptr<safety::outside_watch> watch_;
    // Grows with each watch() call, so a path may be listed several times. The earliest entry
    // keeps the first bytes seen, so a later change cannot hide behind a newer entry.
    std::vector<std::pair<std::string, std::string>> sentinel_bytes_;
};

// Runs a statement that must either end in the fatal path or return; only
// where it reaches matters here.
template <typename F>
std::string outcome(F f) {
    // Turns both endings into a string that can be compared: "returned", or the text of the fatal
    // message. Other exceptions pass through and fail the test.
    try {
        f();
        return "returned";
    } catch (const torv_test::fatal_exit& e) {
        return e.message();
    }
}

// The crafted names of a 16-byte name field.
std::vector<std::string> crafted_level_names(const std::string& absolute) {
    // "averylongname.lev" has 17 characters, so a 16-byte field takes "averylongname.le" and has
    // no room for a closing zero. The reader must cope with a field that is not terminated.
    return {"../../x.lev", "..\\..\\x.lev", "../../../x.lev",    "sub/../../x.lev",
            "/x.lev",      absolute,        "averylongname.lev", "..",
            ".lev",        "x.lev/"};
}

TEST_F(PathEscape, AReplaysLevelName) {
    const safety::tmp_sentinel absolute(8, {".lev"}, read_file("good.lev"));
    record(recorders_.a, "good.lev", 100);
    replay_save(recorders_, "base.rec", 1, 0);
    const std::string base = read_file("rec/base.rec");
    watch({&absolute});
    for (const std::string& name : crafted_level_names(absolute.paths()[0])) {
        SCOPED_TRACE(name);
        std::string bytes = base;
        // The level name field of the first recorder.
        std::memset(&bytes[20], 0, 16);
        std::memcpy(&bytes[20], name.data(), std::min<std::size_t>(name.size(), 16));
        write_file("rec/crafted.rec", bytes);
        const std::string said = outcome([&] { replay_level(recorders_, "crafted.rec", false); });
        EXPECT_EQ(said, "Nem stimmel palyanev recorded file-ban!: ");
        // The replay menu asks for the level by that name; it must not exist.
        if (said == "returned") {
            EXPECT_FALSE(level_exists(recorders_.a.level_name()));
        }
    }
    expect_nothing_outside_touched();
}

TEST_F(PathEscape, ALevelsGraphicsSetName) {
    const safety::tmp_sentinel absolute(8, {".lgr"}, safety::file_bytes(DEFAULT_SET));
    set_loader_screen_hook(ignore_screens);
    watch({&absolute});
    loaded_level loaded;
    const std::vector<std::string> names = {"../../x",       "..\\..\\x", "../x",       "/x",
                                            absolute.stem(), "sub/x",     "..",         "x.lgr",
                                            "../../../../x", "\\x",       "lgr/../../x"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto level = level_test::small_level();
        level_test::set_name(level->graphics_set_name, sizeof level->graphics_set_name,
                             name.c_str());
        level->save("crafted.lev");
        // The file name stays crafted.lev in each round while its contents change, so the load is
        // forced instead of relying on the name to tell the levels apart.
        loaded.force_reload = 1;
        // A name that fits is a missing set: the level falls back to the
        // default one. A longer one is refused before it reaches a path.
        const std::string played = outcome([&] { load_level_for_play(loaded, "crafted.lev"); });
        // Two of the literal names are over the limit: "../../../../x" with 13 characters and
        // "lgr/../../x" with 11. "../../x" has 7 and takes the fallback branch.
        if (name.size() <= 8) {
            EXPECT_EQ(played, "returned");
            EXPECT_TRUE(same_name(loaded.graphics_set_name, "default")) << loaded.graphics_set_name;
        } else {
            EXPECT_EQ(played, "loadlgrfile-ban strlen( nev ) > 8!");
        }
        const std::string edited =
            outcome([&] { load_level_for_editing(loaded, "crafted.lev", 1); });
        EXPECT_EQ(edited, played);
        // The set by that name, asked for directly.
        EXPECT_EQ(outcome([&] { graphics_set set(name.c_str()); }), "Cannot find file:");
        free_current_level(loaded);
    }
    // The hook is global and outlives the fixture, so it is put back for the tests that follow.
    set_loader_screen_hook(nullptr);
    expect_nothing_outside_touched();
}

TEST_F(PathEscape, LgrlistEntries) {
    const safety::tmp_sentinel absolute(8, {".lgr"}, safety::file_bytes(DEFAULT_SET));
    // SetUp has already filled these directories; they are cleared so that make_game_dir() can lay
    // out its own.
    fs::remove_all("lgr");
    fs::remove_all("lev");
    e2e::make_game_dir();
    const std::vector<std::string> entries = {
        "../../x.lgr", "..\\..\\x.lgr",     absolute.stem() + ".lgr",
        "sub/x.lgr",   "averylongname.lgr", "../../../../../../x.lgr",
        "desert.lgr",  "./x.lgr",           "/x.lgr"};
    std::string list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list += std::to_string(i + 1) + " " + entries[i] + "\n";
    }
    write_file("lgr/lgrlist.txt", list);
    // Drops a list read earlier in this process, so the file just written is the one the names
    // come from.
    reset_graphics_set_list();
    archive_init();
    set_loader_screen_hook(ignore_screens);
    watch({&absolute});
    loaded_level loaded;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i]);
        const int n = static_cast<int>(i) + 1;
        const bool good = entries[i] == "desert.lgr";
        EXPECT_STREQ(internal_graphics_set_name(n), good ? "desert" : "default");
        loaded.force_reload = 1;
        ASSERT_EQ(load_level_for_play(loaded, internal_level_file_name(n).c_str()), 1);
        EXPECT_TRUE(same_name(loaded.graphics_set_name, good ? "desert" : "default"));
    }
    set_loader_screen_hook(nullptr);
    expect_nothing_outside_touched();
}

TEST_F(PathEscape, ArchiveMemberNamesInDevelopmentMode) {
    const safety::tmp_sentinel absolute(12, {""}, "absolute");
    write_file("files.inf", "");
    write_file("../files/ok.txt", "ok");
    archive_init();
    watch({&absolute});
    // A control: without one successful read, the refusals below could merely mean that loose
    // files are not being read at all. The crafted names start from ../files, so "../x" would
    // reach the bait a/b/x.
    std::FILE* ok = archive_open("ok.txt", "rb");
    ASSERT_NE(ok, nullptr) << "development mode reads loose files";
    archive_close(ok);
    for (const std::string& name :
         {std::string("../../x"), std::string("..\\..\\x"), std::string("../x"),
          std::string("x/../../y"), std::string("/x"), absolute.paths()[0], std::string("sub/x"),
          std::string("averylongname"), std::string(".."), std::string(".x")}) {
        SCOPED_TRACE(name);
        EXPECT_FATAL(archive_open(name.c_str(), "rb"), "Hibas nev qopen-ben!: ");
    }
    expect_nothing_outside_touched();
}

// An archive of one member of the given name, written by hand.
std::string archive_with_member(const std::string& name, const std::string& bytes) {
    // One directory entry holds the name in bytes 0 to 15, the size at 16 and the offset at 20. At
    // most 15 name bytes are copied, so byte 15 stays zero and ends the name. The entry must be
    // complete before the directory is scrambled; the count before it and the magic number after
    // it are stored plain.
    std::vector<unsigned char> directory(ARCHIVE_DIRECTORY_SIZE, 0);
    std::memcpy(directory.data(), name.data(), std::min<std::size_t>(name.size(), 15));
    const int size = static_cast<int>(bytes.size());
    const int offset = ARCHIVE_HEADER_SIZE;
    std::memcpy(&directory[16], &size, 4);
    std::memcpy(&directory[20], &offset, 4);
    scramble_archive_directory(directory.data());
    const int count = 1;
    const int magic = ARCHIVE_MAGIC;
    std::string out(reinterpret_cast<const char*>(&count), 4);
    out.append(reinterpret_cast<const char*>(directory.data()), directory.size());
    out.append(reinterpret_cast<const char*>(&magic), 4);
    return out + bytes;
}

TEST_F(PathEscape, ArchiveMemberNamesOnExtraction) {
    const safety::tmp_sentinel absolute(12, {""}, "absolute");
    watch({&absolute});
    for (const std::string& name :
         {std::string("../../x"), std::string("..\\..\\x"), std::string("../../../x"),
          absolute.paths()[0], std::string("sub/x"), std::string(".."), std::string("/x")}) {
        SCOPED_TRACE(name);
        // The contents differ from the bait's "a loose file", so a member written through to a/b/x
        // or a/x would show up in the comparison.
        write_file("crafted.res", archive_with_member(name, "overwritten!"));
        const std::string command =
            BUILD + "/tools/respack extract crafted.res out >respack.txt 2>&1";
        const int status = std::system(command.c_str());
        // A nonzero status alone proves little, since the shell also returns one when the tool
        // cannot be started. The message checked next shows that the name was the reason.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << read_file("respack.txt");
        EXPECT_NE(read_file("respack.txt").find("not a plain 8.3 name"), std::string::npos)
            << read_file("respack.txt");
        fs::remove_all("out");
    }
    expect_nothing_outside_touched();
}

TEST_F(PathEscape, PicturesLstNamesWhenBuilding) {
    const safety::tmp_sentinel absolute(8, {".pcx"}, lgr_fixture::pcx_filled(4, 4, 9));
    for (const std::string& name : {absolute.stem(), std::string("sub/x"), std::string("\\x")}) {
        SCOPED_TRACE(name);
        fs::create_directories("sub");
        // A good picture waits at sub/x.pcx inside the game directory, so the failure for "sub/x"
        // comes from the separator in the name and not from a missing file.
        write_file("sub/x.pcx", lgr_fixture::pcx_filled(4, 4, 9));
        lgr_fixture::write_directory(lgr_fixture::base_pictures(),
                                     std::string(lgr_fixture::BASE_LIST) + name + " pict 400 u\n");
        watch({&absolute});
        const std::string said = outcome([] { write_lgr_file("out.lgr"); });
        EXPECT_EQ(said, "Could not open for reading the file: ");
        expect_nothing_outside_touched();
    }
}

// An 18-byte TGA header of the given size.
std::string tga(int width, int height) {
    // Width and height are stored low byte first: a width of 300 (0x012C) puts 0x2C in byte 12 and
    // 0x01 in byte 13. No pixels follow the header.
    std::string h(18, '\0');
    h[12] = static_cast<char>(width);
    h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height);
    h[15] = static_cast<char>(height >> 8);
    return h;
}

TEST_F(PathEscape, PicturesLstNamesWhenSplittingAPicture) {
    // Bait is laid under both extensions because splitting reads the size from a .tga and writes a
    // .pcx of the same name.
    const safety::tmp_sentinel absolute(8, {".tga", ".pcx"}, tga(1, 1));
    // The fixed pictures each get a valid header, so the split gets past them and fails at the
    // crafted name from the list.
    for (const char* fixed : LGR_FIXED_PICTURES) {
        write_file(std::string(fixed) + ".tga", tga(1, 1));
    }
    write_file("tmp.pcx", lgr_fixture::pcx(64, 4, [](int x, int y) { return x + y; }));
    for (const std::string& name : {absolute.stem(), std::string("sub/x")}) {
        SCOPED_TRACE(name);
        fs::create_directories("sub");
        write_file("sub/x.tga", tga(1, 1));
        write_file("pictures.lst", name + " pict 400 u\n");
        watch({&absolute});
        EXPECT_EQ(outcome([] { split_common_palette_picture(); }), "Cannot open TGA file!");
        expect_nothing_outside_touched();
        EXPECT_FALSE(fs::exists("sub/x.pcx"));
    }
}

// merge.dat and state.dat hold file names too (the edited and the external
// level): a whole session with crafted ones, through the editor and the
// merge, opens nothing outside.
void crafted_names(state& s) {
    // Joined to lev, this name leads to a/b/x.lev, where a good level waits, so following it would
    // succeed and be seen by the watch.
    std::snprintf(s.editor_file, sizeof s.editor_file, "../../x.lev");
    std::snprintf(s.external_file, sizeof s.external_file, "../../x.lev");
    top_ten& t = s.times[0].single;
    t.count = 1;
    t.time[0] = 500;
    std::snprintf(t.name1[0], TOP_TEN_NAME_SIZE, "../../x");
}

TEST_F(PathEscape, StateAndMergeFileNamesInASession) {
    fs::remove_all("lgr");
    fs::remove_all("lev");
    e2e::make_game_dir();
    e2e::write_external_level("mine.lev", e2e::level_kind::stand, "Mine");
    e2e::write_state({"dora"}, crafted_names);
    // write_state() writes state.dat, so the first state must be renamed to merge.dat before the
    // second is written, or it would be overwritten.
    fs::rename("state.dat", "merge.dat");
    e2e::write_state({"alice"}, crafted_names);
    e2e::session s;
    s.past_intro().press("enter").wait(0.6);
    // The editor: its chooser lists lev\, Esc there starts a new level.
    s.press_times("down", 6).press("enter").wait(1.0).shot("chooser.png");
    s.press("esc").wait(0.6).shot("editor.png");
    // Its Exit button, then the main menu's quit.
    std::string script = s.text();
    double t = s.now() + 0.5;
    // The gap is the pause after an event, not before it. With the first event at t, the click
    // comes at t + 0.1 and the menu shot at t + 0.9.
    auto at = [&](const std::string& what, double gap = 0.5) {
        script += "at " + std::to_string(t) + " " + what + "\n";
        t += gap;
    };
    at("mouse 50 45", 0.1);
    at("click left", 0.8);
    at("shot menu.png");
    for (const char* key : {"esc", "enter", "enter", "enter"}) {
        at(std::string("press ") + key, 0.6);
    }
    at("quit");
    write_file("session.txt", script);
    watch();
    const std::string command =
        BUILD + "/game/torv --headless --script session.txt </dev/null >output.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file("output.txt");
    // The two pictures show that the session got as far as the editor and back to the menu; a
    // script that stalled early would also open nothing outside.
    EXPECT_TRUE(e2e::png_written("editor.png"));
    EXPECT_TRUE(e2e::png_written("menu.png"));
    expect_nothing_outside_touched();
    const state back = e2e::read_state();
    // Both files carry the same record of 500 under the same name, so a count of 2 would mean that
    // the merge had added it twice.
    EXPECT_EQ(back.times[0].single.count, 1) << "the merged time is there once";
}

}  // namespace
