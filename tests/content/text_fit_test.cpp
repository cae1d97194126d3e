// The small fonts against the places the editor and its dialogs draw text
// into: the button column, the status line, the info panel, the help line,
// the dialog boxes and their buttons and fields. Measured with the shipped
// fonts, so that a wider font or a longer text shows up here and not as a
// cut-off label on the screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "archive/archive.h"
#include "editor/colours.h"
#include "editor/editor.h"
#include "editor/help.h"
#include "editor/panel.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "play/play_context.h"
#include "support/fatal_test.h"

namespace fs = std::filesystem;

namespace {

const std::string GAME = std::string(TORV_BINARY_DIR) + "/game";

class SmallFonts : public ::testing::Test {
  protected:
    void SetUp() override {
        archive_init_from((GAME + "/torv.res").c_str());
        regular_ = std::make_unique<font>("kisbetu1.abc");
        bold_ = std::make_unique<font>("kisbetu2.abc");
        regular_->set(1);
        bold_->set(1);
    }
    font& small_font(int which) { return which == 1 ? *regular_ : *bold_; }

    // Columns covered by a text written with its left end at x: font::text_width
    // counts the spacing after the last glyph, which is not ink.
    int last_column(int which, int x, const char* text) {
        return x + small_font(which).text_width(text) - 2;
    }

    std::unique_ptr<font> regular_, bold_;
};

// A text written at a fixed x must end before the next thing drawn on its
// line: a field, a value, the column's frame.
struct fixed_text {
    int font;
    int x;
    const char* text;
    int next;  // first column that belongs to something else
};

const fixed_text FIXED_TEXTS[] = {
    // Status line and zoom value.
    {1, 6, "File:", 41},
    {1, 543, "Zoom:", 580},
    // Info panel, x from its left edge; its screen copy is 314 pixels wide.
    {1, 0, "PICTURE:", 60},
    {1, 0, "TEXTURE:", 60},
    {1, 126, "MASK:", 164},
    {1, 0, "Object:", 50},
    {2, 50, "Grav. Right", 130},
    {2, 50, "Grav. Down", 130},
    {1, 130, "Anim num:", 193},
    {2, 193, "9", 314},
    // Choose picture: labels before their fields.
    {2, 168, "Normal Picture:", 280},
    {2, 168, "Texture:", 280},
    {2, 168, "Mask:", 280},
    // Picture properties.
    {2, 292, "Distance", 372},
    {2, 372, "Clipping", 442},
    {2, 212, "Default:", 300},
    {2, 212, "Current:", 302},
    // Polygon, food and level properties, view options.
    {2, 218, "Grass polygon:", 332},
    {2, 230, "Food anim number (1-9):", 392},
    {2, 140, "Foreground:", 230},
    {2, 140, "Background:", 230},
    {2, 140, "Level name:", 230},
    {2, 140, "LGR file:", 230},
    {2, 214, "View Polygons", 310},
    {2, 214, "View Grass", 310},
    {2, 214, "View Pictures", 310},
};

// A text centred on a box (a button, a switch, a dialog) must stay inside
// its outline.
struct centred_text {
    int font;
    const char* text;
    int x1, x2;  // the box's outline columns
    int centre;
};

const centred_text CENTRED_TEXTS[] = {
    // List dialogs.
    {2, "CANCEL", 321, 391, 356},
    {2, "NEW", 321, 391, 356},
    {2, "Original LGR file:", 200, 401, 300},
    // Save As.
    {2, "SAVE", 290, 350, 320},
    {2, "SAVE LOCKED", 275, 365, 320},
    {2, "Type in the file name and press ENTER or click on SAVE, or press ESC to cancel!", 20, 600,
     310},
    {2, "If you click on the SAVE LOCKED button, the saved file won't be modifiable anymore. ", 20,
     600, 310},
    // Level name.
    {2, "Type in the name of the level and the designer and press ENTER (ESC to cancel)!", 50, 600,
     325},
    // Choose picture.
    {2, "Choose picture", 160, 390, 275},
    {2, "OK", 210, 260, 235},
    {2, "CANCEL", 290, 340, 315},
    // Picture properties.
    {2, "Set Picture Properties", 200, 442, 321},
    {2, "CANCEL", 335, 405, 370},
    // The two hints under the fields share the line.
    {2, "(1-999)", 200, 340, 319},
    {2, "(U, S, G)", 340, 442, 398},
    {2, "999", 302, 336, 319},
    // Polygon properties.
    {2, "Set Polygon Properties", 200, 384, 292},
    {2, "YES", 332, 362, 347},
    {2, "CANCEL", 303, 373, 338},
    // Food properties.
    {2, "Select food subtype!", 200, 442, 321},
    {2, "Gravity Right", 251, 391, 321},
    {2, "Gravity Down", 251, 391, 321},
    {2, "Cancel", 271, 371, 321},
    {2, "9", 392, 412, 402},
    // Level properties and view options.
    {2, "Level properties", 130, 570, 350},
    {2, "CANCEL", 360, 430, 395},
    {2, "Yes", 310, 340, 325},
};

// The dialogs' own lines outside the help pages that are long.
const char* const LONG_DIALOG_LINES[] = {
    "WARNING: The file you save will be locked. You won't be able to load it into the editor!",
    "After saving the file, the name of the content of the editor will remain the original.",
    "It is recommended that you save and keep the original (not locked) file",
    "If you open another file, you will loose these changes.",
    "Number of files > 1000 in Pick LGR File dialog box!",
};

}  // namespace

