/*
 * Checks the dialog box, the mouse cross and the gui's drawing helpers by their return values and
 * by single pixels. The fixture's start() lays out the game's files, writes a block font, installs
 * a headless backend that plays a script of timed input, and prepares the drawing buffer. A test
 * then calls dialog(), which returns the index of the chosen button, and compares the drawing
 * buffer with the screen or the last frame shown. The backend is global state, so start() has to
 * run before any drawing and TearDown() takes the backend out again.
 */
#include "gui/dialog.h"
#include "image/frame_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/png_file.h"
#include "image/screen_pictures.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::write_file;

constexpr unsigned char INK = 15;
constexpr int GLYPH_WIDTH = 6;
constexpr int GLYPH_HEIGHT = 10;

// A font with a 6x10 block for every printable character, drawn so that the
// reference line is the row below the glyph.
void make_test_font() {
    // The glyph list holds bare pointers into these pictures, so they must stay alive until the
    // font file is written.
    std::vector<std::unique_ptr<picture>> pictures;
    std::vector<font_file_glyph> glyphs;
    for (int c = 33; c < 127; ++c) {
        auto p = std::make_unique<picture>(GLYPH_WIDTH, GLYPH_HEIGHT);
        p->fill(INK);
        p->make_sprite(0);
        // The offset of -10 puts the block's top ten rows above the reference line, so its last
        // inked row is the one just above that line.
        glyphs.push_back({static_cast<unsigned char>(c), -GLYPH_HEIGHT, p.get()});
        pictures.push_back(std::move(p));
    }
    // The path climbs out of the game directory, because start() has already changed into it.
    write_font_file("../files/kisbetu2.abc", glyphs);
}

// Text width in the test font with spacing 1.
int width_of(const std::string& s) {
    int w = 0;
    for (char c : s) {
        // A glyph takes its 6 pixels and 1 of spacing, a space takes 5. "OK" is therefore 14 wide
        // and "a b" is 7 + 5 + 7 = 19.
        w += c == ' ' ? 5 : GLYPH_WIDTH + 1;
    }
    return w;
}

// The editor as far as dialogs see it: it counts the redraws they ask for.
struct editor_stand_in final : editor_link {
    int redraw_requests = 0;
    void redraw_after_dialog() override { ++redraw_requests; }
};

// The screen, the gui's drawing buffer, the font and a headless backend
// playing the script.
class DialogTest : public ::testing::Test {
  protected:
    // Steps depend on each other: the directory change comes before the relative paths, the two
    // .inf files before archive_init(), and the test font before it is loaded. With an empty
    // script, a dialog that waits for an answer ends in the fatal quit.
    void start(const std::string& script_text = "") {
        fs::create_directory("files");
        fs::create_directory("game");
        ASSERT_EQ(::chdir("game"), 0);
        write_file("message.inf", "");
        write_file("files.inf", "");
        archive_init();
        make_test_font();
        script s;
        std::string error;
        ASSERT_TRUE(parse_script(script_text, "test", s, error)) << error;
        backend_ = std::make_unique<headless_backend>(s, save_frame);
        // The backend is registered by bare pointer while backend_ keeps the ownership.
        set_backend(backend_.get());
        set_graphics_mode(4);
        keyboard_init();
        mouse_init(640, 480);
        fonts_.small_bold = std::make_unique<font>("kisbetu2.abc");
        // Spacing 1 is what width_of() counts with; the two must change together.
        fonts_.small_bold->set(1);
        gui.fonts = &fonts_;
        gui.screen_buffer = new picture(640, 480);
        // Colour 1 marks untouched background. It differs from the outline (0), the box (4) and
        // the button (8), so a pixel test can tell them apart.
        gui.screen_buffer->fill(1);
    }
    // Runs before the fixture's members are destroyed, so the global pointer is cleared while the
    // backend still exists.
    void TearDown() override { set_backend(nullptr); }
    static unsigned char screen(int x, int y) { return video_memory()[y * 640 + x]; }
    unsigned char buffer(int x, int y) const { return get_pixel(gui.screen_buffer, x, y); }

