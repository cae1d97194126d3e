/*
 * Packs a picture of palette indices into a complete PNG in memory and writes it to disk in one
 * go. write_indexed_png builds the byte vector chunk by chunk, with put_chunk framing each one and
 * compressed deflating the rows for the image data. The file is opened only once all bytes are
 * ready, so a failed compression leaves an existing file of that name untouched.
 */
#include "image/png_file.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include <zlib.h>

#include "platform/backend.h"

namespace {

// Most significant byte first, as PNG stores its numbers: 640 goes out as 00 00 02 80.
void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

// The length counts the body alone, while the CRC covers the type and the body; joining those two
// in typed lets one crc32 call do it. type must have at least four characters.
void put_chunk(std::vector<unsigned char>& out, const char* type,
               const std::vector<unsigned char>& body) {
    put32(out, static_cast<std::uint32_t>(body.size()));
    std::vector<unsigned char> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out,
          static_cast<std::uint32_t>(::crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

// The image data compressed as a zlib stream; empty on failure.
std::vector<unsigned char> compressed(const std::vector<unsigned char>& raw) {
    // size goes in as the capacity of z, the worst case for this input, and compress2 replaces it
    // with the length really used.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> z(size);
    if (compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    z.resize(size);
    return z;
}

}  // namespace

bool write_indexed_png(const std::string& path, const unsigned char* pixels, int width, int height,
                       const unsigned char* palette) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed colour
    put_chunk(png, "IHDR", header);
    std::vector<unsigned char> plte(768);
    for (int i = 0; i < 768; ++i) {
        plte[i] = palette_to_8bit(palette[i]);
    }
    put_chunk(png, "PLTE", plte);
    std::vector<unsigned char> raw;
    // Each row takes one filter byte before its pixels, so 640 x 480 needs 480 * 641 = 307680
    // bytes.
    raw.reserve(static_cast<std::size_t>(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels + y * width, pixels + (y + 1) * width);
    }
    const std::vector<unsigned char> data = compressed(raw);
    // A successful zlib stream has at least its header, so an empty result can only mean failure.
    if (data.empty()) {
        return false;
    }
    put_chunk(png, "IDAT", data);
    put_chunk(png, "IEND", {});
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that the file is closed even after a short write; it also reports
    // data that could not be flushed.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}
