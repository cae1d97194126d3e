/*
 * Drives the screens for typing, creating, choosing and deleting players, and the exit screen,
 * with timed key scripts, then checks the state or the picture they leave. start_with() queues the
 * script and fills saved_state with players p0, p1 and so on; the call that follows takes the keys
 * and returns, or ends in a fatal error that EXPECT_FATAL matches by its message. The last two
 * arguments of choose_player tell whether Player B is being picked and whether the screen was
 * opened from the options, which decides what Esc and the delete keys do.
 */
#include "state/players.h"
#include "ui/player_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "state/state.h"
#include "support/fatal_test.h"
#include "ui/menu_fixture.h"
#include "ui/quit_menu.h"

namespace {

class Players : public menu_fixture::menu_test {
  protected:
    // Each player's levels_completed equals the number in the name, so a test can tell whether a
    // whole record moved or only its name. With one player A and B are both p0; with none their
    // names are left as the new state has them.
    void start_with(const std::string& script, int players) {
        start(script);
        saved_state = std::make_unique<state>();
        for (int i = 0; i < players; ++i) {
            player_record& p = saved_state->players[i];
            std::snprintf(p.name, sizeof p.name, "p%d", i);
            p.levels_completed = i;
        }
        saved_state->player_count = players;
        if (players > 0) {
            std::strcpy(saved_state->player_a, "p0");
            std::strcpy(saved_state->player_b, players > 1 ? "p1" : "p0");
        }
    }
};

struct name_case {
    const char* what;
    const char* keys;  // script lines after 0.2 s
    const char* expected;
    // googletest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const name_case& c, std::ostream* os) { *os << c.what; }
};

class EnterName : public Players, public ::testing::WithParamInterface<name_case> {};

TEST_P(EnterName, Typing) {
    start_with(GetParam().keys, 0);
    // The old content must not show up in the result: typing starts from an empty text, and the
    // cases expect only what the keys add.
    char name[16] = "old";
    EXPECT_EQ(enter_name(gui, name, 1), 1);
    EXPECT_STREQ(name, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Players, EnterName,
    ::testing::Values(
        name_case{"Plain", "at 0.2 type alice\nat 0.5 press enter", "alice"},
        name_case{"NinthLetterIgnored", "at 0.2 type abcdefghi\nat 0.6 press enter", "abcdefgh"},
        name_case{"CapitalsAndDigits", "at 0.2 type Zed42\nat 0.5 press enter", "Zed42"},
        name_case{"OthersIgnored", "at 0.2 type a.b-c_d\nat 0.5 press enter", "abcd"},
        name_case{"Backspace",
                  "at 0.2 type abc\nat 0.4 press backspace\nat 0.5 type x\nat 0.6 press enter",
                  "abx"},
        name_case{"EmptyEnterIgnored",
                  "at 0.2 press enter\nat 0.3 press backspace\nat 0.4 type q\n"
                  "at 0.5 press enter",
                  "q"}),
    [](const auto& param_info) { return param_info.param.what; });

TEST_F(Players, EnterNameCancelled) {
    start_with("at 0.2 type ab\nat 0.4 press esc", 0);
    // Left uninitialised on purpose of the check below: the empty string after Esc can only have
    // been written by enter_name, which drops the "ab" already typed.
    char name[16];
    EXPECT_EQ(enter_name(gui, name, 1), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(Players, EnterNameScreen) {
    start_with("at 0.2 type Alice\nat 0.5 shot name.png\nat 0.7 press enter", 0);
    char name[16];
    EXPECT_EQ(enter_name(gui, name, 1), 1);
    save_screen("enter_name.png");
    // "Please enter your name:" at 180 and "Alice_" at 240.
    const std::vector<int> ink = rows_with(menu_fixture::INK);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.front(), 180 - menu_fixture::GLYPH_H);
    EXPECT_EQ(ink.back(), 239);
}

TEST_F(Players, FirstPlayerBecomesAAndB) {
    start_with("at 0.2 type alice\nat 0.5 press enter", 0);
    // The third argument asks for Player A only, but with an empty list the new player has to fill
    // both places.
    create_player(gui, *saved_state, 0, 0);
    EXPECT_EQ(saved_state->player_count, 1);
    EXPECT_STREQ(saved_state->players[0].name, "alice");
    EXPECT_STREQ(saved_state->player_a, "alice");
    EXPECT_STREQ(saved_state->player_b, "alice");
    EXPECT_EQ(saved_state->players[0].levels_completed, 0);
}

TEST_F(Players, LaterPlayerBecomesOnlyB) {
    start_with("at 0.2 type bob\nat 0.5 press enter", 2);
    // A deleted record's leftovers must not reach the new player.
    saved_state->players[2].levels_completed = 12;
    saved_state->players[2].skipped[3] = 1;
    create_player(gui, *saved_state, 1, 1);
    EXPECT_EQ(saved_state->player_count, 3);
    EXPECT_STREQ(saved_state->player_a, "p0");
    EXPECT_STREQ(saved_state->player_b, "bob");
    EXPECT_EQ(saved_state->players[2].levels_completed, 0);
    EXPECT_EQ(saved_state->players[2].skipped[3], 0);
}

TEST_F(Players, TheFiftiethPlayerIsRefused) {
    // The list takes 49 players. The refusal comes with an empty script, so no name has to be
    // typed first.
    start_with("", 49);
    EXPECT_FATAL(create_player(gui, *saved_state, 0, 1),
                 "Sorry, no more players can get onto the list!");
}

TEST_F(Players, CancellingWithoutPlayersQuits) {
    // Esc cancels the name; on the exit screen Esc ends the program.
    start_with("at 0.2 press esc\nat 0.8 press esc", 0);
    // The last argument is 1, as when coming from the options, where Esc in choose_player simply
    // returns. With no player in the list there is nothing to return to, so cancelling leads to
    // the exit screen all the same.
    EXPECT_FATAL(create_player(gui, *saved_state, 0, 1), "DOS-os kilepes!");
    // Ended by the Esc, not by the end of the script.
    EXPECT_LT(timer_get(), 400.0);
}

TEST_F(Players, ExitScreenTakesKeysOnlyAfterADelayAndOnlySomeKeys) {
    // The first Enter comes within 50 clock units and is taken later: it
    // ends the screen then. Letters are swallowed.
    start_with("at 0.05 press x\nat 0.1 press enter", 1);
    const double before = timer_get();
    EXPECT_FATAL(quit_game(gui), "DOS-os kilepes!");
    const double after = timer_get();
    EXPECT_GE(after - before, 50.0);
    EXPECT_LT(after, 400.0);
}

TEST_F(Players, ChooseMakesThePlayerA) {
    start_with("at 0.2 press down\nat 0.3 press down\nat 0.4 press enter", 3);
    std::strcpy(saved_state->player_a, "p1");
    choose_player(gui, *saved_state, 0, 0);
    // "Create New Player" comes first; the highlight starts on p1 (row 2)
    // and stops at the last row, p2.
    EXPECT_STREQ(saved_state->player_a, "p2");
    EXPECT_STREQ(saved_state->player_b, "p1");
}

TEST_F(Players, ChooseForBStartsAtB) {
    start_with("at 0.2 press up\nat 0.3 press enter", 3);
    std::strcpy(saved_state->player_b, "p2");
    choose_player(gui, *saved_state, 1, 1);
    EXPECT_STREQ(saved_state->player_b, "p1");
}

TEST_F(Players, ChooseCreateNewPlayer) {
    // Page Up brings the highlight from p0 to the first row, "Create New Player"; the name is
    // typed on the screen that Enter opens.
    start_with("at 0.2 press pgup\nat 0.3 press enter\nat 0.5 type neo\nat 0.8 press enter", 2);
    choose_player(gui, *saved_state, 0, 1);
    EXPECT_EQ(saved_state->player_count, 3);
    EXPECT_STREQ(saved_state->player_a, "neo");
}

TEST_F(Players, EscFromOptionsReturnsElseQuits) {
    start_with("at 0.2 press esc", 2);
    choose_player(gui, *saved_state, 0, 1);
    EXPECT_STREQ(saved_state->player_a, "p0");
}

TEST_F(Players, EscAtStartUpQuits) {
    start_with("at 0.2 press esc\nat 0.9 press esc", 2);
    EXPECT_FATAL(choose_player(gui, *saved_state, 0, 0), "DOS-os kilepes!");
    EXPECT_LT(timer_get(), 400.0);
}

TEST_F(Players, DeleteWithTheHiddenCombination) {
    // p1 is both A and B; deleting it makes both the first player's name.
    start_with("at 0.2 down v\nat 0.2 down t\nat 0.4 press enter", 3);
    std::strcpy(saved_state->player_a, "p1");
    std::strcpy(saved_state->player_b, "p1");
    // V and T held down turn Enter into a deletion of the highlighted row. The records behind it
    // move up by one: p2 goes from slot 2 to slot 1 with its levels_completed of 2, and the name
    // in the freed slot is cleared.
    choose_player(gui, *saved_state, 0, 1);
    EXPECT_EQ(saved_state->player_count, 2);
    EXPECT_STREQ(saved_state->players[0].name, "p0");
    EXPECT_STREQ(saved_state->players[1].name, "p2");
    EXPECT_EQ(saved_state->players[1].levels_completed, 2);
    EXPECT_STREQ(saved_state->players[2].name, "");
    EXPECT_STREQ(saved_state->player_a, "p0");
    EXPECT_STREQ(saved_state->player_b, "p0");
    EXPECT_FATAL(saved_state->player_index("p1"), "getjatekosindex-ben nem talalja nevet!");
}

TEST_F(Players, NoDeletingAtStartUpOrWithOnePlayer) {
    start_with("at 0.2 down v\nat 0.2 down t\nat 0.4 press enter", 3);
    // Same keys and players as in the deletion test, but the last argument is 0, so Enter merely
    // chooses the highlighted p0.
    choose_player(gui, *saved_state, 0, 0);
    EXPECT_EQ(saved_state->player_count, 3);
    EXPECT_STREQ(saved_state->player_a, "p0");
}

TEST_F(Players, NoDeletingTheOnlyPlayer) {
    start_with("at 0.2 down v\nat 0.2 down t\nat 0.4 press enter", 1);
    choose_player(gui, *saved_state, 0, 1);
    EXPECT_EQ(saved_state->player_count, 1);
}

// Runs of consecutive screen rows, [first, last] each.
std::vector<std::pair<int, int>> bands(const std::vector<int>& rows) {
    // Expects rows in ascending order without repeats, since a row joins a band only if it is
    // exactly one below the band's end. Rows 18, 19, 88 give [18, 19] and [88, 88].
    std::vector<std::pair<int, int>> found;
    for (int y : rows) {
        if (!found.empty() && found.back().second == y - 1) {
            found.back().second = y;
        } else {
            found.push_back({y, y});
        }
    }
    return found;
}

TEST_F(Players, ChooserScreen) {
    start_with("at 1.2 shot choose.png\nat 1.3 press esc", 5);
    std::strcpy(saved_state->player_a, "p2");
    choose_player(gui, *saved_state, 0, 1);
    save_screen("choose_player.png");
    // The title on line 30, then "Create New Player" and the five players
    // 36 lines apart from line 100 (the fixture's glyphs are 12 high).
    std::vector<std::pair<int, int>> expected{{30 - menu_fixture::GLYPH_H, 29}};
    for (int row = 0; row < 6; ++row) {
        const int baseline = 100 + 36 * row;
        expected.push_back({baseline - menu_fixture::GLYPH_H, baseline - 1});
    }
    EXPECT_EQ(bands(rows_with(menu_fixture::INK)), expected);
    // The rows are the list's: the longest is "Create New Player".
    int widest = 0;
    for (int x = 0; x < 640; ++x) {
        if (screen(x, 100 - 6) == menu_fixture::INK) {
            widest = x;
        }
    }
    EXPECT_GT(widest, 200 + 15 * menu_fixture::GLYPH_W);
    // The helmet stands at Player A's row (p2 is row 3), nowhere else.
    std::vector<int> helmet_rows;
    // Each frame of the helmet has a colour of its own in the fixture, and the shot may catch any
    // of them, so the rows of every frame are gathered.
    for (int frame = 0; frame < menu_fixture::HELMET_FRAMES; ++frame) {
        for (int y : rows_with(static_cast<unsigned char>(menu_fixture::HELMET_BASE + frame))) {
            helmet_rows.push_back(y);
        }
    }
    // minmax_element returns the end iterator for an empty range, which must not be dereferenced
    // below.
    ASSERT_FALSE(helmet_rows.empty());
    const auto [top, bottom] = std::minmax_element(helmet_rows.begin(), helmet_rows.end());
    const int helmet_middle = (*top + *bottom) / 2;
    const int p2_middle = 100 + 36 * 3 - menu_fixture::GLYPH_H / 2;
    // The middle of row 3 is 100 + 108 - 6 = 202. Staying within half the row distance, 18 lines,
    // means the helmet is nearer to p2 than to either neighbour.
    EXPECT_LT(std::abs(helmet_middle - p2_middle), 36 / 2) << *top << " .. " << *bottom;
}

}  // namespace
