/*
 * Checks how picture list text becomes typed entries, which fatal message each kind of bad line
 * gives, and how a list survives being stored as a binary block. Text goes in through the parse
 * helper, and the entries are then read back by index or by name. Two tests use a real list file
 * in the current directory instead, so they first clear away names left there. The block test
 * saves one list and loads it into a second, then compares the two field by field.
 */
#include "lgr/picture_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/fatal_test.h"

namespace {

void parse(const std::string& text, picture_list& list) {
    parse_pictures_lst(text, list, "memory!");
}

TEST(PicturesLst, LinesOfEveryKind) {
    picture_list list;
    parse(
        "stone pict 300 g\n"
        "sky\ttext 600 S br\n"
        "hole mask\n"
        "extra opti\n"
        "Tree PICT 0 unclipped NO\n"
        "win mask T0\n",
        list);
    // An assertion that stops the test, because the lines below index up to entry 5.
    ASSERT_EQ(list.count(), 6);

    const picture_list_entry& stone = list.entry(0);
    EXPECT_STREQ(stone.name, "stone");
    EXPECT_EQ(stone.kind, LIST_PICTURE);
    EXPECT_EQ(stone.distance, 300);
    // Letters are taken in either case: 'g' here and 'S' for the sky. The line gives no
    // transparency, so the entry falls back to the top left corner.
    EXPECT_EQ(stone.clipping, CLIP_GROUND);
    EXPECT_EQ(stone.transparency, TRANSPARENCY_TOP_LEFT);

    const picture_list_entry& sky = list.entry(1);
    EXPECT_EQ(sky.kind, LIST_TEXTURE);
    EXPECT_EQ(sky.distance, 600);
    EXPECT_EQ(sky.clipping, CLIP_SKY);
    EXPECT_EQ(sky.transparency, TRANSPARENCY_BOTTOM_RIGHT);

    // A mask line has no distance or clipping, so a word after the type is its transparency, as in
    // "win mask T0".
    EXPECT_EQ(list.entry(2).kind, LIST_MASK);
    EXPECT_EQ(list.entry(2).transparency, TRANSPARENCY_TOP_LEFT);
    EXPECT_EQ(list.entry(3).kind, LIST_OPTIONAL);

    // Zero is the lowest distance accepted; the error table below covers -1 and 1000.
    EXPECT_EQ(list.entry(4).distance, 0);
    EXPECT_EQ(list.entry(4).clipping, CLIP_UNCLIPPED);
    EXPECT_EQ(list.entry(4).transparency, TRANSPARENCY_NONE);
    EXPECT_EQ(list.entry(5).transparency, TRANSPARENCY_ZERO);

    // The search ignores case and returns a pointer to the entry inside the list, not to a copy.
    EXPECT_EQ(list.find("TREE"), &list.entry(4));
    EXPECT_EQ(list.find("nothere"), nullptr);
    EXPECT_EQ(list.find(""), nullptr);
}

TEST(PicturesLst, AnEmptyLineEndsTheList) {
    picture_list list;
    // The third line holds only blanks, a tab and the line end, and still counts as empty. Nothing
    // after it is parsed: "c" gives no entry, and the last line, whose second word is no type,
    // raises no error.
    parse("a pict 1 g\r\nb pict 2 s\r\n \t \r\nc pict 3 u\nthis line is not read at all\n", list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_STREQ(list.entry(1).name, "b");
    EXPECT_EQ(list.entry(1).distance, 2);
}

TEST(PicturesLst, NoLinesAtAll) {
    picture_list list;
    parse("", list);
    EXPECT_EQ(list.count(), 0);
}

TEST(PicturesLst, ThreeThousandLinesAreTheLimit) {
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "p";
        text += std::to_string(i);
        text += " mask\n";
    }
    picture_list list;
    parse(text, list);
    EXPECT_EQ(list.count(), 3000);
    picture_list more;
    // One line more makes 3001. It goes into a fresh list, as the first one is already full.
    EXPECT_FATAL(parse(text + "last mask\n", more), "Too many lines in file:");
}

struct line_error {
    const char* line;
    const char* message;
};

TEST(PicturesLst, EveryLineErrorNamesTheLineAndItsNumber) {
    // Each line breaks one rule, and the message is compared whole. "x12" fails at its first
    // character and "12x" at its last, so the entire word must be a number; 1000 and -1 are read
    // as numbers and fail on the range.
    const line_error cases[] = {
        {"stone.pcx pict 300 g", "There is an extension in the picture name:"},
        {"ninechars pict 300 g", "The picture name is longer than 8 characters:"},
        {"stone", "There is no type information in line:"},
        {"stone picture 300 g", "Incorrect type in line:"},
        {"stone pict", "There is no picture distance in line:"},
        {"stone text x12 g", "Could not read picture distance from line:"},
        {"stone pict 12x g", "Could not read picture distance from line:"},
        {"stone pict 1000 g", "Picture distance is out of range (0-999) in line:"},
        {"stone pict -1 g", "Picture distance is out of range (0-999) in line:"},
        {"stone pict 300", "There is no picture cutting information (F,B,U) in line:"},
        {"stone pict 300 front", "The picture cutting information should be G, S, or U in line:"},
        {"stone pict 300 g xx",
         "The transparency color information is invalid (TL, TR, BR, BL, NO, T0):"},
        {"hole mask tq", "The transparency color information is invalid (TL, TR, BR, BL, NO, T0):"},
    };
    for (const line_error& c : cases) {
        SCOPED_TRACE(c.line);
        picture_list list;
        std::string text = std::string("ok1 mask\nok2 opti\n") + c.line + "\r\nok3 mask\n";
        bool thrown = false;
        try {
            parse(text, list);
        } catch (const torv_test::fatal_exit& e) {
            thrown = true;
            EXPECT_STREQ(e.message(), c.message);
            EXPECT_STREQ(e.detail(0), c.line);
            EXPECT_STREQ(e.detail(1), "File: PICTURES.LST, Line: 3");
        }
        // Without this flag a line accepted by mistake would skip the handler and pass unnoticed.
        EXPECT_TRUE(thrown);
    }
}

TEST(PicturesLst, MissingFile) {
    // On a case-sensitive file system these are two files, so both have to go.
    std::remove("pictures.lst");
    std::remove("PICTURES.LST");
    picture_list list;
    EXPECT_FATAL(read_pictures_lst(list, "memory!"), "Could not open file:");
}

TEST(PicturesLst, ReadFromTheCurrentDirectory) {
    std::remove("pictures.lst");
    torv_test::write_file("PICTURES.LST", "grass text 450 g\n");
    picture_list list;
    read_pictures_lst(list, "memory!");
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.entry(0).kind, LIST_TEXTURE);
}