    // Saves the screen as PNG for looking at (kept with TORV_KEEP_TEST_DIRS).
    static void save_screen(const std::string& name) {
        unsigned char palette[768];
        for (int i = 0; i < 256; ++i) {
            // Components lie on 0..63. The step of 37 sets neighbouring indexes far apart in grey:
            // 2 gives 10 and 3 gives 47.
            const unsigned char grey = static_cast<unsigned char>((i * 37) % 64);
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = grey;
        }
        palette[3 * 4] = 63, palette[3 * 4 + 1] = 54, palette[3 * 4 + 2] = 53;  // dialog pink
        palette[3 * 8] = 49, palette[3 * 8 + 1] = 50, palette[3 * 8 + 2] = 58;  // button blue
        palette[0] = palette[1] = palette[2] = 0;
        palette[3 * INK] = palette[3 * INK + 1] = palette[3 * INK + 2] = 0;
        palette[3 * 1] = palette[3 * 1 + 1] = palette[3 * 1 + 2] = 40;
        write_indexed_png(name, video_memory(), 640, 480, palette);
    }

    // Declared before gui, which points to it, and so destroyed after it.
    fonts fonts_;
    gui_context gui;
    std::unique_ptr<headless_backend> backend_;
};

// A dialog that never gets its answer ends when the script runs out: the
// backend asks the program to quit.
#define EXPECT_NO_ANSWER(call) EXPECT_FATAL(call, "DOS-os kilepes!")

// The one "OK" button lies at 320 +- (width("OK") + 10) / 2, bottom of the box.
const char* const one_line = "You cannot delete the Exit object!";

// PrintTo makes a failing case show its name instead of the raw bytes of the struct.
struct answer_case {
    const char* what;
    const char* script;
    friend void PrintTo(const answer_case& c, std::ostream* os) { *os << c.what; }
};

class OneButtonTest : public DialogTest, public ::testing::WithParamInterface<answer_case> {};

TEST_P(OneButtonTest, Answers) {
    // Each case must give 0, the index of the single button. The click case hits because "OK" is
    // 14 wide, which makes the button 24 wide, from x 308 to 332.
    start(GetParam().script);
    EXPECT_EQ(dialog(gui, one_line), 0);
}

// The box of one line is 70 high: y 205..275, buttons 245..265.
INSTANTIATE_TEST_SUITE_P(Dialog, OneButtonTest,
                         ::testing::Values(answer_case{"Escape", "at 0.2 press esc"},
                                           answer_case{"Enter", "at 0.2 press enter"},
                                           answer_case{"RightClick", "at 0.2 click right"},
                                           answer_case{"FirstLetter", "at 0.2 press o"},
                                           answer_case{"ClickOnButton",
                                                       "at 0.2 mouse 322 250\nat 0.3 click left"}),
                         [](const auto& param_info) { return param_info.param.what; });

// No event of this script is an answer, so the dialog keeps waiting until the script runs out. K
// is a letter of the label but not its first.
TEST_F(DialogTest, OneButtonIgnoresOtherKeysAndClicksBesideIt) {
    start("at 0.2 press x\nat 0.3 type K\nat 0.4 mouse 100 100\nat 0.5 click left");
    EXPECT_NO_ANSWER(dialog(gui, one_line));
}

struct choice_case {
    const char* what;
    const char* script;
    int expected;
    friend void PrintTo(const choice_case& c, std::ostream* os) { *os << c.what; }
};

class TwoButtonTest : public DialogTest, public ::testing::WithParamInterface<choice_case> {};

// "Yes" centred on 280, "No" on 360; buttons from y 265 to 285 (three lines).
TEST_P(TwoButtonTest, ChoosesByFirstLetterOrClick) {
    start(GetParam().script);
    EXPECT_EQ(dialog(gui, "There are unsaved changes in the level file.",
                     "If you exit now, you will loose these changes.", "Do you still want to exit?",
                     "GOMBOK", "Yes", "No"),
              GetParam().expected);
}

