/*
 * Pins down menu behaviour from the row helpers up to finished frames. The first tests call
 * compare_rows, init_menu_rows, sort_rows, text_list and set_rows directly and check their limits
 * through EXPECT_FATAL. The MenuTest cases go through the whole path: start() takes a script of
 * timed key presses, rows are put in gui.menu_rows, a menu takes them with set_rows, and choose()
 * runs until a scripted key ends it. Results are then read from the return value, from the menu's
 * top and text list, or from the screen pixels.
 */
#include "gui/menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/gui_context.h"
#include "image/font.h"
#include "support/fatal_test.h"
#include "ui/menu_fixture.h"

namespace {

namespace fs = std::filesystem;
using menu_fixture::GLYPH_H;
using menu_fixture::INK;

struct order_case {
    const char* a;
    const char* b;
    int expected;
};

// The result is 1 when a may stand before b, equal strings included, and 0 when they must swap.
// The '_' case fixes the direction of folding: 'A' is 65 and sorts before 95, whereas folding to
// 'a', 97, would put the letter after it.
TEST(CompareRows, FoldsCaseAndBreaksTiesByCase) {
    const order_case cases[] = {
        {"abc", "ABD", 1},
        {"abd", "ABC", 0},
        {"ABC", "abc", 1},
        {"abc", "ABC", 0},
        {"ab", "abc", 1},
        {"abc", "ab", 0},
        {"same", "same", 1},
        {"", "a", 1},
        {"a", "", 0},
        {"Zeta", "alpha", 0},
        // '_' (95) lies between the cases and is not folded: after letters.
        {"a", "_", 1},
    };
    for (const order_case& c : cases) {
        EXPECT_EQ(compare_rows(c.a, c.b), c.expected) << c.a << " / " << c.b;
    }
}

TEST(RowStore, SizedFromTheLargerFileCount) {
    fs::create_directory("lev");
    fs::create_directory("rec");
    for (int i = 0; i < 30; ++i) {
        torv_test::write_file("lev/l" + std::to_string(i) + ".lev", "x");
    }
    for (int i = 0; i < 10; ++i) {
        torv_test::write_file("rec/r" + std::to_string(i) + ".rec", "x");
    }
    // Only level files may count. The expected 250 is 220, the capacity without directories, plus
    // the larger count of 30; counting this file too would give 251, and adding both directories
    // 260.
    torv_test::write_file("lev/notalevel.txt", "x");
    menu_row_store store;
    init_menu_rows(store);
    EXPECT_EQ(store.capacity, 250);
    // A store may be initialised only once; the second call must end in the fatal exit.
    EXPECT_FATAL(init_menu_rows(store), "98y5t4");
}

TEST(RowStore, WithoutDirectoriesHoldsTheMinimum) {
    menu_row_store store;
    init_menu_rows(store);
    EXPECT_EQ(store.capacity, 220);
}

TEST(RowStore, SortOrdersWithoutRegardToCase) {
    menu_row_store store;
    init_menu_rows(store);
    const std::vector<std::string> rows = {"beta", "ABC", "alpha", "abc", "Ab", "b", "a"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::strcpy(store.text[i], rows[i].c_str());
    }
    // A row after the sorted range stays where it is.
    std::strcpy(store.text[rows.size()], "AAA");
    // Only the first seven rows are passed. "AAA" in slot 7 would move up between "a" and "Ab" if
    // the sort reached past its count.
    sort_rows(store, static_cast<int>(rows.size()));
    const std::vector<std::string> expected = {"a", "Ab", "ABC", "abc", "alpha", "b", "beta"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(store.text[i], expected[i]) << i;
    }
    EXPECT_STREQ(store.text[rows.size()], "AAA");
}

TEST(TextList, Limits) {
    text_list list(nullptr);
    EXPECT_EQ(list.marker_x, -100);
    EXPECT_EQ(list.marker_y, -100);
    // The refused text must not use up an entry: the 100-character text and the 28 short ones
    // below still make exactly 29, and only the next add is fatal.
    EXPECT_FATAL(list.add(std::string(101, 'x').c_str(), 0, 0), "89ygui");
    list.add(std::string(100, 'x').c_str(), 0, 0);
    for (int i = 1; i < 29; ++i) {
        list.add("t", i, i);
    }
    EXPECT_EQ(list.count, 29);
    EXPECT_FATAL(list.add("t", 0, 0), "849yptgp8");
    list.drawn = 1;
    list.clear();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.drawn, 0);
}

