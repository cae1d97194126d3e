/*
 * Runs a game session twice and compares the screens: play_headless records a script whose
 * captures are PCX files, and play_in_window repeats the same steps with X input until the window
 * shows each capture. The helpers share state of the whole process, namely the current directory
 * and the environment. Logs and grabs go to relative file names, so in_directory comes first;
 * x_server then sets DISPLAY, which game_process, xdotool and import inherit, so it must be up
 * before any of them. Both kinds of picture are brought to the same 8-bit RGB layout, so comparing
 * them is a matter of comparing bytes.
 */
#include "window_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "image/picture.h"
#include "image/png_file.h"
#include "platform/backend.h"
#include "support/fatal_test.h"

namespace window {

double patience() {
    const char* factor = std::getenv("TORV_TEST_PATIENCE");
    // atof gives 0 for text that is not a number, so an unset, unreadable, zero or negative factor
    // ends up as 1. A factor such as 0.5 is accepted and shortens the waits.
    const double f = factor ? std::atof(factor) : 1.0;
    return f > 0.0 ? f : 1.0;
}

namespace fs = std::filesystem;

namespace {

// The steady clock does not jump when the system time is set, so deadlines built on it hold. Only
// differences between two readings mean anything.
double now_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void sleep_seconds(double s) {
    std::this_thread::sleep_for(std::chrono::duration<double>(s));
}

// Starts a program with standard input from /dev/null and its output into
// a file; descriptors without close-on-exec stay open in it. The program
// ends with the test's process, also when that is killed (a timeout).
pid_t spawn(const std::vector<std::string>& argv, const std::string& output_file) {
    // The pointer list is built before the fork because allocating memory in the child is not safe
    // if another thread held the heap's lock. The pointers refer to the strings in argv, which
    // outlive the exec.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when the fork failed. A program that cannot be
    // executed is not noticed here; it shows later as exit code 127.
    if (pid != 0) {
        return pid;
    }
    // Only calls that are safe between fork and exec from here on.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between the fork and the prctl call, and then no death signal would
    // ever come. The child's parent is another process by then, so comparing with the pid taken
    // before the fork catches that case.
    if (::getppid() != parent) {
        ::_exit(127);
    }
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) {
        ::_exit(127);
    }
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// Waits for a child; its exit code, or -1 (killed first) when it does not
// end in time or ends by a signal.
int reap(pid_t pid, double seconds, int kill_signal) {
    // Polls every 10 ms instead of blocking, so that the deadline can be kept. The child's state
    // is looked at before the clock, so a child that has already ended gives its exit code even
    // with zero seconds.
    const double end = now_seconds() + seconds;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // waitpid fails, for example, when the child was already collected; there is no exit code
        // left to return then.
        if (r < 0) {
            return -1;
        }
        if (now_seconds() > end) {
            ::kill(pid, kill_signal);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        sleep_seconds(0.01);
    }
}

// Key names of the headless scripts and the X key that makes each.
const std::map<std::string, std::string>& x_key_names() {
    static const std::map<std::string, std::string> names = {
        {"esc", "Escape"},    {"enter", "Return"},
        {"space", "space"},   {"backspace", "BackSpace"},
        {"tab", "Tab"},       {"up", "Up"},
        {"down", "Down"},     {"left", "Left"},
        {"right", "Right"},   {"pgup", "Prior"},
        {"pgdn", "Next"},     {"home", "Home"},
        {"end", "End"},       {"ins", "Insert"},
        {"del", "Delete"},    {"ctrl", "Control_L"},
        {"shift", "Shift_L"}, {"alt", "Alt_L"},
        {"kp7", "KP_Home"},   {"kp1", "KP_End"},
        {"kp3", "KP_Next"},   {"kpdot", "KP_Delete"},
        {"kpplus", "KP_Add"}, {"kpminus", "KP_Subtract"},
    };
    return names;
}

// The table goes first, then single letters and digits as they are, then function keys: "enter"
// gives "Return", "a" stays "a", "f10" becomes "F10". A lone "f" is the letter, since the
// one-character test comes before the function keys. Anything else gives an empty string, which
// callers take as an unknown key.
std::string x_key(const std::string& name) {
    const auto& names = x_key_names();
    auto it = names.find(name);
    if (it != names.end()) {
        return it->second;
    }
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        return name;
    }
    if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
        std::string key = "F";
        key.append(name, 1, std::string::npos);
        return key;
    }
    return "";
}

