/*
 * Puts the menu pictures and the menu font's glyphs into one palette group, quantises them
 * together and writes the results as pcx and font files. Entries with fixed numbers are reserved
 * and all pictures added before the quantising; indexed pixels and the palette are fetched after
 * it. The two small fonts skip the group, as they use just two of the fixed entries. The rest lays
 * out mock-up screens from the same indexed pixels, so that the previews show the final colours,
 * and hands them to the contact sheet.
 */
#include "menu_set.h"

#include <cstdio>

#include "fonts.h"
#include "menu_art.h"
#include "pcx_out.h"
#include "quantize.h"

namespace {

// The longest line the menus show in the menu font.
const char* const WIDEST_TEXT = "Cannot find the lev file that corresponds";
// The longest label of Options, which starts at x 72 and has its values
// at x 390.
const char* const WIDEST_OPTION = "Sound Optimization:";

// Draws text the way font::write does, into an indexed picture.
int write_text(indexed_image& dst, const std::vector<font_glyph>& font,
               const std::vector<indexed_image>& px, int x, int y, const char* text, int spacing,
               int space, int transparent) {
    // font and px run in parallel: px[i] holds the pixels of font[i], so both must keep the same
    // order. A space without a glyph moves the pen by `space`; any other character without one is
    // skipped and takes no room. The returned x includes the spacing after the last glyph.
    for (const char* p = text; *p; p++) {
        std::size_t i = 0;
        // The cast matters for codes above 127, which are negative where char is signed and would
        // match no glyph.
        while (i < font.size() && font[i].code != std::uint8_t(*p))
            i++;
        if (i == font.size()) {
            if (*p == ' ')
                x += space;
            continue;
        }
        const indexed_image& g = px[i];
        for (int gy = 0; gy < g.h; gy++) {
            for (int gx = 0; gx < g.w; gx++) {
                int dx = x + gx, dy = y + font[i].offset + gy;
                if (dx >= 0 && dy >= 0 && dx < dst.w && dy < dst.h && g.at(gx, gy) != transparent) {
                    dst.at(dx, dy) = g.at(gx, gy);
                }
            }
        }
        x += g.w + spacing;
    }
    return x;
}

// Pixels hold 0 to 255, so the default of -1 matches none of them and the copy is opaque. Parts
// outside dst are cut off, which lets the callers start tiles at negative positions.
void blit(indexed_image& dst, const indexed_image& src, int x0, int y0, int transparent = -1) {
    for (int y = 0; y < src.h; y++) {
        for (int x = 0; x < src.w; x++) {
            int dx = x + x0, dy = y + y0;
            if (dx >= 0 && dy >= 0 && dx < dst.w && dy < dst.h && src.at(x, y) != transparent) {
                dst.at(dx, dy) = src.at(x, y);
            }
        }
    }
}

indexed_image blank(int w, int h, std::uint8_t c) {
    indexed_image img;
    img.w = w;
    img.h = h;
    img.px.assign(std::size_t(w) * h, c);
    return img;
}

// The menu background as the menu screen lays it out.
indexed_image tiled(const indexed_image& tile) {
    indexed_image out = blank(640, 480, 0);
    // Each row starts 110 pixels further right than the one above and is then moved back by whole
    // tiles until it begins at or left of 0. With tiles 128 wide, row 1 starts at 110 - 128 = -18
    // and row 2 at 220 - 256 = -36. Rows lie at y -47, 81, 209, 337 and 465.
    for (int k = 0, y = -47; y < 480; k++, y += tile.h) {
        int x = 110 * k;
        while (x > 0)
            x -= tile.w;
        for (; x < 640; x += tile.w)
            blit(out, tile, x, y);
    }
    return out;
}

}  // namespace

