/*
 * Checks that the program's state survives saving and loading through state.dat, and that damaged
 * files end in the fatal path with the right message. The tests share one fixture that fills a
 * state and saves it in the scratch directory. They then load it back, or first overwrite, shorten
 * or otherwise break the bytes using the offset constants. The last tests turn to failing saves,
 * which must leave what was on disk before as it was and leave no stray files behind.
 */
#include "state/state.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "base/scramble.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;
using torv_test::write_file;

// Offsets in state.dat.
constexpr std::size_t TIMES_AT = 4;
// The fields follow each other without gaps, so each offset builds on the one before: 4 + 61920 =
// 61924 here, then 67724 for the count and 67728 for the first name. A change to the file layout
// has to be carried through here, or the tests below damage the wrong field.
constexpr std::size_t PLAYERS_AT = TIMES_AT + 61920;
constexpr std::size_t COUNT_AT = PLAYERS_AT + 5800;
constexpr std::size_t NAME_A_AT = COUNT_AT + 4;
constexpr std::size_t NAME_B_AT = NAME_A_AT + 15;
constexpr std::size_t OPTIONS_AT = NAME_B_AT + 15;  // eight words
constexpr std::size_t END_AT = 67906;

// Appends without checking for room. With passed = 7 the player gets last_level 6 and skipped[6]
// set; with passed = 0 last_level becomes -1, and the index falls back to 0 so that nothing is
// written before the array.
void add_player(state& s, const char* name, int passed) {
    player_record& p = s.players[s.player_count++];
    std::strcpy(p.name, name);
    p.levels_completed = passed;
    p.last_level = passed - 1;
    p.skipped[passed > 0 ? passed - 1 : 0] = 1;
}

// Adds a row at t.count with no sorting and no limit, so rows stay in call order and the caller
// must keep to the table's ten rows.
void add_time(top_ten& t, int time, const char* a, const char* b) {
    t.time[t.count] = time;
    std::strcpy(t.name1[t.count], a);
    std::strcpy(t.name2[t.count], b);
    ++t.count;
}

// A state with a bit of everything, saved.
std::unique_ptr<state> saved_state() {
    // The state constructor loads state.dat when there is one. Without this removal a second call
    // in the same test would start from the earlier save, or end in the fatal path when that file
    // had been damaged on purpose.
    fs::remove("state.dat");
    auto s = std::make_unique<state>();
    // The order matters: alice becomes index 0 and Bob2 index 1, which the player index test and
    // the damage cases rely on.
    add_player(*s, "alice", 7);
    add_player(*s, "Bob2", 0);
    std::strcpy(s->player_a, "alice");
    std::strcpy(s->player_b, "Bob2");
    add_time(s->times[0].single, 1234, "alice", "Bob2");
    add_time(s->times[0].single, 2000, "Bob2", "alice");
    add_time(s->times[54].multi, 99999, "alice", "Bob2");
    add_time(s->times[89].single, 5, "x", "");
    // Each of the eight options gets the opposite of its default, and the keys set below differ
    // from theirs too. A field that is not saved or not loaded would come back as its default and
    // fail the comparison.
    s->sound_on = 0;
    s->sound_compatibility = 1;
    s->single_play = 0;
    s->flag_tag = 1;
    s->bikes_kept = 0;
    s->video_detail_high = 0;
    s->animated_objects = 0;
    s->animated_menus = 0;
    s->keys_a[3] = 0;
    s->keys_b[0] = 22;
    s->key_inc_screen = 7;
    s->key_dec_screen = 8;
    s->key_screenshot = 9;
    std::strcpy(s->editor_file, "mine.lev");
    std::strcpy(s->external_file, "other.lev");
    s->save();
    return s;
}

