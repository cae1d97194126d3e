/*
 * Draws from the C library's shared generator; random_sum seeds it on its first call, while
 * random_int never does.
 */
#include "base/random.h"

#include <cstdlib>
#include <ctime>

int random_int(int n) {
    return std::rand() % n;
}

long random_sum() {
    static bool seeded = false;
    if (!seeded) {
        std::srand(static_cast<unsigned>(std::time(nullptr)));
        seeded = true;
    }
    long sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += std::rand();
    }
    return sum;
}
