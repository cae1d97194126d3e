#pragma once
// Our own small measurements of sound, for the tests that listen: reading a
// 16-bit stereo WAV file, loudness, the fundamental frequency by
// autocorrelation, and the largest step from one sample to the next (a
// click shows as a step far above what the sound makes by itself).
// Samples are on the scale -1..1.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace torv_test {

struct stereo_sound {
    int rate = 0;
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
    std::size_t at(double seconds) const;
    // Left and right averaged.
    std::vector<float> mono() const;
};

// False when the file is missing or not 16-bit stereo PCM.
bool read_wav(const std::string& file, stereo_sound& sound);
// Interleaved 16-bit frames (left, right, ...) as a sound.
stereo_sound from_frames(const std::vector<std::int16_t>& stereo, int rate);

// Over samples [begin, end) of x, clipped to x.
double rms(const std::vector<float>& x, std::size_t begin, std::size_t end);
double largest_step(const std::vector<float>& x, std::size_t begin, std::size_t end);
// The fundamental in hertz between lowest and highest, 0 when the stretch
// holds no periodic sound.
double fundamental(const std::vector<float>& x, std::size_t begin, std::size_t end, int rate,
                   double lowest = 30.0, double highest = 400.0);
// The first sample from `from` on whose size reaches the threshold, or
// x.size() when none does.
std::size_t first_above(const std::vector<float>& x, float threshold, std::size_t from = 0);
// Whether every sample is exactly zero.
bool all_silent(const std::vector<float>& x);

}  // namespace torv_test