// Times and players are compared byte for byte, including what lies behind the end of a name,
// while the single names and file names are compared only up to their terminator.
void expect_same(const state& a, const state& b) {
    EXPECT_EQ(0, std::memcmp(a.times, b.times, sizeof a.times));
    EXPECT_EQ(0, std::memcmp(a.players, b.players, sizeof a.players));
    EXPECT_EQ(a.player_count, b.player_count);
    EXPECT_STREQ(a.player_a, b.player_a);
    EXPECT_STREQ(a.player_b, b.player_b);
    EXPECT_EQ(a.sound_on, b.sound_on);
    EXPECT_EQ(a.sound_compatibility, b.sound_compatibility);
    EXPECT_EQ(a.single_play, b.single_play);
    EXPECT_EQ(a.flag_tag, b.flag_tag);
    EXPECT_EQ(a.bikes_kept, b.bikes_kept);
    EXPECT_EQ(a.video_detail_high, b.video_detail_high);
    EXPECT_EQ(a.animated_objects, b.animated_objects);
    EXPECT_EQ(a.animated_menus, b.animated_menus);
    EXPECT_EQ(0, std::memcmp(a.keys_a, b.keys_a, sizeof a.keys_a));
    EXPECT_EQ(0, std::memcmp(a.keys_b, b.keys_b, sizeof a.keys_b));
    EXPECT_EQ(a.key_inc_screen, b.key_inc_screen);
    EXPECT_EQ(a.key_dec_screen, b.key_dec_screen);
    EXPECT_EQ(a.key_screenshot, b.key_screenshot);
    EXPECT_STREQ(a.editor_file, b.editor_file);
    EXPECT_STREQ(a.external_file, b.external_file);
}

TEST(State, DefaultsWithoutAFile) {
    state s;
    EXPECT_EQ(s.player_count, 0);
    EXPECT_STREQ(s.player_a, "");
    EXPECT_EQ(s.sound_on, 1);
    EXPECT_EQ(s.sound_compatibility, 0);
    EXPECT_EQ(s.single_play, 1);
    EXPECT_EQ(s.flag_tag, 0);
    EXPECT_EQ(s.bikes_kept, 1);
    EXPECT_EQ(s.video_detail_high, 1);
    EXPECT_EQ(s.animated_objects, 1);
    EXPECT_EQ(s.animated_menus, 1);
    const int a[] = {22, 40, 37, 35, 32, 118, 116, 59};
    const int b[] = {71, 79, 81, 83, 29, 98, 121, 60};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.keys_a[i], a[i]);
        EXPECT_EQ(s.keys_b[i], b[i]);
    }
    EXPECT_EQ(s.key_inc_screen, 43);
    EXPECT_EQ(s.key_dec_screen, 45);
    EXPECT_EQ(s.key_screenshot, 105);
    EXPECT_EQ(s.times[10].single.count, 0);
    // Constructing a state must not write a file; only save() does.
    EXPECT_FALSE(fs::exists("state.dat"));
}

TEST(State, RoundTrip) {
    auto written = saved_state();
    // The end word starts at END_AT, 67906, and its 4 bytes close the file: 67906 + 4 = 67910.
    EXPECT_EQ(fs::file_size("state.dat"), 67910u);
    state read;
    expect_same(*written, read);
    // A second file name reads the same way (the merge uses it).
    fs::copy_file("state.dat", "merge.dat");
    state merged("merge.dat");
    expect_same(*written, merged);
}

TEST(State, FieldsAreScrambledEachFromTheStart) {
    auto s = saved_state();
    // "alice" and its terminator cover all of the old "Bob2", so the two 15-byte fields agree in
    // their tails as well. Equal scrambled bytes then show that the scrambling starts afresh for
    // each field; a key position carried on from one field to the next would make them differ.
    std::strcpy(s->player_b, "alice");
    s->save();
    const std::string bytes = read_file("state.dat");
    // The two names are equal, and so are their bytes in the file.
    EXPECT_EQ(bytes.substr(NAME_A_AT, 15), bytes.substr(NAME_B_AT, 15));
    EXPECT_NE(bytes.substr(NAME_A_AT, 5), "alice");
    // So are the equal words "sound optimisation" and "Flag Tag" (both 1).
    EXPECT_EQ(bytes.substr(OPTIONS_AT + 4, 4), bytes.substr(OPTIONS_AT + 12, 4));
    // The version and the end word are plain.
    const std::int32_t version = 200;
    EXPECT_EQ(bytes.substr(0, 4), std::string(reinterpret_cast<const char*>(&version), 4));
    EXPECT_EQ(bytes.substr(END_AT, 4),
              std::string(reinterpret_cast<const char*>(&STATE_END_WORD), 4));
    // The player count, unscrambled by hand.
    std::int32_t count;
    std::memcpy(&count, bytes.data() + COUNT_AT, 4);
    // Scrambling the stored bytes once more gives back the plain value, so no separate inverse is
    // needed.
    scramble(&count, 4, state_dat_key);
    EXPECT_EQ(count, 2);
}