// Fills the row store with "row N".
void fill_rows(menu_row_store& store, int n) {
    for (int i = 0; i < n; ++i) {
        std::snprintf(store.text[i], MENU_ROW_SIZE, "row %d", i);
        // The tab index wraps so that n may exceed MAX_TAB_ROWS without leaving the tab array.
        // Rows past that limit overwrite the tabs from slot 0 on, so those slots end up with a
        // later number.
        std::snprintf(store.tab[i % MAX_TAB_ROWS], MENU_ROW_SIZE, "tab %d", i);
    }
}

// Each refused set_rows leaves the menu usable, since three fail before the call with 110 tabbed
// rows succeeds. After that success a second set_rows on the same menu is fatal, which is why the
// later checks build new menus.
TEST(SetRows, Checks) {
    gui_context gui;
    init_menu_rows(gui.menu_rows);
    fill_rows(gui.menu_rows, 120);
    {
        menu m(gui);
        EXPECT_EQ(m.title_y, 30);
        EXPECT_EQ(m.selected, 0);
        EXPECT_FATAL(m.set_rows(0, 0), "valaszt2::bead nem jo szam!");
        EXPECT_FATAL(m.set_rows(gui.menu_rows.capacity + 1, 0), "valaszt2::bead nem jo szam!");
        // 111 is below the store's capacity of at least 220, so it is the tighter limit for tabbed
        // rows that refuses it.
        EXPECT_FATAL(m.set_rows(111, 1), "valaszt2::bead nem jo szam (tabos)!");
        m.set_rows(110, 1);
        EXPECT_STREQ(m.rows[109], "row 109");
        EXPECT_STREQ(m.tabs[109], "tab 109");
        EXPECT_FATAL(m.set_rows(3, 0), "valaszt2::bead rubrikak!");
        EXPECT_FATAL(m.choose(), "valaszt2::valassz nem jo elejen!");  // visible 0
    }
    {
        menu m(gui);
        // Nothing has been chosen or given to this menu yet, and redraw must refuse to run in that
        // state.
        EXPECT_FATAL(m.redraw(), "tegcdy");
    }
    // Slot 2 is the last of the three rows handed over, so the length check has to cover the whole
    // range. The exception is caught by hand because its detail, the offending row, is compared as
    // well as its message.
    std::strcpy(gui.menu_rows.text[2], std::string(41, 'w').c_str());
    try {
        menu m(gui);
        m.set_rows(3, 0);
        ADD_FAILURE() << "a 41-character row was taken";
    } catch (const torv_test::fatal_exit& e) {
        EXPECT_STREQ(e.message(), "valaszt2::bead tul hosszu string!:");
        EXPECT_STREQ(e.detail(1), std::string(41, 'w').c_str());
    }
}

class MenuTest : public menu_fixture::menu_test {
  protected:
    // A menu of n rows with the given selection and visible rows.
    std::unique_ptr<menu> make_menu(int n, int selected, int visible, bool esc = true) {
        // The rows are written first because set_rows examines them, as the test of the
        // 41-character row shows.
        fill_rows(gui.menu_rows, n);
        auto m = std::make_unique<menu>(gui);
        m->set_title("Menu");
        m->x = 200;
        m->y = 100;
        m->spacing = 30;
        m->visible = visible;
        m->esc_allowed = esc ? 1 : 0;
        m->selected = selected;
        m->set_rows(n, 0);
        return m;
    }
};

// One run of choose(): keys holds key names separated by single spaces, and expected is the
// returned row, or -1 after Esc. PrintTo makes a failure show the case's name.
struct scroll_case {
    const char* what;
    int rows, visible, selected;
    const char* keys;
    int expected, expected_top;
    friend void PrintTo(const scroll_case& c, std::ostream* os) { *os << c.what; }
};

class ScrollTest : public MenuTest, public ::testing::WithParamInterface<scroll_case> {};

TEST_P(ScrollTest, ChosenRowAndTop) {
    const scroll_case& c = GetParam();
    std::string script;
    double t = 0.2;
    // Turns "down down enter" into presses at 0.2, 0.3 and 0.4, one script line each. After the
    // last key, k lands on the terminator and the loop ends.
    for (const char* k = c.keys; *k;) {
        const char* end = std::strchr(k, ' ');
        const std::string key = end ? std::string(k, end) : std::string(k);
        script += "at " + std::to_string(t) + " press " + key + "\n";
        t += 0.1;
        k = end ? end + 1 : k + key.size();
    }
    start(script);
    auto m = make_menu(c.rows, c.selected, c.visible);
    EXPECT_EQ(m->choose(), c.expected);
    EXPECT_EQ(m->top(), c.expected_top);
}

