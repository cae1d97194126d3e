/*
 * Checks how pixels travel from the back buffer and the screen picture to the frames a headless
 * backend records, and which misuse is fatal. Two routes lead to a presented frame: unlock_frame
 * presents at once and turns the rows upside down, while the blits draw on the screen picture,
 * which the next key poll shows the right way up. Both routes depend on lock state kept between
 * calls, so locks and unlocks have to pair. The remaining tests cover mode codes, clipping of row
 * access and the granularity file read when a mode is set.
 */
#include "image/screen_pictures.h"

#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "image/picture.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Reads the frame last presented, stored row after row from the top: (5, 479) is byte 479 * 640 +
// 5 = 306565.
unsigned char shown(installed_headless& h, int x, int y) {
    return h->last_frame()[y * SCREEN_XSIZE + x];
}

// Call this once per test, since a second create_back_buffer is fatal.
void graphics_up() {
    set_graphics_mode(4);
    create_back_buffer();
}

}  // namespace

TEST(BackBuffer, RowZeroIsPresentedAtTheBottom) {
    installed_headless h;
    graphics_up();
    picture* frame = lock_frame();
    ASSERT_EQ(frame->get_xsize(), 640);
    ASSERT_EQ(frame->get_ysize(), 480);
    // Three points pin down the flip: row y is shown at 479 - y, so 0 goes to 479, 479 to 0 and
    // 100 to 379, while the columns stay.
    frame->put_pixel(5, 0, 7);
    frame->put_pixel(600, 479, 9);
    frame->put_pixel(100, 100, 3);
    unlock_frame();
    EXPECT_EQ(h->frames_presented(), 1);
    EXPECT_EQ(shown(h, 5, 479), 7);
    EXPECT_EQ(shown(h, 600, 0), 9);
    EXPECT_EQ(shown(h, 100, 379), 3);
    // A copy without the flip would have left the 7 here.
    EXPECT_EQ(shown(h, 5, 0), 0);
}

TEST(BackBuffer, CopyToScreenKeepsRowZeroAtTheTopAndShowsOnTheNextPoll) {
    installed_headless h;
    graphics_up();
    keyboard_init();
    picture picture(640, 480);
    picture.put_pixel(5, 0, 7);
    picture.put_pixel(639, 479, 8);
    blit_to_screen(&picture);
    EXPECT_EQ(h->frames_presented(), 0) << "drawn, not yet shown";
    key_waiting();
    ASSERT_EQ(h->frames_presented(), 1);
    EXPECT_EQ(shown(h, 5, 0), 7);
    EXPECT_EQ(shown(h, 639, 479), 8);
    key_waiting();
    EXPECT_EQ(h->frames_presented(), 1) << "an unchanged screen is not presented again";
}

TEST(BackBuffer, RectangleToScreenCopiesOnlyTheRectangleToTheSamePlace) {
    installed_headless h;
    graphics_up();
    picture picture(640, 480);
    picture.fill(5);
    // Both corners belong to the rectangle: columns 10 to 29 and rows 20 to 39 are copied, so
    // columns 9 and 30 and row 40 keep their zero.
    blit_rect_to_screen(&picture, 10, 20, 29, 39);
    unsigned char row[640];
    read_screen_row(0, 20, row, 640);
    EXPECT_EQ(row[9], 0);
    EXPECT_EQ(row[10], 5);
    EXPECT_EQ(row[29], 5);
    EXPECT_EQ(row[30], 0);
    read_screen_row(0, 40, row, 640);
    EXPECT_EQ(row[15], 0);
}

TEST(BackBuffer, SmallPicturesAreClippedToTheScreen) {
    installed_headless h;
    graphics_up();
    // Sixty columns too wide and three rows high. If the surplus of row 2 wrapped round, it would
    // appear at the start of row 3, which must stay 0.
    picture wide(700, 3);
    wide.fill(4);
    blit_to_screen(&wide);
    unsigned char row[640];
    read_screen_row(0, 2, row, 640);
    EXPECT_EQ(row[639], 4);
    read_screen_row(0, 3, row, 640);
    EXPECT_EQ(row[0], 0);
}

TEST(BackBuffer, LockChecks) {
    installed_headless h;
    graphics_up();
    picture picture(10, 10);
    // Only one of the two locks can be held at a time, and an unlock must match the lock that is
    // held. A refused call leaves the held lock as it was, which is why the unlock after these
    // three succeeds.
    lock_frame();
    EXPECT_FATAL(lock_frame(), "lbb_p lock!");
    EXPECT_FATAL(lock_screen(), "lfb_p lock!");
    EXPECT_FATAL(unlock_screen(), "ulfb_p lock!");
    unlock_frame();
    EXPECT_FATAL(unlock_frame(), "ulbb_p lock!");
    // No lock is held at this point, and writing a pixel this way needs the screen lock.
    EXPECT_FATAL(locked_screen_pixel(1, 1, 1), "53e983");
    lock_screen();
    EXPECT_FATAL(lock_frame(), "lbb_p lock!");
    EXPECT_FATAL(lock_screen(), "lfb_p lock!");
    EXPECT_FATAL(unlock_frame(), "ulbb_p lock!");
    // The blits refuse to draw while the screen is locked.
    EXPECT_FATAL(blit_to_screen(&picture), "5398765");
    EXPECT_FATAL(blit_rect_to_screen(&picture, 0, 0, 5, 5), "879666");
    locked_screen_pixel(3, 4, 12);
    unlock_screen();
    EXPECT_FATAL(unlock_screen(), "ulfb_p lock!");
    // Starts at a value other than the expected 12, so the read has to deliver the pixel written
    // under the lock.
    unsigned char px = 0;
    read_screen_row(3, 4, &px, 1);
    EXPECT_EQ(px, 12);
}

