#pragma once

// A pseudo-random integer in 0 .. n - 1 (n positive).
int random_int(int n);

// On the first call seeds the generator from the calendar time; returns the
// sum of 100 random values.
long random_sum();