// The first top is the selection minus half the visible rows, held between 0 and rows minus
// visible: 50 - 5 gives 45, and 4 - 5 gives 0. Later keys move top only as far as needed to keep
// the selection in view, so page down from row 0 to row 10 gives top 1, with row 10 on the last of
// ten lines.
INSTANTIATE_TEST_SUITE_P(
    Menu, ScrollTest,
    ::testing::Values(scroll_case{"ShortListStartsAtTop", 3, 6, 2, "enter", 2, 0},
                      scroll_case{"StartsCentredOnTheSelection", 100, 10, 50, "enter", 50, 45},
                      scroll_case{"LongListStartsAtItsEnd", 100, 10, 95, "enter", 95, 90},
                      scroll_case{"PageDownKeepsTop", 100, 10, 95, "pgdn enter", 99, 90},
                      scroll_case{"PageUpMovesTop", 100, 10, 95, "pgdn pgup enter", 89, 89},
                      scroll_case{"PageDownFromTheTop", 100, 10, 0, "pgdn enter", 10, 1},
                      scroll_case{"PageUpStopsAtZero", 100, 10, 4, "pgup enter", 0, 0},
                      scroll_case{"UpAtTheFirstRow", 5, 3, 0, "up enter", 0, 0},
                      scroll_case{"DownAtTheLastRow", 5, 3, 4, "down enter", 4, 2},
                      scroll_case{"DownScrollsOneRow", 10, 3, 1, "down down enter", 3, 1},
                      scroll_case{"UpScrollsOneRow", 10, 3, 9, "up up up enter", 6, 6},
                      scroll_case{"OtherKeysIgnored", 10, 3, 1, "x f1 enter", 1, 0},
                      scroll_case{"SelectionBeyondTheRows", 4, 3, 9, "enter", 3, 1},
                      scroll_case{"EscLeaves", 10, 3, 1, "down esc", -1, 0}),
    [](const auto& param_info) { return param_info.param.what; });

// Had Esc been obeyed, the result would be -1; the 1 shows that the later down and Enter were
// still handled.
TEST_F(MenuTest, EscIgnoredWhenNotAllowed) {
    start("at 0.2 press esc\nat 0.3 press down\nat 0.4 press enter");
    auto m = make_menu(5, 0, 3, false);
    EXPECT_EQ(m->choose(), 1);
}

struct hidden_case {
    const char* what;
    int watch;
    const char* held;
    int expected;
    friend void PrintTo(const hidden_case& c, std::ostream* os) { *os << c.what; }
};

class HiddenTest : public MenuTest, public ::testing::WithParamInterface<hidden_case> {};

TEST_P(HiddenTest, EnterWithVAndTHeld) {
    const hidden_case& c = GetParam();
    std::string script;
    // Each letter gets its own "down" line with no release, so the keys are still held when Enter
    // arrives at 0.4.
    for (const char* k = c.held; *k; ++k) {
        script += std::string("at 0.2 down ") + *k + "\n";
    }
    script += "at 0.4 press enter\n";
    start(script);
    auto m = make_menu(5, 2, 3);
    m->watch_hidden = c.watch;
    m->hidden_combination = 1;  // a stale flag is cleared by the next Enter
    EXPECT_EQ(m->choose(), 2);
    EXPECT_EQ(m->hidden_combination, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Menu, HiddenTest,
                         ::testing::Values(hidden_case{"BothHeld", 1, "vt", 1},
                                           hidden_case{"NotWatched", 0, "vt", 0},
                                           hidden_case{"OnlyV", 1, "v", 0},
                                           hidden_case{"Neither", 1, "", 0}),
                         [](const auto& param_info) { return param_info.param.what; });

TEST_F(MenuTest, LayoutOfTitleRowsTabsMarkerAndExtras) {
    start();
    fill_rows(gui.menu_rows, 20);
    menu m(gui);
    m.set_title("Options");
    m.x = 72;
    m.y = 77;
    m.spacing = 36;
    m.visible = 11;
    m.tab_x = 390;
    m.title_y = 50;
    m.selected = 15;
    m.set_rows(20, 1);
    const menu_text extras[] = {{"*$$^&|@Best Times", 320, 400}, {"Best Times", 320, 440}};
    // No key is scripted and the selection is 15, yet choose returns 0: with 1 as the last
    // argument it lays out the screen and comes back without waiting.
    EXPECT_EQ(m.choose(extras, 2, 1), 0);
    const text_list& l = *m.list;
    const int width = gui.menu_font()->text_width("Best Times");
    // Entries come in the order extras, title, then a row and its tab for each visible line. Line
    // i is at 3 + 2i and 4 + 2i, so the last tab, i = 10, is entry 24.
    ASSERT_EQ(l.count, 2 + 1 + 2 * 11);
    EXPECT_STREQ(l.entries[0].text, "Best Times");
    // The prefix is removed from the stored text and turns the given x into a centre; without it,
    // 320 is the left edge.
    EXPECT_EQ(l.entries[0].x, 320 - width / 2);
    EXPECT_EQ(l.entries[1].x, 320);
    EXPECT_STREQ(l.entries[2].text, "Options");
    EXPECT_EQ(l.entries[2].x, 320 - gui.menu_font()->text_width("Options") / 2);
    EXPECT_EQ(l.entries[2].y, 50);
    // top = min(15 - 5, 20 - 11) = 9
    EXPECT_STREQ(l.entries[3].text, "row 9");
    EXPECT_EQ(l.entries[3].x, 72);
    EXPECT_EQ(l.entries[3].y, 77);
    EXPECT_STREQ(l.entries[4].text, "tab 9");
    EXPECT_EQ(l.entries[4].x, 390);
    EXPECT_STREQ(l.entries[24].text, "tab 19");
    EXPECT_EQ(l.entries[24].y, 77 + 10 * 36);
    // The marker stands 30 left of the rows, 72 - 30, and level with the selected one, six lines
    // below the top: 77 + 6 * 36 = 293.
    EXPECT_EQ(l.marker_x, 42);
    EXPECT_EQ(l.marker_y, 77 + (15 - 9) * 36);
    // The texts are on the screen: the title's glyphs end at its baseline.
    const std::vector<int> ink = rows_with(INK);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.front(), 50 - GLYPH_H);
}

