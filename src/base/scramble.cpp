/*
 * XORs a buffer with a keystream that depends on the key and the position but never on the data,
 * which is why a second pass with the same key undoes the first.
 */
#include "base/scramble.h"

void scramble(void* data, std::size_t size, const scramble_key& key) {
    unsigned char* bytes = static_cast<unsigned char*>(data);
    std::uint16_t k = key.key_seed;
    std::uint16_t a = key.accumulator_seed;
    const int modulus = key.modulus;
    for (std::size_t i = 0; i < size; i++) {
        bytes[i] ^= static_cast<unsigned char>(k & 0xff);
        // C++ division truncates toward zero, so r keeps k's sign.
        const int r = static_cast<std::int16_t>(k) % modulus;
        a = static_cast<std::uint16_t>(a + r * modulus);
        k = static_cast<std::uint16_t>(a * scramble_multiplier + modulus);
    }
}
