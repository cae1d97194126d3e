/*
 * Loads a bitmap font from an archive member, draws and measures text with it, and writes files of
 * the same layout: a magic, a count, then for each glyph a keyword, its character code, a vertical
 * offset and its picture. Glyphs and offsets sit in two tables indexed by character code, where a
 * null glyph means the font lacks that character. The success flag is set only at the end of a
 * complete load, and both write and text_width insist on it.
 */
#include "image/font.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "image/picture.h"
#include "image/spr.h"

namespace {

constexpr char FONT_MAGIC[4] = {'R', 'A', '1', 0};
constexpr char GLYPH_KEYWORD[7] = {'E', 'G', 'Y', 'M', 'I', 'X', 0};
constexpr int GLYPH_SLOTS = 256;

// Closes a member opened by archive_open when it goes out of scope, on every path.
class member_file {
  public:
    // Accepts null, so load can wrap the result of archive_open first and test it afterwards.
    explicit member_file(std::FILE* f) : f_(f) {}
    ~member_file() {
        if (f_) {
            archive_close(f_);
        }
    }
    member_file(const member_file&) = delete;
    member_file& operator=(const member_file&) = delete;
    std::FILE* get() const { return f_; }

  private:
    std::FILE* f_;
};

int read_short(const unsigned char* p) {
    // Low byte first; the cast to short restores the sign, so the bytes FE FF give -2.
    return static_cast<short>(p[0] | (p[1] << 8));
}

bool write_short(std::FILE* f, int v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    return std::fwrite(b, 1, 2, f) == 2;
}

}  // namespace

font::font(const char* name) {
    // Should loading stop half way, what was read is freed again.
    struct guard {
        ::font* font;
        // A constructor left by an exception does not run ~font, so this guard does the freeing.
        // It is disarmed once load has returned.
        ~guard() {
            if (font) {
                font->free_all();
            }
        }
    } cleanup{this};
    load(name);
    cleanup.font = nullptr;
}

font::~font() {
    free_all();
}

void font::free_all() {
    // The tables may be null after a failed allocation. Pointers are cleared below, so a second
    // call does nothing.
    if (glyphs) {
        for (int i = 0; i < GLYPH_SLOTS; ++i) {
            delete glyphs[i];
        }
    }
    delete[] glyphs;
    delete[] offsets;
    glyphs = nullptr;
    offsets = nullptr;
    success = 0;
}

void font::load(const char* name) {
    glyphs = new (std::nothrow) picture*[GLYPH_SLOTS];
    offsets = new (std::nothrow) short[GLYPH_SLOTS];
    if (!glyphs || !offsets) {
        fatal_error("memory");
    }
    // Every slot must be null before reading starts: free_all deletes all of them, and the
    // duplicate test below takes a non-null slot as filled.
    for (int i = 0; i < GLYPH_SLOTS; ++i) {
        glyphs[i] = nullptr;
        offsets[i] = 0;
    }
    menu_font_ = same_name(name, "menu.abc");

    member_file f(archive_open(name, "rb"));
    if (!f.get()) {
        internal_error("Nem tudta megnyitni abc konstruktor file-t!: ", name);
    }
    const char* read_failed = "Nem tudja olvasni abc-t!: ";
    char magic[4];
    if (std::fread(magic, 1, 4, f.get()) != 4) {
        internal_error(read_failed, name);
    }
    if (std::memcmp(magic, FONT_MAGIC, 4) != 0) {
        internal_error("Nem ervenyes abc file elso negy byte alapjan!: ", name);
    }
    unsigned char two[2];
    if (std::fread(two, 1, 2, f.get()) != 2) {
        internal_error(read_failed, name);
    }
    const int count = read_short(two);
    // The count is read as signed, so FF FF arrives as -1 and is refused here.
    if (count <= 0 || count > GLYPH_SLOTS) {
        internal_error("abc file darabszama nem stimmel!", name);
    }
    for (int i = 0; i < count; ++i) {
        char keyword[7];
        if (std::fread(keyword, 1, 7, f.get()) != 7) {
            internal_error(read_failed, name);
        }
        if (std::memcmp(keyword, GLYPH_KEYWORD, 7) != 0) {
            internal_error("Nem talalta meg EGYMIX-et!: ", name);
        }
        // fgetc gives 0 to 255 or EOF, so once EOF is excluded the code is a valid index into both
        // tables.
        const int c = std::fgetc(f.get());
        if (c == EOF || std::fread(two, 1, 2, f.get()) != 2) {
            internal_error(read_failed, name);
        }
        if (glyphs[c]) {
            internal_error("Egy karakter ketszer van meg abc file-ban!: ", name);
        }
        offsets[c] = static_cast<short>(read_short(two));
        // Stored in the table before it is loaded, so free_all finds it if loading fails.
        glyphs[c] = new picture();
        // The picture is read from the same stream and must leave it at the next glyph's keyword,
        // which the loop reads next.
        load_spr(glyphs[c], name, f.get());
        if (!glyphs[c]->success) {
            internal_error("Nem tudta beolvasni SPRITE-ot abc file-bol!: ", name);
        }
    }
    success = 1;
}

