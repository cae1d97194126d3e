/*
 * Checks the scripts that play the user on the headless backend, from parsing their text into
 * timed events to the keys, clicks, pad input and shots they cause. The parser tests need text
 * alone. The others install a backend, usually with a script, and let waiting or polling move its
 * clock on until the events come due. A quit, written in the script or implied some time after its
 * last event, ends the program, so the tests of it expect a fatal exit or run in a child process.
 */
#include "platform/headless/script.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "headless_fixture.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pad.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/timer.h"

namespace {

// A failed parse is recorded but does not stop the test, so callers check the number of events
// before they index them.
script parse_ok(const std::string& text) {
    script s;
    std::string error;
    EXPECT_TRUE(parse_script(text, "t.txt", s, error)) << error;
    return s;
}

// The name t.txt passed here is the prefix that the expected messages begin with.
std::string parse_error(const std::string& text) {
    script s;
    std::string error;
    EXPECT_FALSE(parse_script(text, "t.txt", s, error)) << text;
    return error;
}

}  // namespace

TEST(Script, KeyNames) {
    struct {
        const char* name;
        // 0 stands for a name that is refused. A single character gives its own code, with letters
        // in lower case, so "(" shares 40 with "down" and "%" shares 37 with "right". Anything
        // left over spoils a name, as in f1x and code2x, and the code form still refuses some
        // numbers, such as 0 and 126.
        int code;
    } cases[] = {
        {"esc", 1},      {"ENTER", 28},      {"space", 32},  {"backspace", 14}, {"tab", 15},
        {"up", 22},      {"down", 40},       {"left", 35},   {"right", 37},     {"pgup", 33},
        {"pgdn", 41},    {"home", 71},       {"end", 79},    {"ins", 82},       {"del", 43},
        {"f1", 59},      {"f2", 60},         {"f10", 68},    {"f11", 87},       {"f12", 88},
        {"ctrl", 29},    {"shift", 42},      {"alt", 56},    {"kp0", 82},       {"kp1", 79},
        {"kp3", 81},     {"kp7", 71},        {"kp9", 73},    {"kpdot", 83},     {"kpplus", 43},
        {"kpminus", 45}, {"a", 'a'},         {"Z", 'z'},     {"7", '7'},        {"(", 40},
        {"%", 37},       {"f13", 0},         {"f0", 0},      {"enterr", 0},     {"f1x", 0},
        {"code3", 3},    {"code296", 296},   {"code126", 0}, {"code0", 0},      {"code", 0},
        {"code2x", 0},   {"code1100", 1100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(script_key_code(c.name), c.code) << c.name;
    }
}

TEST(Script, ExpandsPressesAndTypingInTimeOrder) {
    // quit is written first but must come out last, because events are ordered by time. The mouse
    // move and the click, both at 1.5, keep their written order.
    script s = parse_ok(
        "# a comment line\n"
        "\n"
        "at 2 quit\n"
        "at 0.5 press enter   # trailing comment\n"
        "at 1 type aB\n"
        "at 1.5 mouse 320 240\n"
        "at 1.5 click right\n"
        "at 1.75 shot out/menu.png\n");
    // A press is a key_down and a key_up this far apart. Typed characters start two such steps
    // apart: 'a' goes down at 1.0 and up at 1.0 + p, and the next begins at 1.0 + 2p. The capital
    // B becomes the key b inside Shift, which goes down first and up last.
    const double p = SCRIPT_PRESS_SECONDS;
    struct {
        double time;
        script_action action;
        int code;
    } want[] = {
        {0.5, script_action::key_down, KEY_ENTER},
        {0.5 + p, script_action::key_up, KEY_ENTER},
        {1.0, script_action::key_down, 'a'},
        {1.0 + p, script_action::key_up, 'a'},
        {1.0 + 2 * p, script_action::key_down, KEY_SHIFT},
        {1.0 + 2 * p, script_action::key_down, 'b'},
        {1.0 + 3 * p, script_action::key_up, 'b'},
        {1.0 + 3 * p, script_action::key_up, KEY_SHIFT},
        {1.5, script_action::mouse_move, 0},
        {1.5, script_action::click, MOUSE_RIGHT},
        {1.75, script_action::shot, 0},
        {2.0, script_action::quit, 0},
    };
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(s.events.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_DOUBLE_EQ(s.events[i].time, want[i].time) << i;
        EXPECT_EQ(s.events[i].action, want[i].action) << i;
        // A 0 in the table means that the code is not checked.
        if (want[i].code) {
            EXPECT_EQ(s.events[i].code, want[i].code) << i;
        }
    }
    EXPECT_EQ(s.events[8].x, 320);
    EXPECT_EQ(s.events[8].y, 240);
    EXPECT_EQ(s.events[10].file, "out/menu.png");
    EXPECT_EQ(s.events[0].line, 4);
}

TEST(Script, BadLinesAreReportedWithTheirLineNumber) {
    struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"at 1 press\n", "t.txt:1: press needs a key name"},
        {"\n\nat 1 press foo\n", "t.txt:3: unknown key name 'foo'"},
        {"at x press a\n", "t.txt:1: bad time 'x'"},
        {"at -1 press a\n", "t.txt:1: bad time '-1'"},
        {"press a\n", "t.txt:1: expected 'at <seconds> <event>'"},
        {"at 1 jump\n", "t.txt:1: unknown event 'jump'"},
        {"at 1\n", "t.txt:1: missing event after the time"},
        {"at 1 mouse 10\n", "t.txt:1: mouse needs two whole numbers: mouse <x> <y>"},
        {"at 1 mouse 1.5 2\n", "t.txt:1: mouse needs two whole numbers: mouse <x> <y>"},
        {"at 1 click middle\n", "t.txt:1: click needs 'left' or 'right'"},
        {"at 1 shot a.bmp\n", "t.txt:1: shot file must end in .png or .pcx"},
        {"at 1 shot my.shots/frame\n", "t.txt:1: shot file must end in .png or .pcx"},
        {"at 1 quit now\n", "t.txt:1: quit takes no argument"},
        {"at 1 down up left\n", "t.txt:1: one key name expected after down"},
        {"at 1 type \xc3\xa9\n", "t.txt:1: type accepts printable ASCII characters only"},
        {"at 1 pad 3 add\n", "t.txt:1: pad needs its number, 1 or 2: pad <n> <event>"},
        {"at 1 pad add\n", "t.txt:1: pad needs its number, 1 or 2: pad <n> <event>"},
        {"at 1 pad 1 add now\n", "t.txt:1: pad add takes no argument"},
        {"at 1 pad 1 jump\n",
         "t.txt:1: unknown pad event 'jump' (add, remove, down, up, press, axis)"},
        {"at 1 pad 1 down z\n", "t.txt:1: unknown pad button 'z'"},
        {"at 1 pad 2 up a b\n", "t.txt:1: one pad button expected after up"},
        {"at 1 pad 1 axis leftz 1\n", "t.txt:1: unknown pad axis 'leftz'"},
        {"at 1 pad 1 axis leftx 1.5\n",
         "t.txt:1: pad axis needs a value from -1 to 1: axis <name> <value>"},
        {"at 1 pad 1 axis leftx\n",
         "t.txt:1: pad axis needs a value from -1 to 1: axis <name> <value>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_error(c.text), c.error);
    }
}