// Where the first event must be ignored, a later key gives the answer, and in some cases its index
// tells the two apart: if the shifted N matched, the result would be 1 and not 0. Button edges
// count as inside, so a click at y 285 hits and one at 286 misses.
INSTANTIATE_TEST_SUITE_P(
    Dialog, TwoButtonTest,
    ::testing::Values(choice_case{"LetterN", "at 0.2 press n", 1},
                      choice_case{"LetterY", "at 0.2 press y", 0},
                      choice_case{"EscapeAndEnterDoNothing",
                                  "at 0.2 press esc\nat 0.3 press enter\nat 0.4 press n", 1},
                      choice_case{"RightClickDoesNothing", "at 0.2 click right\nat 0.3 press n", 1},
                      choice_case{"ShiftedLetterDoesNotMatch", "at 0.2 type N\nat 0.4 press y", 0},
                      choice_case{"ClickOnNo", "at 0.2 mouse 360 275\nat 0.3 click left", 1},
                      choice_case{"ClickOnYesEdge", "at 0.2 mouse 280 285\nat 0.3 click left", 0},
                      choice_case{"ClickBetweenButtons",
                                  "at 0.2 mouse 320 275\nat 0.3 click left\nat 0.5 press n", 1},
                      choice_case{"ClickBelowButtons",
                                  "at 0.2 mouse 280 286\nat 0.3 click left\nat 0.5 press y", 0}),
    [](const auto& param_info) { return param_info.param.what; });

// Save and Skip share the first letter, and the earlier label wins.
TEST_F(DialogTest, LabelsAreTriedInOrder) {
    start("at 0.2 press s\n");
    EXPECT_EQ(dialog(gui, "Save?", "GOMBOK", "Save", "Skip", "Cancel"), 0);
}

TEST_F(DialogTest, ThirdOfThreeButtons) {
    start("at 0.2 mouse 400 255\nat 0.3 click left");
    EXPECT_EQ(dialog(gui, "Save?", "GOMBOK", "Save", "Skip", "Cancel"), 2);
}

// The key is pressed before the dialog opens and must still be read by it. It matches the second
// label, hence 1.
TEST_F(DialogTest, TypedAheadKeysAnswer) {
    start();
    keyboard_press('y');
    EXPECT_EQ(dialog(gui, "Go?", "GOMBOK", "No", "Yes"), 1);
}

// The label "visszaTER" makes dialog() draw the box and return 0 without waiting. The script is
// empty, so any wait would end in the fatal quit.
TEST_F(DialogTest, ReturnAtOnceDrawsTheBoxAndReturns) {
    start();
    EXPECT_EQ(dialog(gui, "Checking Topology, please wait!", "GOMBOK", "visszaTER"), 0);
    // One line: 70 high, centred; width of the text + 16, no button.
    const int half = (width_of("Checking Topology, please wait!") + 16) / 2;
    // The text has 28 glyphs and 3 spaces, 28 * 7 + 3 * 5 = 211 pixels. With 16 added and halved
    // this gives 113, so the outline stands at x 207 and 433, and the points just outside must
    // still be background.
    for (auto [x, y, colour] :
         {std::tuple{320, 205, 0}, std::tuple{320, 275, 0}, std::tuple{320 - half, 240, 0},
          std::tuple{320 + half, 240, 0}, std::tuple{320 - half + 1, 240, 4},
          std::tuple{320, 260, 4}, std::tuple{320, 204, 1}, std::tuple{320 + half + 1, 240, 1}}) {
        EXPECT_EQ(buffer(x, y), colour) << x << "," << y;
        EXPECT_EQ(screen(x, y), colour) << x << "," << y;
    }
    // The text: glyphs end on the row above the reference line y1 + 22.
    EXPECT_EQ(buffer(320 - width_of("Checking Topology, please wait!") / 2, 226), INK);
    // The reference line is 205 + 22 = 227 and must be free of ink, while 226 above it is the last
    // inked row.
    EXPECT_EQ(buffer(320 - width_of("Checking Topology, please wait!") / 2, 227), 4);
    EXPECT_FALSE(gui.cursor.shown);
    save_screen("visszater.png");
}

