/*
 * Reads and writes run-length encoded PCX pictures and their palettes. Loading checks the header,
 * sizes the picture from it, then decodes the file row by row straight into the picture's rows;
 * saving runs the same steps backwards, with header, encoded rows and palette tail in that order.
 * The palette is read on its own, by seeking from the end of the file. Failures close the file
 * where this code owns it and then end in internal_error.
 */
#include "image/pcx.h"

#include <cstring>
#include <vector>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "image/picture.h"
#include "platform/palette.h"

namespace {

constexpr int HEADER_SIZE = 128;
constexpr int PALETTE_MARKER = 12;
constexpr int PALETTE_BYTES = 768;
constexpr int MAX_RUN = 63;

// Low byte first and signed: the bytes FF FF give -1, where read_word gives 65535.
int read_short(const unsigned char* p) {
    return static_cast<short>(p[0] | (p[1] << 8));
}

int read_word(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

void write_short(unsigned char* p, int value) {
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// Bytes between the position and the end of the file, or -1 when the file
// cannot tell (not seekable). For an archive member this counts up to the
// archive's end, which is still an upper bound.
long bytes_left(std::FILE* f) {
    // The seek to the end is undone before returning, because the caller goes on reading pixel
    // data from the old position.
    const long here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) {
        return -1;
    }
    const long end = std::ftell(f);
    if (std::fseek(f, here, SEEK_SET) != 0 || end < here) {
        return -1;
    }
    return end - here;
}

// A file opened here is closed before the failure is reported, and also
// when a failure elsewhere (the picture's own allocation) unwinds past it.
class pcx_input {
  public:
    // A file handed in stays the caller's: opened_here_ remains false, so close() leaves it open.
    pcx_input(const char* name, std::FILE* file) : name_(name), file_(file) {
        if (!file_) {
            file_ = archive_open(name, "rb");
            opened_here_ = true;
            if (!file_) {
                opened_here_ = false;
                internal_error("Nem nyilik PCX file!: ", name);
            }
        }
    }
    ~pcx_input() { close(); }
    pcx_input(const pcx_input&) = delete;
    pcx_input& operator=(const pcx_input&) = delete;

    // Closing comes first because internal_error does not come back here.
    [[noreturn]] void fail(const char* message) {
        close();
        internal_error(message, name_);
    }
    int byte() {
        const int b = std::fgetc(file_);
        if (b == EOF) {
            fail("\nNem tud olvasni PCX-ben");
        }
        return b;
    }
    void close() {
        if (opened_here_) {
            // Cleared before closing, so the destructor does nothing after load_pcx has already
            // called close().
            opened_here_ = false;
            archive_close(file_);
        }
    }
    std::FILE* file() { return file_; }

  private:
    const char* name_;
    std::FILE* file_;
    bool opened_here_ = false;
};

// Decodes until bytes_per_line pixels are accounted for, storing those below width. A byte with
// both top bits set is a run: C5 07 gives five pixels of colour 7. A run count of 0 uses up two
// bytes and leaves x where it was.
void decode_row(pcx_input& in, unsigned char* row, int width, int bytes_per_line) {
    int x = 0;
    while (x < bytes_per_line) {
        const int b = in.byte();
        if ((b & 0xC0) == 0xC0) {
            const int value = in.byte();
            const int end = x + (b & 0x3F);
            // A run past the line's end is cut there; padding is dropped.
            for (int i = x; i < end && i < width; ++i) {
                row[i] = static_cast<unsigned char>(value);
            }
            x = end;
        } else {
            if (x < width) {
                row[x] = static_cast<unsigned char>(b);
            }
            ++x;
        }
    }
}

}  // namespace

void load_pcx(picture* pic, const char* name, std::FILE* file) {
    pic->success = 1;
    pcx_input in(name, file);
    unsigned char header[HEADER_SIZE];
    if (std::fread(header, 1, HEADER_SIZE, in.file()) != HEADER_SIZE) {
        in.fail("Nem olvas PCX file-bol!: ");
    }
    if (header[1] != 5 || header[0] != 10 || header[2] != 1 || header[3] != 8 || header[65] != 1) {
        in.fail("\nNem megfelelo PCX file header!");
    }
    // The header stores inclusive corners, so xmin 0 and xmax 639 give a width of 640.
    const int xmin = read_short(header + 4);
    const int ymin = read_short(header + 6);
    const int xmax = read_short(header + 8);
    const int ymax = read_short(header + 10);
    const int width = static_cast<short>(xmax - xmin + 1);
    const int height = static_cast<short>(ymax - ymin + 1);
    const int bytes_per_line = read_word(header + 66);
    // Every line holds at least its pixels; a header claiming fewer bytes
    // describes no real picture and would only make a tiny file ask for a
    // huge blank one.
    if (width > 0 && bytes_per_line < width) {
        in.fail("\nNem megfelelo PCX file header!");
    }

    // Every encoded byte gives at most 63 pixels: a file too short for its
    // rows fails now rather than after a large allocation.
    if (width > 0 && height > 0) {
        const long left = bytes_left(in.file());
        // Rounded up per row: 640 bytes per line need at least (640 + 62) / 63 = 11 bytes, so 480
        // rows need 5280. A left of -1 means the size is unknown and the test is skipped.
        const long least = static_cast<long>(height) * ((bytes_per_line + MAX_RUN - 1) / MAX_RUN);
        if (left >= 0 && left < least) {
            in.fail("\nNem tud olvasni PCX-ben");
        }
    }
    // A zero or negative size has passed the checks above untested; allocate itself refuses it
    // through internal_error.
    if (!pic->allocate(width, height)) {
        in.fail("pcx !lefoglal!");
    }
    for (int r = 0; r < height; ++r) {
        decode_row(in, pic->row_pointer(r), width, bytes_per_line);
    }
    in.close();
}

int read_pcx_palette(const char* name, unsigned char* palette) {
    std::FILE* f = archive_open(name, "rb");
    if (!f) {
        internal_error("pcxtopal-ban nem tudta megnyitni file-t!: ", name);
    }
    auto fail = [&](const char* message) {
        archive_close(f);
        internal_error(message, name);
    };
    // 769 bytes back from the end: the marker byte and then the 768 palette bytes, which the next
    // two reads take in that order.
    if (archive_seek(f, -(PALETTE_BYTES + 1), SEEK_END) != 0) {
        fail("Nem tud visszalepni palettahoz 768-at PCX-ben!: ");
    }
    const int marker = std::fgetc(f);
    if (marker == EOF) {
        fail("Nem tud olvasni PCX-ben!:");
    }
    if (marker != PALETTE_MARKER) {
        fail("Nem 0x0C a paletta elotti byte PCX-ben!: ");
    }
    // Read into a local buffer first, so the caller's palette is left untouched when the read
    // fails.
    unsigned char raw[PALETTE_BYTES];
    if (std::fread(raw, 1, PALETTE_BYTES, f) != PALETTE_BYTES) {
        fail("Nem tud olvasni PCX-ben!: ");
    }
    for (int i = 0; i < PALETTE_BYTES; ++i) {
        // Scales 8-bit components down to 6 bits: 255 becomes 63.
        palette[i] = static_cast<unsigned char>(raw[i] >> 2);
    }
    archive_close(f);
    return 1;
}

namespace {

// Appends one encoded row to out. A run longer than 63 is split by going round the loop again: 100
// pixels of colour 7 become FF 07 (63 pixels) and E5 07 (37 pixels).
void encode_row(picture* pic, int row, std::vector<unsigned char>& out) {
    const int width = pic->get_xsize();
    const unsigned char* pixels = pic->row_pointer(row);
    int x = 0;
    while (x < width) {
        int n = pic->run_length(x, row, width);
        const unsigned char value = pixels[x];
        if (n >= 2) {
            if (n > MAX_RUN) {
                n = MAX_RUN;
            }
            out.push_back(static_cast<unsigned char>(0xC0 + n));
            out.push_back(value);
            x += n;
        } else {
            // A single pixel with both top bits set would be read back as a run count, so values
            // from 64 up are written as a run of one: 200 becomes C1 C8.
            if (value < 64) {
                out.push_back(value);
            } else {
                out.push_back(0xC1);
                out.push_back(value);
            }
            x += 1;
        }
    }
}

}  // namespace

void save_pcx_file(const char* name, picture* pic, const unsigned char* palette) {
    std::FILE* f = open_file(name, "wb");
    if (!f) {
        internal_error("pcxsave-ben nem nyilik file!: ", name);
    }
    // Passing true lets the writer close f on failure; on success it stays open and is closed
    // below.
    write_pcx_bytes(f, name, pic, palette, true);
    // A failed flush at closing is a failed write too.
    if (std::fclose(f) != 0) {
        internal_error("pcxsave-ben nem ir!: ", name);
    }
}

void write_pcx_bytes(std::FILE* f, const char* name, picture* pic, const unsigned char* palette,
                     bool close_on_failure) {
    auto fail = [&](const char* message) {
        if (close_on_failure) {
            std::fclose(f);
        }
        internal_error(message, name);
    };
    const int width = pic->get_xsize();
    const int height = pic->get_ysize();
    unsigned char header[HEADER_SIZE];
    // Fields not set below stay 0, among them xmin and ymin, so the maxima are simply the size
    // minus one.
    std::memset(header, 0, sizeof header);
    header[0] = 10;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    write_short(header + 8, width - 1);
    write_short(header + 10, height - 1);
    write_short(header + 12, 10);
    write_short(header + 14, 10);
    header[65] = 1;
    // Bytes per line equals the width, so the encoded rows carry no padding, even for odd widths.
    write_short(header + 66, width);
    write_short(header + 68, 1);
    if (std::fwrite(header, 1, HEADER_SIZE, f) != HEADER_SIZE) {
        fail("pcxsave-ben sikertelen iras!: ");
    }

    std::vector<unsigned char> encoded;
    // Two bytes per pixel is the worst case of encode_row, when no neighbours match and every
    // value is 64 or more.
    encoded.reserve(static_cast<std::size_t>(width) * 2);
    for (int r = 0; r < height; ++r) {
        encoded.clear();
        encode_row(pic, r, encoded);
        if (std::fwrite(encoded.data(), 1, encoded.size(), f) != encoded.size()) {
            fail("pcxsave-ben nem ir!: ");
        }
    }

    unsigned char tail[1 + PALETTE_BYTES];
    tail[0] = PALETTE_MARKER;
    for (int i = 0; i < PALETTE_BYTES; ++i) {
        // 6-bit components are shifted up, so 63 is stored as 252 and read_pcx_palette gets 63
        // back. The grey ramp is already in 8-bit scale: i / 3 gives each of the 256 entries three
        // equal components, 0 to 255.
        tail[1 + i] = palette ? static_cast<unsigned char>(palette[i] << 2)
                              : static_cast<unsigned char>(i / 3);
    }
    if (std::fwrite(tail, 1, sizeof tail, f) != sizeof tail) {
        fail("pcxsave-ben nem ir!: ");
    }
}

// The caller owns the returned palette. The name test is case-sensitive and covers the whole
// string, so a directory in front of the name prevents the match.
palette* palette_from_pcx(const char* name) {
    unsigned char bytes[768];
    read_pcx_palette(name, bytes);
    if (std::strcmp(name, "intro.pcx") == 0) {
        bytes[0] = bytes[1] = bytes[2] = 0;
    }
    return new palette(bytes);
}
