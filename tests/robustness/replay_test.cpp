// Every input kept for the fuzz targets -- the seed corpus and the cases of
// faults found -- replayed through the same entries the fuzz programs use.
// A run must end normally (accepted, or refused through the fatal path),
// leave nothing allocated and no file open, and keep the properties the
// entries check. Inputs named "ok-..." must be accepted, "bad-..." refused.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> kept_inputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(TORV_SOURCE_DIR) / "fuzz" / kind / target;
        if (!fs::is_directory(dir)) {
            continue;
        }
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
            if (e.is_regular_file()) {
                files.push_back(e.path());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A reader that hangs ends the test program at once, naming the input.
constexpr unsigned SECONDS_PER_INPUT = 10;
char current_input[1024];

void on_alarm(int) {
    const char text[] = "\nrobustness: this input hangs its reader: ";
    [[maybe_unused]] ssize_t a = ::write(2, text, sizeof text - 1);
    [[maybe_unused]] ssize_t b = ::write(2, current_input, std::strlen(current_input));
    [[maybe_unused]] ssize_t c = ::write(2, "\n", 1);
    ::_exit(1);
}

bool starts_with(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

class replay : public ::testing::TestWithParam<const char*> {};

TEST_P(replay, every_kept_input_ends_normally) {
    const torv_fuzz::target* target = torv_fuzz::find_target(GetParam());
    ASSERT_NE(target, nullptr);
    torv_fuzz::prepare(torv_test::scratch_dir());

    const std::vector<fs::path> inputs = kept_inputs(GetParam());
    ASSERT_FALSE(inputs.empty()) << "no kept inputs for " << GetParam();
    std::signal(SIGALRM, on_alarm);
    for (const fs::path& path : inputs) {
        const std::string bytes = bytes_of(path);
        const std::string name = path.filename().string();
        std::snprintf(current_input, sizeof current_input, "%s", path.c_str());
        ::alarm(SECONDS_PER_INPUT);
        try {
            const torv_fuzz::outcome result = torv_fuzz::run(
                *target, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            if (starts_with(name, "ok-")) {
                EXPECT_EQ(result, torv_fuzz::outcome::accepted)
                    << path << " was refused: " << torv_fuzz::last_message();
            } else if (starts_with(name, "bad-")) {
                EXPECT_EQ(result, torv_fuzz::outcome::rejected) << path << " was accepted";
            }
        } catch (const torv_fuzz::finding& f) {
            ADD_FAILURE() << path << ": " << f.what();
        }
        ::alarm(0);
    }
}

INSTANTIATE_TEST_SUITE_P(targets, replay,
                         ::testing::Values("level", "pcx", "spr", "font", "lgr", "picture_list",
                                           "archive", "lgrlist", "replay", "state", "desclist"),
                         [](const ::testing::TestParamInfo<const char*>& param_info) {
                             return std::string(param_info.param);
                         });

}  // namespace
