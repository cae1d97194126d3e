/*
 * Builds an LGR file out of separate PCX files, and cuts one large PCX picture into such files.
 * For building, lgr_writer writes a header, the picture list, then the fixed pictures followed by
 * the listed ones, and finally goes back to fill in the count. Splitting walks the fixed names and
 * the same list, taking each piece's size from a TGA file and its pixels from tmp.pcx. Both
 * development commands, build_noname_lgr and split_common_palette_picture, report success through
 * fatal_error, which ends the program.
 */
#include "lgr/graphics_set_builder.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "lgr/picture_list.h"

// The order matters: it is the order of the pictures in the LGR file, and in splitting it decides
// which pixels of tmp.pcx go to which name.
const char* const LGR_FIXED_PICTURES[LGR_FIXED_PICTURE_COUNT] = {
    "Q1BODY",   "Q2BODY",   "Q1THIGH", "Q2THIGH", "Q1LEG",   "Q2LEG",   "Q1FORARM",
    "Q2FORARM", "Q1BIKE",   "Q2BIKE",  "Q1SUSP1", "Q2SUSP1", "Q1HEAD",  "Q2HEAD",
    "Q1UP_ARM", "Q2UP_ARM", "Q1SUSP2", "Q2SUSP2", "Q1WHEEL", "Q2WHEEL", "QFLAG",
    "QEXIT",    "QKILLER",  "QCOLORS", "QFRAME"};

namespace {

constexpr std::int32_t LGR_END_MARKER = 187565543;
constexpr int MAX_BUILT_PICTURES = 3000;
constexpr int STORED_NAME_SIZE = 20;
// Must hold at least MAX_PICTURE_FILE + READ_BLOCK bytes: the last read may start at 2000000 and
// add 60000, reaching 2060000.
constexpr std::size_t READ_BUFFER_SIZE = 2200000;
constexpr std::size_t READ_BLOCK = 60000;
constexpr std::size_t MAX_PICTURE_FILE = 2000000;

// Owns buffer_, but only borrows the output name and the stream, which belongs to the safe_file in
// run.
class lgr_writer {
  public:
    explicit lgr_writer(const char* out_name) : out_name_(out_name) {}
    ~lgr_writer() { delete[] buffer_; }

    // Written beside the old set and renamed over it when complete, so a
    // failed build keeps the set that was there.
    void run() {
        safe_file out(resolve_path(out_name_));
        file_ = out.file();
        if (!file_) {
            fatal_error("Could not open for writing the file: ", out_name_);
        }
        // The four letters "aaaa" hold the place of the picture count, which is known only at the
        // end.
        write("LGR12aaaa", 9);
        picture_list list;
        read_pictures_lst(list, "memory!");
        if (!write_picture_list_block(file_, list)) {
            fatal_error("Cannot write pictures.lst information!");
        }
        // Optional entries count towards this limit although no picture is written for them. With
        // the 25 fixed names, 2974 entries pass and 2975 are refused.
        if (LGR_FIXED_PICTURE_COUNT + list.count() >= MAX_BUILT_PICTURES) {
            fatal_error("Too many pcx files in PICTURES.LST file!");
        }
        // The nothrow form returns null instead of throwing, so running out of memory is reported
        // like the other errors.
        buffer_ = new (std::nothrow) unsigned char[READ_BUFFER_SIZE];
        if (!buffer_) {
            internal_error("memory!");
        }
        std::int32_t count = 0;
        for (const char* name : LGR_FIXED_PICTURES) {
            write_picture(name);
            ++count;
        }
        for (int i = 0; i < list.count(); ++i) {
            const picture_list_entry& e = list.entry(i);
            // An optional entry needs no PCX file here, and leaving it out of count keeps the
            // header equal to the number of pictures written.
            if (e.kind == LIST_OPTIONAL) {
                continue;
            }
            if (e.kind == LIST_PICTURE && e.transparency == TRANSPARENCY_NONE) {
                fatal_error("Picture file must be transparent!", e.name);
            }
            write_picture(e.name);
            ++count;
        }
        write_int(LGR_END_MARKER);
        // Offset 5 is just past "LGR12", so the four bytes of the count replace "aaaa" exactly and
        // the data after them stays untouched.
        if (std::fseek(file_, 5, SEEK_SET) != 0) {
            write_failed();
        }
        write_int(count);
        file_ = nullptr;
        if (!out.commit()) {
            write_failed();
        }
    }

  private:
    [[noreturn]] void write_failed() { fatal_error("Could not write to file: ", out_name_); }

    void write(const void* bytes, std::size_t n) {
        if (std::fwrite(bytes, 1, n, file_) != n) {
            write_failed();
        }
    }

