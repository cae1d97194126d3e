/*
 * Saves recordings to files, checks the raw bytes, loads them again and compares the result with
 * an untouched twin. fill computes a recording from its arguments alone, so a twin comes from a
 * second call with the same ones. replay_save writes the fixture's recorders into the directory
 * rec, and replay_level reads a file back into the same recorders and returns the level number
 * stored in it. Other tests damage the bytes in between, or take away the file or the directory,
 * and expect a given fatal message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include <unistd.h>

#include "archive/archive.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "support/fatal_test.h"

namespace {

using torv_test::read_file;
using torv_test::write_file;

// Fills r with n samples of changing poses and values and m events.
void fill(recorder& r, const char* level, int n, int m, double phase) {
    // begin comes first because it starts the recording afresh, which lets a test fill the same
    // recorder twice. phase shifts position and chassis angle, so that two bikes in one file
    // cannot be mistaken for each other.
    r.begin(level);
    rider_state v;
    flag_tag_state flag;
    for (int k = 0; k < n; k++) {
        bike b;
        reset_bike(b);
        const double t = k * SAMPLE_INTERVAL;
        b.chassis.pos = vec2(3.0 * t + phase, std::sin(t + phase));
        b.wheel_front.pos = b.chassis.pos + vec2(-0.85 + 0.01 * std::sin(7 * t), -0.6);
        b.wheel_rear.pos = b.chassis.pos + vec2(0.85, -0.6 + 0.01 * std::cos(5 * t));
        // The hip drifts by 0.001 a sample, one unit of the stored offsets, so an offset read from
        // a neighbouring sample would be noticed.
        b.hip = b.chassis.pos + vec2(0.001 * k, 0.44);
        b.chassis.angle = 0.3 * t + phase;
        b.wheel_front.angle = std::fmod(4.0 * t, 3.0);
        // Front angles are positive and rear angles zero or negative, so both sides of the wrap
        // into one turn reach the file.
        b.wheel_rear.angle = -std::fmod(2.0 * t, 3.0);
        // The periods 40, 17, 23 and 31 differ, so the four flags change at different samples and
        // swapped bits would show up.
        b.direction = (k / 40) % 2;
        v.throttle = (k / 17) % 2;
        v.engine = 1.0 + std::fmod(0.01 * k, 1.0);
        v.bump = std::fmod(0.003 * k, 2.0);
        flag.holder = (k / 23) % 2;
        flag.touching = (k / 31) % 2;
        r.store(t + 1e-9, b, v, flag);
    }
    for (int i = 0; i < m; i++) {
        // Times must not run backwards, or add_event fails. Every third event has a subject and
        // the others -1: event 3 gets type 3, value 0.3 and subject 3, event 4 gets subject -1.
        r.add_event(i * 0.01, i % 8, 0.1 * (i % 10), i % 3 == 0 ? i % 52 : -1);
    }
}

void expect_same(const recorder& a, const recorder& b) {
    // The counts are asserted first since the loops below index both recorders by those of a. A
    // failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_EQ(a.sample_count(), b.sample_count());
    ASSERT_EQ(a.event_count(), b.event_count());
    EXPECT_STREQ(a.level_name(), b.level_name());
    EXPECT_EQ(a.flag_tag_mode(), b.flag_tag_mode());
    for (int i = 0; i < a.sample_count(); i++) {
        // Equality is exact because the file must keep the stored codes and floats bit for bit; no
        // rounding is allowed between saving and loading.
        ASSERT_EQ(a.sample_x(i), b.sample_x(i)) << i;
        ASSERT_EQ(a.sample_y(i), b.sample_y(i)) << i;
        ASSERT_EQ(a.sample_angle(i), b.sample_angle(i)) << i;
        ASSERT_EQ(a.sample_front_rotation(i), b.sample_front_rotation(i)) << i;
        ASSERT_EQ(a.sample_rear_rotation(i), b.sample_rear_rotation(i)) << i;
        ASSERT_EQ(a.sample_flags(i), b.sample_flags(i)) << i;
        ASSERT_EQ(a.sample_pitch(i), b.sample_pitch(i)) << i;
        ASSERT_EQ(a.sample_bump(i), b.sample_bump(i)) << i;
    }
    for (int i = 0; i < a.event_count(); i++) {
        ASSERT_EQ(a.event(i).time, b.event(i).time) << i;
        ASSERT_EQ(a.event(i).type, b.event(i).type) << i;
        ASSERT_EQ(a.event(i).subject, b.event(i).subject) << i;
        ASSERT_EQ(a.event(i).value, b.event(i).value) << i;
    }
}

// Whole poses as playback gives them, which covers the offsets too.
void expect_same_playback(recorder& a, recorder& b) {
    a.rewind();
    b.rewind();
    // The step is a little shorter than a sample interval, so the times fall at changing fractions
    // between samples. The loop also passes the last sample, which lies one interval before its
    // end, and so compares how playback ends.
    for (double t = 0.0; t < a.sample_count() * SAMPLE_INTERVAL; t += 0.0123) {
        bike ma, mb;
        rider_state va, vb;
        flag_tag_state fa, fb;
        ASSERT_EQ(a.recall(t, ma, va, fa), b.recall(t, mb, vb, fb));
        ASSERT_EQ(ma.chassis.pos, mb.chassis.pos);
        ASSERT_EQ(ma.wheel_front.pos, mb.wheel_front.pos);
        ASSERT_EQ(ma.wheel_rear.pos, mb.wheel_rear.pos);
        ASSERT_EQ(ma.hip, mb.hip);
        ASSERT_EQ(ma.chassis.angle, mb.chassis.angle);
        ASSERT_EQ(ma.wheel_rear.angle, mb.wheel_rear.angle);
        ASSERT_EQ(fa.holder, fb.holder);
        ASSERT_EQ(fa.touching, fb.touching);
    }
}

std::int32_t word_at(const std::string& bytes, std::size_t offset) {
    std::int32_t v;
    // memcpy is used because a word can lie at any address: samples take 27 bytes each, so what
    // follows them need not be aligned. The offset must leave four bytes before the end of the
    // string.
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void set_word(std::string& bytes, std::size_t offset, std::int32_t v) {
    // Overwrites in place and never lengthens the string, so the offset must lie at least four
    // bytes before its end.
    std::memcpy(bytes.data() + offset, &v, 4);
}

std::size_t block_size(int n, int m) {
    // A 36-byte header, 27 bytes a sample, the event count, 16 bytes an event and the end marker.
    // For 40 samples and 3 events that is 36 + 1080 + 4 + 48 + 4 = 1172.
    return 36 + 27u * n + 4 + 16u * m + 4;
}

// Gives each test fresh recorders and makes sure that rec exists under the current directory. An
// existing rec is left as it is.
class ReplayFile : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directory("rec"); }

    recording recorders;
};

TEST_F(ReplayFile, OneBikeRoundTrip) {
    recorder original;
    fill(original, "mylevel.lev", 500, 37, 0.0);
    fill(recorders.a, "mylevel.lev", 500, 37, 0.0);
    recorders.multiplayer = 0;
    replay_save(recorders, "run.rec", 123456, 1);

    const std::string bytes = read_file("rec/run.rec");
    ASSERT_EQ(bytes.size(), block_size(500, 37));
    // The header is five words, namely sample count, format version, multiplayer, flag-tag mode
    // and level number, and then the level name in the 16 bytes from 20 to 35.
    EXPECT_EQ(word_at(bytes, 0), 500);
    EXPECT_EQ(word_at(bytes, 4), 131);
    EXPECT_EQ(word_at(bytes, 8), 0);
    EXPECT_EQ(word_at(bytes, 12), 1);
    EXPECT_EQ(word_at(bytes, 16), 123456);
    EXPECT_STREQ(bytes.data() + 20, "mylevel.lev");
    // The event count follows the samples directly, here at byte 36 + 13500 = 13536.
    EXPECT_EQ(word_at(bytes, 36 + 27 * 500), 37);
    EXPECT_EQ(word_at(bytes, bytes.size() - 4), REPLAY_BLOCK_END_MARKER);

    // Level name and multiplayer are spoiled first, so the checks can pass only if loading sets
    // them again.
    recorders.a.begin("other.lev");
    recorders.multiplayer = 1;
    // The name is given in capitals though the file was saved in small letters: loading has to
    // find it regardless of case.
    EXPECT_EQ(replay_level(recorders, "RUN.REC", false), 123456);
    EXPECT_EQ(recorders.multiplayer, 0);
    // The mode reached the file as an argument of replay_save, and fill does not set it, so the
    // twin needs it by hand before the comparison.
    original.set_flag_tag_mode(1);
    expect_same(original, recorders.a);
    expect_same_playback(original, recorders.a);
}

TEST_F(ReplayFile, TwoBikeRoundTrip) {
    recorder a, b;
    fill(a, "two.lev", 300, 5, 0.0);
    fill(b, "two.lev", 420, 9, 1.5);
    fill(recorders.a, "two.lev", 300, 5, 0.0);
    fill(recorders.b, "two.lev", 420, 9, 1.5);
    recorders.multiplayer = 1;
    replay_save(recorders, "both.rec", -7, 0);

    const std::string bytes = read_file("rec/both.rec");
    ASSERT_EQ(bytes.size(), block_size(300, 5) + block_size(420, 9));
    // The second bike's block follows the first without a gap, at 36 + 8100 + 4 + 80 + 4 = 8224,
    // and repeats the multiplayer word and the level number in its own header.
    const std::size_t second = block_size(300, 5);
    EXPECT_EQ(word_at(bytes, 8), 1);
    EXPECT_EQ(word_at(bytes, second), 420);
    EXPECT_EQ(word_at(bytes, second + 8), 1);
    EXPECT_EQ(word_at(bytes, second + 16), -7);

    recorders.a.begin("x.lev");
    recorders.b.begin("x.lev");
    recorders.multiplayer = 0;
    EXPECT_EQ(replay_level(recorders, "both.rec", false), -7);
    EXPECT_EQ(recorders.multiplayer, 1);
    expect_same(a, recorders.a);
    expect_same(b, recorders.b);
    expect_same_playback(b, recorders.b);
}

TEST_F(ReplayFile, SavingReplacesTheOldFileOnlyWhenComplete) {
    fill(recorders.a, "a.lev", 50, 2, 0.0);
    recorders.multiplayer = 0;
    replay_save(recorders, "keep.rec", 1, 0);
    const std::string first = read_file("rec/keep.rec");
    fill(recorders.a, "a.lev", 80, 0, 0.0);
    replay_save(recorders, "keep.rec", 2, 0);
    EXPECT_EQ(read_file("rec/keep.rec").size(), block_size(80, 0));
    // Nothing but the replay is left in the directory.
    int files = 0;
    // A save that goes through a temporary file must not leave it behind, so exactly one entry may
    // remain after two saves.
    for (const auto& entry : std::filesystem::directory_iterator("rec")) {
        (void)entry;
        files++;
    }
    EXPECT_EQ(files, 1);
    // Guards the size check above: 50 samples with 2 events make 1426 bytes and 80 without events
    // 2204, so the old file could not pass for the new one.
    EXPECT_NE(first.size(), block_size(80, 0));
}

TEST_F(ReplayFile, OpenFailures) {
    // Both recorders get samples because saving an empty one is fatal with another message, which
    // would hide the failure to open.
    fill(recorders.a, "a.lev", 10, 0, 0.0);
    fill(recorders.b, "a.lev", 10, 0, 0.0);
    EXPECT_FATAL(replay_level(recorders, "none.rec", false),
                 "Could not open for reading record file!:");
    EXPECT_FATAL(recorders.a.load("none.rec", nullptr, false),
                 "Could not open for reading record file!:");
    // The name leads to a directory, which must be refused like a file that is not there.
    EXPECT_FATAL(replay_level(recorders, "..", false), "Could not open for reading record file!:");
    // remove deletes only an empty directory. That works here because nothing has been saved yet.
    std::filesystem::remove("rec");
    recorders.multiplayer = 0;
    EXPECT_FATAL(replay_save(recorders, "run.rec", 1, 0),
                 "Could not open for writing record file!: ");
    recorders.multiplayer = 1;
    EXPECT_FATAL(replay_save(recorders, "run.rec", 1, 0),
                 "Could not open for writing record file!: !: ");
    std::filesystem::create_directory("rec");
    EXPECT_FATAL(replay_save(recorders, "../up.rec", 1, 0),
                 "Could not open for writing record file!: !: ");
    // Seen from rec, the refused name would have led to this place, one directory up.
    EXPECT_FALSE(std::filesystem::exists("up.rec"));
}

// A damaged copy of a good one-bike file and what loading it says.
struct damage {
    const char* what;
    // Changes a fresh copy of the good file, either by overwriting bytes or by cutting off its
    // end.
    void (*apply)(std::string& bytes);
    const char* message;
};

constexpr int N = 40;
// There must be at least one event for the cut of 10 bytes to fall among the events: 4 of them are
// the end word and 6 belong to the last event.
constexpr int M = 3;

// Offsets are worked out for a file of N samples, whose event count is at 36 + 27 * 40 = 1116, so
// the test has to save exactly N. Versions on both sides of 131 are refused, and counts just past
// their limits. In the last case the header promises two bikes, and the reader meets the end of
// the file where the second block should start.
const damage damages[] = {
    {"no samples", [](std::string& b) { set_word(b, 0, 0); },
     "Nem stimmel betoltve recorded file-ban!: "},
    {"negative samples", [](std::string& b) { set_word(b, 0, -3); },
     "Nem stimmel betoltve recorded file-ban!: "},
    {"too many samples", [](std::string& b) { set_word(b, 0, MAX_SAMPLES + 1); },
     "recorder load-ban betoltve > Darabszam!"},
    {"version 130", [](std::string& b) { set_word(b, 4, 130); },
     "Recorded file version is too old!"},
    {"version 0", [](std::string& b) { set_word(b, 4, 0); }, "Recorded file version is too old!"},
    {"version 132", [](std::string& b) { set_word(b, 4, 132); },
     "Recorded file version is too new!"},
    {"level name with a path", [](std::string& b) { std::memcpy(&b[20], "../x.lev", 9); },
     "Nem stimmel palyanev recorded file-ban!: "},
    {"level name without end", [](std::string& b) { std::memset(&b[20], 'a', 16); },
     "Nem stimmel palyanev recorded file-ban!: "},
    {"position not a number",
     [](std::string& b) {
         // Byte 56 lies among the float positions. A NaN compares false with any number, so a
         // check that merely asks whether a value is too small or too large would let it through.
         const float nan = std::numeric_limits<float>::quiet_NaN();
         std::memcpy(&b[36 + 4 * 5], &nan, 4);
     },
     "Nem stimmel koordinata recorded file-ban!: "},
    {"negative events", [](std::string& b) { set_word(b, 36 + 27 * N, -1); },
     "hangbetoltve nem stimmel loadban!"},
    {"too many events", [](std::string& b) { set_word(b, 36 + 27 * N, MAX_RECORDED_EVENTS + 1); },
     "rec load-ban hangbetoltve > Hangdarabszam!"},
    {"bad end word", [](std::string& b) { set_word(b, b.size() - 4, REPLAY_BLOCK_END_MARKER + 1); },
     "magic != MAGICNUMBER"},
    {"cut in the header", [](std::string& b) { b.resize(10); },
     "Nem sikerult olvasni recorded file-bol!: "},
    {"cut in the samples", [](std::string& b) { b.resize(36 + 27 * N / 2); },
     "Nem sikerult olvasni recorded file-bol!: "},
    {"cut in the events", [](std::string& b) { b.resize(b.size() - 10); },
     "Nem sikerult olvasni recorded file-bol!: "},
    {"cut before the end word", [](std::string& b) { b.resize(b.size() - 2); },
     "Nem sikerult olvasni recorded file-bol!: "},
    {"second block missing", [](std::string& b) { set_word(b, 8, 1); },
     "Nem sikerult olvasni recorded file-bol!: "},
};

TEST_F(ReplayFile, DamagedFilesAreRejected) {
    fill(recorders.a, "a.lev", N, M, 0.0);
    recorders.multiplayer = 0;
    replay_save(recorders, "good.rec", 5, 0);
    const std::string good = read_file("rec/good.rec");
    for (const damage& d : damages) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        d.apply(bytes);
        write_file("rec/bad.rec", bytes);
        // The same recorders are used for each case, so a load that failed halfway must not hinder
        // the next one.
        EXPECT_FATAL(replay_level(recorders, "bad.rec", false), d.message);
    }
    // The good file still loads after all that.
    EXPECT_EQ(replay_level(recorders, "good.rec", false), 5);
}

TEST_F(ReplayFile, DemoFromTheArchiveDirectory) {
    // files.inf reads archive members as loose files from ..\files\.
    const std::string member = "td" + std::to_string(::getpid() % 100000) + ".rec";
    // This directory lies outside the test's own and may be there already, which is no error. The
    // process number in the member name keeps runs at the same time apart, and at the end only the
    // member is removed.
    std::filesystem::create_directory("../files");
    fill(recorders.a, "demo.lev", 60, 4, 0.0);
    recorders.multiplayer = 0;
    replay_save(recorders, "demo.rec", 77, 0);
    std::filesystem::copy_file("rec/demo.rec", "../files/" + member,
                               std::filesystem::copy_options::overwrite_existing);
    write_file("files.inf", "");
    // The archive keeps its state between tests of one process, so it is reset here before it is
    // set up and again at the end.
    archive_reset();
    archive_init();
    recorders.a.begin("x.lev");
    EXPECT_EQ(replay_level(recorders, member.c_str(), true), 77);
    EXPECT_STREQ(recorders.a.level_name(), "demo.lev");
    EXPECT_FATAL(replay_level(recorders, "missing.rec", true),
                 "Could not open for reading record file!: !: ");
    std::filesystem::remove("../files/" + member);
    archive_reset();
}

}  // namespace
