/*
 * Holds the game's settings and progress in memory and moves them to and from a binary file.
 * Construction sets the defaults and then lets load() overwrite them if the file exists; save()
 * writes state.dat even when another file was loaded. Both directions walk the list from
 * state_fields(), so that one list fixes the layout between the version number and the end word.
 * Loading checks the version, the length of each field, the end word and finally the values, and
 * stops the program at the first failure.
 */
#include "state/state.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "base/scramble.h"

// Integers go to and from the file as raw memory bytes, with no byte swapping.
static_assert(std::endian::native == std::endian::little, "state.dat is little-endian");

namespace {

constexpr const char* STATE_FILE = "state.dat";
constexpr int INTERNAL_LEVELS = 55;

struct file_closer {
    std::FILE* f;
    ~file_closer() {
        if (f) {
            std::fclose(f);
        }
    }
};

bool read_exactly(std::FILE* f, void* data, std::size_t size) {
    return std::fread(data, 1, size, f) == size;
}

// Looks for a zero within the array itself, so the string functions used on it afterwards cannot
// run past its end.
template <std::size_t N>
bool terminated(const char (&text)[N]) {
    return std::memchr(text, 0, N) != nullptr;
}

bool is_player(const state& s, const char* name) {
    for (int i = 0; i < s.player_count; ++i) {
        if (std::strcmp(s.players[i].name, name) == 0) {
            return true;
        }
    }
    return false;
}

// Values the rest of the program relies on; a file breaking them is damaged
// even when it ends with the right word.
bool consistent(state& s) {
    for (best_times_tables& b : s.times) {
        if (!sanitize_top_ten(b.single) || !sanitize_top_ten(b.multi)) {
            return false;
        }
    }
    // At most 49 records may be filled, so one slot stays free. The count is checked before it
    // bounds the loops below.
    if (s.player_count < 0 || s.player_count > MAX_PLAYERS - 1) {
        return false;
    }
    for (int i = 0; i < s.player_count; ++i) {
        const player_record& p = s.players[i];
        if (!terminated(p.name) || p.levels_completed < 0 || p.levels_completed > INTERNAL_LEVELS) {
            return false;
        }
    }
    if (!terminated(s.player_a) || !terminated(s.player_b) || !terminated(s.editor_file) ||
        !terminated(s.external_file)) {
        return false;
    }
    // With no players, A and B have no record to match, and any terminated name passes.
    if (s.player_count > 0 && (!is_player(s, s.player_a) || !is_player(s, s.player_b))) {
        return false;
    }
    // Records beyond the count are never shown; keep their names ends too.
    for (player_record& p : s.players) {
        p.name[sizeof p.name - 1] = 0;
    }
    return true;
}

// Writes the version, every field scrambled into a copy (the structure in
// memory stays plain) and the end word. False when a write came short.
bool write_state(state& s, std::FILE* f) {
    const std::int32_t version = STATE_VERSION;
    if (std::fwrite(&version, sizeof version, 1, f) != 1) {
        return false;
    }
    std::vector<unsigned char> copy;
    for (const state_field& field : state_fields(s)) {
        copy.assign(static_cast<unsigned char*>(field.data),
                    static_cast<unsigned char*>(field.data) + field.size);
        scramble(copy.data(), copy.size(), state_dat_key);
        if (std::fwrite(copy.data(), 1, copy.size(), f) != copy.size()) {
            return false;
        }
    }
    const std::int32_t end = STATE_END_WORD;
    return std::fwrite(&end, sizeof end, 1, f) == 1;
}

}  // namespace

state::state(const char* file) {
    set_defaults();
    load(file ? file : STATE_FILE);
}

void state::set_defaults() {
    std::memset(times, 0, sizeof times);
    std::memset(players, 0, sizeof players);
    player_count = 0;
    std::memset(player_a, 0, sizeof player_a);
    std::memset(player_b, 0, sizeof player_b);
    sound_on = 1;
    sound_compatibility = 0;
    single_play = 1;
    flag_tag = 0;
    bikes_kept = 1;
    video_detail_high = 1;
    animated_objects = 1;
    animated_menus = 1;
    reset_keys();
    std::memset(editor_file, 0, sizeof editor_file);
    std::memset(external_file, 0, sizeof external_file);
}

