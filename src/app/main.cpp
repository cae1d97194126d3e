// The torv program. Reads the command line, settles the game directory,
// chooses the platform backend and starts the game (see usage_text).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "app/error_screen.h"
#include "app/game_sound.h"
#include "app/startup.h"
#include "app/window_icon.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/game_directory.h"
#include "image/frame_file.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/headless/wav_file.h"
#include "platform/sdl/sdl_backend.h"
#include "state/state.h"

#ifndef TORV_VERSION
#define TORV_VERSION "unknown"
#endif
// Where an installed game keeps its data, from the directory of the program.
#ifndef TORV_DATA_FROM_PROGRAM
#define TORV_DATA_FROM_PROGRAM "../share/torv"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* usage_text =
    "usage: torv [OPTION]... [LEVEL.lev | REPLAY.rec]\n"
    "A motorbike game for one or two players, with a level editor.\n"
    "\n"
    "  --data-dir DIR     use DIR as the game directory (state, levels, replays)\n"
    "  --fullscreen       start in full screen\n"
    "  --window           start in a window (the default)\n"
    "  --headless --script FILE\n"
    "                     run without a window, driven by the input script FILE\n"
    "  --audio OUT.wav    (with --headless) write what would have been heard to\n"
    "                     a WAV file at the end\n"
    "  --help             show this help and end\n"
    "  --version          show the version and end\n"
    "\n"
    "A level or replay file given by any path is copied into the game\n"
    "directory's lev/ or rec/ and opened after the player is chosen.\n"
    "The game directory is the current directory when it holds torv.res, else\n"
    "$XDG_DATA_HOME/torv (~/.local/share/torv) for an installed game.\n";

// Exit codes of a start that fails: a wrong command line, or a game that
// cannot run where it was started.
constexpr int EXIT_USAGE = 2;
constexpr int EXIT_CANNOT_START = 1;

// What the command line asked for. An empty string means the option was not given, so an empty
// value passed for one counts as leaving it out.
struct options {
    bool headless = false;
    bool fullscreen = false;
    std::string script_file;
    std::string audio_file;
    std::string data_dir;
    std::string file;  // a level or replay to open
};

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(stderr, "torv: %s\n%s", problem.c_str(), usage_text);
    std::exit(EXIT_USAGE);
}

[[noreturn]] void cannot_start(const std::string& why) {
    std::fprintf(stderr, "torv: %s\n", why.c_str());
    std::exit(EXIT_CANNOT_START);
}

// The value of an option that takes one.
std::string option_value(int argc, char** argv, int& i) {
    // Moves the caller's index on to the value, so the loop in parse_options does not read it
    // again as an option. Whatever follows is taken, even with a leading dash: "--script --audio"
    // makes "--audio" the script's name.
    if (i + 1 >= argc) {
        usage(std::string(argv[i]) + " needs a value");
    }
    return argv[++i];
}

// Reads the arguments from left to right and ends the program itself on --help, --version or the
// first wrong one. An error to the left of --help therefore wins over it.
options parse_options(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help") {
            std::fputs(usage_text, stdout);
            std::exit(0);
        } else if (a == "--version") {
            std::printf("torv %s\n", TORV_VERSION);
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--script") {
            o.script_file = option_value(argc, argv, i);
        } else if (a == "--audio") {
            o.audio_file = option_value(argc, argv, i);
        } else if (a == "--data-dir") {
            o.data_dir = option_value(argc, argv, i);
        } else if (a == "--fullscreen" || a == "--window") {
            // When both are given, the later one decides: "--fullscreen --window" starts in a
            // window.
            o.fullscreen = a == "--fullscreen";
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            // Only one file is accepted. A second one finds o.file already filled, falls through
            // to the last branch and is reported as an unknown argument.
            o.file = a;
        } else {
            usage("unknown argument '" + a + "'");
        }
    }
    // Checked after the loop, so that --headless and --script may come in either order.
    if (o.headless && o.script_file.empty()) {
        usage("--headless needs --script FILE");
    }
    if (!o.headless && !o.script_file.empty()) {
        usage("--script goes with --headless");
    }
    return o;
}

// Works on the text of the path without following links: started in /home/a, "x/../b.rec" becomes
// /home/a/b.rec. It depends on the current directory, so main calls it for the user's paths before
// changing directory. If the path cannot be made absolute, it is returned as it was given.
std::string absolute(const std::string& path) {
    std::error_code error;
    const fs::path p = fs::absolute(path, error);
    return error ? path : p.lexically_normal().string();
}

// Asks the system for the running executable first, since argv[0] may be a bare name found through
// PATH. Only when the link cannot be read is argv[0] resolved against the current directory.
std::string program_directory(const char* argv0) {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        program = absolute(argv0);
    }
    return program.parent_path().string();
}

// Collects everything the choice of directories depends on, then has them chosen and prepared. It
// must run while the current directory is still the one the program was started in. It returns
// only on success, as cannot_start ends the program.
game_directories settle_game_directory(const options& o, const char* argv0) {
    game_directory_request request;
    request.data_dir = o.data_dir.empty() ? "" : absolute(o.data_dir);
    request.current = fs::current_path().string();
    request.program = program_directory(argv0);
    // With the default setting, a program in /usr/bin gives /usr/bin/../share/torv, which is
    // normalised to /usr/share/torv.
    request.installed_data =
        (fs::path(request.program) / TORV_DATA_FROM_PROGRAM).lexically_normal().string();
    // getenv gives null for an unset variable, which must not be turned into a std::string; unset
    // and empty are both passed on as empty.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    request.xdg_data_home = xdg ? xdg : "";
    request.home = home ? home : "";
    game_directories chosen;
    std::string why;
    // Preparing is tried only once a choice has been made, so why holds the reason of the step
    // that failed.
    if (!choose_game_directories(request, chosen, why) || !prepare_game_directory(chosen, why)) {
        cannot_start(why);
    }
    return chosen;
}

