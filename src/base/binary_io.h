#pragma once
// Little-endian 32-bit integers and 64-bit doubles on buffered files. Each
// call returns false on a short read or write.

#include <cstdint>
#include <cstdio>

bool read_bytes(std::FILE* file, void* data, std::size_t size);
bool write_bytes(std::FILE* file, const void* data, std::size_t size);

bool read_i32(std::FILE* file, std::int32_t* value);
bool read_f64(std::FILE* file, double* value);
bool write_i32(std::FILE* file, std::int32_t value);
bool write_f64(std::FILE* file, double value);

// A count stored as a double, truncated toward zero. Values beyond the int
// range saturate and NaN gives 0, so a damaged file cannot make it undefined.
int count_from_double(double value);
