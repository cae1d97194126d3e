#pragma once
// Reads back the 8-bit indexed PNG files the program writes, through libpng,
// so that a test sees the pixels and the palette whatever the compression.

#include <cstddef>
#include <string>
#include <vector>

namespace torv_test {

struct indexed_png {
    int width = 0;  // 0 when the file is missing or not an 8-bit indexed PNG
    int height = 0;
    std::vector<unsigned char> rgb_palette;  // 3 bytes per entry
    std::vector<unsigned char> indices;      // row 0 at the top

    unsigned char at(int x, int y) const {
        return indices[static_cast<std::size_t>(y) * width + x];
    }
};

// False when the file is missing, not a PNG or not 8-bit indexed.
bool read_indexed_png(const std::string& path, indexed_png& out);

// The same, for tests that only compare what was read (an empty picture on failure).
indexed_png read_indexed_png(const std::string& path);

}  // namespace torv_test
