#pragma once
// The input script of a headless run: one event a line, '#' starts a
// comment, times in seconds of virtual time since the program started.
//
//   at 0.5 press enter       press and release a key
//   at 1.0 down up           hold a key ...
//   at 3.2 up up             ... and let it go
//   at 4.0 type alice        press each character in turn
//   at 5.0 mouse 320 240     move the pointer (640x480 picture coordinates)
//   at 5.1 click left        or right
//   at 6.0 shot menu.png     save the next presented frame (.png or .pcx)
//   at 9.0 quit              end the program as closing the window does

#include <string>
#include <string_view>
#include <vector>

enum class script_action { key_down, key_up, mouse_move, click, shot, quit };

// One step of the script after expansion: "press" becomes a key_down and a
// key_up one frame later, "type" a key_down/key_up pair per character (with
// Shift around upper-case letters).
struct script_event {
    double time = 0.0;
    script_action action = script_action::quit;
    int code = 0;      // key_down/key_up: key code; click: mouse_button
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

// The key code of a key name ("enter", "f1", "kp7", "a", "5", "%"), or 0.
int script_key_code(std::string_view name);

// Parses a script. On a bad line returns false and sets error to
// "<origin>:<line>: <what is wrong>".
bool parse_script(std::string_view text, const std::string& origin, script& out,
                  std::string& error);

// Reads and parses a script file (error also when it cannot be read).
bool load_script(const std::string& path, script& out, std::string& error);
