#pragma once
// The input script of a headless run: one event a line, '#' starts a
// comment, times in seconds of virtual time since the program started.
//
//   at 0.5 press enter       press and release a key
//   at 1.0 down up           hold a key (code296: the key of that code) ...
//   at 3.2 up up             ... and let it go
//   at 4.0 type alice        press each character in turn
//   at 5.0 mouse 320 240     move the pointer (640x480 picture coordinates)
//   at 5.1 click left        or right
//   at 6.0 shot menu.png     save the next presented frame (.png or .pcx)
//   at 7.0 pad 1 add         plug in game pad 1 (or 2); "remove" unplugs it
//   at 7.1 pad 1 down a      hold a pad button (SDL's game controller names:
//   at 7.5 pad 1 up a        a b x y back guide start leftstick rightstick
//                            leftshoulder rightshoulder dpup dpdown dpleft
//                            dpright) ... and let it go; "press" does both
//   at 7.6 pad 2 axis leftx -1   move a stick or trigger (leftx lefty rightx
//                            righty lefttrigger righttrigger) to -1..1
//   at 9.0 quit              end the program as closing the window does
// Pad buttons and axes of a pad that is not plugged in do nothing.

#include <string>
#include <string_view>
#include <vector>

enum class script_action {
    key_down,
    key_up,
    mouse_move,
    click,
    shot,
    quit,
    pad_add,
    pad_remove,
    pad_down,
    pad_up,
    pad_axis
};

// One step of the script after expansion: "press" becomes a key_down and a
// key_up one frame later, "type" a key_down/key_up pair per character (with
// Shift around upper-case letters).
struct script_event {
    double time = 0.0;
    script_action action = script_action::quit;
    int code = 0;      // key_down/key_up: key code; click: mouse_button;
                       // pad_down/pad_up: pad_button; pad_axis: pad_axis
    int pad = 0;       // pad events: 0 for pad 1, 1 for pad 2
    double value = 0;  // pad_axis: -1..1
    int typed = 0;     // key_down: the character queued (0: the key's own)
    int x = 0, y = 0;  // mouse_move
    std::string file;  // shot
    int line = 0;      // where it came from
};

struct script {
    std::vector<script_event> events;  // in firing order
};

// Seconds a pressed key stays down; also the step between typed characters.
constexpr double SCRIPT_PRESS_SECONDS = 1.0 / 60.0;

// The key code of a key name ("enter", "f1", "kp7", "a", "5", "%", "code3"),
// or 0.
int script_key_code(std::string_view name);

// Parses a script. On a bad line returns false and sets error to
// "<origin>:<line>: <what is wrong>".
bool parse_script(std::string_view text, const std::string& origin, script& out,
                  std::string& error);

// Reads and parses a script file (error also when it cannot be read).
bool load_script(const std::string& path, script& out, std::string& error);