// In small letters the word is an ordinary message line, and so are the two strings after it.
// Enter can then answer, which it does not do when there are two buttons.
TEST_F(DialogTest, ButtonsKeywordCountsOnlyInCapitals) {
    start("at 0.2 press enter");
    EXPECT_EQ(dialog(gui, "Message", "gombok", "Yes", "No"), 0);
    // Four message lines and the OK button: 130 high.
    EXPECT_EQ(buffer(320, 240 - 65), 0);
    EXPECT_EQ(buffer(320, 240 + 65), 0);
}

TEST_F(DialogTest, NineteenLinesGiveABox430High) {
    start("at 0.2 press enter");
    std::vector<std::string> lines(19);
    for (int i = 0; i < 19; ++i) {
        // An empty string in the middle shows that a blank line keeps its row and does not end the
        // list.
        lines[i] = i == 7 ? "" : "line " + std::to_string(i);
    }
    std::vector<const char*> s(24, nullptr);
    for (int i = 0; i < 19; ++i) {
        s[i] = lines[i].c_str();
    }
    dialog(gui, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11], s[12],
           s[13], s[14], s[15], s[16], s[17], s[18]);
    // y1 = 240 - 215, y2 = 240 + 215.
    EXPECT_EQ(buffer(320, 24), 1);
    // The height grows by 20 for each line from 70 for one, so 19 lines give 70 + 18 * 20 = 430.
    // Rows 24 and 456 just outside prove that the box is no larger.
    EXPECT_EQ(buffer(320, 25), 0);
    EXPECT_EQ(buffer(320, 455), 0);
    EXPECT_EQ(buffer(320, 456), 1);
    // OK button from y2 - 30 to y2 - 10.
    EXPECT_EQ(buffer(320, 425), 0);
    EXPECT_EQ(buffer(320, 445), 0);
    EXPECT_EQ(buffer(320, 427), 8);
    // The blank line 7 has no ink on its row; line 8 has.
    auto row_has_ink = [&](int y) {
        for (int x = 0; x < 640; ++x) {
            if (buffer(x, y) == INK) {
                return true;
            }
        }
        return false;
    };
    // Line n has its reference line at 25 + 22 + 20 * n, so the rows looked at are 186 for the
    // blank line and 206 for the next.
    EXPECT_FALSE(row_has_ink(25 + 22 + 20 * 7 - 1));
    EXPECT_TRUE(row_has_ink(25 + 22 + 20 * 8 - 1));
    save_screen("nineteen.png");
}

TEST_F(DialogTest, OutsideTheEditorTheCursorStartsAtTheCentre) {
    start();
    // Enter is already waiting, so the dialog ends without any mouse movement and the cross is
    // still at its starting place.
    keyboard_press(KEY_ENTER);
    EXPECT_EQ(dialog(gui, "Hi"), 0);
    // The frame shown while the dialog waited has the cross at the centre.
    const std::vector<unsigned char>& shown = backend_->last_frame();
    ASSERT_EQ(shown.size(), 640u * 480u);
    // The cross adds 128 to the colour beneath it, here 4 for the box. Its arms reach 4 pixels
    // from the centre, and a diagonal neighbour stays as it was.
    EXPECT_EQ(shown[240 * 640 + 320], 4 + 128);
    EXPECT_EQ(shown[240 * 640 + 324], 4 + 128);
    EXPECT_EQ(shown[236 * 640 + 320], 4 + 128);
    EXPECT_EQ(shown[241 * 640 + 321], 4);
    // Afterwards it is gone from the drawing buffer and the screen.
    EXPECT_FALSE(gui.cursor.shown);
    EXPECT_EQ(buffer(320, 240), 4);
    EXPECT_EQ(screen(320, 240), 4);
}

