// state.dat: the players' progress, best times and options. The input holds
// every field in the clear; the entry scrambles each one as the writer does,
// so that mutations reach the values rather than the scrambled bytes. What
// loaded is saved and read back.

#include <cstring>
#include <memory>
#include <vector>

#include "base/scramble.h"
#include "entries.h"
#include "harness.h"
#include "state/state.h"

namespace torv_fuzz {

namespace {

// Scrambles each field of a file image in place (the version word before
// them and the end word after them stay clear).
void scramble_fields(std::vector<std::uint8_t>& image, state& layout) {
    std::size_t at = sizeof(std::int32_t);
    for (const state_field& f : state_fields(layout)) {
        if (at >= image.size()) {
            return;
        }
        const std::size_t n = std::min(f.size, image.size() - at);
        scramble(image.data() + at, n, state_dat_key);
        at += f.size;
    }
}

bool terminated(const char* text, std::size_t size) {
    return std::memchr(text, 0, size) != nullptr;
}

void check_loaded(const state& s) {
    check(s.player_count >= 0 && s.player_count < MAX_PLAYERS, "state: player count out of range");
    check(terminated(s.player_a, STATE_NAME_SIZE) && terminated(s.player_b, STATE_NAME_SIZE) &&
              terminated(s.editor_file, STATE_FILE_NAME_SIZE) &&
              terminated(s.external_file, STATE_FILE_NAME_SIZE),
          "state: a name without its zero");
    for (const player_record& p : s.players) {
        check(terminated(p.name, sizeof p.name), "state: a player name without its zero");
    }
    for (const best_times_tables& b : s.times) {
        check(b.single.count >= 0 && b.single.count <= TOP_TEN_SIZE && b.multi.count >= 0 &&
                  b.multi.count <= TOP_TEN_SIZE,
              "state: a best-times count out of range");
    }
}

void run_state(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<state> layout(new state("no-such-file.dat"));
    std::vector<std::uint8_t> image(data, data + size);
    scramble_fields(image, *layout);
    write_file("fuzz.dat", image.data(), image.size());

    std::unique_ptr<state> loaded(new state("fuzz.dat"));
    check_loaded(*loaded);
    loaded->save();
    std::unique_ptr<state> again;
    if (!completes([&] { again.reset(new state("state.dat")); })) {
        report(std::string("state: a saved state does not load: ") + last_message());
    }
    const std::vector<state_field> a = state_fields(*loaded);
    const std::vector<state_field> b = state_fields(*again);
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::memcmp(a[i].data, b[i].data, a[i].size) != 0) {
            report("state: written and read back, field " + std::to_string(i) + " differs");
        }
    }
}

}  // namespace

const target state_target = {"state", run_state, nullptr};

}  // namespace torv_fuzz
