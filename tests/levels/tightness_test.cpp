// The difficulty curve: every internal level's stored solution has its
// tightness measured (tools/solver/tightness_levels.sh writes
// assets/levels/tightness.txt), on the level and the script as they are now,
// and the measure still gives what was written; the levels are in an order
// where the difficulty rises on the whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "level_lists.h"
#include "play/level_loading.h"
#include "play/play_context.h"
#include "play/scripted_run.h"
#include "sim/bike.h"
#include "support/fatal_test.h"
#include "tightness.h"

namespace {

using level_lists::list_lines;
using level_lists::SOURCES;

std::map<std::string, tightness_entry> tightness_file() {
    std::ifstream in(SOURCES + "tightness.txt");
    std::map<std::string, tightness_entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        tightness_entry e;
        if (parse_tightness_entry(line, e)) {
            entries[e.name] = e;
        }
    }
    return entries;
}

std::string stored_script(const std::string& name) {
    std::ifstream in(SOURCES + name + ".controls", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int recorded_time(const std::string& script) {
    const std::string mark = "# result: finished ";
    const std::size_t at = script.find(mark);
    return at == std::string::npos ? -1 : std::atoi(script.c_str() + at + mark.size());
}

class ShippedTightness : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game directory's graphics sets, as the game finds them.
        const std::filesystem::path sets = std::string(TORV_BINARY_DIR) + "/game/lgr";
        std::filesystem::create_directories("lgr");
        for (const auto& e : std::filesystem::directory_iterator(sets)) {
            std::filesystem::copy_file(e.path(), std::filesystem::path("lgr") / e.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        archive_reset();
        archive_init_from((std::string(TORV_BINARY_DIR) + "/game/torv.res").c_str());
        physics_setup(play.bikes);
    }
    void TearDown() override { free_current_level(play.loaded); }

    const std::vector<std::string> names = list_lines("internal.txt");
    const std::map<std::string, tightness_entry> entries = tightness_file();
    play_context play;

    // The entry of internal level n (1-based), or null.
    const tightness_entry* entry(int n) const {
        const auto it = entries.find(names[n - 1]);
        return it == entries.end() ? nullptr : &it->second;
    }
};

// Measured on the level and the script as they are: a level or a solution
// changed since leaves the entry behind.
TEST_F(ShippedTightness, EveryLevelIsMeasuredAsItIsNow) {
    ASSERT_EQ(names.size(), static_cast<std::size_t>(INTERNAL_LEVEL_COUNT));
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; n++) {
        const tightness_entry* e = entry(n);
        ASSERT_TRUE(e) << names[n - 1] << " has no line in tightness.txt";
        const level built(internal_level_file_name(n).c_str());
        EXPECT_EQ(e->level_id, built.level_id)
            << names[n - 1] << ": measured on another version of the level";
        EXPECT_EQ(e->script_hash, script_text_hash(stored_script(names[n - 1])))
            << names[n - 1] << ": measured on another stored solution";
        const int finished =
            static_cast<int>(std::count(e->outcomes.begin(), e->outcomes.end(), true));
        EXPECT_EQ(e->finished, finished) << names[n - 1];
        EXPECT_NEAR(e->score, difficulty_score(finished), 0.006) << names[n - 1];
    }
}

// Replays a few of every level's disturbed runs: they must come out as
// written, or the measure, the game or the file has changed under them.
constexpr int TRIALS_REPLAYED = 4;

TEST_F(ShippedTightness, DisturbedRunsComeOutAsWritten) {
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; n++) {
        const tightness_entry* e = entry(n);
        ASSERT_TRUE(e) << names[n - 1];
        const std::string text = stored_script(names[n - 1]);
        control_script script;
        std::string error;
        ASSERT_TRUE(parse_control_script(text, names[n - 1], script, error)) << error;
        const std::string file = internal_level_file_name(n);
        ASSERT_EQ(load_level_for_play(play.loaded, file.c_str()), 1);
        // Spread over the trials, different ones for each level, and both
        // kinds of outcome where the level has both.
        std::vector<int> trials;
        for (int k = 0; k < TRIALS_REPLAYED; k++) {
            trials.push_back((n * 61 + k * 53) % TIGHTNESS_TRIALS);
        }
        const auto kept = std::find(e->outcomes.begin(), e->outcomes.end(), true);
        const auto lost = std::find(e->outcomes.begin(), e->outcomes.end(), false);
        for (const auto it : {kept, lost}) {
            if (it != e->outcomes.end()) {
                trials.push_back(static_cast<int>(it - e->outcomes.begin()));
            }
        }
        for (const int trial : trials) {
            EXPECT_EQ(disturbed_run_finishes(play, script, trial, recorded_time(text) / 100.0,
                                             file.c_str()),
                      e->outcomes[trial])
                << names[n - 1] << ", disturbed run " << trial;
        }
        free_current_level(play.loaded);
    }
}

