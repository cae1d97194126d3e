#include "render.h"
#include "play/play_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "base/files.h"
#include "image/png_file.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "render/play_view.h"
#include "replay/recorder.h"
#include "sim/view_hooks.h"

namespace {

namespace fs = std::filesystem;

// The clock moves on by one frame of a 60 Hz display each time it is read;
// the replay loop reads it once per frame.
constexpr double FRAME_SECONDS = 1.0 / 60.0;
double virtual_seconds = 0.0;

double next_virtual_seconds() {
    const double t = virtual_seconds;
    virtual_seconds += FRAME_SECONDS;
    return t;
}

struct render_arguments {
    const char* replay = nullptr;
    const char* out = nullptr;
    int every = 1;
    bool hud = false;
};

bool parse(int argc, char** argv, render_arguments& a) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (!end || *end || n < 1 || n > 1000000) {
                return false;
            }
            a.every = static_cast<int>(n);
        } else if (std::strcmp(argv[i], "--hud") == 0) {
            a.hud = true;
        } else if (argv[i][0] == '-') {
            return false;
        } else {
            positional.push_back(argv[i]);
        }
    }
    if (positional.size() != 2) {
        return false;
    }
    a.replay = positional[0];
    a.out = positional[1];
    return true;
}

// The loader's dialogs go to standard error; nobody is there to answer.
void print_screen(loader_screen, const std::vector<const char*>& lines) {
    for (const char* line : lines) {
        std::fprintf(stderr, "rectool: %s\n", line);
    }
}

// The play view, capturing every n-th frame after it has drawn it.
class capturing_view : public play_view {
  public:
    capturing_view(play_view_state& view, level_images& images, std::string out_dir, int every)
        : play_view(view, images), out_dir_(std::move(out_dir)), every_(every) {}

    void draw_frame(const frame_view& frame) override {
        play_view::draw_frame(frame);
        if (frames_seen_++ % every_ != 0 || write_failed_) {
            return;
        }
        char name[32];
        std::snprintf(name, sizeof name, "frame%05d.png", frames_seen_ - 1);
        const std::string path = (fs::path(out_dir_) / name).string();
        if (!write_indexed_png(path, video_memory(), SCREEN_XSIZE, SCREEN_YSIZE,
                               display_palette())) {
            std::fprintf(stderr, "rectool: cannot write %s\n", path.c_str());
            write_failed_ = true;
            return;
        }
        frames_written_++;
    }

    int frames_seen() const { return frames_seen_; }
    int frames_written() const { return frames_written_; }
    bool write_failed() const { return write_failed_; }

  private:
    std::string out_dir_;
    int every_ = 1;
    int frames_seen_ = 0;
    int frames_written_ = 0;
    bool write_failed_ = false;
};

void start_screen() {
    set_backend(nullptr);
    set_timer_source(next_virtual_seconds);
    set_graphics_mode(4);
    create_back_buffer();
    keyboard_init();
}

}  // namespace

int rectool_render(int argc, char** argv) {
    render_arguments a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr,
                     "usage: rectool render FILE.rec OUTDIR [--every N] [--hud]   the replay's "
                     "frames as PNG (run in the game directory: lev/, lgr/)\n");
        return 2;
    }
    std::error_code error;
    fs::create_directories(a.out, error);
    if (!fs::is_directory(a.out)) {
        std::fprintf(stderr, "rectool: cannot make the directory %s\n", a.out);
        return 1;
    }
    if (file_exists("torv.res") || file_exists("files.inf")) {
        archive_init();
    }
    play_context play;
    recording& recorders = play.recorders;
    const int level_id = replay_level_path(recorders, a.replay);
    set_loader_screen_hook(print_screen);
    const char* why1 = nullptr;
    const char* why2 = nullptr;
    if (!load_replay_level(play.loaded, recorders, level_id, &why1, &why2)) {
        std::fprintf(stderr, "rectool: %s %s (%s)\n", why1, why2, recorders.a.level_name());
        return 1;
    }
    start_screen();
    play_view_state view_state;
    capturing_view view(view_state, play.loaded.images, a.out, a.every);
    const int on = a.hud ? 1 : 0;
    play.toggles.replay = view_toggles{on, on, on, on};

    const std::string level(recorders.a.level_name(),
                            strnlen(recorders.a.level_name(), RECORDER_LEVEL_NAME_LENGTH));
    recorders.a.rewind();
    recorders.b.rewind();
    replay_loop(play, &view, play.settings, level.c_str(), 0);
    std::printf("frames: %d drawn, %d written to %s\n", view.frames_seen(), view.frames_written(),
                a.out);
    return view.write_failed() ? 1 : 0;
}
