#pragma once
// The one fatal path of the program. Every unrecoverable failure, and the
// normal quit, ends in end_with_message; nothing returns to the caller.

// end_with_message: shows the message and the details that are present, waits for a
// key and ends the program with exit code 0 (through the installed sink).
[[noreturn]] void end_with_message(const char* message, const char* detail1 = nullptr,
                                   const char* detail2 = nullptr, const char* detail3 = nullptr);

// Internal error: the real text is shown only when message.inf exists,
// otherwise "Sorry, internal error.".
[[noreturn]] void internal_error(const char* message, const char* detail1 = nullptr,
                                 const char* detail2 = nullptr);

// Memory error or user-facing error: texts containing "memory" (and not
// "about") become "Sorry, out of memory!" unless message.inf exists; every
// other text is shown as it is.
[[noreturn]] void fatal_error(const char* message, const char* detail1 = nullptr,
                              const char* detail2 = nullptr);

// Command-line tools show internal messages as if message.inf existed: their
// users are designers and build scripts, who need the real text.
void set_internal_messages_shown(bool shown);

// What end_with_message hands over: the message and up to three details (null when
// absent). The strings live only for the duration of the sink call.
struct fatal_message {
    const char* text;
    const char* detail[3];
};

// The last step of the fatal path. The game's sink draws the error screen and
// waits for keys; tests install one that throws; tools one that prints to
// standard error. A sink must not return.
using fatal_sink = void (*)(const fatal_message& message);

// Installs a sink and returns the previous one.
fatal_sink set_fatal_sink(fatal_sink sink);

// The sink in force before any other is installed: prints the lines to
// standard output followed by "Press a key!", waits for a line on standard
// input when it is a terminal, and exits with code 0.
[[noreturn]] void text_mode_sink(const fatal_message& message);
