// levtool: looks at, exports and imports level files.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "commands.h"
#include "replay/recorder.h"

namespace {

// Picks a subcommand from a table by the first argument and holds the helpers the subcommands
// share. main installs the handler for fatal errors, deals with a missing command and with --help,
// then runs the matching row and returns its result as the exit code. A fatal library error does
// not come back to the command: tool_sink prints it and ends the process with code 1, while bad
// use gives 2.
struct command {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);
};

const command commands[] = {
    {"info", "info FILE.lev             name, graphics set, counts, flags, id, best times",
     levtool_info},
    {"export", "export FILE.lev           the level as JSON on standard output", levtool_export},
    {"import", "import FILE.json FILE.lev write a level file from JSON", levtool_import},
    {"render", "render FILE.lev OUT.png [--scale S] [--game DIR]  the level as a PNG",
     levtool_render},
    {"check", "check FILE.lev            the editor's topology check; exit code 1 on an error",
     levtool_check},
    {"play",
     "play FILE.lev --controls FILE.controls [--rec OUT.rec] [--limit SECONDS]\n"
     "                            play the level by a control script, print the result",
     levtool_play},
    {"solve",
     "solve FILE.lev [--seconds N] [--controls OUT.controls] [--rec OUT.rec] [--workers N]\n"
     "                            can the level be finished? the solver's searches side by side",
     levtool_solve},
};

// Every failure of the library ends here: the message on standard error and
// a non-zero exit code.
[[noreturn]] void tool_sink(const fatal_message& message) {
    std::fprintf(stderr, "levtool: %s", message.text);
    // Details are optional, so null entries are skipped and the others are joined to the message
    // by spaces.
    for (const char* detail : message.detail) {
        if (detail) {
            std::fprintf(stderr, " %s", detail);
        }
    }
    std::fprintf(stderr, "\n");
    if (std::strcmp(message.text, "Sorry, internal error.") == 0) {
        std::fprintf(stderr,
                     "levtool: the file failed a format check; with a file message.inf in the "
                     "current directory the check is named\n");
    }
    // std::exit does not unwind the stack, so destructors of the running command's local objects
    // are not called.
    std::exit(1);
}

void print_usage(std::FILE* out) {
    std::fprintf(out, "usage: levtool COMMAND ARGUMENTS\n");
    for (const command& c : commands) {
        std::fprintf(out, "  levtool %s\n", c.usage);
    }
}

}  // namespace

int levtool_usage_error(const char* text) {
    std::fprintf(stderr, "levtool: %s\n", text);
    print_usage(stderr);
    return 2;
}

bool levtool_readable(const char* path) {
    // The file is opened just to report a plain message with its path, and closed again; the
    // command then opens it anew by name.
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::fprintf(stderr, "levtool: cannot open %s\n", path);
        return false;
    }
    std::fclose(file);
    return true;
}

std::string levtool_file_name(const std::string& path) {
    // Only the forward slash separates directories: "levels/A.LEV" gives "A.LEV", and a path
    // without a slash comes back whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool levtool_replay_can_name(const char* path) {
    const std::string name = levtool_file_name(path);
    if (name.size() <= RECORDER_LEVEL_NAME_LENGTH && is_plain_83_name(name)) {
        return true;
    }
    std::fprintf(stderr, "levtool: a replay needs a level file with an 8.3 name, not %s\n",
                 name.c_str());
    return false;
}

int main(int argc, char** argv) {
    // This has to come before any command runs, since commands do not test for library failures
    // themselves.
    set_fatal_sink(tool_sink);
    if (argc < 2) {
        return levtool_usage_error("no command given");
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        print_usage(stdout);
        return 0;
    }
    for (const command& c : commands) {
        if (std::strcmp(argv[1], c.name) == 0) {
            // For "levtool info A.LEV" argc is 3, so the command gets argc 1 and finds A.LEV in
            // argv[0].
            return c.run(argc - 2, argv + 2);
        }
    }
    std::fprintf(stderr, "levtool: unknown command \"%s\"\n", argv[1]);
    print_usage(stderr);
    return 2;
}