TEST(Script, PadEventsNameThePadTheButtonOrAxisAndTheValue) {
    script s = parse_ok(
        "at 1 pad 1 add\n"
        "at 1.5 pad 2 press DpLeft\n"
        "at 2 pad 2 axis lefttrigger 0.75\n"
        "at 2.5 pad 1 down start\n"
        "at 3 pad 1 up start\n"
        "at 4 pad 2 remove\n");
    // Scripts number the pads from 1 and events from 0, so "pad 2" becomes 1. Button names ignore
    // case: DpLeft is dpad_left.
    const double p = SCRIPT_PRESS_SECONDS;
    const struct {
        double time;
        script_action action;
        int pad;
        int code;
    } want[] = {
        {1.0, script_action::pad_add, 0, 0},
        {1.5, script_action::pad_down, 1, static_cast<int>(pad_button::dpad_left)},
        {1.5 + p, script_action::pad_up, 1, static_cast<int>(pad_button::dpad_left)},
        {2.0, script_action::pad_axis, 1, static_cast<int>(pad_axis::left_trigger)},
        {2.5, script_action::pad_down, 0, static_cast<int>(pad_button::start)},
        {3.0, script_action::pad_up, 0, static_cast<int>(pad_button::start)},
        {4.0, script_action::pad_remove, 1, 0},
    };
    ASSERT_EQ(s.events.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_DOUBLE_EQ(s.events[i].time, want[i].time) << i;
        EXPECT_EQ(s.events[i].action, want[i].action) << i;
        EXPECT_EQ(s.events[i].pad, want[i].pad) << i;
        // The action decides what code means: a pad_button for down and up, a pad_axis for an axis
        // move, and 0 for add and remove.
        EXPECT_EQ(s.events[i].code, want[i].code) << i;
    }
    // The axis line is third in the script but has index 3, because the press before it makes two
    // events.
    EXPECT_DOUBLE_EQ(s.events[3].value, 0.75);
}

