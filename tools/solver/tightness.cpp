/*
 * Replays a script with its timing disturbed and turns the number of runs that still finish into a
 * score. disturbed_script first moves the changes, then shortens presses found in the moved
 * script, drawing its numbers from a generator seeded by the trial. disturbed_run_finishes plays
 * the result and judges it. The remaining functions compute the score and write a level's result
 * as one line of text or read it back.
 */
#include "tightness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

namespace {

// std::mt19937 gives the same numbers everywhere; the distributions of the
// standard library do not, so the numbers are scaled here.
constexpr std::uint32_t TRIAL_SEED = 0x7469676e;

// The order of the draws is part of the result: an extra or reordered draw changes the disturbed
// scripts, and stored outcomes no longer match.
class trial_numbers {
  public:
    explicit trial_numbers(int trial) : engine_(TRIAL_SEED + static_cast<std::uint32_t>(trial)) {}
    // 0 <= u < 1.
    double unit() { return engine_() / 4294967296.0; }
    // -1 <= u < 1.
    double signed_unit() { return 2 * unit() - 1; }
    // 0 <= i < n.
    std::size_t below(std::size_t n) {
        // n must be at least 1, since n - 1 would wrap at 0.
        return std::min(n - 1, static_cast<std::size_t>(unit() * static_cast<double>(n)));
    }

  private:
    std::mt19937 engine_;
};

// The keys a press can be made of ("turn" is a tap, never held).
bool control_change::*const HELD_KEYS[] = {&control_change::throttle, &control_change::brake,
                                           &control_change::left, &control_change::right};

struct press {
    bool control_change::*key;
    double from = 0;
    double to = 0;
};

// Every press of the script that is let go before it ends.
std::vector<press> released_presses(const std::vector<control_change>& changes) {
    std::vector<press> presses;
    for (bool control_change::*key : HELD_KEYS) {
        for (std::size_t i = 0; i < changes.size(); i++) {
            // Each change holds the state of all the keys, so a press starts where the key is down
            // and was not down in the change before.
            if (!(changes[i].*key) || (i > 0 && changes[i - 1].*key)) {
                continue;
            }
            std::size_t j = i + 1;
            while (j < changes.size() && changes[j].*key) {
                j++;
            }
            // A key held to the end of the script has no release to move.
            if (j < changes.size()) {
                presses.push_back({key, changes[i].seconds, changes[j].seconds});
            }
        }
    }
    return presses;
}

// Lets go of the key at release instead of at p.to.
void release_early(std::vector<control_change>& changes, const press& p, double release) {
    std::size_t at = 0;
    while (at < changes.size() && changes[at].seconds <= release) {
        at++;
    }
    // The new change takes over the keys in force at release, minus the one let go. At least one
    // change precedes it, because release is later than p.from. turn is cleared because copying a
    // tap would tap again.
    control_change early = changes[at - 1];
    early.*(p.key) = false;
    early.turn = false;
    early.seconds = release;
    // Changes made during the rest of the press still have the key down and would press it again.
    for (std::size_t i = at; i < changes.size() && changes[i].seconds < p.to; i++) {
        changes[i].*(p.key) = false;
    }
    changes.insert(changes.begin() + static_cast<std::ptrdiff_t>(at), early);
}

}  // namespace

control_script disturbed_script(const control_script& script, int trial, double strength) {
    trial_numbers numbers(trial);
    control_script out = script;
    std::vector<control_change>& changes = out.changes;
    for (std::size_t i = 0; i < changes.size(); i++) {
        const double moved =
            changes[i].seconds + numbers.signed_unit() * MAX_SHIFT_SECONDS * strength;
        // Keeps the times in order and not below 0: if changes at 1.00 and 1.02 move to 1.04 and
        // 0.99, the second becomes 1.04 too.
        changes[i].seconds = std::max(moved, i > 0 ? changes[i - 1].seconds : 0.0);
    }
    std::vector<press> presses = released_presses(changes);
    for (int n = 0; n < SHORTENED_PRESSES && !presses.empty(); n++) {
        const std::size_t pick = numbers.below(presses.size());
        const press p = presses[pick];
        // No press is shortened twice. The others hold times rather than indices, so they stay
        // valid when release_early inserts a change.
        presses.erase(presses.begin() + static_cast<std::ptrdiff_t>(pick));
        // With strength 1 and a draw of 0.8, a press from 1.00 to 1.12 would end at 1.04 but is
        // held to 1.06. A press already shorter than the minimum gets a release past p.to and is
        // left alone.
        const double release = std::max(p.from + SHORTEST_PRESS_SECONDS,
                                        p.to - numbers.unit() * MAX_SHORTENING_SECONDS * strength);
        if (release < p.to) {
            release_early(changes, p, release);
        }
    }
    return out;
}