void build_menu(const std::string& out_dir, const std::string& preview_dir, contact_sheet& sheet) {
    palette_group g;
    // These entries are claimed before any picture is added, because their numbers are fixed in
    // the header and the quantiser must work around them.
    g.set_transparent(MENU_BEHIND_INTRO, rgba{10, 16, 40, 255});
    g.reserve(MENU_BLACK, rgba{0, 0, 0, 255});
    g.reserve(MENU_DIALOG, rgba{252, 218, 213, 255});
    g.reserve(MENU_BUTTON, rgba{198, 202, 231, 255});
    rgba_image tile2 = draw_menu_tile(2);
    // The balls above the rising screen are flat: the pattern's lit colour,
    // which stands out from the dark behind the title.
    g.reserve(MENU_BALL, rgba{std::uint8_t(MENU_BALL_LIT >> 16), std::uint8_t(MENU_BALL_LIT >> 8),
                              std::uint8_t(MENU_BALL_LIT), 255});
    g.add("intro.pcx", draw_intro(), 0.6f);
    g.add("szoveg1.pcx", draw_menu_tile(1), 0.7f);
    g.add("szoveg2.pcx", std::move(tile2), 0.7f);
    g.add("sisak.pcx", draw_helmet_strip(), 0.3f);
    // Each text comes with the width in pixels it may take: 632 of the screen's 640 for the
    // longest line, and 390 - 72 - 6 = 312 for the longest label, which leaves 6 pixels before the
    // values.
    std::vector<font_glyph> menu_font =
        render_menu_font({{WIDEST_TEXT, 632}, {WIDEST_OPTION, 390 - 72 - 6}});
    for (const font_glyph& fg : menu_font) {
        // The name is the key by which the quantised glyph is found again below, so both places
        // must build it alike.
        g.add("glyph" + std::to_string(fg.code), fg.image, 0.0f);
    }
    g.quantize();

    std::vector<unsigned char> pal = g.palette6();
    std::vector<sheet_entry> entries;
    for (const char* name : {"intro.pcx", "szoveg1.pcx", "szoveg2.pcx", "sisak.pcx"}) {
        group_picture& p = g.picture(name);
        // All four files get the same palette, so they can be on the screen together.
        write_pcx(out_dir + "/" + name, p.indexed, pal.data());
        entries.push_back({name, g.preview(p)});
    }

    std::vector<indexed_image> menu_px;
    for (const font_glyph& fg : menu_font) {
        // Collected in the order of menu_font, which write_text relies on.
        menu_px.push_back(g.picture("glyph" + std::to_string(fg.code)).indexed);
    }
    write_font(out_dir + "/menu.abc", menu_px, menu_font, MENU_BEHIND_INTRO);
    small_fonts both = render_small_fonts();
    std::vector<font_glyph> small[2] = {std::move(both.regular), std::move(both.bold)};
    std::vector<indexed_image> small_px[2];
    for (int f = 0; f < 2; f++) {
        for (const font_glyph& fg : small[f]) {
            indexed_image img = fg.mono;
            // In mono 0 means clear, but in the menu palette 0 is black. Set pixels therefore
            // become 0 and clear ones 254.
            for (std::uint8_t& v : img.px)
                v = v ? MENU_BLACK : MENU_BEHIND_INTRO;
            small_px[f].push_back(img);
        }
        write_font(out_dir + (f == 0 ? "/kisbetu1.abc" : "/kisbetu2.abc"), small_px[f], small[f],
                   MENU_BEHIND_INTRO);
    }

    // What the player sees: a menu over both patterns, a dialog and the
    // error screen.
    const indexed_image& t1 = g.picture("szoveg1.pcx").indexed;
    const indexed_image& t2 = g.picture("szoveg2.pcx").indexed;
    indexed_image menu = tiled(t1), lens = tiled(t2);
    const char* rows[] = {"Play", "Replay", "Demo", "Options", "Help", "Best Times", "Editor"};
    // Both screens get the same texts at the same places. A ball can then be shown by copying
    // pixels from lens: the background changes inside it while the letters run on unbroken.
    for (indexed_image* pic : {&menu, &lens}) {
        int w = text_width(menu_font, "Main Menu", 2, 10);
        write_text(*pic, menu_font, menu_px, 320 - w / 2, 30, "Main Menu", 2, 10,
                   MENU_BEHIND_INTRO);
        for (int i = 0; i < 7; i++) {
            write_text(*pic, menu_font, menu_px, 200, 100 + i * 50, rows[i], 2, 10,
                       MENU_BEHIND_INTRO);
        }
        write_text(*pic, menu_font, menu_px, 40, 440, WIDEST_TEXT, 2, 10, MENU_BEHIND_INTRO);
    }
    // Two balls showing the second pattern.
    const double balls[2][3] = {{250, 160, 50}, {420, 330, 30}};
    for (const auto& b : balls) {
        for (int y = 0; y < 480; y++) {
            for (int x = 0; x < 640; x++) {
                if ((x - b[0]) * (x - b[0]) + (y - b[1]) * (y - b[1]) < b[2] * b[2]) {
                    menu.at(x, y) = lens.at(x, y);
                }
            }
        }
    }
    // The helmet (frame 25) in front of the second row.
    const indexed_image& strip = g.picture("sisak.pcx").indexed;
    indexed_image frame = blank(40, 40, 0);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++)
            frame.at(x, y) = strip.at(25 * 40 + x, y);
    blit(menu, frame, 200 - 50, 150 - 7 + 1, MENU_BEHIND_INTRO);
    // A dialog box.
    indexed_image box = blank(300, 90, MENU_DIALOG);
    for (int x = 0; x < 300; x++)
        box.at(x, 0) = box.at(x, 89) = MENU_BLACK;
    for (int y = 0; y < 90; y++)
        box.at(0, y) = box.at(299, y) = MENU_BLACK;
    write_text(box, small[1], small_px[1], 20, 22, "There are unsaved changes in the level.", 1, 5,
               MENU_BEHIND_INTRO);
    write_text(box, small[0], small_px[0], 20, 42, "Do you still want to exit? (kisbetu1)", 1, 5,
               MENU_BEHIND_INTRO);
    indexed_image button = blank(40, 21, MENU_BUTTON);
    for (int x = 0; x < 40; x++)
        button.at(x, 0) = button.at(x, 20) = MENU_BLACK;
    for (int y = 0; y < 21; y++)
        button.at(0, y) = button.at(39, y) = MENU_BLACK;
    write_text(button, small[1], small_px[1], 10, 14, "Yes", 1, 5, MENU_BEHIND_INTRO);
    // The button must be finished before it is copied into the box, and the box before it goes
    // into the menu, since blit copies pixels. The button ends up at x 320 + 110 = 430, y 60 + 60
    // = 120.
    blit(box, button, 110, 60);
    blit(menu, box, 320, 60);
    entries.push_back({"menu screen (mock-up)", expand(menu, g.palette())});
    write_png(preview_dir + "/menu_screen.png", expand(menu, g.palette()));
    write_png(preview_dir + "/intro.png", expand(g.picture("intro.pcx").indexed, g.palette()));
    write_png(preview_dir + "/sisak.png", enlarge(g.preview(g.picture("sisak.pcx")), 2));

    // The error screen: the tile in a brick pattern, centred lines.
    indexed_image err = blank(640, 480, 0);
    for (int row = 0, y = 0; y < 480; row++, y += t1.h) {
        // Odd rows start half a tile to the left, at -64 for a tile of 128, so no gap is left at
        // the border.
        for (int x = row % 2 ? -(t1.w / 2) : 0; x < 640; x += t1.w)
            blit(err, t1, x, y);
    }
    const char* lines[] = {"message.inf accessed", "Nem tudta megnyitni abc",
                           "konstruktor file-t!: menu.abc"};
    for (int j = 0; j < 3; j++) {
        int w = text_width(menu_font, lines[j], 2, 10);
        write_text(err, menu_font, menu_px, 320 - w / 2, 220 - 20 * 3 + 40 * j, lines[j], 2, 10,
                   MENU_BEHIND_INTRO);
    }
    entries.push_back({"error screen (mock-up)", expand(err, g.palette())});
    write_png(preview_dir + "/error_screen.png", expand(err, g.palette()));
    sheet.section("Menus", std::move(entries));
    std::printf("menu font: %d px for the widest line\n",
                text_width(menu_font, WIDEST_TEXT, 2, 10));
}
