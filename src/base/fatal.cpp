#include "base/fatal.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/files.h"

namespace {

// The last step of every unrecoverable failure: reached from any depth, so
// it cannot be handed down.
fatal_sink current_sink = text_mode_sink;
bool internal_messages_shown = false;

bool message_inf_exists() {
    return internal_messages_shown || file_exists("message.inf");
}

}  // namespace

fatal_sink set_fatal_sink(fatal_sink sink) {
    fatal_sink previous = current_sink;
    current_sink = sink ? sink : text_mode_sink;
    return previous;
}

void set_internal_messages_shown(bool shown) {
    internal_messages_shown = shown;
}

void text_mode_sink(const fatal_message& message) {
    std::printf("%s\n", message.text);
    for (const char* detail : message.detail) {
        if (detail) {
            std::printf("%s\n", detail);
        }
    }
    std::printf("Press a key!\n");
    std::fflush(stdout);
    if (isatty(STDIN_FILENO)) {
        // Nothing is left to save: Ctrl+C or a closed terminal ends the wait.
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
            std::signal(signal_number, SIG_DFL);
        }
        std::getchar();
    }
    std::exit(0);
}

void end_with_message(const char* message, const char* detail1, const char* detail2,
                      const char* detail3) {
    fatal_message m{message ? message : "", {detail1, detail2, detail3}};
    current_sink(m);
    // A sink never returns; should one do so, still never go back to the caller.
    std::_Exit(0);
}

void internal_error(const char* message, const char* detail1, const char* detail2) {
    if (message_inf_exists()) {
        end_with_message("message.inf accessed\n", message, detail1, detail2);
    }
    end_with_message("Sorry, internal error.");
}

void fatal_error(const char* message, const char* detail1, const char* detail2) {
    const char* text = message ? message : "";
    if (!std::strstr(text, "memory") || std::strstr(text, "about")) {
        end_with_message(text, detail1, detail2);
    }
    if (message_inf_exists()) {
        end_with_message("message.inf accessed\n", text, detail1, detail2);
    }
    end_with_message("Sorry, out of memory!");
}