// Spearman's rank correlation of the scores with the level numbers.
double rank_correlation(const std::vector<double>& scores) {
    const std::size_t n = scores.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return scores[a] < scores[b]; });
    // Tied scores share the mean of their ranks.
    std::vector<double> rank(n);
    for (std::size_t i = 0; i < n;) {
        std::size_t j = i;
        while (j + 1 < n && scores[order[j + 1]] == scores[order[i]]) {
            j++;
        }
        for (std::size_t k = i; k <= j; k++) {
            rank[order[k]] = (static_cast<double>(i) + static_cast<double>(j)) / 2;
        }
        i = j + 1;
    }
    double mean = (static_cast<double>(n) - 1) / 2, cov = 0, var_rank = 0, var_place = 0;
    for (std::size_t i = 0; i < n; i++) {
        cov += (rank[i] - mean) * (static_cast<double>(i) - mean);
        var_rank += (rank[i] - mean) * (rank[i] - mean);
        var_place += (static_cast<double>(i) - mean) * (static_cast<double>(i) - mean);
    }
    return cov / std::sqrt(var_rank * var_place);
}

TEST(RankCorrelation, OfRisingFallingAndTiedScores) {
    EXPECT_NEAR(rank_correlation({1, 2, 3, 4}), 1.0, 1e-12);
    EXPECT_NEAR(rank_correlation({4, 3, 2, 1}), -1.0, 1e-12);
    EXPECT_NEAR(rank_correlation({1, 1, 5, 5}), rank_correlation({0, 0, 9, 9}), 1e-12);
    EXPECT_LT(rank_correlation({1, 9, 2, 8, 3}), 0.5);
}

// Early levels forgiving, late ones tight, the whole rising; a few easier
// levels between hard ones are welcome, a curve that only ends high is not.
constexpr double MIN_RANK_CORRELATION = 0.7;

TEST_F(ShippedTightness, DifficultyRisesOnTheWhole) {
    std::vector<double> scores;
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; n++) {
        const tightness_entry* e = entry(n);
        ASSERT_TRUE(e) << names[n - 1];
        scores.push_back(e->score);
    }
    EXPECT_GE(rank_correlation(scores), MIN_RANK_CORRELATION);
    const auto mean = [&](int from, int count) {
        return std::accumulate(scores.begin() + from, scores.begin() + from + count, 0.0) / count;
    };
    const double all = mean(0, INTERNAL_LEVEL_COUNT);
    EXPECT_LT(mean(0, 5), all / 2) << "the first five levels are not forgiving";
    EXPECT_GT(mean(INTERNAL_LEVEL_COUNT - 5, 5), all) << "the last five levels are not tight";
    for (int n = 1; n <= 5; n++) {
        EXPECT_LT(scores[n - 1], all) << names[n - 1] << " is harder than the average level";
    }
}

}  // namespace