TEST_F(DialogTest, OutsideTheEditorTheCursorFollowsTheMouseAndIsGoneAfterwards) {
    start("at 0.2 mouse 100 50\nat 0.5 press enter");
    // A position left from earlier must not matter outside the editor; the scripted mouse decides
    // where the cross ends up.
    gui.cursor.x = 7;
    gui.cursor.y = 7;
    EXPECT_EQ(dialog(gui, "Hello"), 0);
    const std::vector<unsigned char>& shown = backend_->last_frame();
    // The mouse is outside the box here, so the cross lies on background 1, and the centre it left
    // shows the box colour again.
    EXPECT_EQ(shown[50 * 640 + 100], 1 + 128);
    EXPECT_EQ(shown[240 * 640 + 320], 4);
    EXPECT_FALSE(gui.cursor.shown);
    EXPECT_EQ(gui.cursor.x, 100);
    EXPECT_EQ(gui.cursor.y, 50);
    EXPECT_EQ(buffer(100, 50), 1);
    EXPECT_EQ(screen(100, 50), 1);
    EXPECT_EQ(screen(104, 50), 1);
}

TEST_F(DialogTest, InsideTheEditorTheCursorStaysWhereTheMouseLeftIt) {
    // A click on the OK button (308..332 x 245..265) below its label.
    start("at 0.2 mouse 330 262\nat 0.3 click left");
    editor_stand_in editor;
    // A set editor link is what makes the dialog behave as inside the editor: the cross stays
    // visible afterwards and a redraw is requested.
    gui.editor = &editor;
    gui.cursor.x = 50;
    gui.cursor.y = 60;
    show_cursor(gui);
    EXPECT_EQ(buffer(50, 60), 1 + 128);
    EXPECT_EQ(dialog(gui, one_line), 0);
    // The editor is asked once to redraw what the box covered.
    EXPECT_EQ(editor.redraw_requests, 1);
    EXPECT_TRUE(gui.cursor.shown);
    EXPECT_EQ(gui.cursor.x, 330);
    EXPECT_EQ(gui.cursor.y, 262);
    // The old place is restored, the cross drawn at the click.
    EXPECT_EQ(buffer(50, 60), 1);
    // The colour under each arm shows that the cross was drawn over the finished button: fill 8 at
    // the centre, box 4 at x 334 past the right edge 332, outline 0 at y 265.
    EXPECT_EQ(buffer(330, 262), 8 + 128);
    EXPECT_EQ(screen(330, 262), 8 + 128);
    EXPECT_EQ(buffer(326, 262), 8 + 128);
    EXPECT_EQ(buffer(334, 262), 4 + 128);  // beside the button
    EXPECT_EQ(buffer(330, 265), 0 + 128);  // on the button's bottom outline
    EXPECT_EQ(buffer(331, 263), 8);
}

TEST_F(DialogTest, CursorCrossShapes) {
    start();
    gui.cursor.x = 10;
    gui.cursor.y = 10;
    show_cursor(gui);
    int inverted = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            inverted += buffer(x, y) == 129;
        }
    }
    // Two arms of 9 pixels share the centre: 9 + 9 - 1 = 17.
    EXPECT_EQ(inverted, 17);
    EXPECT_EQ(buffer(14, 10), 129);
    EXPECT_EQ(buffer(10, 6), 129);
    EXPECT_EQ(buffer(11, 11), 1);
    // The cross is hidden before its shape changes, since showing a cursor that is already shown
    // is a fatal error.
    hide_cursor(gui);
    gui.cursor.diagonal = true;
    show_cursor(gui);
    EXPECT_EQ(buffer(14, 14), 129);
    EXPECT_EQ(buffer(6, 14), 129);
    EXPECT_EQ(buffer(10, 10), 129);
    EXPECT_EQ(buffer(14, 10), 1);
    hide_cursor(gui);
    gui.cursor.diagonal = false;
    // At the screen's corner the cross is clipped, not wrapped.
    gui.cursor.x = 0;
    gui.cursor.y = 0;
    show_cursor(gui);
    EXPECT_EQ(buffer(0, 0), 129);
    // The left and upper arms fall outside the picture; if they wrapped, they would turn up in the
    // last column or row.
    EXPECT_EQ(buffer(639, 0), 1);
    EXPECT_EQ(buffer(0, 479), 1);
    hide_cursor(gui);
    EXPECT_EQ(buffer(0, 0), 1);
}

