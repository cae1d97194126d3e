/*
 * Keeps a replay file for each level and player, and one line of settings for whether the ghost is
 * shown. Saving and loading work out the same file name from a hash of the two names, so no index
 * of ghosts is needed. Before a file reaches the replay reader, its size, counts and end marker
 * are checked against each other. The choice is read at the first load_ghost and written by
 * keep_ghost_choice only after it was changed.
 */
#include "ui/ghost.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "base/files.h"
#include "base/safe_file.h"
#include "level/top_ten.h"
#include "play/play_context.h"
#include "replay/recorder.h"

namespace {

constexpr const char* GHOST_DIRECTORY = "ghosts";
constexpr const char* SETTINGS_FILE = "extras.cfg";
constexpr const char* GHOST_SHOWN_LINE = "ghost 1";
constexpr const char* GHOST_HIDDEN_LINE = "ghost 0";
// A one-bike block: the header, 27 bytes a sample, the event count, 16
// bytes an event, the end marker.
constexpr std::size_t BLOCK_HEADER_BYTES = 36;
constexpr std::size_t SAMPLE_BYTES = 27;
constexpr std::size_t EVENT_BYTES = 16;

// FNV-1a over the level name (without regard to case) and the player's name.
std::uint32_t name_hash(const char* level_name, const char* player) {
    std::uint32_t hash = 2166136261u;
    auto add = [&hash](unsigned char c) {
        hash ^= c;
        hash *= 16777619u;
    };
    for (const char* c = level_name; *c; ++c) {
        // Only a to z are folded, so "Hill.lev" and "HILL.LEV" share a ghost; the player's name
        // below is taken as it is.
        add(static_cast<unsigned char>(*c >= 'a' && *c <= 'z' ? *c - 32 : *c));
    }
    // The separator keeps "ab" with "c" from feeding the hash the same bytes as "a" with "bc".
    add('\n');
    for (const char* c = player; *c; ++c) {
        add(static_cast<unsigned char>(*c));
    }
    return hash;
}

// Copied with memcpy because 27-byte samples leave later words unaligned. The caller must have
// checked that four bytes are there.
std::int32_t word_at(const std::vector<unsigned char>& bytes, std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
}

// A file that cannot be opened gives no bytes, which whole_one_bike_block then refuses as too
// short.
std::vector<unsigned char> file_bytes(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return bytes;
    }
    unsigned char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(f);
    return bytes;
}

// A ghost file is one whole one-bike block; anything else is passed over
// (the replay reader would end the program on it).
bool whole_one_bike_block(const std::vector<unsigned char>& bytes) {
    // The 8 bytes are the event count and the end marker, which even a block without events has.
    if (bytes.size() < BLOCK_HEADER_BYTES + 8) {
        return false;
    }
    const std::int32_t samples = word_at(bytes, 0);
    // The counts are limited before they enter the size sums below, so a damaged count cannot lead
    // to reading past the bytes.
    if (samples < 1 || samples > MAX_SAMPLES || word_at(bytes, 4) != RECORDER_VERSION ||
        word_at(bytes, 8) != 0) {
        return false;
    }
    const std::size_t events_at = BLOCK_HEADER_BYTES + SAMPLE_BYTES * samples;
    if (bytes.size() < events_at + 8) {
        return false;
    }
    const std::int32_t events = word_at(bytes, events_at);
    if (events < 0 || events > MAX_RECORDED_EVENTS) {
        return false;
    }
    // With 100 samples the event count is at 36 + 2700 = 2736; 5 events put the marker at 2736 + 4
    // + 80 = 2820, and the file must be exactly 2824 bytes.
    const std::size_t end_at = events_at + 4 + EVENT_BYTES * events;
    return bytes.size() == end_at + 4 && word_at(bytes, end_at) == REPLAY_BLOCK_END_MARKER;
}

void read_choice(ghost_run& ghost) {
    if (ghost.choice_read) {
        return;
    }
    // Set before the file is opened, so a missing file is not looked for again and shown keeps the
    // value it had.
    ghost.choice_read = true;
    std::FILE* f = open_file(SETTINGS_FILE, "r");
    if (!f) {
        return;
    }
    char line[32] = {};
    if (std::fgets(line, sizeof line, f)) {
        // Only the start of the line is compared, as fgets keeps the line end; any other text
        // hides the ghost.
        ghost.shown = std::strncmp(line, GHOST_SHOWN_LINE, std::strlen(GHOST_SHOWN_LINE)) == 0;
    }
    std::fclose(f);
}

}  // namespace

std::string ghost_file_name(const char* level_name, const char* player) {
    char name[32];
    std::snprintf(name, sizeof name, "%s\\%08x.rec", GHOST_DIRECTORY,
                  static_cast<unsigned>(name_hash(level_name, player)));
    return name;
}

// With a first time of 4200, 4199 takes the place and 4200 does not; an empty table accepts any
// time above 0.
bool takes_first_place(const top_ten& table, int hundredths) {
    return hundredths > 0 && (table.count <= 0 || hundredths < table.time[0]);
}

bool save_ghost(recorder& a, const char* level_name, const char* player, int level_id) {
    if (a.sample_count() <= 0) {
        return false;
    }
    std::error_code ignored;
    // The error is ignored here, because the check of out.file() below catches a directory that
    // cannot be used.
    std::filesystem::create_directory(resolve_path(GHOST_DIRECTORY), ignored);
    const std::string name = ghost_file_name(level_name, player);
    safe_file out(resolve_path(name));
    if (!out.file()) {
        return false;
    }
    a.save(name.c_str(), out.file(), level_id, 0, 0);
    return out.commit();
}

void load_ghost(ghost_run& ghost, const char* level_name, const char* player, int level_id) {
    read_choice(ghost);
    // Cleared first, so every early return below leaves the run without a ghost.
    ghost.loaded = false;
    ghost.choice_changed = false;
    const std::string name = ghost_file_name(level_name, player);
    const std::string path = resolve_path(name);
    if (!whole_one_bike_block(file_bytes(path))) {
        return;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return;
    }
    const int recorded_id = ghost.recording.load(name.c_str(), f, false);
    std::fclose(f);
    // A recording made for another level_id has been read by now, but is not marked as loaded.
    ghost.loaded = recorded_id == level_id;
}

void keep_ghost_choice(ghost_run& ghost) {
    if (!ghost.choice_changed) {
        return;
    }
    // Cleared before writing, so a failed write is not tried again until the choice changes once
    // more.
    ghost.choice_changed = false;
    safe_file out(resolve_path(SETTINGS_FILE));
    if (!out.file()) {
        return;
    }
    std::fprintf(out.file(), "%s\n", ghost.shown ? GHOST_SHOWN_LINE : GHOST_HIDDEN_LINE);
    out.commit();
}