bool starts_with(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// "mouse:X:Y" into its numbers.
bool mouse_position(const std::string& input, int& x, int& y) {
    // Both numbers must be read: "mouse:10:20" gives 2 conversions and succeeds, "mouse:10" gives
    // 1 and fails.
    return std::sscanf(input.c_str(), "mouse:%d:%d", &x, &y) == 2;
}

}  // namespace

int rgb_picture::differing_pixels(const rgb_picture& other) const {
    return differing_pixels(other, 0, 0, WIDTH - 1, HEIGHT - 1);
}

int rgb_picture::differing_pixels(const rgb_picture& other, int x1, int y1, int x2, int y2) const {
    // An incomplete picture counts as wholly different, 307200 pixels even for a small rectangle,
    // so a failed grab or a missing capture cannot pass for a match. It also keeps the indexing
    // below within both buffers, provided the rectangle lies inside the picture.
    if (!complete() || !other.complete()) {
        return WIDTH * HEIGHT;
    }
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) {
            // Rows follow each other without padding, three bytes a pixel: x = 2, y = 1 starts at
            // (640 + 2) * 3 = 1926.
            const std::size_t i = (static_cast<std::size_t>(y) * WIDTH + x) * 3;
            n += std::memcmp(&rgb[i], &other.rgb[i], 3) != 0 ? 1 : 0;
        }
    }
    return n;
}

int rgb_picture::distinct_colours() const {
    // One flag for each possible 24-bit colour, so a colour is looked up directly by its value
    // without sorting or hashing.
    std::vector<bool> seen(1 << 24);
    int n = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int c = (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
        if (!seen[c]) {
            seen[c] = true;
            ++n;
        }
    }
    return n;
}

rgb_picture read_pcx_as_shown(const std::string& file) {
    std::error_code e;
    // A file shorter than the 128-byte header plus the 768-byte palette at its end cannot hold a
    // picture, and is turned away before the decoder sees it.
    if (!fs::exists(file, e) || fs::file_size(file, e) < 768 + 128) {
        return {};
    }
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        return {};
    }
    picture picture(file.c_str(), f);
    unsigned char palette[768];
    // The palette is the last 768 bytes; seeking from the end makes this independent of where
    // decoding left the file position.
    const bool have_palette = std::fseek(f, -768, SEEK_END) == 0 &&
                              std::fread(palette, 1, sizeof palette, f) == sizeof palette;
    std::fclose(f);
    // The loops below read exactly 640 x 480 pixels, so a picture of another size must be refused
    // here.
    if (!have_palette || picture.get_xsize() != WIDTH || picture.get_ysize() != HEIGHT) {
        return {};
    }
    rgb_picture out;
    out.rgb.reserve(static_cast<std::size_t>(WIDTH) * HEIGHT * 3);
    for (int y = 0; y < HEIGHT; ++y) {
        const unsigned char* row = picture.row_pointer(y);
        for (int x = 0; x < WIDTH; ++x) {
            for (int c = 0; c < 3; ++c) {
                // PCX keeps the 6-bit components shifted up by two.
                out.rgb.push_back(palette_to_8bit(palette[3 * row[x] + c] >> 2));
            }
        }
    }
    return out;
}