TEST_F(DialogTest, Checks) {
    start();
    // Three wrong calls: a keyword with no label after it, a keyword with no message before it,
    // and four labels where three are accepted.
    EXPECT_FATAL(dialog(gui, "Message", "GOMBOK"), "dialog-ban gombszam <= 0!");
    EXPECT_FATAL(dialog(gui, "GOMBOK", "Yes"), "iuofrf");
    EXPECT_FATAL(dialog(gui, "Message", "GOMBOK", "A", "B", "C", "D"), "uofiufriufr");
    // Sets the flag by hand, so that the next check does not depend on where the failed calls
    // above stopped.
    gui.cursor.shown = false;
    EXPECT_FATAL(hide_cursor(gui), "push-ban !Egerkint!");
    show_cursor(gui);
    EXPECT_FATAL(show_cursor(gui), "pop-ban Egerkint!");
}

TEST_F(DialogTest, DrawBoxAndFields) {
    start();
    picture pic(60, 40);
    pic.fill(1);
    // Fill is 7 and outline 2. Both corners of the rect belong to the box, so x 50 is outline and
    // x 51 is untouched.
    draw_box(&pic, rect{5, 6, 50, 30}, 7, 2);
    EXPECT_EQ(get_pixel(&pic, 5, 6), 2);
    EXPECT_EQ(get_pixel(&pic, 50, 30), 2);
    EXPECT_EQ(get_pixel(&pic, 5, 20), 2);
    EXPECT_EQ(get_pixel(&pic, 30, 6), 2);
    EXPECT_EQ(get_pixel(&pic, 6, 7), 7);
    EXPECT_EQ(get_pixel(&pic, 51, 30), 1);

    // "ab" is 14 wide; centred on xm = 27 from x 20, reference line ym + 5 = 23.
    draw_field(gui.dialog_font(), &pic, rect{5, 6, 50, 30}, 3, "ab", 0);
    EXPECT_EQ(get_pixel(&pic, 5, 6), 2) << "the outline is left alone";
    EXPECT_EQ(get_pixel(&pic, 6, 7), 3);
    EXPECT_EQ(get_pixel(&pic, 20, 22), INK);
    EXPECT_EQ(get_pixel(&pic, 19, 22), 3);
    EXPECT_EQ(get_pixel(&pic, 20, 23), 3);
    EXPECT_EQ(get_pixel(&pic, 20, 13), INK);
    EXPECT_EQ(get_pixel(&pic, 20, 12), 3);

    // With the cursor: text from 27 - 7 - 3 = 17, underline 17+14+1 .. +5 on row 22.
    draw_field(gui.dialog_font(), &pic, rect{5, 6, 50, 30}, 3, "ab", 1);
    EXPECT_EQ(get_pixel(&pic, 17, 22), INK);
    EXPECT_EQ(get_pixel(&pic, 16, 22), 3);
    // The underline starts at 17 + 14 + 1 = 32 and includes both ends, which makes six pixels up
    // to 37.
    for (int x = 32; x <= 37; ++x) {
        EXPECT_EQ(get_pixel(&pic, x, 22), 0) << x;
    }
    EXPECT_EQ(get_pixel(&pic, 38, 22), 3);

    // Left-aligned text starts 2 pixels in from the rect's left side, at x 7. The field is filled
    // again first, so nothing of the centred text remains at x 6.
    draw_field_left(gui.dialog_font(), &pic, rect{5, 6, 50, 30}, 3, "ab");
    EXPECT_EQ(get_pixel(&pic, 7, 22), INK);
    EXPECT_EQ(get_pixel(&pic, 6, 22), 3);
}

