#pragma once
// The byte scrambler shared by the level file's best-times trailer, state.dat
// and the archive directory. It keeps casual readers and editors out of those
// bytes; it is not encryption. Applying it twice with the same key restores
// the data.

#include <cstddef>
#include <cstdint>

// Where a keystream starts: the two seeds of the key word and the
// accumulator, and the modulus. Each use has its own.
struct scramble_key {
    std::uint16_t key_seed;
    std::uint16_t accumulator_seed;
    std::int16_t modulus;
};

// The multiplier is common to every key.
constexpr int scramble_multiplier = 73;

// All keys of the program live here. The moduli were picked so that the
// keystreams do not fall into a short cycle (each repeats only after a few
// hundred bytes). Changing any value makes every existing file unreadable.
constexpr scramble_key level_file_key{0x5A3C, 0x1E77, 307};  // best-times trailer of .lev files
constexpr scramble_key state_dat_key{0x2D91, 0x6B05, 337};   // state.dat
constexpr scramble_key archive_directory_key{0x4F1B, 0x3A6D, 379};  // torv.res directory

// Scrambles (or unscrambles) size bytes in place, the keystream starting at
// data[0].
void scramble(void* data, std::size_t size, const scramble_key& key);