// The stored block, written and read back through real files.
TEST(PictureListBlock, RoundTrip) {
    picture_list list;
    parse("stone pict 300 g\nsky text 600 S br\nhole mask no\n", list);
    std::FILE* f = std::fopen("block.bin", "wb");
    ASSERT_TRUE(f);
    ASSERT_TRUE(write_picture_list_block(f, list));
    // Closing flushes the buffered bytes; the size check below reads the file through another
    // handle.
    std::fclose(f);

    std::string bytes = torv_test::read_file("block.bin");
    // Eight bytes come before the entries and each entry takes 26, so three entries give 86.
    ASSERT_EQ(bytes.size(), 8u + 3 * 26);
    // The lengths are passed because a plain string literal would end at its first zero byte. The
    // name below is padded with zeros to ten bytes.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xea\x03\0\0", 4));
    EXPECT_EQ(bytes.substr(8, 10), std::string("stone\0\0\0\0\0", 10));

    picture_list back;
    f = std::fopen("block.bin", "rb");
    read_picture_list_block(f, "lgr\\x.lgr", back);
    std::fclose(f);
    ASSERT_EQ(back.count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(back.entry(i).name, list.entry(i).name);
        EXPECT_EQ(back.entry(i).kind, list.entry(i).kind);
        EXPECT_EQ(back.entry(i).distance, list.entry(i).distance);
        EXPECT_EQ(back.entry(i).clipping, list.entry(i).clipping);
        EXPECT_EQ(back.entry(i).transparency, list.entry(i).transparency);
    }
}

}  // namespace
