/*
 * Turns script text into a time-ordered list of input events. load_script reads a file and hands
 * its text to parse_script, which strips comments, numbers the lines and gives the non-blank ones
 * to a line_parser, one object a line. The parser takes words off the front of a string_view and
 * appends events straight to the caller's script, expanding a press into a down and an up. Errors
 * travel up as texts, empty meaning success, until parse_script puts the origin and line in front.
 * Sorting comes last, since the expansion writes releases that may belong after events of later
 * lines.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "base/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/pad.h"

namespace {

struct named_key {
    const char* name;
    int code;
};

// Names are in lower case because script_key_code lowers the word before it compares. Some pairs
// share a code and so press the same key: home and kp7 are both 71, del and kpplus both 43.
const named_key named_keys[] = {
    {"esc", KEY_ESC},
    {"enter", KEY_ENTER},
    {"space", ' '},
    {"backspace", KEY_BACKSPACE},
    {"tab", KEY_TAB},
    {"up", KEY_UP},
    {"down", KEY_DOWN},
    {"left", KEY_LEFT},
    {"right", KEY_RIGHT},
    {"pgup", KEY_PGUP},
    {"pgdn", KEY_PGDN},
    {"home", KEY_HOME},
    {"end", KEY_END},
    {"ins", KEY_INSERT},
    {"del", KEY_DELETE},
    {"ctrl", KEY_CTRL},
    {"shift", KEY_SHIFT},
    {"alt", KEY_ALT},
    {"kp0", KEY_KP0},
    {"kp1", KEY_KP1},
    {"kp2", KEY_KP2},
    {"kp3", KEY_KP3},
    {"kp4", KEY_KP4},
    {"kp5", KEY_KP5},
    {"kp6", KEY_KP6},
    {"kp7", KEY_KP7},
    {"kp8", KEY_KP8},
    {"kp9", KEY_KP9},
    {"kpdot", KEY_KP_DOT},
    {"kpplus", KEY_KP_PLUS},
    {"kpminus", KEY_KP_MINUS},
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The carriage return counts as a blank because load_script opens files in binary mode, so lines
// ending in CR LF keep theirs.
bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The line without its comment: '#' at the start or after a blank.
std::string_view strip_comment(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A '#' inside a word stays: 'type a#b' types three characters, 'type a #b' only the a.
        if (line[i] == '#' && (i == 0 || is_space(line[i - 1]))) {
            return line.substr(0, i);
        }
    }
    return line;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && is_space(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Takes the next blank-separated word off s.
std::string_view next_word(std::string_view& s) {
    // Trimming first lets callers test for a missing argument: with nothing left the word comes
    // back empty. The result points into the caller's text, not into a copy.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !is_space(s[end])) {
        ++end;
    }
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

bool parse_number(std::string_view word, double& value) {
    std::string text(word);
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    // The whole word must be used up, so '1.5x' fails; strtod also reads inf and nan, and isfinite
    // turns those away. value may have been written even when the answer is false.
    value = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(value);
}

bool parse_int(std::string_view word, int& value) {
    double d = 0.0;
    // Going through double means '2.0' and '1e2' are accepted as 2 and 100. The bound of a million
    // keeps the cast within int, and value is untouched on failure.
    if (!parse_number(word, d) || d != std::floor(d) || std::fabs(d) > 1e6) {
        return false;
    }
    value = static_cast<int>(d);
    return true;
}

class line_parser {
  public:
    line_parser(script& out, int line) : out_(out), line_(line) {}

    // Parses "at T ACTION ARGS"; returns an error text or "".
    std::string parse(std::string_view rest) {
        std::string_view at = next_word(rest);
        if (at != "at") {
            return "expected 'at <seconds> <event>'";
        }
        std::string_view time_word = next_word(rest);
        if (!parse_number(time_word, time_) || time_ < 0.0) {
            return "bad time '" + std::string(time_word) + "'";
        }
        std::string action = lower(next_word(rest));
        rest = trim(rest);
        if (action == "press" || action == "down" || action == "up") {
            return key_event(action, rest);
        }
        if (action == "type") {
            return type_event(rest);
        }
        if (action == "mouse") {
            return mouse_event(rest);
        }
        if (action == "click") {
            return click_event(rest);
        }
        if (action == "shot") {
            return shot_event(rest);
        }
        if (action == "pad") {
            return pad_event(rest);
        }
        if (action == "quit") {
            if (!rest.empty()) {
                return "quit takes no argument";
            }
            add(time_, script_action::quit);
            return "";
        }
        if (action.empty()) {
            return "missing event after the time";
        }
        return "unknown event '" + action + "'";
    }

  private:
    // The reference points into the vector and is good only until the next add, which may move the
    // events. Callers fill in the remaining fields at once.
    script_event& add(double time, script_action action) {
        script_event e;
        e.time = time;
        e.action = action;
        e.line = line_;
        out_.events.push_back(e);
        return out_.events.back();
    }

    void key(double time, script_action action, int code) { add(time, action).code = code; }

    std::string key_event(const std::string& action, std::string_view rest) {
        std::string_view name = next_word(rest);
        if (name.empty()) {
            return action + " needs a key name";
        }
        if (!trim(rest).empty()) {
            return "one key name expected after " + action;
        }
        int code = script_key_code(name);
        if (code == 0) {
            return "unknown key name '" + std::string(name) + "'";
        }
        if (action == "press") {
            key(time_, script_action::key_down, code);
            key(time_ + SCRIPT_PRESS_SECONDS, script_action::key_up, code);
        } else {
            key(time_, action == "down" ? script_action::key_down : script_action::key_up, code);
        }
        return "";
    }

    std::string type_event(std::string_view text) {
        if (text.empty()) {
            return "type needs a text";
        }
        double t = time_;
        for (char c : text) {
            // A byte above 127 is refused whether char is signed or not: it is either negative or
            // greater than 126. Events of the characters before it are already stored by then;
            // parse_script drops them.
            if (c < 32 || c > 126) {
                return "type accepts printable ASCII characters only";
            }
            bool upper = c >= 'A' && c <= 'Z';
            int code = upper ? c + 32 : c;
            if (upper) {
                // Shift goes in ahead of the letter at the same time, because keyboard_press makes
                // a letter upper case only if Shift is already down. The stable sort keeps that
                // order.
                key(t, script_action::key_down, KEY_SHIFT);
            }
            key(t, script_action::key_down, code);
            key(t + SCRIPT_PRESS_SECONDS, script_action::key_up, code);
            if (upper) {
                key(t + SCRIPT_PRESS_SECONDS, script_action::key_up, KEY_SHIFT);
            }
            // Two steps a character leave a gap between a release and the next press, so the
            // second l of 'hello' is a new press and not a repeat. For 'aB' at 4.0, a goes down at
            // 4.0 and up at 4.0167, Shift and b go down at 4.0333 and up at 4.05.
            t += 2 * SCRIPT_PRESS_SECONDS;
        }
        return "";
    }

    std::string mouse_event(std::string_view rest) {
        std::string_view x_word = next_word(rest);
        std::string_view y_word = next_word(rest);
        script_event e;
        if (!parse_int(x_word, e.x) || !parse_int(y_word, e.y) || !trim(rest).empty()) {
            return "mouse needs two whole numbers: mouse <x> <y>";
        }
        script_event& added = add(time_, script_action::mouse_move);
        added.x = e.x;
        added.y = e.y;
        return "";
    }

    std::string click_event(std::string_view rest) {
        std::string button = lower(next_word(rest));
        if ((button != "left" && button != "right") || !trim(rest).empty()) {
            return "click needs 'left' or 'right'";
        }
        add(time_, script_action::click).code = button == "left" ? MOUSE_LEFT : MOUSE_RIGHT;
        return "";
    }

    std::string shot_event(std::string_view rest) {
        std::string_view file = next_word(rest);
        if (file.empty() || !trim(rest).empty()) {
            return "shot needs one file name";
        }
        const std::string_view name = file_name_of(file);
        const std::size_t dot = name.find_last_of('.');
        // The extension is compared in lower case, so menu.PNG passes, while the event keeps the
        // name as written. A name without a dot gives an empty extension and is refused.
        const std::string ext = lower(dot == std::string_view::npos ? "" : name.substr(dot));
        if (ext != ".png" && ext != ".pcx") {
            return "shot file must end in .png or .pcx";
        }
        add(time_, script_action::shot).file = std::string(file);
        return "";
    }

    script_event& add_pad(double time, script_action action, int pad, int code) {
        script_event& e = add(time, action);
        e.pad = pad;
        e.code = code;
        return e;
    }

    // "pad N add|remove", "pad N down|up|press BUTTON", "pad N axis AXIS VALUE".
    std::string pad_event(std::string_view rest) {
        int number = 0;
        if (!parse_int(next_word(rest), number) || number < 1 || number > PAD_COUNT) {
            return "pad needs its number, 1 or 2: pad <n> <event>";
        }
        // Scripts count pads from 1, events from 0: 'pad 2' is stored as 1.
        const int pad = number - 1;
        const std::string what = lower(next_word(rest));
        if (what == "add" || what == "remove") {
            if (!trim(rest).empty()) {
                return "pad " + what + " takes no argument";
            }
            add_pad(time_, what == "add" ? script_action::pad_add : script_action::pad_remove, pad,
                    0);
            return "";
        }
        if (what == "down" || what == "up" || what == "press") {
            return pad_button_event(pad, what, rest);
        }
        if (what == "axis") {
            return pad_axis_event(pad, rest);
        }
        return "unknown pad event '" + what + "' (add, remove, down, up, press, axis)";
    }

    std::string pad_button_event(int pad, const std::string& what, std::string_view rest) {
        const std::string name = lower(next_word(rest));
        pad_button button;
        if (!pad_button_named(name, button)) {
            return "unknown pad button '" + name + "'";
        }
        if (!trim(rest).empty()) {
            return "one pad button expected after " + what;
        }
        const int code = static_cast<int>(button);
        if (what == "press") {
            add_pad(time_, script_action::pad_down, pad, code);
            add_pad(time_ + SCRIPT_PRESS_SECONDS, script_action::pad_up, pad, code);
        } else {
            add_pad(time_, what == "down" ? script_action::pad_down : script_action::pad_up, pad,
                    code);
        }
        return "";
    }

    std::string pad_axis_event(int pad, std::string_view rest) {
        const std::string name = lower(next_word(rest));
        pad_axis axis;
        if (!pad_axis_named(name, axis)) {
            return "unknown pad axis '" + name + "'";
        }
        double value = 0.0;
        // parse_number has already refused nan, which would slip through both range tests.
        // Fractions such as 0.5 are fine, and triggers share the range of the sticks.
        if (!parse_number(next_word(rest), value) || value < -1.0 || value > 1.0 ||
            !trim(rest).empty()) {
            return "pad axis needs a value from -1 to 1: axis <name> <value>";
        }
        add_pad(time_, script_action::pad_axis, pad, static_cast<int>(axis)).value = value;
        return "";
    }

    script& out_;
    int line_;
    double time_ = 0.0;
};

}  // namespace

int script_key_code(std::string_view name) {
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) {
            return std::tolower(c);
        }
        if (std::isdigit(c) || std::ispunct(c)) {
            return c;
        }
        return 0;
    }
    std::string n = lower(name);
    for (const named_key& k : named_keys) {
        if (n == k.name) {
            return k.code;
        }
    }
    // "code296": a key by its code, for the keys without a name (a key
    // whose character is outside ASCII has its scan code, or an extended one).
    if (n.size() > 4 && n.compare(0, 4, "code") == 0 &&
        n.find_first_not_of("0123456789", 4) == std::string::npos) {
        // The digits test above keeps out words like 'code1e2', which parse_int would read as 100.
        // has_held_state then limits the code to 1..125, 256..383 and the pad buttons: code296 is
        // accepted, code200 gives 0.
        int code = 0;
        if (parse_int(std::string_view(n).substr(4), code) && code > 0 && has_held_state(code)) {
            return code;
        }
        return 0;
    }
    if (n.size() >= 2 && n[0] == 'f') {
        int f = 0;
        // Digits only, as in the code form: 'f1e1' would otherwise be read as 10. f10 gives 68 and
        // f11 gives 87, since the function keys' codes lie in two runs.
        if (parse_int(std::string_view(n).substr(1), f) && f >= 1 && f <= 12 &&
            n.find_first_not_of("0123456789", 1) == std::string::npos) {
            return key_function(f);
        }
    }
    return 0;
}

bool parse_script(std::string_view text, const std::string& origin, script& out,
                  std::string& error) {
    out.events.clear();
    int line_number = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a final newline find gives npos: substr then takes the rest and the text is
        // emptied, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++line_number;
        std::string_view content = trim(strip_comment(line));
        if (content.empty()) {
            continue;
        }
        std::string what = line_parser(out, line_number).parse(content);
        if (!what.empty()) {
            error = origin + ":" + std::to_string(line_number) + ": " + what;
            out.events.clear();
            return false;
        }
    }
    // Stable, so events of equal time stay in the order of the script. With 'at 1 press a' and 'at
    // 1.01 press b' the order becomes a down, b down, a up at 1.0167, b up.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const script_event& a, const script_event& b) { return a.time < b.time; });
    return true;
}

bool load_script(const std::string& path, script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the script";
        return false;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, which parses as a script without events and is no
    // error.
    text << in.rdbuf();
    return parse_script(text.str(), path, out, error);
}
