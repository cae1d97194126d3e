// Game pads in the window backend, on SDL's virtual joysticks in a real X
// server: plugged in while the game runs, their buttons, sticks and
// triggers held and typing the menu keys, and unplugged again, each pad
// keeping its place.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/pad.h"
#include "platform/sdl/sdl_backend.h"
#include "support/fatal_test.h"
#include "virtual_pad.h"
#include "window_session.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// Lets the backend take in what SDL has to say (a few frames).
void settle(backend& b) {
    // Several polls with a pause between, so a change that SDL reports only on a later poll is
    // still taken in before the test looks.
    for (int i = 0; i < 5; ++i) {
        b.poll();
        SDL_Delay(5);
    }
}

// Asks through the pad button's key code, the same key_held the keyboard test below uses, so the
// pad's state and its mapping to keys are checked together.
int held(int pad, pad_button button) {
    return key_held(pad_key_code(pad, button));
}

// Asks key_waiting first, so wait_key is called only when there is a key to take; 0 means none was
// typed.
int typed() {
    return key_waiting() ? wait_key() : 0;
}

// Makes a backend the current one for a scope and puts the one before it back at the end. It does
// not own either of them.
class installed_backend {
  public:
    explicit installed_backend(backend* b) : previous_(set_backend(b)) {}
    ~installed_backend() { set_backend(previous_); }
    // A copy's destructor would put the previous backend back a second time, so copying is ruled
    // out.
    installed_backend(const installed_backend&) = delete;
    installed_backend& operator=(const installed_backend&) = delete;

  private:
    backend* previous_;
};

}  // namespace

TEST(WindowPads, PadsArePluggedInPlayedAndUnpluggedWhileTheGameRuns) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server;
    ASSERT_EQ(server.error(), "");
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();  // the display libraries keep memory to the end
#endif
    std::string error;
    std::unique_ptr<backend> screen = open_sdl_backend(error);
    ASSERT_TRUE(screen) << error;
    // Declared after screen and so destroyed before it: the previous backend is current again by
    // the time this one is deleted.
    installed_backend installed(screen.get());
    keyboard_init();
    pads_reset();

    virtual_pad first;
    ASSERT_TRUE(first.plugged()) << SDL_GetError();
    settle(*screen);
    ASSERT_TRUE(pad_is_connected(0)) << "the first pad plays A";
    EXPECT_FALSE(pad_is_connected(1));
    EXPECT_EQ(held(0, pad_button::right_trigger), 0) << "a trigger at rest is up";

    first.button(SDL_CONTROLLER_BUTTON_A, true);
    settle(*screen);
    EXPECT_EQ(held(0, pad_button::a), 1);
    EXPECT_EQ(typed(), KEY_ENTER) << "A is Enter in the menus";
    first.button(SDL_CONTROLLER_BUTTON_A, false);
    first.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, PAD_AXIS_MAX);
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, PAD_AXIS_MIN);
    settle(*screen);
    EXPECT_EQ(held(0, pad_button::a), 0);
    EXPECT_EQ(held(0, pad_button::right_trigger), 1);
    EXPECT_EQ(held(0, pad_button::left_stick_left), 1);
    // The first key waiting is the arrow, so neither letting go of A nor the trigger pulled in the
    // same settle typed a key ahead of it.
    EXPECT_EQ(typed(), KEY_LEFT) << "the stick is the arrows in the menus";
    // The stick was held at full left before this. A third of the way must keep it held, so the
    // point of release lies nearer the centre than that.
    first.axis(SDL_CONTROLLER_AXIS_LEFTX, PAD_AXIS_MIN / 3);  // between dead zone and threshold
    settle(*screen);
    EXPECT_EQ(held(0, pad_button::left_stick_left), 1) << "no flicker near the threshold";

    virtual_pad second;
    ASSERT_TRUE(second.plugged()) << SDL_GetError();
    // Pressed before the backend has polled since the pad was plugged in: the press must not be
    // lost while the pad is being taken in.
    second.button(SDL_CONTROLLER_BUTTON_B, true);
    settle(*screen);
    ASSERT_TRUE(pad_is_connected(1)) << "the second pad plays B";
    EXPECT_EQ(held(1, pad_button::b), 1);
    EXPECT_EQ(held(0, pad_button::b), 0);

    // The trigger was never let go, so the 0 expected below has to come from the unplugging
    // itself.
    first.unplug();
    settle(*screen);
    EXPECT_FALSE(pad_is_connected(0));
    EXPECT_EQ(held(0, pad_button::right_trigger), 0) << "an unplugged pad holds nothing";
    EXPECT_TRUE(pad_is_connected(1)) << "the second pad keeps its place";
    EXPECT_EQ(held(1, pad_button::b), 1);

    // Place 0 is free and place 1 still taken, so this pad must get 0 and not the next number up.
    virtual_pad third;
    ASSERT_TRUE(third.plugged()) << SDL_GetError();
    third.button(SDL_CONTROLLER_BUTTON_X, true);
    settle(*screen);
    EXPECT_TRUE(pad_is_connected(0)) << "a new pad takes the free place";
    EXPECT_EQ(held(0, pad_button::x), 1);
    EXPECT_EQ(held(1, pad_button::x), 0);

    third.unplug();
    second.unplug();
    settle(*screen);
    EXPECT_FALSE(pad_is_connected(0));
    EXPECT_FALSE(pad_is_connected(1));
    pads_reset();
