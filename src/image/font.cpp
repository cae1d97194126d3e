#include "image/font.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "image/picture.h"
#include "image/spr.h"

abc8* font_kisbetu1 = nullptr;
abc8* font_kisbetu2 = nullptr;
abc8* font_menu = nullptr;

namespace {

constexpr char FONT_MAGIC[4] = {'R', 'A', '1', 0};
constexpr char GLYPH_KEYWORD[7] = {'E', 'G', 'Y', 'M', 'I', 'X', 0};
constexpr int GLYPH_SLOTS = 256;

// Closes a member opened by qopen when it goes out of scope, on every path.
class member_file {
  public:
    explicit member_file(std::FILE* f) : f_(f) {}
    ~member_file() {
        if (f_) {
            qclose(f_);
        }
    }
    member_file(const member_file&) = delete;
    member_file& operator=(const member_file&) = delete;
    std::FILE* get() const { return f_; }

  private:
    std::FILE* f_;
};

int read_short(const unsigned char* p) {
    return static_cast<short>(p[0] | (p[1] << 8));
}

bool write_short(std::FILE* f, int v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    return std::fwrite(b, 1, 2, f) == 2;
}

}  // namespace

abc8::abc8(const char* name) {
    // Should loading stop half way, what was read is freed again.
    struct guard {
        abc8* font;
        ~guard() {
            if (font) {
                font->free_all();
            }
        }
    } cleanup{this};
    load(name);
    cleanup.font = nullptr;
}

abc8::~abc8() {
    free_all();
}

void abc8::free_all() {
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

void abc8::load(const char* name) {
    glyphs = new (std::nothrow) pic8*[GLYPH_SLOTS];
    offsets = new (std::nothrow) short[GLYPH_SLOTS];
    if (!glyphs || !offsets) {
        hibamem("memory");
    }
    for (int i = 0; i < GLYPH_SLOTS; ++i) {
        glyphs[i] = nullptr;
        offsets[i] = 0;
    }
    menu_font_ = same_name(name, "menu.abc");

    member_file f(qopen(name, "rb"));
    if (!f.get()) {
        hiba("Nem tudta megnyitni abc konstruktor file-t!: ", name);
    }
    const char* read_failed = "Nem tudja olvasni abc-t!: ";
    char magic[4];
    if (std::fread(magic, 1, 4, f.get()) != 4) {
        hiba(read_failed, name);
    }
    if (std::memcmp(magic, FONT_MAGIC, 4) != 0) {
        hiba("Nem ervenyes abc file elso negy byte alapjan!: ", name);
    }
    unsigned char two[2];
    if (std::fread(two, 1, 2, f.get()) != 2) {
        hiba(read_failed, name);
    }
    const int count = read_short(two);
    if (count <= 0 || count > GLYPH_SLOTS) {
        hiba("abc file darabszama nem stimmel!", name);
    }
    for (int i = 0; i < count; ++i) {
        char keyword[7];
        if (std::fread(keyword, 1, 7, f.get()) != 7) {
            hiba(read_failed, name);
        }
        if (std::memcmp(keyword, GLYPH_KEYWORD, 7) != 0) {
            hiba("Nem talalta meg EGYMIX-et!: ", name);
        }
        const int c = std::fgetc(f.get());
        if (c == EOF || std::fread(two, 1, 2, f.get()) != 2) {
            hiba(read_failed, name);
        }
        if (glyphs[c]) {
            hiba("Egy karakter ketszer van meg abc file-ban!: ", name);
        }
        offsets[c] = static_cast<short>(read_short(two));
        glyphs[c] = new pic8();
        spritebeolvaso(glyphs[c], name, f.get());
        if (!glyphs[c]->success) {
            hiba("Nem tudta beolvasni SPRITE-ot abc file-bol!: ", name);
        }
    }
    success = 1;
}

void abc8::set(int spacing) {
    spacing_ = spacing;
}

const char* abc8::write(pic8* dest, int x, int y, const char* text, int spacing) {
    if (!success) {
        hiba("abc8::write, pedig nem success!");
    }
    if (spacing == ABC8_FONT_SPACING) {
        spacing = spacing_;
    }
    if (!text) {
        return text;
    }
    for (; *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c == ' ') {
            x += space_width();
        } else if (pic8* g = glyphs[c]) {
            blt8(dest, g, x, y + offsets[c]);
            x += spacing + g->getxsize();
        }
    }
    return text;
}

int abc8::len(const char* text, int spacing) {
    if (!success) {
        hiba("abc8::len, pedig nem success!");
    }
    if (spacing == ABC8_FONT_SPACING) {
        spacing = spacing_;
    }
    int width = 0;
    for (; text && *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (pic8* g = glyphs[c]) {
            width += spacing + g->getxsize();
        } else if (c == ' ') {
            width += space_width();
        }
    }
    return width;
}

void abc8::writecentered(pic8* dest, int x, int y, const char* text, int spacing) {
    write(dest, x - len(text, spacing_) / 2, y, text, spacing);
}

void abc8_save(const char* name, const std::vector<abc8_glyph>& glyphs) {
    if (glyphs.empty() || glyphs.size() > GLYPH_SLOTS) {
        hiba("abc8_save-ben rossz darabszam!: ", name);
    }
    bool seen[GLYPH_SLOTS] = {};
    for (const abc8_glyph& g : glyphs) {
        if (seen[g.code] || !g.picture) {
            hiba("abc8_save-ben rossz karakter!: ", name);
        }
        seen[g.code] = true;
    }
    std::FILE* f = open_file(name, "wb");
    if (!f) {
        hiba("abc8_save-ben nem nyilik file!: ", name);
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
        hiba(write_failed, name);
    }
    for (const abc8_glyph& g : glyphs) {
        if (std::fwrite(GLYPH_KEYWORD, 1, 7, f) != 7 || std::fputc(g.code, f) == EOF ||
            !write_short(f, g.offset)) {
            hiba(write_failed, name);
        }
        g.picture->spritesave(name, f);
    }
    close_on_exit.f = nullptr;
    if (std::fclose(f) != 0) {
        hiba(write_failed, name);
    }
}