// With "ESC" as the first text, the other keys must not end the screen, and that word is not drawn
// as a line.
TEST_F(MenuTest, MessageScreenWithEscWaitsForEscOnly) {
    start("at 0.3 press a\nat 0.4 press enter\nat 0.5 shot message.png\nat 0.6 press esc");
    EXPECT_EQ(message_screen(gui, "ESC", "Cannot find the lev file that corresponds",
                             "to the record file!"),
              KEY_ESC);
    // Two lines, at 240 and 280: their glyph rows and nothing else in ink.
    std::vector<int> expected;
    // The baseline row itself holds no ink, so a line at 240 fills the GLYPH_H rows ending at 239.
    for (int y = 240 - GLYPH_H; y < 240; ++y) {
        expected.push_back(y);
    }
    for (int y = 280 - GLYPH_H; y < 280; ++y) {
        expected.push_back(y);
    }
    EXPECT_EQ(rows_with(INK), expected);
    save_screen("message_screen.png");
}

TEST_F(MenuTest, MessageScreenEndsOnAnyKey) {
    start("at 0.3 press a");
    EXPECT_EQ(message_screen(gui, "one", "two", "three"), 'a');
    // Three lines around the centre: 200, 240, 280.
    const std::vector<int> ink = rows_with(INK);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.front(), 200 - GLYPH_H);
    EXPECT_EQ(ink.back(), 279);
}

TEST_F(MenuTest, MenuFrameLooksRight) {
    start("at 1.5 shot menu.png\nat 1.6 press enter");
    const char* rows[] = {"Play", "Replay", "Demo", "Options", "Help", "Best Times", "Editor"};
    for (int i = 0; i < 7; ++i) {
        std::strcpy(gui.menu_rows.text[i], rows[i]);
    }
    menu m(gui);
    m.set_title("Main Menu");
    m.x = 200;
    m.y = 100;
    m.spacing = 50;
    m.visible = 7;
    m.esc_allowed = 1;
    m.selected = 3;
    m.set_rows(7, 0);
    EXPECT_EQ(m.choose(), 3);
    save_screen("main_menu.png");
    // The helmet stands in front of the selected row.
    const int mx = 200 - 30 - 20;
    const int my = 100 + 3 * 50 - 7;
    int helmet = 0;
    for (int y = my; y < my + 41; ++y) {
        for (int x = mx; x < mx + 40; ++x) {
            helmet += screen(x, y) >= menu_fixture::HELMET_BASE &&
                      screen(x, y) < menu_fixture::HELMET_BASE + menu_fixture::HELMET_FRAMES;
        }
    }
    // The count is asserted only when real_content() is false; otherwise the test checks the
    // chosen row and saves the picture.
    if (!menu_fixture::real_content()) {
        EXPECT_GT(helmet, 600);
    }
}

}  // namespace