#ifdef __SANITIZE_ADDRESS__
    // Memory allocated since __lsan_disable stays out of the leak report; what is allocated from
    // here on is checked again.
    __lsan_enable();
#endif
}

// A key event as the window gets it.
void push_key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    // SDL copies the event into its queue, so the local may go. A pushed event does not change
    // SDL's own keyboard state, so the key can be seen only through the event.
    SDL_PushEvent(&e);
}

TEST(WindowKeys, AKeyDownAndUpBetweenTwoPollsIsHeldAtTheNextOnce) {
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server;
    ASSERT_EQ(server.error(), "");
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();
#endif
    std::string error;
    std::unique_ptr<backend> screen = open_sdl_backend(error);
    ASSERT_TRUE(screen) << error;
    installed_backend installed(screen.get());
    keyboard_init();
    // The last key's symbol, 0xE4 (228), lies above ASCII's 127, so its expected code is counted
    // from KEY_EXTENDED_FIRST and is not the character itself.
    const struct {
        const char* what;
        SDL_Scancode scancode;
        SDL_Keycode sym;
        int code;
    } keys[] = {
        {"Space (a character key, waiting for its text)", SDL_SCANCODE_SPACE, SDLK_SPACE, ' '},
        {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KEY_ESC},
        {"a key outside ASCII", SDL_SCANCODE_APOSTROPHE, 0xE4, KEY_EXTENDED_FIRST + 40},
    };
    for (const auto& k : keys) {
        // Down and up are both queued before the game looks, so the key is already up again when
        // key_held is first asked.
        push_key(SDL_KEYDOWN, k.scancode, k.sym);
        push_key(SDL_KEYUP, k.scancode, k.sym);
        EXPECT_EQ(key_held(k.code), 1) << k.what;
        // The order of the two calls matters: the first reports the short press and uses it up,
        // the second finds the key up.
        EXPECT_EQ(key_held(k.code), 0) << k.what << ": once";
    }
    screen.reset();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
}

// Where the mapping is given: gamecontrollerdb.txt in the game directory,
// or SDL_GAMECONTROLLERCONFIG.
class WindowPadMapping : public ::testing::TestWithParam<bool> {};

TEST_P(WindowPadMapping, AMappingOfTheUsersIsHonoured) {
    const bool in_file = GetParam();
    ASSERT_EQ(window::missing_tools(), "");
    window::x_server server;
    ASSERT_EQ(server.error(), "");
#ifdef __SANITIZE_ADDRESS__
    __lsan_disable();
#endif
    // The working directory changes here, before the mapping file is written by its relative name,
    // and each source has a directory of its own.
    window::in_directory dir(in_file ? "mapping_file" : "mapping_environment");
    // The pad's GUID, known before the game starts.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // A GUID string is 32 hex digits and a closing zero, 33 bytes.
    char guid[64];
    {
        // The probe lives only in this block, so it is gone before the joystick subsystem is shut
        // down.
        virtual_pad probe;
        ASSERT_TRUE(probe.plugged()) << SDL_GetError();
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), guid, sizeof guid);
    }
    // SDL reads its environment when the joysticks start: the game's start.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    // Mapping files name a pad without the checksum of its name (hex digits
    // 4 to 7 of the GUID).
    for (int i = 4; i < 8; ++i) {
        // For example, a GUID beginning 0300ab12 becomes 03000000; the other digits stay.
        guid[i] = '0';
    }
    // Buttons 0 and 1 swapped against SDL's own mapping of such a pad.
    const std::string mapping = std::string(guid) +
                                ",Swapped pad,a:b1,b:b0,x:b2,y:b3,back:b4,start:b6,"
                                "leftx:a0,lefty:a1,platform:Linux,";
    // Either source must be in place before open_sdl_backend.
    if (in_file) {
        torv_test::write_file("gamecontrollerdb.txt", mapping + "\n");
    } else {
        ::setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    }
    std::string error;
    std::unique_ptr<backend> screen = open_sdl_backend(error);
    ASSERT_TRUE(screen) << error;
    installed_backend installed(screen.get());
    keyboard_init();
    pads_reset();
    virtual_pad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    settle(*screen);
    ASSERT_TRUE(pad_is_connected(0));
    // The cast 0 means raw joystick button 0. It is also the value of SDL_CONTROLLER_BUTTON_A, but
    // the mapping's b:b0 makes it B, so A showing up here would mean the mapping was not used.
    pad.button(static_cast<SDL_GameControllerButton>(0), true);
    settle(*screen);
    EXPECT_EQ(held(0, pad_button::b), 1) << "joystick button 0 is B in the mapping";
    EXPECT_EQ(held(0, pad_button::a), 0);
    pad.unplug();
    settle(*screen);
    screen.reset();
    ::unsetenv("SDL_GAMECONTROLLERCONFIG");
    pads_reset();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
}

INSTANTIATE_TEST_SUITE_P(Sources, WindowPadMapping, ::testing::Values(true, false),
                         [](const auto& param_info) {
                             // The names become part of the test names, so they must differ and
                             // hold only letters, digits or underscores.
                             return param_info.param ? "FileBesideTheGame" : "Environment";
                         });