    // Writes the low byte first whatever the machine's own byte order: 300 becomes 2C 01 00 00 in
    // hexadecimal.
    void write_int(std::int32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16),
                              static_cast<unsigned char>(v >> 24)};
        write(b, 4);
    }

    // The name field, the size and the whole file.
    void write_picture(const char* name) {
        std::string file_name = std::string(name) + ".pcx";
        char field[STORED_NAME_SIZE] = {};
        // At most 19 characters are copied into a zeroed field, so it always ends in a NUL:
        // "Q1BODY.pcx" is followed by ten zero bytes.
        std::strncpy(field, file_name.c_str(), STORED_NAME_SIZE - 1);
        write(field, STORED_NAME_SIZE);

        // The whole file is read first because its size stands before its bytes.
        std::size_t size = read_picture_file(file_name.c_str());
        write_int(static_cast<std::int32_t>(size));
        write(buffer_, size);
    }

    // Fills buffer_ from the start, replacing the previous picture, and returns the number of
    // bytes, 1 to MAX_PICTURE_FILE.
    std::size_t read_picture_file(const char* file_name) {
        // Names come from pictures.lst: only plain names reach the disk.
        std::FILE* in = is_plain_83_name(file_name) ? open_file(file_name, "rb") : nullptr;
        if (!in) {
            fatal_error("Could not open for reading the file: ", file_name);
        }
        std::size_t total = 0;
        std::size_t n;
        // Reading goes on until the end of the file or until the total passes the limit, so
        // exactly 2000000 bytes are accepted and one more is refused below.
        while (total <= MAX_PICTURE_FILE &&
               (n = std::fread(buffer_ + total, 1, READ_BLOCK, in)) > 0) {
            total += n;
        }
        std::fclose(in);
        if (total > MAX_PICTURE_FILE) {
            fatal_error("File is too long (>2000000bytes):", file_name);
        }
        if (total == 0) {
            fatal_error("File is 0 bytes:", file_name);
        }
        return total;
    }

    const char* out_name_;
    std::FILE* file_ = nullptr;
    unsigned char* buffer_ = nullptr;
};

}  // namespace

void write_lgr_file(const char* out_name) {
    lgr_writer(out_name).run();
}

void build_noname_lgr() {
    write_lgr_file("NONAME.LGR");
    fatal_error("LGR file is written: ", "NONAME.LGR");
}

// ---------------------------------------------------------------------------
// Splitting a common-palette picture

namespace {

void read_common_palette(unsigned char* palette) {
    const char* name = "tmp.pcx";
    std::FILE* f = open_file(name, "rb");
    if (!f) {
        fatal_error("Could not open PCX file!:", name);
    }
    // Closes the file before the fatal call, which may unwind instead of ending the process.
    auto fail = [&](const char* message) {
        std::fclose(f);
        fatal_error(message, name);
    };
    // The palette is the last 768 bytes, with a marker byte of 12 before it. The seek fails for a
    // file shorter than 769 bytes.
    if (std::fseek(f, -769, SEEK_END) != 0) {
        fail("Error 769 in PCX file!: ");
    }
    int marker = std::fgetc(f);
    if (marker == EOF) {
        fail("Cannot read from file!:");
    }
    if (marker != 12) {
        fail("Palette error 0x0C in PCX file!: ");
    }
    unsigned char raw[768];
    if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) {
        fail("Cannot read from file!: ");
    }
    std::fclose(f);
    for (int i = 0; i < 768; ++i) {
        // Brings 8-bit components down to 6 bits: 255 becomes 63.
        palette[i] = static_cast<unsigned char>(raw[i] >> 2);
    }
}

// Width and height from the header of NAME.tga.
void tga_size(const std::string& tga, int& width, int& height) {
    std::FILE* f = is_plain_83_name(tga) ? open_file(tga, "rb") : nullptr;
    if (!f) {
        fatal_error("Cannot open TGA file!", tga.c_str());
    }
    unsigned char header[16];
    bool ok = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    if (!ok) {
        fatal_error("Could not read from TGA file!", tga.c_str());
    }
    // Both sizes are 16-bit with the low byte first: bytes 64 and 1 give 64 + 256 = 320.
    width = header[12] | header[13] << 8;
    height = header[14] | header[15] << 8;
}

}  // namespace

void split_common_palette_picture() {
    unsigned char palette[768];
    read_common_palette(palette);
    std::unique_ptr<picture> source(new picture());
    std::FILE* f = open_file("tmp.pcx", "rb");
    if (!f) {
        fatal_error("Could not open PCX file!:", "tmp.pcx");
    }
    load_pcx(source.get(), "tmp.pcx", f);
    std::fclose(f);
    picture_list list;
    read_pictures_lst(list, "Not enough memory!");
    if (LGR_FIXED_PICTURE_COUNT + list.count() >= MAX_BUILT_PICTURES) {
        fatal_error("Too many pcx files in PICTURES.LST file!");
    }
    const int source_width = source->get_xsize();
    // Runs on from piece to piece without a reset, so the pieces lie in the source as one stream
    // of pixels, not as rectangles. With a source 320 wide, a first piece of 40 x 30 uses pixels 0
    // to 1199, and the next starts at x = 1200 % 320 = 240, y = 1200 / 320 = 3.
    long next = 0;  // index of the next source pixel in reading order
    int written = 0;
    auto cut = [&](const char* name) {
        int width;
        int height;
        tga_size(std::string(name) + ".tga", width, height);
        picture piece(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, ++next) {
                piece.put_pixel(x, y,
                                get_pixel(source.get(), static_cast<int>(next % source_width),
                                          static_cast<int>(next / source_width)));
            }
        }
        // Every piece is saved with the palette of tmp.pcx, so the copied colour indexes keep
        // their meaning.
        piece.save((std::string(name) + ".pcx").c_str(), palette);
        ++written;
    };
    for (const char* name : LGR_FIXED_PICTURES) {
        cut(name);
    }
    for (int i = 0; i < list.count(); ++i) {
        // Masks use up no source pixels and get no file. Optional entries are cut, unlike in the
        // build, so tmp.pcx must contain their pixels in list order.
        if (list.entry(i).kind != LIST_MASK) {
            cut(list.entry(i).name);
        }
    }
    char message[64];
    std::snprintf(message, sizeof message, "%d PCX files are written!\n", written);
    fatal_error(message);
}