TEST_F(DialogTest, ArrowIsTwoParallelStrokes) {
    start();
    picture down(101, 41);
    // The rect's corners are inclusive, so a rect to 100, 40 needs a picture of 101 x 41.
    draw_arrow(&down, rect{0, 0, 100, 40}, 9, 0);
    // xl 16, xr 84, xm 50, yt 5, yb 32.
    for (auto [x, y] : {std::pair{16, 5}, std::pair{16, 8}, std::pair{84, 5}, std::pair{84, 8},
                        std::pair{50, 32}, std::pair{50, 35}}) {
        EXPECT_EQ(get_pixel(&down, x, y), 9) << x << "," << y;
    }
    // The strokes are 3 rows apart, at 5 and 8, and the rows between them stay empty.
    EXPECT_EQ(get_pixel(&down, 16, 6), 0);
    EXPECT_EQ(get_pixel(&down, 15, 5), 0);
    picture up(101, 41);
    // The last argument turns the arrow upwards by mirroring rows, y becoming 40 - y: 5 goes to 35
    // and 32 to 8.
    draw_arrow(&up, rect{0, 0, 100, 40}, 9, 1);
    for (auto [x, y] : {std::pair{16, 35}, std::pair{16, 32}, std::pair{84, 35}, std::pair{50, 8},
                        std::pair{50, 5}}) {
        EXPECT_EQ(get_pixel(&up, x, y), 9) << x << "," << y;
    }
    // A button narrower than the margins draws without dividing by zero.
    picture narrow(40, 20);
    // With a width of 32 the margins of 16 meet, so both ends and the middle fall on x 16 and the
    // strokes have no horizontal run.
    draw_arrow(&narrow, rect{0, 0, 32, 19}, 9, 0);
    EXPECT_EQ(get_pixel(&narrow, 16, 5), 9);
}

TEST(DialogKit, InRect) {
    // All four edges count as inside; one pixel beyond any of them does not.
    const rect r{10, 20, 30, 40};
    struct {
        int x, y, inside;
    } cases[] = {{10, 20, 1}, {30, 40, 1}, {20, 30, 1}, {9, 30, 0},
                 {31, 30, 0}, {20, 19, 0}, {20, 41, 0}};
    for (auto c : cases) {
        EXPECT_EQ(in_rect(c.x, c.y, r), c.inside) << c.x << "," << c.y;
    }
}

TEST(DialogKit, ClampScroll) {
    struct {
        int selected, first, count, visible, want_selected, want_first;
    } cases[] = {
        {-3, 2, 20, 10, 0, 0},  {25, 0, 20, 10, 19, 10}, {5, 8, 20, 10, 5, 5},
        {12, 0, 20, 10, 12, 3}, {4, 0, 20, 10, 4, 0},    {9, 0, 20, 10, 9, 0},
    };
    for (auto c : cases) {
        // clamp_scroll() changes its arguments, so copies keep the inputs for the failure message.
        // Selecting 25 of 20 becomes 19, and 10 visible rows then need first = 19 - 10 + 1 = 10.
        // Selecting 9 from first 0 is the last visible row and does not scroll, while 5 above
        // first 8 pulls first up to 5.
        int s = c.selected, f = c.first;
        clamp_scroll(s, f, c.count, c.visible);
        EXPECT_EQ(s, c.want_selected) << c.selected;
        EXPECT_EQ(f, c.want_first) << c.selected;
    }
}

}  // namespace