TEST(Script, PadEventsReachTheKeyboardOnlyWhileThePadIsPluggedIn) {
    installed_headless h(
        "at 0.1 pad 1 down a\n"  // not plugged in yet
        "at 0.2 pad 1 up a\n"
        "at 0.3 pad 1 add\n"
        "at 0.4 pad 1 down x\n"
        "at 0.5 pad 1 axis righttrigger 1\n"
        "at 0.6 pad 1 remove\n");
    keyboard_init();
    const int a = pad_key_code(0, pad_button::a);
    const int x = pad_key_code(0, pad_button::x);
    const int rt = pad_key_code(0, pad_button::right_trigger);
    // Runs the clock up to t by waiting, which delivers the events due on the way. The times used
    // below lie 0.05 away from the nearest event, so the checks do not hang on the length of a
    // frame.
    auto until = [&](double t) {
        while (h->seconds() < t) {
            h->wait_for_input();
        }
    };
    until(0.25);
    EXPECT_EQ(key_held(a), 0);
    // A would type Enter on a connected pad, so an empty queue shows that the press at 0.1 was
    // dropped.
    EXPECT_EQ(key_waiting(), 0) << "a pad not plugged in types nothing";
    until(0.45);
    EXPECT_TRUE(pad_is_connected(0));
    EXPECT_EQ(key_held(x), 1);
    until(0.55);
    EXPECT_EQ(key_held(rt), 1);
    until(0.65);
    EXPECT_FALSE(pad_is_connected(0));
    EXPECT_EQ(key_held(x), 0) << "unplugged: let go";
    EXPECT_EQ(key_held(rt), 0);
}

TEST(Script, AShotsExtensionIsItsFileNames) {
    script s;
    std::string error;
    ASSERT_TRUE(parse_script("at 1 shot my.shots/v1.2/frame.PNG\n", "t.txt", s, error)) << error;
    ASSERT_EQ(s.events.size(), 1u);
    // Only the dot in the last part of the path counts, capitals are accepted, and the name is
    // kept as written.
    EXPECT_EQ(s.events[0].file, "my.shots/v1.2/frame.PNG");
}

TEST(Script, MissingFileIsAnError) {
    script s;
    std::string error;
    EXPECT_FALSE(load_script("no-such-script.txt", s, error));
    // The failure concerns the whole file, so the message has no line number.
    EXPECT_EQ(error, "no-such-script.txt: cannot read the script");
}

