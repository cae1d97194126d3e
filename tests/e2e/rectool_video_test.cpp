// rectool video on the three demos of the game's archive: the files play in
// any player (checked with ffprobe: a video stream of the frame size asked
// for and a length within a frame of the replay's, the game's sound as a
// stereo track); a failure leaves no file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/timer.h"
#include "replay/recorder.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;

const std::string BUILD = TORV_BINARY_DIR;
const std::string RECTOOL = BUILD + "/tools/rectool";
const std::string RESPACK = BUILD + "/tools/respack";

int run(const std::string& command) {
    return std::system((command + " > out.txt 2> err.txt").c_str());
}

// The game directory of the build, its demos extracted into rec/.
void make_game_with_demos() {
    fs::remove_all("video_game");
    fs::create_directory("video_game");
    fs::current_path("video_game");
    fs::copy(BUILD + "/game/lev", "lev", fs::copy_options::recursive);
    fs::copy(BUILD + "/game/lgr", "lgr", fs::copy_options::recursive);
    fs::copy_file(BUILD + "/game/torv.res", "torv.res");
    ASSERT_EQ(run(RESPACK + " extract torv.res members"), 0) << read_file("err.txt");
    fs::create_directory("rec");
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "demor" + std::to_string(i) + ".rec";
        fs::copy_file("members/" + name, "rec/" + name);
    }
}

// ffprobe's key=value lines of the first stream of a kind ("v" video, "a"
// sound) and of the format.
std::map<std::string, std::string> probe(const std::string& file, const char* kind) {
    std::map<std::string, std::string> values;
    if (run(std::string("ffprobe -v error -select_streams ") + kind +
            " -show_entries stream=codec_type,width,height,sample_rate,channels,duration "
            "-of default=nw=1 " +
            file) != 0) {
        return values;
    }
    std::istringstream lines(read_file("out.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            values[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return values;
}

std::string value(const std::map<std::string, std::string>& values, const std::string& key) {
    const auto found = values.find(key);
    return found == values.end() ? "" : found->second;
}

// The loudest sample of the file's sound in dB (ffmpeg's volumedetect), or
// -1000 when there is none.
double loudest(const std::string& file) {
    run("ffmpeg -v info -nostats -i " + file + " -af volumedetect -f null -");
    const std::string err = read_file("err.txt");
    const std::size_t at = err.find("max_volume: ");
    return at == std::string::npos ? -1000.0 : std::atof(err.c_str() + at + 12);
}

// How long a replay of n samples plays in the game, in seconds of the clock.
double playing_seconds(int samples) {
    return (samples - 1) * SAMPLE_INTERVAL / (TIMER_TICKS_PER_SECOND * 10.0 * 0.0024);
}

int samples_of(const std::string& replay) {
    if (run(RECTOOL + " info " + replay) != 0) {
        return 0;
    }
    int samples = 0;
    const std::string out = read_file("out.txt");
    const std::size_t at = out.find("bike A: ");
    return at != std::string::npos && std::sscanf(out.c_str() + at, "bike A: %d", &samples) == 1
               ? samples
               : 0;
}

class RectoolVideo : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = fs::current_path();
        if (std::system("ffprobe -version > /dev/null 2>&1") != 0) {
            GTEST_SKIP() << "ffprobe is not installed (scripts/deps.sh test installs FFmpeg)";
        }
        run(RECTOOL + " video");
        if (read_file("err.txt").find("not available") != std::string::npos) {
            GTEST_SKIP() << "rectool was built without FFmpeg's libraries: "
                         << read_file("err.txt");
        }
        make_game_with_demos();
    }
    void TearDown() override { fs::current_path(previous_); }

    fs::path previous_;
};

struct video_case {
    int demo;
    const char* options;
    int fps;
    int width;
    int height;
};

TEST_F(RectoolVideo, TheThreeDemosPlayInAnyPlayer) {
    const video_case cases[] = {
        {1, "", 60, 640, 480},
        {2, "--fps 30", 30, 640, 480},
        {3, "--scale 0.5 --fps 30", 30, 320, 240},
    };
    for (const video_case& c : cases) {
        const std::string replay = "rec/demor" + std::to_string(c.demo) + ".rec";
        const std::string video = "demo" + std::to_string(c.demo) + ".mp4";
        SCOPED_TRACE(video);
        const int samples = samples_of(replay);
        ASSERT_GT(samples, 30);
        ASSERT_EQ(run(RECTOOL + " video " + replay + " " + video + " " + c.options), 0)
            << read_file("err.txt");
        const std::string progress = read_file("err.txt");
        EXPECT_NE(progress.find("] 100%"), std::string::npos) << progress;
        const auto picture = probe(video, "v");
        EXPECT_EQ(value(picture, "codec_type"), "video");
        EXPECT_EQ(value(picture, "width"), std::to_string(c.width));
        EXPECT_EQ(value(picture, "height"), std::to_string(c.height));
        ASSERT_FALSE(value(picture, "duration").empty()) << read_file("err.txt");
        const double seconds = playing_seconds(samples);
        EXPECT_NEAR(std::atof(value(picture, "duration").c_str()), seconds, 1.0 / c.fps)
            << "the video lasts as long as the replay plays";
        // The game's sound: stereo AAC as long as the pictures (its frames
        // of 1024 samples may end a little later), and not silent.
        const auto sound = probe(video, "a");
        EXPECT_EQ(value(sound, "codec_type"), "audio");
        EXPECT_EQ(value(sound, "sample_rate"), "48000");
        EXPECT_EQ(value(sound, "channels"), "2");
        EXPECT_NEAR(std::atof(value(sound, "duration").c_str()), seconds,
                    1.0 / c.fps + 1024.0 / 48000);
        EXPECT_GT(loudest(video), -30.0) << "the engine is heard";
        for (const auto& entry : fs::directory_iterator(".")) {
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
                << entry.path() << " was left behind";
        }
    }
}

TEST_F(RectoolVideo, AFailureSaysWhyAndLeavesNoFile) {
    EXPECT_NE(run(RECTOOL + " video rec/demor1.rec missing_dir/out.mp4"), 0);
    EXPECT_NE(read_file("err.txt").find("rectool: "), std::string::npos);
    EXPECT_FALSE(fs::exists("missing_dir"));
    EXPECT_NE(run(RECTOOL + " video rec/demor1.rec out.mp4 --fps 25"), 0);
    EXPECT_NE(read_file("err.txt").find("usage: rectool video"), std::string::npos);
    // A directory where the video should go: the encoding happens, the
    // rename fails, and neither the video nor its temporary file is left.
    fs::create_directory("taken.mp4");
    EXPECT_NE(run(RECTOOL + " video rec/demor1.rec taken.mp4 --fps 30 --scale 0.25"), 0);
    EXPECT_NE(read_file("err.txt").find("no video written"), std::string::npos)
        << read_file("err.txt");
    EXPECT_TRUE(fs::is_directory("taken.mp4"));
    for (const auto& entry : fs::directory_iterator(".")) {
        EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos)
            << entry.path() << " was left behind";
    }
}

}  // namespace
