// rectool: looks at replay files.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "render.h"
#include "replay/recorder.h"

namespace {

// A damaged file ends here: the message on standard error, exit code 1.
[[noreturn]] void tool_sink(const fatal_message& m) {
    // Internal messages arrive behind a header line; the text itself is enough.
    const bool header = std::strcmp(m.text, "message.inf accessed\n") == 0;
    std::string line = header ? "" : m.text;
    for (const char* detail : m.detail) {
        if (detail) {
            // Parts are joined by one space, unless the line is still empty or already ends in
            // one.
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
            line += detail;
        }
    }
    std::fprintf(stderr, "rectool: %s", line.c_str());
    std::fprintf(stderr, "\n");
    // The sink must not return to the code that raised the error, so the process ends here.
    std::exit(1);
}

// Code 0 goes with help that was asked for, 2 with arguments that were not understood.
int usage(std::FILE* out, int code) {
    std::fprintf(out,
                 "usage: rectool info FILE.rec   bikes, level, Flag Tag mode, samples, events "
                 "and length of a replay\n"
                 "       rectool render FILE.rec OUTDIR [--every N] [--hud]   its frames as PNG\n"
                 "       rectool video FILE.rec OUT.mp4 [--scale S] [--fps 30|60]   as a video\n");
    return code;
}

// The time a recording of n samples covers, as minutes:seconds.hundredths.
void print_length(int samples) {
    // n samples at 30 a second span n - 1 intervals. For 1831 samples that is 6100 hundredths,
    // printed as 1:01.00.
    const int hundredths = (samples - 1) * 100 / 30;
    std::printf("%d:%02d.%02d", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

void print_bike(const char* title, const recorder& r) {
    std::printf("%s: %d samples, %d events, length ", title, r.sample_count(), r.event_count());
    print_length(r.sample_count());
    std::printf("\n");
}

int info(const char* path) {
    // Opened only to report an unreadable path plainly, before the replay code reads the file.
    std::FILE* probe = std::fopen(path, "rb");
    if (!probe) {
        std::fprintf(stderr, "rectool: cannot open %s\n", path);
        return 1;
    }
    std::fclose(probe);
    recording recorders;
    const int level_id = replay_level_path(recorders, path);
    std::printf("bikes: %d\n", recorders.multiplayer ? 2 : 1);
    std::printf("level: %s\n", recorders.a.level_name());
    std::printf("level id: %d\n", level_id);
    std::printf("flag tag: %d\n", recorders.a.flag_tag_mode());
    print_bike("bike A", recorders.a);
    // Two bikes may have recordings of different lengths; the replay lasts as long as the longer
    // one.
    int longest = recorders.a.sample_count();
    if (recorders.multiplayer) {
        print_bike("bike B", recorders.b);
        longest = std::max(longest, recorders.b.sample_count());
    }
    std::printf("length: ");
    print_length(longest);
    std::printf("\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Installed before any replay is read, so an error from a damaged file already reaches
    // tool_sink().
    set_fatal_sink(tool_sink);
    set_internal_messages_shown(true);
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        return usage(stdout, 0);
    }
    if (argc == 3 && std::strcmp(argv[1], "info") == 0) {
        return info(argv[2]);
    }
    // These commands check their own arguments. Shifting argv by one puts the command's name at
    // index 0, where a program name would be, so their parsers start at 1.
    if (argc >= 2 && std::strcmp(argv[1], "render") == 0) {
        return rectool_render(argc - 1, argv + 1);
    }
    if (argc >= 2 && std::strcmp(argv[1], "video") == 0) {
        return rectool_video(argc - 1, argv + 1);
    }
    return usage(stderr, 2);
}
