/*
 * Checks the editor's help in two halves: the text of the pages and the dialog that shows them.
 * The text tests look pages up by button name with find_help_page and compare them with a table of
 * expected lengths and first lines, then with a few later lines in full. The dialog tests feed
 * timed input to a scripted screen, call show_help, which returns once the page is answered, and
 * then read pixels to see where the box was drawn. In those tests start must come first, as it
 * supplies the input that show_help waits for.
 */
#include "editor/help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "editor_fixture.h"
#include "support/fatal_test.h"

namespace {

struct page_case {
    const char* button;
    // Counts the closing empty line too: "Help" has 13, so its last line of text is lines[11] and
    // lines[12] is empty.
    int lines;
    const char* first_line;
};

// Every button of the column with its page's length and first line.
const page_case PAGES[] = {
    {"Help", 13, "GENERAL HELP"},
    {"Exit", 4, "With the Exit button you can exit the editor."},
    {"New", 2, "With the New button you can start to edit a new level file in the editor."},
    {"Open", 9, "With the Open button you can open a level file in the editor."},
    {"Save As", 10,
     "With the Save As button you can save the content of the editor to a level file"},
    {"Save", 7, "With the Save button you can save the content of the editor to a level file."},
    {"Save and Play", 4,
     "With the Save and Play button you can try out the level that you are currently editing."},
    {"Check Topology", 6,
     "With the Check Topology button you can check the level you are editing for any"},
    {"Properties", 6, "With the Properties button you can set four level properties:"},
    {"Zoom Out", 4, "With the Zoom Out button you can make larger the view window of the editor."},
    {"Zoom Fill", 3,
     "With the Zoom Fill button you can make the view window fit the entire content of"},
    {"View Options", 3,
     "With the View Options button you can chooses what type of things should be displayed"},
    {"Move", 10, "With the Move tool you can move vertices, objects and pictures"},
    {"Zoom In", 5,
     "With the Zoom In tool you can zoom the view window into any part of the window"},
    {"Create Vertex", 19,
     "With the Create Vertex tool you can create new vertices. If you click the left"},
    {"Delete Vertex", 5,
     "With the Delete Vertex tool you can delete vertices. Just click the left mouse"},
    {"Delete Polygon", 4,
     "With the Delete Polygon tool you can delete polygons. Just click the left mouse"},
    {"Create Food", 6,
     "With the Create Food tool you can create new food objects. Just click the left"},
    {"Create Killer", 3,
     "With the Create Killer tool you can create new killer objects. Just click the left"},
    {"Delete Object", 5,
     "With the Delete Object tool you can delete food and killer objects. Just click the left"},
    {"Create Picture", 16,
     "With the Create Picture tool you can create new pictures. Just click the left"},
    {"Delete Picture", 3,
     "With the Delete Picture tool you can delete pictures. Just click the left"},
};

TEST(HelpPages, EveryButtonHasItsPage) {
    // Comparing the totals catches a page that has no row in PAGES, which the loop below could not
    // notice.
    EXPECT_EQ(help_page_count, static_cast<int>(std::size(PAGES)));
    for (const page_case& c : PAGES) {
        SCOPED_TRACE(c.button);
        const help_page* page = find_help_page(c.button);
        // Fatal, because the checks after it read through the pointer; the trace above names the
        // button in the failure.
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->line_count, c.lines);
        EXPECT_STREQ(page->lines[0], c.first_line);
        // Every page but Delete Polygon ends with an empty line, and no
        // line is "GOMBOK", which would turn the rest into buttons.
        const bool ends_empty = page->lines[page->line_count - 1][0] == 0;
        // The equality works both ways: for "Help" strcmp gives nonzero, so lines[12] must be
        // empty, while for "Delete Polygon" it gives 0, so lines[3] must hold text.
        EXPECT_EQ(ends_empty, std::strcmp(c.button, "Delete Polygon") != 0);
        for (int i = 0; i < page->line_count; ++i) {
            EXPECT_STRNE(page->lines[i], "GOMBOK");
        }
    }
    EXPECT_EQ(find_help_page(""), nullptr);
    // Names are matched with their case: "Help" is a page, "help" is not.
    EXPECT_EQ(find_help_page("help"), nullptr);
}

TEST(HelpPages, SomeLinesInFull) {
    const help_page* general = find_help_page("Help");
    EXPECT_STREQ(general->lines[11],
                 "Load the tutor1.lev file to take a first look on a level design.");
    EXPECT_STREQ(general->lines[7], "");
    const help_page* picture = find_help_page("Create Picture");
    EXPECT_STREQ(picture->lines[11], "The clipping property has three states:");
    EXPECT_STREQ(picture->lines[14], "U-Unclipped.");
    const help_page* topology = find_help_page("Check Topology");
    // The comparison is exact, so the missing space after the comma belongs to the expected text;
    // the two literals join into one line.
    EXPECT_STREQ(topology->lines[4],
                 "Until you correct all errors you cannot play on the level,though you can save "
                 "it to a file.");
    const help_page* polygon = find_help_page("Delete Polygon");
    EXPECT_STREQ(polygon->lines[3], "the editor.");
}

class HelpDialogTest : public editor_test::ScreenTest {};

struct close_case {
    const char* what;
    // May hold several script lines: a click on the button first needs the mouse moved there.
    const char* script;
};

// The longest page: 19 lines, a box 430 high from y 25 to 455, its "OK"
// from 425 to 445.
TEST_F(HelpDialogTest, PageClosesWithEachWayOfSayingOk) {
    const close_case cases[] = {
        {"Escape", "at 0.2 press esc"},
        {"Enter", "at 0.3 press enter"},
        {"RightClick", "at 0.4 click right"},
        {"ClickOk", "at 0.5 mouse 320 435\nat 0.6 click left"},
    };
    // All the answers go into one script, started once. Their times rise in the order of the rows,
    // so each opening of the page in the loop below meets the next answer.
    std::string script;
    for (const close_case& c : cases) {
        script += std::string(c.script) + "\n";
    }
    start(script);
    editor_session& s = open_session();
    for (const close_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before every page, so that the 1 expected afterwards must come from this call
        // and not from the one before.
        s.redraw_all = 0;
        show_help(gui, "Create Vertex");
        EXPECT_EQ(s.redraw_all, 1);
        EXPECT_EQ(screen(320, 25), 0);
        EXPECT_EQ(screen(320, 26), DIALOG_BACKGROUND);
        EXPECT_EQ(screen(320, 455), 0);
    }
    // Without another answer the next page waits.
    EXPECT_FATAL(show_help(gui, "Help"), "DOS-os kilepes!");
}

TEST_F(HelpDialogTest, GeneralPageBoxAndEmptySlot) {
    // One answer for two calls: if the empty name waited, it would use up the Escape and leave
    // "Help" with nothing to close it.
    start("at 0.2 press esc");
    show_help(gui, "");  // the empty slot: nothing, no waiting
    show_help(gui, "Help");
    // 13 lines: 310 high, y 85 .. 395.
    EXPECT_EQ(screen(320, 85), 0);
    // Six lines fewer than "Create Vertex" make the box 120 lower, so a line takes 20 and the rest
    // 50: 13 * 20 + 50 = 310. Both boxes are centred on y 240, hence 240 - 155 = 85 and 240 + 155
    // = 395.
    EXPECT_EQ(screen(320, 395), 0);
    EXPECT_EQ(screen(320, 86), DIALOG_BACKGROUND);
}

}  // namespace