bool ends_with(const std::string& name, const char* extension) {
    const std::size_t n = std::strlen(extension);
    // The name must be longer than the extension, so a bare ".lev" (4 characters, not more than 4)
    // is no level. The test also keeps the subtraction from wrapping round on short names.
    return name.size() > n && same_name(std::string_view(name).substr(name.size() - n), extension);
}

// A level or replay given by any path: found from the current directory
// (or, for "lev/NAME.lev", in the game directory) and placed in the game
// directory's lev/ or rec/.
command_file take_file_argument(const std::string& argument, const std::string& game) {
    command_file file;
    if (ends_with(argument, ".lev")) {
        file.what = command_file::level;
    } else if (ends_with(argument, ".rec")) {
        file.what = command_file::replay;
    } else {
        usage("'" + argument + "' is neither a level (.lev) nor a replay (.rec)");
    }
    std::string source = absolute(argument);
    // Only a relative argument gets the second try in the game directory. Reading the first
    // character is fine here, since an empty argument matches neither extension and has already
    // ended in usage.
    if (!fs::exists(source) && argument[0] != '/') {
        source = resolve_path(game + "/" + argument);
    }
    const char* directory = file.what == command_file::level ? "lev" : "rec";
    std::string why;
    if (!place_in_game_directory(source, game + "/" + directory, file.name, why)) {
        usage("cannot open '" + argument + "': " + why);
    }
    return file;
}

// The headless sound capture, written to its file when the program ends
// (it ends through exit, which destroys this).
class audio_capture_at_exit {
  public:
    // Keeps a reference to the backend, not a copy, so the backend must still exist when the
    // destructor reads the captured sound.
    audio_capture_at_exit(const headless_backend& b, std::string file)
        : backend_(b), file_(std::move(file)) {}
    // Runs while the program is already ending, so a failed write can only be reported; the exit
    // code does not change.
    ~audio_capture_at_exit() {
        if (!write_wav(file_, backend_.audio_capture_rate(), backend_.audio_capture())) {
            std::fprintf(stderr, "torv: cannot write the sound to %s\n", file_.c_str());
        }
    }
    audio_capture_at_exit(const audio_capture_at_exit&) = delete;
    audio_capture_at_exit& operator=(const audio_capture_at_exit&) = delete;

  private:
    const headless_backend& backend_;
    const std::string file_;
};

void capture_audio(headless_backend& b, const std::string& file) {
    b.capture_audio();
    // A static local is destroyed by exit, which a plain local would not be. It is built on the
    // first call only; a further call would keep the first backend and file.
    static const audio_capture_at_exit capture(b, file);
}

// The backend lives for the whole program; the program ends through exit.
void install_backend(const options& o) {
    if (o.headless) {
        script s;
        std::string error;
        if (!load_script(o.script_file, s, error)) {
            std::fprintf(stderr, "torv: %s\n", error.c_str());
            std::exit(EXIT_USAGE);
        }
        // Never deleted here, which keeps the backend valid for the capture object destroyed
        // during exit.
        auto* b = new headless_backend(std::move(s), save_frame);
        if (!o.audio_file.empty()) {
            capture_audio(*b, o.audio_file);
        }
        set_backend(b);
        return;
    }
    std::string error;
    window_options window;
    window.fullscreen = o.fullscreen;
    window.icon = window_icon_pixels;
    window.icon_width = window_icon_size;
    window.icon_height = window_icon_size;
    std::unique_ptr<backend> opened = open_sdl_backend(error, window);
    if (!opened) {
        cannot_start("cannot open a window: " + error);
    }
    // Gives up ownership, so that the backend is not destroyed when this function returns.
    set_backend(opened.release());
}

}  // namespace

// The order of the steps matters. Paths and the file argument are resolved before chdir, while
// relative names still mean what the user typed. The backend is installed before the sound, which
// takes a reference to it. The sink and the quit handler are in place before start_game, so they
// cover start-up as well.
int main(int argc, char** argv) {
    options o = parse_options(argc, argv);
    // Named from where the program was started, used from the game directory.
    for (std::string* path : {&o.script_file, &o.audio_file}) {
        if (!path->empty()) {
            *path = absolute(*path);
        }
    }
    const game_directories directories = settle_game_directory(o, argv[0]);
    command_file file;
    if (!o.file.empty()) {
        file = take_file_argument(o.file, directories.game);
    }
    if (::chdir(directories.game.c_str()) != 0) {
        cannot_start("cannot enter the game directory " + directories.game);
    }
    set_shipped_data_directory(directories.shipped);
    install_backend(o);
    install_quit_signals();
    // The program's state, made by start-up; it lives until the program ends.
    std::unique_ptr<state> program_state;
    // The sound, like the backend, lives until the program ends.
    set_sound_output(new game_sound(*current_backend(), program_state));
    set_fatal_sink(game_fatal_sink);
    // Captures the pointer by reference and reads it when the window is closed, because no state
    // exists yet; a quit before start-up has made one passes null.
    set_quit_handler([&program_state] { quit_by_window(program_state.get()); });
    start_game(program_state, file);
}
