#pragma once
// font: a bitmap font of up to 256 sprite glyphs, each with its own vertical
// offset, drawn with a spacing added after every glyph.
//
// ".abc" file: "RA1" and a zero byte, a 16-bit glyph count (1..256), then per
// glyph "EGYMIX" and a zero byte, the character code (1 byte), its vertical
// offset (16-bit) and the glyph as a whole SPR image.

#include <memory>
#include <vector>

class picture;

// The spacing argument that stands for the font's own spacing.
inline constexpr int FONT_OWN_SPACING = -1000;

class font {
  public:
    // Loads a font through archive_open. Spacing starts at 0.
    explicit font(const char* name);
    ~font();

    font(const font&) = delete;
    font& operator=(const font&) = delete;

    void set(int spacing);
    // Draws text with its left end at x, each glyph's top at y + its offset.
    // Returns the end of the text.
    const char* write(picture* dest, int x, int y, const char* text,
                      int spacing = FONT_OWN_SPACING);
    // Width of the text in pixels, the spacing after the last glyph included.
    int text_width(const char* text, int spacing = FONT_OWN_SPACING);
    // Draws the text centred on x (measured with the font's own spacing).
    void write_centered(picture* dest, int x, int y, const char* text,
                        int spacing = FONT_OWN_SPACING);

    // The glyph of a character, or null.
    picture* glyph(unsigned char c) const { return glyphs[c]; }
    short offset(unsigned char c) const { return offsets[c]; }
    int spacing() const { return spacing_; }

    // --- The data ---
    picture** glyphs = nullptr;  // 256 entries
    short* offsets = nullptr;    // 256 entries
    int success = 0;

  private:
    void load(const char* name);
    void free_all();
    int space_width() const { return menu_font_ ? 10 : 5; }

    int spacing_ = 0;
    bool menu_font_ = false;  // menu.abc has wider spaces
};

// The program's fonts, loaded at start-up (empty before): the menu font
// "menu.abc" (spacing 2) and the two small fonts "kisbetu1.abc" and
// "kisbetu2.abc" (spacing 1) of the dialogs and the editor.
struct fonts {
    std::unique_ptr<font> menu;
    std::unique_ptr<font> small_regular;  // "kisbetu1.abc"
    std::unique_ptr<font> small_bold;     // "kisbetu2.abc", the dialogs' font
};

// One glyph for the font writer. The picture must be a sprite (run list made).
struct font_file_glyph {
    unsigned char code;
    short offset;
    ::picture* picture;
};

// Writes a ".abc" file of the given glyphs (1..256 of them, each code once).
void write_font_file(const char* name, const std::vector<font_file_glyph>& glyphs);