TEST(BackBuffer, TheFatalPathCanReleaseEitherLock) {
    installed_headless h;
    graphics_up();
    picture picture(640, 480);
    lock_screen();
    release_screen_locks();
    // This blit would be fatal if the screen lock were still held, so its success proves the
    // release.
    blit_to_screen(&picture);
    lock_frame();
    release_screen_locks();
    lock_frame();
    unlock_frame();
    // Only the last unlock_frame presents. Releasing the back buffer lock shows nothing, and the
    // blit is never followed by a poll.
    EXPECT_EQ(h->frames_presented(), 1);
}

TEST(BackBuffer, CallOrderChecks) {
    // These two need a state in which no back buffer has been created yet, so they come before the
    // create call.
    EXPECT_FATAL(lock_back_buffer(), "lockbackbuffer init_d_dd hivasa nelkul!");
    EXPECT_FATAL(present_back_buffer(), "unlockbackbuffer init_d_dd hivasa nelkul!");
    create_back_buffer();
    EXPECT_FATAL(create_back_buffer(), "init_d_dd ketszer hivva!");
}

TEST(BackBuffer, FrameHeaderHasNoRowsWhileUnlocked) {
    installed_headless h;
    graphics_up();
    picture* frame = lock_frame();
    frame->put_pixel(1, 1, 1);
    unlock_frame();
    // Unlocking takes the rows away from the header, so a frame pointer kept past the unlock
    // cannot be used to reach pixels until the next lock.
    EXPECT_FATAL(frame->row_pointer(0), "pic8::getptr success = 0!");
    EXPECT_EQ(lock_frame(), frame) << "the same header every frame";
    EXPECT_EQ(frame->get_pixel(1, 1), 1) << "the back buffer keeps its pixels";
    unlock_frame();
}

TEST(Screen, ModeCodesAndTextMode) {
    // Codes 1 to 4 are the valid ones; 5 and 0 lie just outside at either end.
    EXPECT_FATAL(set_graphics_mode(5),
                 "setmode8_l-ban res != 1 && res != 2 && res != 3 && res != 4!");
    EXPECT_FATAL(set_graphics_mode(0),
                 "setmode8_l-ban res != 1 && res != 2 && res != 3 && res != 4!");
    EXPECT_FALSE(screen_picture_made()) << "a refused mode makes no screen picture";
    set_graphics_mode(4);
    EXPECT_EQ(screen_resolution(), 4);
    EXPECT_TRUE(screen_picture_made());
    // Setting the current mode again is allowed and keeps a screen picture.
    set_graphics_mode(4);
    EXPECT_TRUE(screen_picture_made());
    set_text_mode();
    EXPECT_EQ(screen_resolution(), 0);
}

TEST(Screen, RowAccessIgnoresWhatLiesOutsideTheScreen) {
    unsigned char run[20];
    for (int i = 0; i < 20; ++i) {
        run[i] = static_cast<unsigned char>(i + 1);
    }
    // Each value is its index plus 1, so a pixel tells which element reached it. From column 630
    // only ten fit, values 1 to 10. From column -5 the first five are dropped, so 6 lands in
    // column 0 and 10 in column 4.
    write_screen_row(630, 7, run, 20);
    write_screen_row(-5, 8, run, 10);
    write_screen_row(0, 480, run, 10);
    write_screen_row(0, -1, run, 10);
    set_screen_pixel(640, 0, 9);
    set_screen_pixel(-1, 0, 9);
    const unsigned char* v = video_memory();
    EXPECT_EQ(v[7 * 640 + 630], 1);
    EXPECT_EQ(v[7 * 640 + 639], 10);
    EXPECT_EQ(v[8 * 640 + 0], 6);
    EXPECT_EQ(v[8 * 640 + 4], 10);
    EXPECT_EQ(v[9 * 640 + 0], 0) << "nothing wrapped into the next row";
    // Zeroed beforehand, so elements the read leaves alone can be recognised.
    unsigned char back[20] = {};
    read_screen_row(630, 7, back, 20);
    EXPECT_EQ(back[9], 10);
    EXPECT_EQ(back[10], 0) << "beyond the screen the destination is left alone";
}

TEST(Screen, SetupVid) {
    const char* bad_number = "Number in file SETUP.VID must be either 1, 2, 4, 8, 16, 32 or 64!";
    const char* unreadable = "Can't read granularity from file SETUP.VID!";
    // "3" and "128" are read as numbers but are not in the allowed set; the other two contents
    // give no number at all. Each group has its own message and its own advice.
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
            // The file is read during this call, so it has to be written just before. If the call
            // returns, the failure is recorded and the loop goes on to the next content.
            set_graphics_mode(4);
            ADD_FAILURE() << "accepted setup.vid holding '" << c.content << "'";
        } catch (const torv_test::fatal_exit& e) {
            EXPECT_STREQ(e.message(), c.message) << c.content;
            EXPECT_STREQ(e.detail(0), c.detail) << c.content;
        }
    }
}

TEST(Screen, SetupVidWithAValidGranularityIsAccepted) {
    // The name is in upper case here and in lower case above; either is found.
    torv_test::write_file("SETUP.VID", "4\n");
    set_graphics_mode(4);
    EXPECT_EQ(screen_resolution(), 4);
}
