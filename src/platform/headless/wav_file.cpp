/*
 * Builds a complete WAV image in memory, a 44-byte header and then the samples, and writes it to
 * disk in one go.
 */
#include "platform/headless/wav_file.h"

#include <cstdio>

namespace {

// Shifts rather than a memory copy put the low byte first on any machine, as WAVE requires: 48000
// becomes 80 BB 00 00.
void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
}

void put_u16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void put_text(std::vector<unsigned char>& out, const char* four) {
    out.insert(out.end(), four, four + 4);
}

}  // namespace

bool write_wav(const std::string& file, int rate, const std::vector<std::int16_t>& stereo) {
    constexpr int CHANNELS = 2;
    constexpr int BYTES_PER_SAMPLE = 2;
    const auto data_bytes = static_cast<std::uint32_t>(stereo.size() * BYTES_PER_SAMPLE);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + data_bytes);
    put_text(bytes, "RIFF");
    // Counts what follows this field: the 44 header bytes less the first 8, plus the samples.
    put_u32(bytes, 36 + data_bytes);
    put_text(bytes, "WAVE");
    put_text(bytes, "fmt ");
    put_u32(bytes, 16);
    put_u16(bytes, 1);  // PCM
    put_u16(bytes, CHANNELS);
    put_u32(bytes, static_cast<std::uint32_t>(rate));
    put_u32(bytes, static_cast<std::uint32_t>(rate * CHANNELS * BYTES_PER_SAMPLE));
    put_u16(bytes, CHANNELS * BYTES_PER_SAMPLE);
    put_u16(bytes, 8 * BYTES_PER_SAMPLE);
    put_text(bytes, "data");
    put_u32(bytes, data_bytes);
    for (std::int16_t s : stereo) {
        put_u16(bytes, static_cast<std::uint16_t>(s));
    }
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts too, since buffered
    // bytes may be written out only then.
    return std::fclose(f) == 0 && written;
}