std::string script_text(const control_script& script) {
    std::string text;
    for (const control_change& c : script.changes) {
        char line[100];
        std::snprintf(line, sizeof line, "%.4f%s%s%s%s%s%s\n", c.seconds,
                      c.throttle ? " throttle" : "", c.brake ? " brake" : "", c.left ? " left" : "",
                      c.right ? " right" : "", c.turn ? " turn" : "",
                      c.throttle || c.brake || c.left || c.right || c.turn ? "" : " -");
        text += line;
    }
    return text;
}

bool disturbed_run_finishes(play_context& play, const control_script& script, int trial,
                            double finish_seconds, const char* level_name, double strength) {
    const control_script disturbed = disturbed_script(script, trial, strength);
    scripted_run_result r;
    try {
        r = play_scripted_run(play, disturbed, level_name, finish_seconds + EXTRA_SECONDS);
    } catch (...) {
        // The fatal sink of a tool or a test: the bike left the level
        // through a wall at speed, which the game would have stopped on.
        return false;
    }
    return r.outcome == run_outcome::finished && r.food_eaten == r.food_total;
}

double difficulty_score(int finished_trials) {
    const double trials = TIGHTNESS_TRIALS + 1.0;
    // The added ones keep the logarithm finite when no run finished. 200 finished give 0, 100 give
    // about 1.3 and none gives 10.
    return 10 * std::log(trials / (finished_trials + 1.0)) / std::log(trials);
}

std::uint32_t script_text_hash(const std::string& text) {
    // This is 32-bit FNV-1a; the cast below keeps the hash the same whether char is signed or not.
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

std::string format_tightness_entry(const tightness_entry& entry) {
    std::string bits;
    for (std::size_t i = 0; i < entry.outcomes.size(); i += 4) {
        int digit = 0;
        for (std::size_t b = 0; b < 4 && i + b < entry.outcomes.size(); b++) {
            // Trials 0 and 2 finishing out of the first four give the digit 5.
            digit |= entry.outcomes[i + b] ? 1 << b : 0;
        }
        bits += "0123456789abcdef"[digit];
    }
    char head[200];
    // The name must hold no spaces, because parse_tightness_entry reads the line word by word.
    std::snprintf(head, sizeof head, "%s %d %.2f %d %08x ", entry.name.c_str(), entry.finished,
                  entry.score, static_cast<int>(entry.level_id), entry.script_hash);
    return head + bits;
}

bool parse_tightness_entry(const std::string& line, tightness_entry& entry) {
    if (line.empty() || line[0] == '#') {
        return false;
    }
    std::istringstream words(line);
    std::string bits;
    // std::hex comes after level_id, so the numbers before it are read as decimal. entry may
    // already be partly overwritten when the function returns false.
    words >> entry.name >> entry.finished >> entry.score >> entry.level_id >> std::hex >>
        entry.script_hash >> bits;
    // 200 trials need at least 50 digits, which keeps the index into bits in range.
    if (!words || bits.size() * 4 < TIGHTNESS_TRIALS) {
        return false;
    }
    entry.outcomes.assign(TIGHTNESS_TRIALS, false);
    for (int trial = 0; trial < TIGHTNESS_TRIALS; trial++) {
        const char c = bits[trial / 4];
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        entry.outcomes[trial] = (digit >> (trial % 4)) & 1;
    }
    return true;
}