void font::set(int spacing) {
    spacing_ = spacing;
}

// Draws from left to right and returns the position of the terminating zero, or null for a null
// text. Characters without a glyph are skipped and take no room.
const char* font::write(picture* dest, int x, int y, const char* text, int spacing) {
    if (!success) {
        internal_error("abc8::write, pedig nem success!");
    }
    if (spacing == FONT_OWN_SPACING) {
        spacing = spacing_;
    }
    if (!text) {
        return text;
    }
    for (; *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == ' ') {
            x += space_width();
        } else if (picture* g = glyphs[c]) {
            blit(dest, g, x, y + offsets[c]);
            // With spacing 2 and glyphs 8 and 10 wide, the second starts at x + 10 and a third
            // would start at x + 22.
            x += spacing + g->get_xsize();
        }
    }
    return text;
}

int font::text_width(const char* text, int spacing) {
    if (!success) {
        internal_error("abc8::len, pedig nem success!");
    }
    if (spacing == FONT_OWN_SPACING) {
        spacing = spacing_;
    }
    // The spacing after the last glyph is counted too: widths 8 and 10 with spacing 2 give 22. A
    // null text gives 0.
    int width = 0;
    for (; text && *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (picture* g = glyphs[c]) {
            width += spacing + g->get_xsize();
        } else if (c == ' ') {
            width += space_width();
        }
    }
    return width;
}

void font::write_centered(picture* dest, int x, int y, const char* text, int spacing) {
    write(dest, x - text_width(text, spacing_) / 2, y, text, spacing);
}

void write_font_file(const char* name, const std::vector<font_file_glyph>& glyphs) {
    if (glyphs.empty() || glyphs.size() > GLYPH_SLOTS) {
        internal_error("abc8_save-ben rossz darabszam!: ", name);
    }
    // All glyphs are checked before the file is opened, so a duplicate code or a missing picture
    // does not overwrite an existing file. load refuses duplicates as well.
    bool seen[GLYPH_SLOTS] = {};
    for (const font_file_glyph& g : glyphs) {
        if (seen[g.code] || !g.picture) {
            internal_error("abc8_save-ben rossz karakter!: ", name);
        }
        seen[g.code] = true;
    }
    std::FILE* f = open_file(name, "wb");
    if (!f) {
        internal_error("abc8_save-ben nem nyilik file!: ", name);
    }
    struct closer {
        std::FILE* f;
        ~closer() {
            if (f) {
                std::fclose(f);
            }
        }
    } close_on_exit{f};
    const char* write_failed = "abc8_save-ben nem ir!: ";
    if (std::fwrite(FONT_MAGIC, 1, 4, f) != 4 || !write_short(f, static_cast<int>(glyphs.size()))) {
        internal_error(write_failed, name);
    }
    for (const font_file_glyph& g : glyphs) {
        // The order of keyword, code, offset and picture must match what load reads.
        if (std::fwrite(GLYPH_KEYWORD, 1, 7, f) != 7 || std::fputc(g.code, f) == EOF ||
            !write_short(f, g.offset)) {
            internal_error(write_failed, name);
        }
        g.picture->write_spr(name, f);
    }
    // Disarmed first, so the file is not closed twice. The result of fclose counts, because
    // buffered data may fail to reach the disk only then.
    close_on_exit.f = nullptr;
    if (std::fclose(f) != 0) {
        internal_error(write_failed, name);
    }
}
