/*
 * Loads 16-bit stereo WAV data into float samples and measures them, so that tests can judge sound
 * by its loudness, jumps, pitch, first audible sample or silence. Samples are scaled to the range
 * from -1 to just below 1 and kept as separate left and right channels, which can be averaged into
 * one. The measuring functions work on a single channel, and those taking a begin and end cut them
 * to its length.
 */
#include "support/sound_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace torv_test {

namespace {

// Little-endian: 44 AC 00 00 in hex gives 44100. The top byte is widened to unsigned first, so
// that shifting it by 24 cannot reach the sign bit of an int.
std::uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::size_t clip(std::size_t i, const std::vector<float>& x) {
    return std::min(i, x.size());
}

}  // namespace

std::size_t stereo_sound::at(double seconds) const {
    if (seconds <= 0.0) {
        return 0;
    }
    // Rounds to the nearest frame and stops at the end: 0.5 s at 44100 is frame 22050, and a time
    // past the end gives frames().
    return std::min(frames(), static_cast<std::size_t>(std::llround(seconds * rate)));
}

std::vector<float> stereo_sound::mono() const {
    std::vector<float> m(frames());
    for (std::size_t i = 0; i < m.size(); ++i) {
        m[i] = 0.5f * (left[i] + right[i]);
    }
    return m;
}

stereo_sound from_frames(const std::vector<std::int16_t>& stereo, int rate) {
    stereo_sound s;
    s.rate = rate;
    // Samples alternate left and right; an odd one at the end has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        s.left.push_back(stereo[i] / 32768.0f);
        s.right.push_back(stereo[i + 1] / 32768.0f);
    }
    return s;
}

bool read_wav(const std::string& file, stereo_sound& sound) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int rate = 0;
    bool format_ok = false;
    std::size_t p = 12;
    while (p + 8 <= bytes.size()) {
        const std::uint32_t size = u32(&bytes[p + 4]);
        const unsigned char* body = &bytes[p + 8];
        // A chunk that claims more bytes than the file holds is refused before its body is read.
        if (p + 8 + size > bytes.size()) {
            return false;
        }
        // The format fields reach up to byte 15 of the body, so a shorter chunk is not read.
        // Accepted are PCM (1), two channels and 16 bits; a data chunk met before such a format is
        // passed over.
        if (std::memcmp(&bytes[p], "fmt ", 4) == 0 && size >= 16) {
            format_ok = u16(body) == 1 && u16(body + 2) == 2 && u16(body + 14) == 16;
            rate = static_cast<int>(u32(body + 4));
        } else if (std::memcmp(&bytes[p], "data", 4) == 0 && format_ok) {
            std::vector<std::int16_t> frames(size / 2);
            for (std::size_t i = 0; i < frames.size(); ++i) {
                frames[i] = static_cast<std::int16_t>(u16(body + 2 * i));
            }
            sound = from_frames(frames, rate);
            return rate > 0;
        }
        // RIFF chunks are padded to an even length: a body of 5 bytes moves p on by 8 + 5 + 1 =
        // 14.
        p += 8 + size + (size & 1);
    }
    return false;
}

double rms(const std::vector<float>& x, std::size_t begin, std::size_t end) {
    begin = clip(begin, x);
    end = clip(end, x);
    if (end <= begin) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        sum += static_cast<double>(x[i]) * x[i];
    }
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double largest_step(const std::vector<float>& x, std::size_t begin, std::size_t end) {
    // Starts at 1 at the earliest because each step looks back one sample. A begin of 100
    // therefore includes the jump from sample 99 to 100.
    begin = std::max<std::size_t>(clip(begin, x), 1);
    end = clip(end, x);
    double largest = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        largest = std::max(largest, static_cast<double>(std::fabs(x[i] - x[i - 1])));
    }
    return largest;
}

double fundamental(const std::vector<float>& x, std::size_t begin, std::size_t end, int rate,
                   double lowest, double highest) {
    begin = clip(begin, x);
    end = clip(end, x);
    // High pitches have short periods: at 44100 Hz, a search from 50 to 1000 Hz covers lags 44 to
    // 882 and needs at least 1764 samples.
    const auto shortest_lag = static_cast<std::size_t>(rate / highest);
    const auto longest_lag = static_cast<std::size_t>(rate / lowest);
    if (end <= begin || end - begin < 2 * longest_lag) {
        return 0.0;
    }
    double mean = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        mean += x[i];
    }
    mean /= static_cast<double>(end - begin);
    // Leaves room for the longest lag, so begin + i + lag stays below end.
    const std::size_t n = end - begin - longest_lag;
    // Normalised autocorrelation over a fixed stretch, for every lag.
    std::vector<double> correlation(longest_lag + 1, 0.0);
    double energy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double a = x[begin + i] - mean;
        energy += a * a;
    }
    // A silent or constant stretch has no pitch, and its energy could not serve as a divisor.
    if (energy <= 1e-12) {
        return 0.0;
    }
    for (std::size_t lag = shortest_lag; lag <= longest_lag; ++lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            sum += (x[begin + i] - mean) * (x[begin + i + lag] - mean);
        }
        correlation[lag] = sum / energy;
    }
    double best = 0.0;
    for (std::size_t lag = shortest_lag; lag <= longest_lag; ++lag) {
        best = std::max(best, correlation[lag]);
    }
    // Too little likeness at any lag counts as having no pitch.
    if (best < 0.3) {
        return 0.0;
    }
    // The shortest lag near the best: the period itself, not a multiple.
    std::size_t lag = shortest_lag;
    // Ends at the best lag at the latest, as best is positive. If lag 200 scores 0.96 and lag 100
    // scores 0.94, the bar is 0.816 and the search stops near 100. The next loop then climbs to
    // the top of that peak.
    while (correlation[lag] < 0.85 * best) {
        ++lag;
    }
    while (lag < longest_lag && correlation[lag + 1] > correlation[lag]) {
        ++lag;
    }
    return static_cast<double>(rate) / static_cast<double>(lag);
}

// Returns x.size() when no sample reaches the threshold in either direction.
std::size_t first_above(const std::vector<float>& x, float threshold, std::size_t from) {
    for (std::size_t i = from; i < x.size(); ++i) {
        if (std::fabs(x[i]) >= threshold) {
            return i;
        }
    }
    return x.size();
}

bool all_silent(const std::vector<float>& x) {
    return std::all_of(x.begin(), x.end(), [](float v) { return v == 0.0f; });
}

}  // namespace torv_test
