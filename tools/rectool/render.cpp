/*
 * Plays a recording through the game's replay loop and captures the drawn frames, as PNG files or
 * as a video with sound. load_replay() fills a play_context, play_replay() sets up the screen and
 * runs the loop, and sink_view passes each drawn frame to a frame_sink. The clock is shared state
 * that advances with every reading, so frame_seconds must be set before the loop starts. A sink
 * cannot stop the replay: after a failure it ignores further frames, and the command asks about it
 * afterwards.
 */
#include "render.h"
#include "play/play_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive/archive.h"
#include "base/files.h"
#include "encoder/video_encoder.h"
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
#include "sim/sound_hooks.h"
#include "sim/view_hooks.h"
#include "sound/sound_commands.h"
#include "sound/synthesiser.h"

namespace {

namespace fs = std::filesystem;

// The clock moves on by one frame (of a 60 Hz display, or of the video)
// each time it is read; the replay loop reads it once per frame.
double frame_seconds = 1.0 / 60.0;
double virtual_seconds = 0.0;

// Returns the time before moving it on, so at 60 fps the readings are 0, 1/60, 2/60 and so on.
double next_virtual_seconds() {
    const double t = virtual_seconds;
    virtual_seconds += frame_seconds;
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
        // An option that lacks its value fails this test, falls through to the '-' case and is
        // refused.
        if (std::strcmp(argv[i], "--every") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // *end catches trailing text such as "5x". An empty value parses as 0 and fails the
            // lower bound, which also keeps png_sink from dividing by zero.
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

// Where the frames of a replay go, each right after the play view has drawn
// it into video memory.
class frame_sink {
  public:
    virtual ~frame_sink() = default;
    virtual void take(const frame_view& frame) = 0;
};

// The play view, handing every frame it has drawn to a sink.
class sink_view : public play_view {
  public:
    sink_view(play_view_state& view, level_images& images, frame_sink& sink)
        : play_view(view, images), sink_(sink) {}

    void draw_frame(const frame_view& frame) override {
        // Drawing comes first, because the sinks read the finished picture from video memory and
        // not from the frame they are given.
        play_view::draw_frame(frame);
        sink_.take(frame);
    }

  private:
    frame_sink& sink_;
};

// Every n-th frame as a PNG file.
class png_sink : public frame_sink {
  public:
    png_sink(std::string out_dir, int every) : out_dir_(std::move(out_dir)), every_(every) {}

    void take(const frame_view&) override {
        // The counter stands first in the test so that it rises for every frame, even after a
        // failed write. With every_ at 3, frames 0, 3 and 6 pass.
        if (frames_seen_++ % every_ != 0 || write_failed_) {
            return;
        }
        char name[32];
        // Minus one undoes the increment above. Files carry the number of the frame in the replay,
        // so --every 3 gives frame00000, frame00003, frame00006.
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
    // Times from this source depend on how often they are read, not on how long a frame takes to
    // draw or encode, so slow encoding drops no frames.
    set_timer_source(next_virtual_seconds);
    set_graphics_mode(4);
    create_back_buffer();
    keyboard_init();
}

// Opens the archive when there is one and loads the replay and its level;
// false after saying why not.
bool load_replay(const char* replay, play_context& play) {
    if (file_exists("torv.res") || file_exists("files.inf")) {
        archive_init();
    }
    recording& recorders = play.recorders;
    const int level_id = replay_level_path(recorders, replay);
    // Set before the level is loaded, so that what the loader has to say is printed.
    set_loader_screen_hook(print_screen);
    const char* why1 = nullptr;
    const char* why2 = nullptr;
    if (!load_replay_level(play.loaded, recorders, level_id, &why1, &why2)) {
        std::fprintf(stderr, "rectool: %s %s (%s)\n", why1, why2, recorders.a.level_name());
        return false;
    }
    return true;
}

// Plays the loaded replay from its start through the play view, on the
// virtual clock, every drawn frame to the sink.
void play_replay(play_context& play, frame_sink& sink) {
    start_screen();
    play_view_state view_state;
    sink_view view(view_state, play.loaded.images, sink);
    recording& recorders = play.recorders;
    // strnlen stops at the field's length, so the copy ends properly even if the name fills the
    // whole field.
    const std::string level(recorders.a.level_name(),
                            strnlen(recorders.a.level_name(), RECORDER_LEVEL_NAME_LENGTH));
    recorders.a.rewind();
    recorders.b.rewind();
    replay_loop(play, &view, play.settings, level.c_str(), 0);
}

}  // namespace

// Returns 2 for bad arguments and 1 for a failure, including a frame that could not be written.
int rectool_render(int argc, char** argv) {
    render_arguments a;
    if (!parse(argc, argv, a)) {
        std::fprintf(stderr,
                     "usage: rectool render FILE.rec OUTDIR [--every N] [--hud]   the replay's "
                     "frames as PNG (run in the game directory: lev/, lgr/)\n");
        return 2;
    }
    std::error_code error;
    // The error is not looked at: the check that follows decides, and it also accepts a directory
    // that was already there.
    fs::create_directories(a.out, error);
    if (!fs::is_directory(a.out)) {
        std::fprintf(stderr, "rectool: cannot make the directory %s\n", a.out);
        return 1;
    }
    play_context play;
    if (!load_replay(a.replay, play)) {
        return 1;
    }
    // The single --hud switch drives all four view toggles together.
    const int on = a.hud ? 1 : 0;
    play.toggles.replay = view_toggles{on, on, on, on};
    png_sink frames(a.out, a.every);
    play_replay(play, frames);
    std::printf("frames: %d drawn, %d written to %s\n", frames.frames_seen(),
                frames.frames_written(), a.out);
    return frames.write_failed() ? 1 : 0;
}

namespace {

// Simulation units a second of the game clock (182.07 ticks of 0.0024).
constexpr double SIMULATION_PER_SECOND = TIMER_TICKS_PER_SECOND * 10.0 * 0.0024;
constexpr int PROGRESS_WIDTH = 40;
constexpr int SOUND_RATE = 48000;

// The game's sound for the video: the replay's requests go straight to a
// synthesiser of its own, mixed a frame's worth at a time.
class video_sound : public sound_output {
  public:
    // Each hook becomes a command applied at once, so its effect is heard from the next mixed
    // frame on.
    void start(int player) override { apply({sound_request::start_engine, player, 0.0, false}); }
    void event(int type, double value) override {
        apply({sound_request::event, type, value, false});
    }
    void engine(int player, double engine, int throttle) override {
        apply({sound_request::engine, player, engine, throttle != 0});
    }
    void suspension(double value) override { apply({sound_request::suspension, 0, value, false}); }
    void player_stopped(int player) override {
        apply({sound_request::stop_engine, player, 0.0, false});
    }
    void stop() override { apply({sound_request::stop_all, 0, 0.0, false}); }

    // The samples of the next frame of a video of fps frames a second.
    const std::vector<std::int16_t>& next_frame(int fps) {
        // The count comes from the running total, not from a fixed amount per frame, so rounding
        // could never add up to a drift. At 60 fps the third frame has 2400 samples due and 1600
        // rendered, which leaves 800.
        ++frames_;
        const long long due = frames_ * SOUND_RATE / fps;
        const int samples = static_cast<int>(due - rendered_);
        rendered_ = due;
        mixed_.assign(static_cast<std::size_t>(samples) * 2, 0);
        synth_.render(mixed_.data(), samples);
        // The reference is to a buffer that the next call overwrites, so the samples must be used
        // before then.
        return mixed_;
    }

  private:
    void apply(const sound_command& command) { apply_command(synth_, command); }

    synthesiser synth_{SOUND_RATE};
    std::vector<std::int16_t> mixed_;
    // 64 bits, since frames_ is multiplied by 48000: a 32-bit int would overflow after 44739
    // frames, about 12 minutes at 60 fps.
    long long frames_ = 0;
    long long rendered_ = 0;
};

struct video_arguments {
    const char* replay = nullptr;
    const char* out = nullptr;
    double scale = 1.0;
    int fps = 60;
};

bool parse_video(int argc, char** argv, video_arguments& a) {
    std::vector<const char*> positional;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            char* end = nullptr;
            a.scale = std::strtod(argv[++i], &end);
            // Written as a negated range so that "nan", which strtod accepts, is refused too:
            // every comparison with it is false.
            if (!end || *end || !(a.scale >= 0.25 && a.scale <= 4.0)) {
                return false;
            }
        } else if (std::strcmp(argv[i], "--fps") == 0 && i + 1 < argc) {
            // Comparing the text admits just these two spellings, so std::stoi below cannot throw.
            const std::string fps = argv[++i];
            if (fps != "30" && fps != "60") {
                return false;
            }
            a.fps = std::stoi(fps);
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

void show_progress(int done, int total) {
    // 30 of 120 frames give 10 of the 40 marks. If done runs past total, the resize cuts the bar
    // back to its width.
    const int filled = total > 0 ? done * PROGRESS_WIDTH / total : PROGRESS_WIDTH;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.resize(PROGRESS_WIDTH, '.');
    // The carriage return redraws the same line and no newline follows, so the caller must print
    // one when the bar is finished.
    std::fprintf(stderr, "\rrectool: [%s] %3d%% %d/%d frames", bar.c_str(),
                 total > 0 ? done * 100 / total : 100, done, total);
}

// Each frame up to the last sample handed to the encoder, with its sound
// (the replay draws one frame past it).
class encoding_sink : public frame_sink {
  public:
    encoding_sink(video_encoder& encoder, video_sound& sound, int fps, double last_sample_time,
                  int total)
        : encoder_(encoder), sound_(sound), fps_(fps), end_(last_sample_time), total_(total) {}

    void take(const frame_view& frame) override {
        // The small margin keeps a frame that falls on the last sample from being lost to
        // rounding.
        if (failed_ || frame.time > end_ + 1e-12) {
            return;
        }
        // Sound is mixed only for frames that are encoded, one frame's worth each, which keeps
        // both tracks the same length.
        const std::vector<std::int16_t>& mixed = sound_.next_frame(fps_);
        // The vector holds left and right values, hence half its size as the count. A failed
        // picture skips the sound call, leaving the encoder's first error in place.
        if (!encoder_.add_frame(video_memory(), display_palette()) ||
            !encoder_.add_sound(mixed.data(), static_cast<int>(mixed.size() / 2))) {
            failed_ = true;
            return;
        }
        show_progress(++encoded_, total_);
    }

    bool failed() const { return failed_; }
    int encoded() const { return encoded_; }

  private:
    video_encoder& encoder_;
    video_sound& sound_;
    int fps_;
    double end_;
    int total_;
    int encoded_ = 0;
    bool failed_ = false;
};

}  // namespace

int rectool_video(int argc, char** argv) {
    video_arguments a;
    if (!parse_video(argc, argv, a)) {
        std::fprintf(stderr,
                     "usage: rectool video FILE.rec OUT.mp4 [--scale S] [--fps 30|60]   the "
                     "replay as a video (S from 0.25 to 4; run in the game directory)\n");
        return 2;
    }
    // Asked before the replay is loaded, so a build without video export says so at once.
    const std::string missing = video_export_missing();
    if (!missing.empty()) {
        std::fprintf(stderr, "rectool: video export is not available: %s\n", missing.c_str());
        return 1;
    }
    play_context play;
    if (!load_replay(a.replay, play)) {
        return 1;
    }
    const recording& recorders = play.recorders;
    int samples = recorders.a.sample_count();
    if (recorders.multiplayer) {
        samples = std::max(samples, recorders.b.sample_count());
    }
    // Frames until the last sample, each shown for 1/fps: the video lasts as
    // long as the replay plays in the game, to within a frame.
    const double last_sample_time = (samples - 1) * SAMPLE_INTERVAL;
    // Sample times are in simulation units; this turns them into seconds of play.
    const double seconds = last_sample_time / SIMULATION_PER_SECOND;
    // The margin stops a product just below a whole number from losing a frame, and the one added
    // is the frame at time 0: 2 seconds at 30 fps make 61. This only scales the progress bar; the
    // sink itself goes by frame time.
    const int total = static_cast<int>(seconds * a.fps + 1e-9) + 1;
    std::string why;
    // Opened after the replay has loaded, so an unusable replay does not start an output file.
    std::unique_ptr<video_encoder> encoder =
        open_video_encoder(a.out, a.scale, a.fps, SOUND_RATE, why);
    if (!encoder) {
        std::fprintf(stderr, "rectool: %s\n", why.c_str());
        return 1;
    }
    // Must precede play_replay(), whose loop reads the clock; otherwise a 30 fps video would
    // advance by 1/60 a frame.
    frame_seconds = 1.0 / a.fps;
    video_sound sound;
    // sound is a local object, so the previous output is put back before it goes out of scope.
    sound_output* previous_sound = set_sound_output(&sound);
    encoding_sink video(*encoder, sound, a.fps, last_sample_time, total);
    play_replay(play, video);
    set_sound_output(previous_sound);
    if (!video.failed()) {
        // The total was an estimate, so the bar is closed at 100% with the number of frames really
        // encoded.
        show_progress(video.encoded(), video.encoded());
    }
    std::fprintf(stderr, "\n");
    // After a failed frame finish() is not tried. Leaving the function destroys the encoder, which
    // deletes the temporary file.
    if (video.failed() || !encoder->finish()) {
        std::fprintf(stderr, "rectool: %s; no video written\n", encoder->error().c_str());
        return 1;
    }
    std::printf(
        "video: %d frames at %d a second, %.3f seconds (the replay plays %.3f), "
        "written to %s\n",
        video.encoded(), a.fps, video.encoded() / static_cast<double>(a.fps), seconds, a.out);
    return 0;
}
