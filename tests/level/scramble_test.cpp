#include "base/scramble.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The level key's first 16 keystream bytes, worked out by hand from the
// definition (the key word goes negative at bytes 4, 7, 12..14, which checks
// the truncating remainder).
TEST(Scramble, LevelKeystreamStartsAsDefined) {
    std::array<unsigned char, 16> bytes{};
    scramble(bytes.data(), bytes.size(), level_file_key);
    const std::array<unsigned char, 16> expected{60, 219, 252, 195, 157, 186, 70, 52,
                                                 72, 73,  172, 240, 51,  115, 42, 11};
    EXPECT_EQ(bytes, expected);
}

TEST(Scramble, TwiceRestoresAndKeysDiffer) {
    std::vector<unsigned char> original(3600);
    for (std::size_t i = 0; i < original.size(); i++) {
        original[i] = static_cast<unsigned char>(i * 7 + 3);
    }
    for (const scramble_key& key : {level_file_key, state_dat_key, archive_directory_key}) {
        std::vector<unsigned char> data = original;
        scramble(data.data(), data.size(), key);
        EXPECT_NE(data, original);
        scramble(data.data(), data.size(), key);
        EXPECT_EQ(data, original);
    }
    std::vector<unsigned char> a(64), b(64), c(64);
    scramble(a.data(), a.size(), level_file_key);
    scramble(b.data(), b.size(), state_dat_key);
    scramble(c.data(), c.size(), archive_directory_key);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
}

}  // namespace
