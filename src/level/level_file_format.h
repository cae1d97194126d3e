#pragma once
// The fixed values of the level file format that are ours to choose. Reader
// and writer share them; changing any of them makes existing files unreadable.

#include <cstdint>

constexpr char LEVEL_MAGIC[5] = {'@', '@', '^', '!', '@'};  // readers check "@@^"
// The two bytes after the magic are not interpreted; we write zeros.
constexpr unsigned char LEVEL_RESERVED[2] = {0, 0};

// scaled_checksum = checksum * this; a reader accepts a difference up to 0.01.
constexpr double CHECKSUM_SCALE = 3251.9137;
constexpr double CHECKSUM_TOLERANCE = 0.01;

// The three range-coded header values: each file value is w - scaled_checksum, and w
// must lie in [lower, upper]. A w above the threshold sets the flag.
struct range_code {
    double lower;
    double upper;
    double threshold;  // sarvarertek has none (equal to upper)
    double value_off;  // the w we write while the flag is clear
    double value_on;   // ... and while it is set
};
constexpr range_code SPARE_RANGE{1215.72, 4378.19, 4378.19, 2804.37, 2804.37};
constexpr range_code TOPOLOGY_ERRORS_RANGE{7412.33, 9853.71, 8630.14, 7984.29, 9217.56};
constexpr range_code LOCKED_RANGE{2087.51, 5369.84, 3754.48, 2911.06, 4562.93};

// Best-times trailer: start marker, 688 scrambled bytes, end marker.
constexpr std::int32_t BEST_TIMES_START_MARKER = 6754362;
constexpr std::int32_t BEST_TIMES_END_MARKER = 8674642;
constexpr int BEST_TIMES_TRAILER_SIZE = 4 + 688 + 4;

// Fixed record sizes.
constexpr int LEVEL_HEADER_SIZE = 146;  // up to the first polygon record
constexpr int OBJECT_RECORD_SIZE = 32;
constexpr int PICTURE_RECORD_SIZE = 54;
