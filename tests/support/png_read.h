#pragma once
// Reading back the PNG files the program writes: 8-bit indexed pictures.

#include <string>
#include <vector>

namespace torv_test {

struct indexed_png {
    int width = 0;  // 0 when the file is missing or not an 8-bit indexed PNG
    int height = 0;
    std::vector<unsigned char> rgb_palette;  // 3 bytes per entry
    std::vector<unsigned char> indices;      // row 0 (the top) first
};

indexed_png read_indexed_png(const std::string& path);

}  // namespace torv_test