TEST(State, WrongVersion) {
    saved_state();
    std::string bytes = read_file("state.dat");
    // The version is stored plain, so four bytes can be overwritten directly. The rest of the file
    // stays valid, which leaves the version as the only reason to refuse it.
    const std::int32_t version = 199;
    std::memcpy(bytes.data(), &version, 4);
    write_file("state.dat", bytes);
    // Written out instead of using EXPECT_FATAL, because that macro compares only the message and
    // this test also checks the detail lines.
    try {
        state s;
        ADD_FAILURE() << "version 199 was read";
    } catch (const torv_test::fatal_exit& e) {
        EXPECT_STREQ(e.message(), "File version is incorrect!");
        EXPECT_STREQ(e.detail(0), "Please rename it!");
        EXPECT_STREQ(e.detail(1), "state.dat");
    }
}

TEST(State, CutShortAnywhere) {
    saved_state();
    const std::string bytes = read_file("state.dat");
    // The cuts fall inside the version (0 and 3), right behind it (4), in the times, at the start
    // of the players, in the middle of the count, one byte short of the second name's end (67757),
    // behind the options and one byte before the end word. Any file that stops before the end word
    // gets the "delete it" message.
    const std::size_t cuts[] = {0,     3,         4, 100, PLAYERS_AT, COUNT_AT + 2, NAME_B_AT + 14,
                                67800, END_AT - 1};
    for (std::size_t cut : cuts) {
        SCOPED_TRACE(cut);
        write_file("state.dat", bytes.substr(0, cut));
        EXPECT_FATAL(state s, "Corrupt file, please delete it!");
    }
    // Inside the end word.
    for (std::size_t cut = END_AT; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        write_file("state.dat", bytes.substr(0, cut));
        EXPECT_FATAL(state s, "Corrupt file, please rename it!");
    }
}

TEST(State, ChangedEndWord) {
    saved_state();
    std::string bytes = read_file("state.dat");
    for (int i = 0; i < 4; ++i) {
        std::string changed = bytes;
        // Flipping one bit guarantees a different byte, whatever the end word holds. Each of the
        // four bytes is changed on its own, so a check that looked at only part of the word would
        // be caught.
        changed[END_AT + i] = static_cast<char>(changed[END_AT + i] ^ 0x10);
        write_file("state.dat", changed);
        try {
            state s;
            ADD_FAILURE() << "a changed end word was read";
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), "Corrupt file, please rename it!");
            EXPECT_STREQ(e.detail(0), "state.dat");
        }
    }
}

// Values the game relies on are checked: a file that breaks them is
// refused as damaged instead of crashing the game later.
TEST(State, InconsistentContentIsRefused) {
    struct damage {
        const char* what;
        void (*apply)(state&);
    };
    // The values sit just outside what a load accepts or well beyond it: 11 rows in a table of
    // ten, a selected player who is not in the list, and names that fill their 15 or 20 bytes with
    // no room for a terminator.
    const damage cases[] = {
        {"player count", [](state& s) { s.player_count = 1000; }},
        {"negative count", [](state& s) { s.player_count = -1; }},
        {"table count", [](state& s) { s.times[3].multi.count = 11; }},
        {"progress", [](state& s) { s.players[1].levels_completed = -4; }},
        {"unknown player A", [](state& s) { std::strcpy(s.player_a, "carol"); }},
        {"name without end", [](state& s) { std::memset(s.player_b, 'x', 15); }},
        {"file name without end", [](state& s) { std::memset(s.editor_file, 'x', 20); }},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.what);
        auto s = saved_state();
        d.apply(*s);
        // save() has to write the broken values without complaint, since a fatal exit here would
        // escape the EXPECT_FATAL below. The refusal must come from loading.
        s->save();
        EXPECT_FATAL(state loaded, "Corrupt file, please rename it!");
    }
}

