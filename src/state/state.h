#pragma once
// Everything the game remembers between runs: the best-time tables of the
// internal levels, the players and their progress, who plays as A and B,
// the options, the keys and two remembered file names. Kept in state.dat,
// every field scrambled on its own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "level/top_ten.h"

inline constexpr int BEST_TIME_SLOTS = 90;       // best-time slots (internal levels 1..90)
inline constexpr int MAX_PLAYERS = 50;           // player slots; at most 49 are filled
inline constexpr int MAX_PLAYER_NAME = 8;        // characters of a player name
inline constexpr int STATE_NAME_SIZE = 15;       // bytes of the Player A / B name
inline constexpr int STATE_FILE_NAME_SIZE = 20;  // bytes of a remembered file name
inline constexpr int PLAYER_KEY_COUNT = 8;
inline constexpr int SKIP_FLAG_COUNT = 92;

inline constexpr std::int32_t STATE_VERSION = 200;
// Written unscrambled after the last field; a file ending otherwise is damaged.
inline constexpr std::int32_t STATE_END_WORD = 0x5A7E31C4;
inline constexpr int STATE_FILE_SIZE = 67910;

// One player.
struct player_record {
    char name[16];
    char skipped[SKIP_FLAG_COUNT];  // 1: internal level i+1 was skipped
    std::int32_t levels_completed;  // internal levels passed or skipped
    std::int32_t last_level;        // 0-based; -1 after an external file
};
static_assert(sizeof(player_record) == 116, "player records are stored byte for byte");

// The order of a player's keys.
enum player_key {
    KEY_THROTTLE = 0,
    KEY_BRAKE,
    KEY_ROTATE_RIGHT,
    KEY_ROTATE_LEFT,
    KEY_CHANGE_DIRECTION,
    KEY_TOGGLE_NAVIGATOR,
    KEY_TOGGLE_TIME,
    KEY_TOGGLE_SHOW_HIDE,
};

inline constexpr std::int32_t DEFAULT_KEYS_A[PLAYER_KEY_COUNT] = {22, 40, 37, 35, 32, 118, 116, 59};
inline constexpr std::int32_t DEFAULT_KEYS_B[PLAYER_KEY_COUNT] = {71, 79, 81, 83, 29, 98, 121, 60};
inline constexpr std::int32_t DEFAULT_KEY_INC_SCREEN = 43;
inline constexpr std::int32_t DEFAULT_KEY_DEC_SCREEN = 45;
inline constexpr std::int32_t DEFAULT_KEY_SCREENSHOT = 105;

class state {
  public:
    // The defaults, then the file when it exists (null: "state.dat"). A
    // damaged file ends the program with a message naming it.
    explicit state(const char* file = nullptr);

    // Writes state.dat. The new file replaces the old one only when it was
    // written completely.
    void save();

    // Every field back to its default.
    void set_defaults();
    // All 19 keys back to their defaults.
    void reset_keys();

    // The record index of a player (case-sensitive); not found is an
    // internal error.
    int player_index(const char* name) const;

    int sound_is_on() const { return sound_on; }

    // --- The fields, in file order ---
    best_times_tables times[BEST_TIME_SLOTS];
    player_record players[MAX_PLAYERS];
    std::int32_t player_count;
    char player_a[STATE_NAME_SIZE];
    char player_b[STATE_NAME_SIZE];
    std::int32_t sound_on;
    std::int32_t sound_compatibility;  // 1 "Compatibility", 0 "Best Quality"
    std::int32_t single_play;          // 1 single player, 0 multiplayer
    std::int32_t flag_tag;
    std::int32_t bikes_kept;  // 1 not swapped, 0 swapped
    std::int32_t video_detail_high;
    std::int32_t animated_objects;
    std::int32_t animated_menus;
    std::int32_t keys_a[PLAYER_KEY_COUNT];
    std::int32_t keys_b[PLAYER_KEY_COUNT];
    std::int32_t key_inc_screen;
    std::int32_t key_dec_screen;
    std::int32_t key_screenshot;
    char editor_file[STATE_FILE_NAME_SIZE];
    char external_file[STATE_FILE_NAME_SIZE];

  private:
    void load(const char* file);
};

// One field of state.dat: where it lives in a state and how many bytes it
// takes in the file.
struct state_field {
    void* data;
    std::size_t size;
};

// The fields of the file in their order; each is scrambled on its own.
std::vector<state_field> state_fields(state& s);
