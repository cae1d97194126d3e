#include "image/screen_pictures.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "image/picture.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

unsigned char shown(installed_headless& h, int x, int y) {
    return h->last_frame()[y * SCREEN_XSIZE + x];
}

void graphics_up() {
    setmode8_l(4);
    init_d_dd();
}

}  // namespace

TEST(BackBuffer, RowZeroIsPresentedAtTheBottom) {
    installed_headless h;
    graphics_up();
    pic8* frame = lbb_p();
    ASSERT_EQ(frame->getxsize(), 640);
    ASSERT_EQ(frame->getysize(), 480);
    frame->ppixel(5, 0, 7);
    frame->ppixel(600, 479, 9);
    frame->ppixel(100, 100, 3);
    ulbb_p();
    EXPECT_EQ(h->frames_presented(), 1);
    EXPECT_EQ(shown(h, 5, 479), 7);
    EXPECT_EQ(shown(h, 600, 0), 9);
    EXPECT_EQ(shown(h, 100, 379), 3);
    EXPECT_EQ(shown(h, 5, 0), 0);
}

TEST(BackBuffer, BlttoscreenKeepsRowZeroAtTheTopAndShowsOnTheNextPoll) {
    installed_headless h;
    graphics_up();
    mk_init();
    pic8 picture(640, 480);
    picture.ppixel(5, 0, 7);
    picture.ppixel(639, 479, 8);
    blttoscreen(&picture);
    EXPECT_EQ(h->frames_presented(), 0) << "drawn, not yet shown";
    mk_kbhit();
    ASSERT_EQ(h->frames_presented(), 1);
    EXPECT_EQ(shown(h, 5, 0), 7);
    EXPECT_EQ(shown(h, 639, 479), 8);
    mk_kbhit();
    EXPECT_EQ(h->frames_presented(), 1) << "an unchanged screen is not presented again";
}

TEST(BackBuffer, BltrecttoscreenCopiesOnlyTheRectangleToTheSamePlace) {
    installed_headless h;
    graphics_up();
    pic8 picture(640, 480);
    picture.fill(5);
    bltrecttoscreen(&picture, 10, 20, 29, 39);
    unsigned char row[640];
    screenrowread(0, 20, row, 640);
    EXPECT_EQ(row[9], 0);
    EXPECT_EQ(row[10], 5);
    EXPECT_EQ(row[29], 5);
    EXPECT_EQ(row[30], 0);
    screenrowread(0, 40, row, 640);
    EXPECT_EQ(row[15], 0);
}

TEST(BackBuffer, SmallPicturesAreClippedToTheScreen) {
    installed_headless h;
    graphics_up();
    pic8 wide(700, 3);
    wide.fill(4);
    blttoscreen(&wide);
    unsigned char row[640];
    screenrowread(0, 2, row, 640);
    EXPECT_EQ(row[639], 4);
    screenrowread(0, 3, row, 640);
    EXPECT_EQ(row[0], 0);
}

TEST(BackBuffer, LockChecks) {
    installed_headless h;
    graphics_up();
    pic8 picture(10, 10);
    lbb_p();
    EXPECT_FATAL(lbb_p(), "lbb_p lock!");
    EXPECT_FATAL(lfb_p(), "lfb_p lock!");
    EXPECT_FATAL(ulfb_p(), "ulfb_p lock!");
    ulbb_p();
    EXPECT_FATAL(ulbb_p(), "ulbb_p lock!");
    EXPECT_FATAL(lfbpixel(1, 1, 1), "53e983");
    lfb_p();
    EXPECT_FATAL(lbb_p(), "lbb_p lock!");
    EXPECT_FATAL(lfb_p(), "lfb_p lock!");
    EXPECT_FATAL(ulbb_p(), "ulbb_p lock!");
    EXPECT_FATAL(blttoscreen(&picture), "5398765");
    EXPECT_FATAL(bltrecttoscreen(&picture, 0, 0, 5, 5), "879666");
    lfbpixel(3, 4, 12);
    ulfb_p();
    EXPECT_FATAL(ulfb_p(), "ulfb_p lock!");
    unsigned char px = 0;
    screenrowread(3, 4, &px, 1);
    EXPECT_EQ(px, 12);
}

TEST(BackBuffer, TheFatalPathCanReleaseEitherLock) {
    installed_headless h;
    graphics_up();
    pic8 picture(640, 480);
    lfb_p();
    release_screen_locks();
    blttoscreen(&picture);
    lbb_p();
    release_screen_locks();
    lbb_p();
    ulbb_p();
    EXPECT_EQ(h->frames_presented(), 1);
}