TEST(Script, HeldKeysAndTypedTextReachTheKeyboard) {
    installed_headless h("at 0.1 down up\nat 0.5 up up\nat 1 type Hi!\n");
    keyboard_init();
    while (h->seconds() < 0.2) {
        // Only looks at the queue: the Up typed at 0.1 must still be there for wait_key further
        // down.
        key_waiting();
        h->wait_for_input();
    }
    EXPECT_EQ(key_held(KEY_UP), 1);
    while (h->seconds() < 0.6) {
        h->wait_for_input();
    }
    EXPECT_EQ(key_held(KEY_UP), 0);
    // Typed keys wait in order, so Up comes first although it was released long ago. It was held
    // for 0.4 seconds but typed just once; the next key is already the H.
    EXPECT_EQ(wait_key(), KEY_UP) << "holding a key also types it";
    EXPECT_EQ(wait_key(), 'H');
    EXPECT_EQ(wait_key(), 'i');
    EXPECT_EQ(wait_key(), '!');
    // Typing a capital presses Shift around the letter, and it must not stay down afterwards.
    EXPECT_EQ(key_held(KEY_SHIFT), 0);
}

TEST(Script, AShotOfAScreenThatNoLongerChangesIsTakenWhileTheProgramWaits) {
    installed_headless h("at 1 shot still.png\nat 2 press esc\n");
    set_graphics_mode(4);
    keyboard_init();
    picture picture(640, 480);
    picture.fill(1);
    blit_to_screen(&picture);
    // The shot at 1 comes due inside this wait, when nothing draws any more, so it must be made
    // from the frame already shown. The count of one below confirms that no further frame was
    // presented for it.
    EXPECT_EQ(wait_key(), KEY_ESC);
    EXPECT_EQ(h->frames_presented(), 1);
    std::string png = torv_test::read_file("still.png");
    // An even picture would pack into far less than 640 * 480 = 307200 bytes, so this size means
    // the pixels are stored unpacked and can be read at a fixed place.
    ASSERT_GT(png.size(), 640u * 480u);
    // Behind the last pixel come 4 bytes of zlib checksum, 4 of chunk checksum and 12 of end
    // chunk, 20 in all, which puts the pixel at size - 21.
    EXPECT_EQ(static_cast<unsigned char>(png[png.size() - 21]), 1)
        << "the last pixel (before the checksums and the end chunk)";
}

TEST(Script, PollsWithoutPresentingStillMoveTheClockOn) {
    installed_headless h;
    // HEADLESS_IDLE_POLLS polls with no frame presented count as one frame, so three times as many
    // move the clock by three. Without this, a loop that only polls would never reach the events
    // of its script.
    for (int i = 0; i < HEADLESS_IDLE_POLLS * 3; ++i) {
        platform_poll();
    }
    EXPECT_NEAR(h->seconds(), 3 * HEADLESS_FRAME_SECONDS, 1e-9);
}

TEST(Script, AQuitEndsTheProgramThroughTheQuitPath) {
    installed_headless h("at 0.5 quit\n");
    keyboard_init();
    EXPECT_FATAL(wait_key(), "DOS-os kilepes!");
    // The clock moves in steps, so the quit may come slightly off its time; two frames are
    // allowed.
    EXPECT_NEAR(h->seconds(), 0.5, 2 * HEADLESS_FRAME_SECONDS);
}

TEST(Script, AScriptWithoutQuitEndsSomeTimeAfterItsLastEvent) {
    installed_headless h("at 1 press a\n");
    keyboard_init();
    EXPECT_EQ(wait_key(), 'a');
    EXPECT_FATAL(wait_key(), "DOS-os kilepes!");
    // The last event is the release of the key, one press length after 1, and the linger time
    // counts from there.
    EXPECT_NEAR(h->seconds(), 1 + SCRIPT_PRESS_SECONDS + HEADLESS_LINGER_SECONDS,
                2 * HEADLESS_FRAME_SECONDS);
}

