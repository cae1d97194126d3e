/*
 * Reads and writes fixed-size numbers by assembling their bytes with shifts, so the file layout
 * does not depend on the byte order of the machine. Doubles travel as their 64-bit pattern through
 * the same two helpers.
 */
#include "base/binary_io.h"

#include <cmath>
#include <cstring>
#include <limits>

bool read_bytes(std::FILE* file, void* data, std::size_t size) {
    return std::fread(data, 1, size, file) == size;
}

bool write_bytes(std::FILE* file, const void* data, std::size_t size) {
    return std::fwrite(data, 1, size, file) == size;
}

namespace {

// Starts at the last byte, the most significant one: 01 02 00 00 gives 0x00000201, which is 513.
// size may be at most 8.
std::uint64_t from_little_endian(const unsigned char* bytes, int size) {
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; i--) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void to_little_endian(std::uint64_t value, unsigned char* bytes, int size) {
    for (int i = 0; i < size; i++) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

}  // namespace

bool read_i32(std::FILE* file, std::int32_t* value) {
    unsigned char bytes[4];
    // On a short read the caller's value is left untouched.
    if (!read_bytes(file, bytes, 4)) {
        return false;
    }
    *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(from_little_endian(bytes, 4)));
    return true;
}

bool read_f64(std::FILE* file, double* value) {
    unsigned char bytes[8];
    if (!read_bytes(file, bytes, 8)) {
        return false;
    }
    const std::uint64_t bits = from_little_endian(bytes, 8);
    // memcpy moves the bit pattern without a numeric conversion and without breaking the aliasing
    // rules.
    std::memcpy(value, &bits, 8);
    return true;
}

bool write_i32(std::FILE* file, std::int32_t value) {
    unsigned char bytes[4];
    to_little_endian(static_cast<std::uint32_t>(value), bytes, 4);
    return write_bytes(file, bytes, 4);
}

bool write_f64(std::FILE* file, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    unsigned char bytes[8];
    to_little_endian(bits, bytes, 8);
    return write_bytes(file, bytes, 8);
}

int count_from_double(double value) {
    // Tested first, because NaN fails both comparisons below and would reach the cast, which is
    // undefined for it. In-range values lose their fraction: -2.9 gives -2.
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return std::numeric_limits<int>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}