TEST_F(SmallFonts, EveryButtonLabelStaysInsideTheEditorColumn) {
    fonts labels;
    labels.small_regular = std::move(regular_);
    gui_context gui;
    gui.fonts = &labels;
    gui.screen_buffer = new picture(640, 480);
    picture* screen_buffer = gui.screen_buffer;
    play_context context;
    editor_session session(gui, context, editor_memory{}, nullptr);
    draw_editor_frame(session);
    int labelled_slots = 0;
    for (int j = 0; j < BUTTON_COUNT; j++) {
        const int top = PANEL_HEIGHT + BUTTON_HEIGHT * j;
        int ink = 0;
        for (int y = top + 1; y < top + BUTTON_HEIGHT; y++) {
            // A clear column between every label and the frame line at 106,
            // and nothing of a label beyond it.
            EXPECT_NE(get_pixel(screen_buffer, 105, y), COLOUR_FRAME)
                << "slot " << j << " row " << y;
            for (int x = 107; x < 200; x++) {
                ASSERT_EQ(get_pixel(screen_buffer, x, y), COLOUR_SCREEN)
                    << "slot " << j << " spills over at " << x << "," << y;
            }
            for (int x = 5; x < 105; x++) {
                ink += get_pixel(screen_buffer, x, y) == COLOUR_FRAME;
            }
        }
        labelled_slots += ink > 20;
    }
    EXPECT_EQ(labelled_slots, BUTTON_COUNT - 1) << "every slot but the spacer has its label";
}

TEST_F(SmallFonts, ToolHelpLinesFitTheTopPanel) {
    for (int t = 0; t < TOOL_COUNT; t++) {
        EXPECT_LE(last_column(1, 10, tool_help_line(t)), 637) << tool_help_line(t);
    }
    const char* second_corner =
        "Click left button to place the second corner of zoom window. ESC or right button "
        "cancels.";
    EXPECT_LE(last_column(1, 10, second_corner), 637);
}

TEST_F(SmallFonts, TextsEndBeforeWhatFollowsThemOnTheLine) {
    for (const fixed_text& t : FIXED_TEXTS) {
        EXPECT_LE(last_column(t.font, t.x, t.text), t.next - 2) << t.text;
    }
    // The longest file name with its state still leaves the info panel
    // (from x 226) alone.
    const int after_name = 41 + small_font(2).text_width("WWWWWWWW.LEV") + 3;
    EXPECT_LE(last_column(1, after_name, "(Unchanged)"), 224);
}

TEST_F(SmallFonts, CentredTextsStayInsideTheirBoxes) {
    for (const centred_text& t : CENTRED_TEXTS) {
        const int left = t.centre - small_font(t.font).text_width(t.text) / 2;
        EXPECT_GE(left, t.x1 + 2) << t.text;
        EXPECT_LE(last_column(t.font, left, t.text), t.x2 - 2) << t.text;
    }
}

TEST_F(SmallFonts, EveryHelpPageAndLongMessageFitsTheScreenInADialog) {
    // A dialog is as wide as its widest line plus 16, centred on x 320.
    int pages = 0;
    for (int p = 0; p < help_page_count; p++) {
        for (int i = 0; i < help_pages[p].line_count; i++) {
            const char* line = help_pages[p].lines[i];
            EXPECT_LE(small_font(2).text_width(line) + 16, 636)
                << help_pages[p].button << ": " << line;
        }
        pages++;
    }
    EXPECT_EQ(pages, BUTTON_COUNT - 1);
    for (int i = 0; i < more_keys_page.line_count; i++) {
        EXPECT_LE(small_font(2).text_width(more_keys_page.lines[i]) + 16, 636)
            << more_keys_page.lines[i];
    }
    for (const char* line : LONG_DIALOG_LINES) {
        EXPECT_LE(small_font(2).text_width(line) + 16, 636) << line;
    }
}

TEST_F(SmallFonts, PictureAndTextureNamesFitTheListsAndFields) {
    fs::create_directories("lgr");
    for (const char* set : {"default.lgr", "desert.lgr", "winter.lgr"}) {
        fs::copy_file(GAME + "/lgr/" + set, std::string("lgr/") + set);
    }
    for (const char* name : {"default", "desert", "winter"}) {
        SCOPED_TRACE(name);
        graphics_set set(name);
        // A list row: the name at 213, the default distance at 277.
        for (int i = 0; i < set.decoration_count; i++) {
            EXPECT_LE(last_column(2, 213, set.decorations[i].name), 275) << set.decorations[i].name;
            // The info panel: "name (999)  G" from 60 within its 314 pixels.
            std::string info = std::string(set.decorations[i].name) + " (999)  G";
            EXPECT_LE(last_column(2, 60, info.c_str()), 313) << info;
        }
        // Textures: the list, the level properties fields (230 to 310) and
        // the info panel before "MASK:" at 126.
        for (int i = 0; i < set.texture_count; i++) {
            EXPECT_LE(last_column(2, 213, set.textures[i].name), 275) << set.textures[i].name;
            EXPECT_LE(last_column(2, 232, set.textures[i].name), 308) << set.textures[i].name;
            EXPECT_LE(last_column(2, 60, set.textures[i].name), 124) << set.textures[i].name;
        }
        for (int i = 0; i < set.mask_count; i++) {
            EXPECT_LE(last_column(2, 282, set.masks[i].name), 378) << set.masks[i].name;
        }
    }
}