TEST(BackBuffer, CallOrderChecks) {
    EXPECT_FATAL(lockbackbuffer(), "lockbackbuffer init_d_dd hivasa nelkul!");
    EXPECT_FATAL(unlockbackbuffer(), "unlockbackbuffer init_d_dd hivasa nelkul!");
    init_d_dd();
    EXPECT_FATAL(init_d_dd(), "init_d_dd ketszer hivva!");
}

TEST(BackBuffer, FrameHeaderHasNoRowsWhileUnlocked) {
    installed_headless h;
    graphics_up();
    pic8* frame = lbb_p();
    frame->ppixel(1, 1, 1);
    ulbb_p();
    EXPECT_FATAL(frame->getptr(0), "pic8::getptr success = 0!");
    EXPECT_EQ(lbb_p(), frame) << "the same header every frame";
    EXPECT_EQ(frame->gpixel(1, 1), 1) << "the back buffer keeps its pixels";
    ulbb_p();
}

TEST(Screen, ModeCodesAndTextMode) {
    EXPECT_FATAL(setmode8_l(5), "setmode8_l-ban res != 1 && res != 2 && res != 3 && res != 4!");
    EXPECT_FATAL(setmode8_l(0), "setmode8_l-ban res != 1 && res != 2 && res != 3 && res != 4!");
    EXPECT_EQ(fizkep, nullptr);
    setmode8_l(4);
    EXPECT_EQ(screen_resolution(), 4);
    ASSERT_NE(fizkep, nullptr);
    EXPECT_EQ(fizkep->physical, 1);
    EXPECT_EQ(fizkep->getxsize(), 640);
    EXPECT_EQ(fizkep->getysize(), 480);
    pic8* first = fizkep;
    setmode8_l(4);
    EXPECT_EQ(fizkep, first);
    textmode();
    EXPECT_EQ(screen_resolution(), 0);
}

TEST(Screen, RowAccessIgnoresWhatLiesOutsideTheScreen) {
    unsigned char run[20];
    for (int i = 0; i < 20; ++i) {
        run[i] = static_cast<unsigned char>(i + 1);
    }
    screenrowwrite(630, 7, run, 20);
    screenrowwrite(-5, 8, run, 10);
    screenrowwrite(0, 480, run, 10);
    screenrowwrite(0, -1, run, 10);
    screenpixel(640, 0, 9);
    screenpixel(-1, 0, 9);
    const unsigned char* v = video_memory();
    EXPECT_EQ(v[7 * 640 + 630], 1);
    EXPECT_EQ(v[7 * 640 + 639], 10);
    EXPECT_EQ(v[8 * 640 + 0], 6);
    EXPECT_EQ(v[8 * 640 + 4], 10);
    EXPECT_EQ(v[9 * 640 + 0], 0) << "nothing wrapped into the next row";
    unsigned char back[20] = {};
    screenrowread(630, 7, back, 20);
    EXPECT_EQ(back[9], 10);
    EXPECT_EQ(back[10], 0) << "beyond the screen the destination is left alone";
}

TEST(Screen, SetupVid) {
    const char* bad_number = "Number in file SETUP.VID must be either 1, 2, 4, 8, 16, 32 or 64!";
    const char* unreadable = "Can't read granularity from file SETUP.VID!";
    struct {
        const char* content;
        const char* message;
        const char* detail;
    } cases[] = {
        {"3", bad_number, "Run setup.exe, or delete the file SETUP.VID!"},
        {"128\n", bad_number, "Run setup.exe, or delete the file SETUP.VID!"},
        {"", unreadable, "Run setup.exe or delete this file!"},
        {"abc", unreadable, "Run setup.exe or delete this file!"},
    };
    for (const auto& c : cases) {
        torv_test::write_file("setup.vid", c.content);
        try {
            setmode8_l(4);
            ADD_FAILURE() << "accepted setup.vid holding '" << c.content << "'";
        } catch (const torv_test::fatal_error& e) {
            EXPECT_STREQ(e.message(), c.message) << c.content;
            EXPECT_STREQ(e.detail(0), c.detail) << c.content;
        }
    }
}

TEST(Screen, SetupVidWithAValidGranularityIsAccepted) {
    torv_test::write_file("SETUP.VID", "4\n");
    setmode8_l(4);
    EXPECT_EQ(screen_resolution(), 4);
}