void state::reset_keys() {
    for (int i = 0; i < PLAYER_KEY_COUNT; ++i) {
        keys_a[i] = DEFAULT_KEYS_A[i];
        keys_b[i] = DEFAULT_KEYS_B[i];
    }
    key_inc_screen = DEFAULT_KEY_INC_SCREEN;
    key_dec_screen = DEFAULT_KEY_DEC_SCREEN;
    key_screenshot = DEFAULT_KEY_SCREENSHOT;
}

void state::load(const char* name) {
    if (!file_exists(name)) {
        return;
    }
    std::FILE* f = open_file(name, "rb");
    if (!f) {
        internal_error("Nem nyilik state file!: ", name);
    }
    file_closer closer{f};
    std::int32_t version = 0;
    if (!read_exactly(f, &version, sizeof version)) {
        fatal_error("Corrupt file, please delete it!", name);
    }
    if (version != STATE_VERSION) {
        fatal_error("File version is incorrect!", "Please rename it!", name);
    }
    // Reads straight into the members. The same scramble() call that hid a field on saving
    // restores it, so the field boundaries and the key must match those in write_state().
    for (const state_field& field : state_fields(*this)) {
        if (!read_exactly(f, field.data, field.size)) {
            fatal_error("Corrupt file, please delete it!", name);
        }
        scramble(field.data, field.size, state_dat_key);
    }
    std::int32_t end = 0;
    if (!read_exactly(f, &end, sizeof end) || end != STATE_END_WORD) {
        fatal_error("Corrupt file, please rename it!", name);
    }
    // Runs last because it needs the plain values, and it may alter them: the final byte of each
    // player name is forced to zero.
    if (!consistent(*this)) {
        fatal_error("Corrupt file, please rename it!", name);
    }
}

void state::save() {
    bool written = false;
    {
        // The old file is replaced only by a complete new one: a failure
        // half way (a full disk, a crash) leaves every player's progress.
        safe_file out(resolve_path(STATE_FILE));
        // The order matters: commit() is reached only after the file opened and every byte was
        // written. The block ends before the error is reported, so the safe_file is already
        // destroyed by then.
        written = out.file() && write_state(*this, out.file()) && out.commit();
    }
    if (!written) {
        fatal_error("Could not open for write file!: ", STATE_FILE);
    }
}

int state::player_index(const char* name) const {
    // Searches all 50 slots instead of stopping at player_count, which is why delete_player()
    // clears the slot it frees.
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        if (std::strcmp(players[i].name, name) == 0) {
            return i;
        }
    }
    internal_error("getjatekosindex-ben nem talalja nevet!");
}

// This order is the file format: moving, adding or resizing an entry breaks the reading of
// existing files. Listing the fields one by one also keeps the structure's padding out of the
// file, such as the two bytes that follow the pair of 15-byte names. The players alone take 50 *
// 116 = 5800 bytes.
std::vector<state_field> state_fields(state& s) {
    return {
        {s.times, sizeof s.times},
        {s.players, sizeof s.players},
        {&s.player_count, sizeof s.player_count},
        {s.player_a, sizeof s.player_a},
        {s.player_b, sizeof s.player_b},
        {&s.sound_on, sizeof s.sound_on},
        {&s.sound_compatibility, sizeof s.sound_compatibility},
        {&s.single_play, sizeof s.single_play},
        {&s.flag_tag, sizeof s.flag_tag},
        {&s.bikes_kept, sizeof s.bikes_kept},
        {&s.video_detail_high, sizeof s.video_detail_high},
        {&s.animated_objects, sizeof s.animated_objects},
        {&s.animated_menus, sizeof s.animated_menus},
        {s.keys_a, sizeof s.keys_a},
        {s.keys_b, sizeof s.keys_b},
        {&s.key_inc_screen, sizeof s.key_inc_screen},
        {&s.key_dec_screen, sizeof s.key_dec_screen},
        {&s.key_screenshot, sizeof s.key_screenshot},
        {s.editor_file, sizeof s.editor_file},
        {s.external_file, sizeof s.external_file},
    };
}