namespace {

int quit_calls = 0;
// Returns to its caller, so ending the program is left to the code that called it.
void counting_quit() {
    ++quit_calls;
}

}  // namespace

TEST(Script, AQuitHandlerThatReturnsStillEndsTheProgram) {
    // The quit is expected to end the whole process, so it happens in a child and the parent reads
    // the exit status.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        set_quit_handler(counting_quit);
        installed_headless h("at 0.5 quit\n");
        keyboard_init();
        // The quit comes due in this wait: the handler runs and returns, and the process must then
        // exit with 0. Should the wait return instead, the child exits with 99 if the handler ran
        // once and with 98 otherwise, and the parent's check for 0 fails.
        wait_key();
        ::_exit(quit_calls == 1 ? 99 : 98);  // never reached when the quit ends the program
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

namespace {

// A little program on the headless backend: an animation in the back
// buffer that follows the Up key, and a shot of it. Returns the frames.
std::string run_session(const std::string& shot) {
    // The lines are not in time order: Up is held from 0.2 to 0.6, and the shot at 0.4 falls
    // between, while the box is moving.
    installed_headless h("at 0.2 down up\nat 0.6 up up\nat 0.4 shot " + shot +
                         "\nat 1 press esc\n");
    set_graphics_mode(4);
    // Static, so that the second run uses the buffer of the first and does not create another.
    static picture* back = create_back_buffer();
    keyboard_init();
    // Hides the type of the same name from here on, which is why the call below needs ::palette.
    unsigned char palette[768];
    for (int i = 0; i < 768; ++i) {
        palette[i] = static_cast<unsigned char>((i * 7) % 64);
    }
    ::palette(palette).set();
    // Both runs must count time from the same start, because the timer value goes into the
    // compared text.
    timer_reset();
    std::string frames;
    int x = 0;
    while (!key_held(KEY_ESC)) {
        double t = timer_get();
        if (key_held(KEY_UP)) {
            ++x;
        }
        // Polling more than once a frame must not change what is drawn.
        for (int i = 0; i < x % 7; ++i) {
            key_held(KEY_DOWN);
        }
        picture* frame = lock_frame();
        frame->fill(0);
        // x is both the position and the colour, and grows by one in each pass with Up held, so a
        // pass more or less in one run shows in the picture.
        frame->fill_box(x, 0, x + 20, static_cast<int>(t) % 480, static_cast<unsigned char>(x));
        unlock_frame();
        // Start of the frame just shown, followed by its time, so a difference in either makes the
        // two runs unequal.
        frames.append(reinterpret_cast<const char*>(h->last_frame().data()), 64);
        frames += std::to_string(t) + ";";
    }
    // The loop used only key_held, which takes nothing from the queue, so both typed keys are
    // still waiting in order.
    EXPECT_EQ(wait_key(), KEY_UP);
    EXPECT_EQ(wait_key(), KEY_ESC);
    (void)back;
    return frames;
}

}  // namespace

TEST(Script, TheSameScriptGivesTheSameFramesAndShots) {
    std::string first = run_session("first.png");
    // The other extension changes the format of the shot, and that must not affect the frames.
    std::string second = run_session("second.pcx");
    EXPECT_EQ(first, second);
    std::string png = torv_test::read_file("first.png");
    ASSERT_GT(png.size(), 640u * 480u);
    // A PNG file has these letters at bytes 1 to 3 of its signature.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::FILE* f = std::fopen("second.pcx", "rb");
    ASSERT_NE(f, nullptr);
    picture shot("second.pcx", f);
    std::fclose(f);
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // 0 is the colour each frame is cleared to, so other values come from the box.
            lit += shot.get_pixel(x, y) != 0;
        }
    }
    EXPECT_GT(lit, 0) << "the shot shows the drawn box";
    EXPECT_EQ(shot.get_pixel(0, 0), 0) << "the box grows from the bottom line";
}