TEST(State, AnyBytesAreReadOrRefused) {
    saved_state();
    const std::string good = read_file("state.dat");
    // The fixed seed makes each run produce the same 300 files, so a failing round can be
    // repeated.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = good;
        const int kind = round % 3;
        if (kind == 0) {
            // The new length runs from 0 to 19 bytes more than the good file, so files that are
            // too long, padded with zero bytes, are tried as well as short ones.
            bytes.resize(random() % (good.size() + 20));
        }
        const int flips = 1 + random() % 20;
        for (int i = 0; i < flips && !bytes.empty(); ++i) {
            // Kind 2 hits only offsets 4 to 203, at the start of the times. The version stays
            // intact, so loading gets past that check and has to deal with the damaged content.
            const std::size_t at = kind == 2 ? 4 + random() % 200 : random() % bytes.size();
            if (at < bytes.size()) {
                bytes[at] = static_cast<char>(random());
            }
        }
        write_file("state.dat", bytes);
        try {
            state s;
            // Whatever was read is usable: every name ends, counts are sane.
            ASSERT_GE(s.player_count, 0);
            ASSERT_LT(s.player_count, MAX_PLAYERS);
            for (const best_times_tables& b : s.times) {
                ASSERT_LE(b.single.count, 10);
                ASSERT_GE(b.multi.count, 0);
            }
            ASSERT_NE(std::memchr(s.player_a, 0, sizeof s.player_a), nullptr);
        } catch (const torv_test::fatal_exit& e) {
            const std::string m = e.message();
            EXPECT_TRUE(m == "Corrupt file, please delete it!" ||
                        m == "Corrupt file, please rename it!" || m == "File version is incorrect!")
                << m;
        }
    }
}

TEST(State, PlayerIndex) {
    auto s = saved_state();
    EXPECT_EQ(s->player_index("alice"), 0);
    EXPECT_EQ(s->player_index("Bob2"), 1);
    // Names are matched with case: "Alice" is not "alice", and an unknown name is fatal instead of
    // returning a special index.
    EXPECT_FATAL(s->player_index("Alice"), "getjatekosindex-ben nem talalja nevet!");
}

// Sets a file size limit for the length of a scope, so that writes beyond
// it fail (as on a full disk).
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error that save() can act on.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without special rights. The limit holds for the whole process, hence the
        // short scope.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

TEST(State, AWriteFailingHalfWayLeavesTheOldFileWhole) {
    auto old_state = saved_state();
    const std::string old_bytes = read_file("state.dat");
    // Loads the file just saved, so it differs from the old state only in the two fields changed
    // below.
    state changed;
    changed.players[0].levels_completed = 30;
    std::strcpy(changed.external_file, "new.lev");
    // Early, half way, and one byte short of the end (seen only when the
    // buffered bytes are flushed).
    for (rlim_t room : {rlim_t(100), rlim_t(30000), rlim_t(67909)}) {
        SCOPED_TRACE(room);
        file_size_limit limit(room);
        try {
            changed.save();
            ADD_FAILURE() << "the save reported success";
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), "Could not open for write file!: ");
            EXPECT_STREQ(e.detail(0), "state.dat");
        }
    }
    EXPECT_EQ(read_file("state.dat"), old_bytes);
    state read;
    expect_same(*old_state, read);
    // No half-written file is left beside it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        files += entry.path().filename() != "message.inf";
    }
    // The one file expected is state.dat itself.
    EXPECT_EQ(files, 1);
}

TEST(State, SaveOverSomethingThatIsNotAFile) {
    // Holds for every user, root included: the new file cannot replace a
    // directory, and nothing in that directory is lost.
    fs::create_directory("state.dat");
    torv_test::write_file("state.dat/keep", "kept");
    // The constructor runs while state.dat is a directory and must not end in the fatal path; only
    // the save is expected to fail.
    state s;
    EXPECT_FATAL(s.save(), "Could not open for write file!: ");
    EXPECT_EQ(torv_test::read_file("state.dat/keep"), "kept");
    int others = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        others +=
            entry.path().filename() != "message.inf" && entry.path().filename() != "state.dat";
    }
    EXPECT_EQ(others, 0) << "a temporary file was left behind";
}

TEST(State, SaveIntoAnUnwritableDirectory) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not hold for root";
    }
    fs::create_directory("ro");
    fs::current_path("ro");
    // Without write permission the directory can still be entered and listed, but no new entry can
    // be made in it.
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec);
    state s;
    EXPECT_FATAL(s.save(), "Could not open for write file!: ");
    fs::permissions(".", fs::perms::owner_all);
    fs::current_path("..");
}

}  // namespace
