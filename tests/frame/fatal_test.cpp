/*
 * Checks which text a fatal call shows and how error texts are split into screen lines. caught()
 * runs the call and hands back the fatal_exit thrown on the way out, with its text and up to three
 * details. Whether message.inf exists decides between the real message and a general one; tests
 * start with the file in place and remove it where they need it gone.
 */
#include "base/fatal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/error_lines.h"
#include "base/files.h"
#include "support/fatal_test.h"

namespace {

using torv_test::fatal_exit;

// Runs a fatal call and returns what reached the sink.
template <typename F>
fatal_exit caught(F call) {
    try {
        call();
    } catch (const fatal_exit& e) {
        return e;
    }
    // Reached when the call returns normally. The failure is recorded without stopping, and an
    // empty result gives the caller something to compare.
    ADD_FAILURE() << "no fatal error";
    const char* none[3] = {nullptr, nullptr, nullptr};
    return fatal_exit("", none);
}

TEST(InternalError, ShowsTheRealMessageWithMessageInf) {
    fatal_exit e = caught([] { internal_error("szakaszok::rendez-ben szam <= 0!", "a.lev"); });
    // With message.inf present the text is a fixed notice, and the real message and its detail
    // move to slots 0 and 1.
    EXPECT_STREQ(e.text(), "message.inf accessed\n");
    EXPECT_STREQ(e.detail(0), "szakaszok::rendez-ben szam <= 0!");
    EXPECT_STREQ(e.detail(1), "a.lev");
    EXPECT_FALSE(e.has_detail(2));
}

TEST(InternalError, HidesTheMessageWithoutMessageInf) {
    ASSERT_TRUE(remove_file("message.inf"));
    fatal_exit e = caught([] { internal_error("uiwdyhf", "x"); });
    EXPECT_STREQ(e.text(), "Sorry, internal error.");
    EXPECT_FALSE(e.has_detail(0));
}

TEST(InternalError, ToolsShowTheRealMessageWithoutMessageInf) {
    ASSERT_TRUE(remove_file("message.inf"));
    set_internal_messages_shown(true);
    fatal_exit e = caught([] { internal_error("uiwdyhf"); });
    // The setting outlives the call, so it has to be switched back or later tests in the same
    // process would see real messages.
    set_internal_messages_shown(false);
    EXPECT_STREQ(e.detail(0), "uiwdyhf");
}

TEST(InternalError, FindsMessageInfInAnyLetterCase) {
    // The lower-case file must go first, or it would be found and the upper-case name would prove
    // nothing.
    ASSERT_TRUE(remove_file("message.inf"));
    torv_test::write_file("MESSAGE.INF", "");
    fatal_exit e = caught([] { internal_error("uiwdyhf"); });
    EXPECT_STREQ(e.detail(0), "uiwdyhf");
}

struct fatal_error_case {
    const char* message;
    // False makes the test remove message.inf before the call.
    bool with_message_inf;
    const char* shown;
};

class FatalErrorTest : public ::testing::TestWithParam<fatal_error_case> {};

TEST_P(FatalErrorTest, ShowsTheRightText) {
    const fatal_error_case& c = GetParam();
    if (!c.with_message_inf) {
        ASSERT_TRUE(remove_file("message.inf"));
    }
    fatal_exit e = caught([&] { fatal_error(c.message, "d1"); });
    EXPECT_STREQ(e.text(), c.shown);
}

// The same memory message gives two texts, depending on the file. The next two pass unchanged
// without message.inf, and the last passes unchanged even with it.
INSTANTIATE_TEST_SUITE_P(
    Texts, FatalErrorTest,
    ::testing::Values(fatal_error_case{"memory szakaszoknak!", false, "Sorry, out of memory!"},
                      fatal_error_case{"memory szakaszoknak!", true, "message.inf accessed\n"},
                      fatal_error_case{"You need about 300K more free memory!\n", false,
                                       "You need about 300K more free memory!\n"},
                      fatal_error_case{"Could not open STATS.TXT for writing!", false,
                                       "Could not open STATS.TXT for writing!"},
                      fatal_error_case{"DOS-os kilepes!", true, "DOS-os kilepes!"}));

TEST(EndWithMessage, PassesEveryPresentDetail) {
    fatal_exit e = caught([] { end_with_message("m", "one", nullptr, "three"); });
    EXPECT_STREQ(e.text(), "m");
    EXPECT_TRUE(e.has_detail(0));
    // A null detail leaves its slot empty; the third string stays in slot 2 instead of moving up.
    EXPECT_FALSE(e.has_detail(1));
    EXPECT_STREQ(e.detail(2), "three");
}

TEST(EndWithMessageDeathTest, TextModePrintsTheLinesAndEndsWithCodeZero) {
    // The block runs in a child process, so the new sink and the redirected output do not reach
    // other tests. The null detail prints no line, not even an empty one.
    EXPECT_EXIT(
        {
            set_fatal_sink(text_mode_sink);
            // Text mode prints to standard output; send it where the test can see it.
            dup2(2, 1);
            end_with_message("first", "second", nullptr, "third");
        },
        ::testing::ExitedWithCode(0), "first\nsecond\nthird\nPress a key!\n");
}

TEST(ErrorLines, BreaksLongWordsAtThirtyFour) {
    std::string hundred(100, 'x');
    auto lines = error_screen_lines(hundred.c_str(), nullptr, nullptr);
    // 100 = 34 + 34 + 32; the two null details add no lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 34u);
    EXPECT_EQ(lines[1].size(), 34u);
    EXPECT_EQ(lines[2].size(), 32u);
}

TEST(ErrorLines, BreaksAtTheLastSpaceAndSkipsSpaces) {
    // 30 letters, three spaces, then more: looking back from 34 finds the
    // space at 32, so the line keeps two of the spaces.
    std::string m = std::string(30, 'a') + "   " + std::string(10, 'b');
    auto lines = error_screen_lines(m.c_str(), "detail", nullptr);
    ASSERT_EQ(lines.size(), 3u);
    // Characters 0 to 31 make this line. The space at 32 is dropped, so the next line begins with
    // a letter.
    EXPECT_EQ(lines[0], std::string(30, 'a') + "  ");
    EXPECT_EQ(lines[1], std::string(10, 'b'));
    EXPECT_EQ(lines[2], "detail");
}

TEST(ErrorLines, SpaceAtPositionThirtyFourGivesAFullLine) {
    // The letters fill positions 0 to 33, so the break falls exactly on the space, which appears
    // in neither line.
    std::string m = std::string(34, 'a') + " " + "tail";
    auto lines = error_screen_lines(m.c_str(), nullptr, nullptr);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(34, 'a'));
    EXPECT_EQ(lines[1], "tail");
}

TEST(ErrorLines, AtMostTenLinesFromAllThreeStrings) {
    std::string m(200, 'm');   // 6 lines
    std::string d1(100, 'd');  // 3 lines
    std::string d2(100, 'e');  // only 1 more fits
    auto lines = error_screen_lines(m.c_str(), d1.c_str(), d2.c_str());
    ASSERT_EQ(lines.size(), 10u);
    // 6 + 3 lines leave room for one, so the other 66 letters of d2 are dropped.
    EXPECT_EQ(lines[9], std::string(34, 'e'));
}

}  // namespace
