// The torv program. Chooses the platform backend from the command line and
// starts the game:
//   torv [lev/NAME.lev | rec/NAME.rec]                    in a window
//   torv --headless --script FILE [lev/NAME.lev | ...]    on the headless
//                                    backend, driven by an input script
//   ... --audio OUT.wav              (headless) writes what would have been
//                                    heard to a WAV file at the end
// A level or replay file named on the command line is opened straight after
// the player is chosen.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "app/error_screen.h"
#include "app/game_sound.h"
#include "app/startup.h"
#include "base/fatal.h"
#include "base/files.h"
#include "image/frame_file.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/headless/wav_file.h"
#include "platform/sdl/sdl_backend.h"
#include "state/state.h"

namespace {

struct options {
    bool headless = false;
    std::string script_file;
    std::string audio_file;
    command_file file;
};

[[noreturn]] void usage(const std::string& problem) {
    std::fprintf(
        stderr,
        "torv: %s\nusage: torv [--headless --script FILE [--audio OUT.wav]] [lev/NAME.lev | "
        "rec/NAME.rec]\n",
        problem.c_str());
    std::exit(2);
}

bool ends_with(const std::string& name, const char* extension) {
    const std::size_t n = std::strlen(extension);
    return name.size() > n && same_name(std::string_view(name).substr(name.size() - n), extension);
}

// Whether a directory given on the command line is the game's own
// directory `expected` (as "lev", "./lev" or a full path to it).
bool is_game_directory(const std::string& directory, const char* expected) {
    namespace fs = std::filesystem;
    std::error_code e1;
    std::error_code e2;
    const fs::path given = fs::weakly_canonical(directory, e1);
    const fs::path own = fs::weakly_canonical(fs::current_path() / resolve_path(expected), e2);
    return !e1 && !e2 && given == own;
}

// A file argument: a plain name inside lev\ or rec\ (the game reads its
// files there only), which must exist.
command_file parse_file_argument(const std::string& argument) {
    std::string directory;
    std::string name = argument;
    const std::size_t slash = argument.find_last_of("/\\");
    if (slash != std::string::npos) {
        directory = argument.substr(0, slash);
        name = argument.substr(slash + 1);
    }
    command_file file;
    if (ends_with(name, ".lev")) {
        file.what = command_file::level;
    } else if (ends_with(name, ".rec")) {
        file.what = command_file::replay;
    } else {
        usage("'" + argument + "' is neither a level (.lev) nor a replay (.rec)");
    }
    const char* expected = file.what == command_file::level ? "lev" : "rec";
    if (!is_plain_83_name(name) ||
        (!directory.empty() && !is_game_directory(directory, expected))) {
        usage("'" + argument + "': give a file of the game's " + expected + " directory, as in " +
              expected + "/NAME." + expected);
    }
    if (!file_exists(std::string(expected) + "\\" + name)) {
        usage("'" + argument + "' does not exist in the " + expected + " directory");
    }
    file.name = name;
    return file;
}

options parse_options(int argc, char** argv) {
    options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            o.headless = true;
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            o.script_file = argv[++i];
        } else if (std::strcmp(argv[i], "--audio") == 0 && i + 1 < argc) {
            o.audio_file = argv[++i];
        } else if (argv[i][0] != '-' && o.file.what == command_file::none) {
            o.file = parse_file_argument(argv[i]);
        } else {
            usage(std::string("unknown argument '") + argv[i] + "'");
        }
    }
    if (o.headless && o.script_file.empty()) {
        usage("--headless needs --script FILE");
    }
    if (!o.headless && !o.script_file.empty()) {
        usage("--script goes with --headless");
    }
    if (!o.headless && !o.audio_file.empty()) {
        usage("--audio goes with --headless");
    }
    return o;
}

// Where the headless sound capture goes when the program ends.
std::string audio_capture_file;
headless_backend* captured_backend = nullptr;

void write_audio_capture() {
    if (!write_wav(audio_capture_file, captured_backend->audio_capture_rate(),
                   captured_backend->audio_capture())) {
        std::fprintf(stderr, "torv: cannot write the sound to %s\n", audio_capture_file.c_str());
    }
}

void capture_audio(headless_backend& b, const std::string& file) {
    b.capture_audio();
    audio_capture_file = file;
    captured_backend = &b;
    std::atexit(write_audio_capture);
}

// The backend lives for the whole program; the program ends through exit.
void install_backend(const options& o) {
    if (o.headless) {
        script s;
        std::string error;
        if (!load_script(o.script_file, s, error)) {
            std::fprintf(stderr, "torv: %s\n", error.c_str());
            std::exit(2);
        }
        auto* b = new headless_backend(std::move(s), save_frame);
        if (!o.audio_file.empty()) {
            capture_audio(*b, o.audio_file);
        }
        set_backend(b);
        return;
    }
    std::string error;
    std::unique_ptr<backend> window = open_sdl_backend(error);
    if (!window) {
        std::fprintf(stderr, "torv: cannot open a window: %s\n", error.c_str());
        std::exit(1);
    }
    set_backend(window.release());
}

}  // namespace

int main(int argc, char** argv) {
    const options o = parse_options(argc, argv);
    install_backend(o);
    // The sound, like the backend, lives until the program ends.
    set_sound_output(new game_sound(*current_backend(), &persistent_state));
    set_fatal_sink(game_fatal_sink);
    set_quit_handler(quit_by_window);
    start_game(o.file);
}