bool save_png(const rgb_picture& picture, const std::string& path) {
    if (!picture.complete()) {
        return false;
    }
    // Colours get palette indices in the order they first appear. Nothing is written until every
    // pixel has its index, so a refused picture leaves no partial file.
    std::map<int, int> index_of;
    unsigned char palette[768] = {};
    std::vector<unsigned char> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
    for (std::size_t p = 0; p < pixels.size(); ++p) {
        const unsigned char* c = &picture.rgb[3 * p];
        const int key = (c[0] << 16) | (c[1] << 8) | c[2];
        auto it = index_of.find(key);
        if (it == index_of.end()) {
            const int index = static_cast<int>(index_of.size());
            // Indices 0 to 255 are taken, so this is the 257th colour and does not fit a one-byte
            // index.
            if (index == 256) {
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                // Rounds to the nearest 6-bit value: 255 gives (16065 + 127) / 255 = 63.
                // Converting it back must give the same byte, otherwise the colour is not on the
                // palette's scale and the PNG would show something else.
                const unsigned char six = static_cast<unsigned char>((c[k] * 63 + 127) / 255);
                if (palette_to_8bit(six) != c[k]) {
                    return false;
                }
                palette[3 * index + k] = six;
            }
            it = index_of.emplace(key, index).first;
        }
        pixels[p] = static_cast<unsigned char>(it->second);
    }
    return write_indexed_png(path, pixels.data(), WIDTH, HEIGHT, palette);
}

std::string shot_dir(const std::string& name) {
    // Pictures of an earlier run under this name are deleted, so ask for the directory once,
    // before saving into it. Failure to remove is ignored, but failure to create throws.
    const fs::path dir = fs::path(TORV_BINARY_DIR) / "window_shots" / name;
    std::error_code e;
    fs::remove_all(dir, e);
    fs::create_directories(dir);
    return dir.string();
}

// The old directory is stored before anything changes, and the name is made absolute while it is
// still relative to that directory. The current directory belongs to the whole process, so nested
// objects must end in reverse order.
in_directory::in_directory(const std::string& name) : previous_(fs::current_path().string()) {
    const fs::path dir = fs::absolute(name);
    std::error_code e;
    fs::remove_all(dir, e);
    fs::create_directories(dir);
    fs::current_path(dir);
    path_ = dir.string();
}

in_directory::~in_directory() {
    // The error code form is used because an exception leaving a destructor would end the test
    // program. The directory's files are left in place.
    std::error_code e;
    fs::current_path(previous_, e);
}

std::string missing_tools() {
    std::string missing;
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
        const std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
        if (std::system(probe.c_str()) != 0) {
            missing += std::string(missing.empty() ? "" : ", ") + tool;
        }
    }
    if (missing.empty()) {
        return "";
    }
    return "missing " + missing +
           ": the window sessions need Xvfb, xdotool and ImageMagick (scripts/deps.sh "
           "installs them)";
}

x_server::x_server(const std::string& screen) {
    // Xvfb inherits the write end, whose number it is given as an argument; the read end is closed
    // on exec and stays with the test.
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = "no pipe";
        return;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server writes the number of the display it found free once it
    // accepts clients.
    pid_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                  "tcp", "-noreset"},
                 "xvfb.txt");
    ::close(fds[1]);
    if (pid_ < 0) {
        ::close(fds[0]);
        error_ = "Xvfb did not start";
        return;
    }
    std::string number;
    const double end = now_seconds() + 10.0;
    // The number may arrive in pieces, so reading goes on until its newline. Polling in slices of
    // 100 ms lets the ten-second limit be checked even when nothing arrives.
    while (number.find('\n') == std::string::npos && now_seconds() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[32];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            // The parent has closed its own write end, so a read of 0 bytes means Xvfb has closed
            // its end, usually by exiting. Stopping here saves waiting out the ten seconds.
            if (n <= 0) {
                break;
            }
            number.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fds[0]);
    // Without the newline the number may be cut short, so it is not used. pid_ stays set, and the
    // destructor still ends the server.
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb gave no display: " + torv_test::read_file("xvfb.txt");
        return;
    }
    // "99" and a newline become "99", and DISPLAY becomes ":99". The variables set here stay in
    // the test's environment after the object is gone.
    number.erase(number.find('\n'));
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    // No cookies for this server; and never another desktop's session.
    ::unsetenv("XAUTHORITY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
}

