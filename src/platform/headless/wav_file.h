#pragma once
// Writing 16-bit stereo PCM as a RIFF WAVE file.

#include <cstdint>
#include <string>
#include <vector>

// Samples are left, right, left, ...; false when the file cannot be written.
bool write_wav(const std::string& file, int rate, const std::vector<std::int16_t>& stereo);
