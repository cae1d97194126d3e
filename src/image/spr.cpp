/*
 * Loads and saves pictures together with their transparency run list. load_spr reads the parts in
 * file order through spr_input, which ends the program with the given message when a read comes up
 * short. The picture receives its new run list and success flag only after everything has been
 * read and checked. write_spr puts the same parts out in the same order, so a change to one side
 * must be matched in the other.
 */
#include "image/spr.h"

#include <cstring>
#include <new>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "image/picture.h"

namespace {

constexpr unsigned char SPR_MAGIC = '-';
// The zero is an explicit seventh element because it is written to the file and compared on load.
constexpr char SPR_KEYWORD[7] = {'S', 'P', 'R', 'I', 'T', 'E', 0};

// Bytes between the position and the end of the file, or -1 when the file
// cannot tell. For an archive member an upper bound.
long bytes_left(std::FILE* f) {
    // Seeks to the end and back, so on success the caller goes on reading where it was. load_spr
    // skips its size check when the answer is -1.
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

// Remembers whether the file was opened here or lent by the caller. Only a file opened here is
// closed, on the normal path as well as in fail.
class spr_input {
  public:
    spr_input(const char* name, std::FILE* file) : name_(name), file_(file) {
        if (!file_) {
            file_ = archive_open(name, "rb");
            if (!file_) {
                internal_error("pic8 spritebeolvaso nem tudta megnyitni file-t!: ", name);
            }
            opened_here_ = true;
        }
    }
    // Closes first, because internal_error does not come back.
    [[noreturn]] void fail(const char* message) {
        close();
        internal_error(message, name_);
    }
    void read(void* to, std::size_t n, const char* message) {
        if (std::fread(to, 1, n, file_) != n) {
            fail(message);
        }
    }
    void close() {
        if (opened_here_) {
            // Cleared before closing, so a second close does nothing.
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

// Low byte first, and signed: 80 02 gives 640, while FF FF gives -1, which load_spr refuses as a
// size.
int read_short(const unsigned char* p) {
    return static_cast<short>(p[0] | (p[1] << 8));
}

}  // namespace

void load_spr(picture* pic, const char* name, std::FILE* file) {
    spr_input in(name, file);
    // Kept as int so that EOF stays distinct from every byte value.
    const int magic = std::fgetc(in.file());
    if (magic == EOF) {
        in.fail("Nem tudott olvasni file-bol!: ");
    }
    if (magic != SPR_MAGIC) {
        in.fail("SPRITE file elso karaktere nem 0x2d!: ");
    }
    unsigned char sizes[4];
    in.read(sizes, 4, "Nem tudott olvasni SPRITE file-bol!: ");
    const int width = read_short(sizes);
    const int height = read_short(sizes + 2);
    if (width <= 0 || height <= 0) {
        in.fail("Meretek kicsik SPRITE file-ban!: ");
    }
    // A file too short for its pixels fails before the allocation.
    const long left = bytes_left(in.file());
    // Only the pixels are counted, not the keyword and run list after them; those are caught by
    // their own reads. The largest product, 32767 * 32767, still fits a 32-bit long.
    if (left >= 0 && left < static_cast<long>(width) * height) {
        in.fail("Nem tudott olvasni SPRITE file-bol!: ");
    }
    pic->allocate(width, height);
    for (int y = 0; y < height; ++y) {
        in.read(pic->row_pointer(y), width, "Nem tudott olvasni SPRITE file-bol!: ");
    }
    char keyword[7];
    in.read(keyword, 7, "Nem tudott olvasni SPRITE file-bol!: ");
    if (std::memcmp(keyword, SPR_KEYWORD, 7) != 0) {
        in.fail("Sprite kulcsszo nem stimmel SPRITE file-ban!: ");
    }
    unsigned char length_bytes[2];
    in.read(length_bytes, 2, "Nem tudott olvasni SPRITE file-bol!: ");
    const unsigned short length =
        static_cast<unsigned short>(length_bytes[0] | (length_bytes[1] << 8));
    if (length == 0) {
        in.fail("Sprite hossza tul rovid SPRITE file-ban!: ");
    }
    unsigned char* list = new (std::nothrow) unsigned char[length];
    if (!list) {
        in.fail("Nincs eleg hely SPRITE beolvasoban!: ");
    }
    // Uses fread directly instead of in.read, because list has to be freed before fail ends the
    // program.
    if (std::fread(list, 1, length, in.file()) != length) {
        delete[] list;
        in.fail("Nem tudott olvasni SPRITE file-bol sprite-ot!: ");
    }
    // The old list is released only now that the new one is complete. The picture owns list from
    // here on.
    delete[] pic->run_list;
    pic->run_list = list;
    pic->run_list_length = length;
    pic->success = 1;
    in.close();
}

void picture::write_spr(const char* name, std::FILE* file) {
    // Checked before anything is created, so that no broken file is left.
    if (!run_list || run_list_length == 0) {
        internal_error("Nem tudott irni SPRITE file-ba!: ", name);
    }
    std::FILE* f = file;
    if (!f) {
        f = open_file(name, "wb");
        if (!f) {
            internal_error("pic8::spritesave-ben nem tudta megnyitni file-t!: ", name);
        }
    }
    // Closes the file only if it was opened here; one passed in belongs to the caller.
    auto fail = [&](const char* message) {
        if (!file) {
            std::fclose(f);
        }
        internal_error(message, name);
    };
    // Sizes go out low byte first, matching read_short: a width of 640 becomes 80 02.
    const unsigned char head[5] = {
        SPR_MAGIC,
        static_cast<unsigned char>(xsize & 0xFF),
        static_cast<unsigned char>((xsize >> 8) & 0xFF),
        static_cast<unsigned char>(ysize & 0xFF),
        static_cast<unsigned char>((ysize >> 8) & 0xFF),
    };
    if (std::fwrite(head, 1, 5, f) != 5) {
        fail("pic8::spritesave-ben nem tud irni file-ba!: ");
    }
    for (int y = 0; y < ysize; ++y) {
        if (std::fwrite(row_pointer(y), 1, xsize, f) != static_cast<std::size_t>(xsize)) {
            fail("Nem tudott irni SPRITE file-ba!: ");
        }
    }
    const unsigned char length_bytes[2] = {static_cast<unsigned char>(run_list_length & 0xFF),
                                           static_cast<unsigned char>(run_list_length >> 8)};
    if (std::fwrite(SPR_KEYWORD, 1, 7, f) != 7 || std::fwrite(length_bytes, 1, 2, f) != 2 ||
        std::fwrite(run_list, 1, run_list_length, f) != run_list_length) {
        fail("Nem tudott irni SPRITE file-ba!: ");
    }
    // Buffered bytes may reach the disk only at closing, so a failure here counts as a failed
    // write. A file passed in stays open, and its owner has to check it.
    if (!file && std::fclose(f) != 0) {
        internal_error("Nem tudott irni SPRITE file-ba!: ", name);
    }
}