x_server::~x_server() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // SIGTERM gives the server the chance to remove its lock file and socket; it is killed
        // only if it is still there after five seconds.
        reap(pid_, 5.0, SIGKILL);
    }
}

game_process::game_process(const std::vector<std::string>& arguments) {
    // The display libraries keep some memory to the end; in sanitizer builds
    // that is not the game's leak.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The option goes last, after a colon if others are present, so that it overrides an earlier
    // detect_leaks. With nothing set, the result is just "detect_leaks=0".
    const std::string options =
        std::string(asan && *asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    std::vector<std::string> argv = {std::string(TORV_BINARY_DIR) + "/game/torv"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    pid_ = spawn(argv, "torv_window.txt");
}

game_process::~game_process() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap(pid_, 5.0, SIGKILL);
    }
}

int game_process::wait_for_exit(double seconds) {
    if (pid_ <= 0) {
        return -1;
    }
    const int code = reap(pid_, seconds * patience(), SIGKILL);
    // Once collected, the pid may be given to another process, so it is forgotten here and the
    // destructor sends no signal to it. A second call returns -1.
    pid_ = -1;
    return code;
}

std::string game_process::output() const {
    return torv_test::read_file("torv_window.txt");
}

bool xdotool(const std::string& arguments) {
    // The shell splits this string into words, so text containing spaces must already be quoted.
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

rgb_picture grab() {
    rgb_picture picture;
    // The rgb: format is raw bytes without a header, three a pixel at depth 8, which is the layout
    // of rgb_picture. A root window of another size gives another byte count, so complete() is
    // false for it.
    if (std::system("import -window root -depth 8 rgb:grab.rgb >/dev/null 2>&1") != 0) {
        return picture;
    }
    const std::string bytes = torv_test::read_file("grab.rgb");
    picture.rgb.assign(bytes.begin(), bytes.end());
    return picture;
}

rgb_picture wait_for(const std::function<bool(const rgb_picture&)>& good, double seconds,
                     bool& ok) {
    const double end = now_seconds() + seconds * patience();
    for (;;) {
        // The screen is read before the deadline is checked, so there is at least one reading, and
        // `good` is only asked about complete pictures.
        rgb_picture picture = grab();
        if (picture.complete() && good(picture)) {
            ok = true;
            return picture;
        }
        if (now_seconds() > end) {
            ok = false;
            return picture;
        }
        sleep_seconds(0.03);
    }
}

std::string xdotool_arguments(const std::string& input) {
    int x = 0, y = 0;
    if (starts_with(input, "type:")) {
        return "type --delay 40 '" + input.substr(5) + "'";
    }
    if (starts_with(input, "hold:") || starts_with(input, "release:")) {
        const bool hold = starts_with(input, "hold:");
        const std::string key = x_key(input.substr(hold ? 5 : 8));
        // "hold:shift" becomes "keydown Shift_L"; the key stays down until a matching
        // "release:shift" sends the keyup.
        return key.empty() ? "" : (hold ? "keydown " : "keyup ") + key;
    }
    if (mouse_position(input, x, y)) {
        return "mousemove " + std::to_string(x) + " " + std::to_string(y);
    }
    if (input == "click:left") {
        return "click 1";
    }
    if (input == "click:right") {
        return "click 3";
    }
    // Held a few frames: a run looks at keys held, not at keys typed.
    const std::string key = x_key(input);
    // "enter" becomes "keydown Return sleep 0.06 keyup Return", all carried out by one xdotool
    // call.
    return key.empty() ? "" : "keydown " + key + " sleep 0.06 keyup " + key;
}

int play_headless(const std::vector<step>& steps, const std::string& shots,
                  const std::vector<std::string>& arguments) {
    // The loop only fills the session; the program runs once, in e2e::run, and the captures are
    // read after that.
    e2e::session s;
    for (const step& st : steps) {
        for (const std::string& in : st.input) {
            int x = 0, y = 0;
            if (starts_with(in, "type:")) {
                s.type(in.substr(5), 0.3);
            } else if (starts_with(in, "hold:")) {
                s.hold(in.substr(5), 0.2);
            } else if (starts_with(in, "release:")) {
                s.release(in.substr(8), 0.2);
            } else if (starts_with(in, "wait:")) {
                s.wait(std::atof(in.c_str() + 5));
            } else if (mouse_position(in, x, y)) {
                s.mouse(x, y, 0.2);
            } else if (starts_with(in, "click:")) {
                s.click(in.substr(6), 0.1);
            } else {
                s.press(in, 0.3);
            }
        }
        s.shot(st.name + ".pcx", st.settle);
    }
    const e2e::result r = e2e::run(s, arguments);
    for (const step& st : steps) {
        // The result is ignored: a missing capture reads as an empty picture, gives no PNG and
        // does not change the exit code returned.
        save_png(read_pcx_as_shown(st.name + ".pcx"), shots + "/" + st.name + "_headless.png");
    }
    return r.exit_code;
}

std::vector<screen_result> play_in_window(const std::vector<step>& steps,
                                          const std::string& headless_dir, const std::string& shots,
                                          double seconds_per_screen) {
    std::vector<screen_result> results;
    for (const step& st : steps) {
        screen_result r;
        r.name = st.name;
        const rgb_picture expected = read_pcx_as_shown(headless_dir + "/" + st.name + ".pcx");
        // The time starts before the input, so r.seconds includes the script's waits and the
        // pauses after mouse events.
        const double start = now_seconds();
        bool sent = true;
        for (const std::string& in : st.input) {
            int x = 0, y = 0;
            if (starts_with(in, "wait:")) {
                sleep_seconds(std::atof(in.c_str() + 5));
                continue;
            }
            const std::string arguments = xdotool_arguments(in);
            // After one item fails, the && keeps the remaining ones from being sent, because they
            // would reach the program in a state the script did not intend.
            sent = sent && !arguments.empty() && xdotool(arguments);
            if (mouse_position(in, x, y) || starts_with(in, "click:")) {
                // At the pace of the headless script: the program sees the
                // pointer arrive before the click, and the click before the
                // pointer leaves. It takes the position at the time it
                // looks, and a click may change nothing on the screen.
                sleep_seconds(0.15);
            }
        }
        bool ok = false;
        rgb_picture shown;
        // The first screen waits for the program's start-up too (the archive,
        // the fonts, the window), which a loaded machine makes slow.
        const double seconds = results.empty() ? 4 * seconds_per_screen : seconds_per_screen;
        // If the input failed or the capture is missing there is nothing to wait for; shown stays
        // empty, so the step counts as unmatched with 307200 differing pixels.
        if (sent && expected.complete()) {
            shown = wait_for(
                [&](const rgb_picture& p) { return p.differing_pixels(expected) <= st.tolerance; },
                seconds, ok);
        }
        r.matched = ok;
        r.differing = shown.differing_pixels(expected);
        r.seconds = now_seconds() - start;
        // Saved before the loop may stop, so that the screen that failed can be looked at too.
        save_png(shown, shots + "/" + st.name + ".png");
        results.push_back(r);
        // Later steps start from this screen, so they would mean nothing now. The list can
        // therefore be shorter than steps, with the failed screen as its last entry.
        if (!ok) {
            break;
        }
    }
    return results;
}

}  // namespace window
