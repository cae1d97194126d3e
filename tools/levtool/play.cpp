// levtool play: a level played by a control script through the game's own
// play loop, on a virtual clock and without a screen.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/files.h"
#include "commands.h"
#include "level/level.h"
#include "play/play_context.h"
#include "play/scripted_run.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"

namespace {

// Plays one level with scripted controls and prints the outcome and the food eaten. The arguments,
// the script, the level file and the replay name are checked first, so that bad input ends the
// command before anything is played. The level then moves into a play_context, gets its segment
// grid and is run by play_scripted_run; the same context afterwards supplies the recording for
// --rec.
struct play_arguments {
    const char* level = nullptr;
    const char* controls = nullptr;
    const char* rec = nullptr;
    double limit = 600.0;
};

bool parse_arguments(int argc, char** argv, play_arguments& a, std::string& why) {
    for (int i = 0; i < argc; i++) {
        // An option given last has no value, so it matches none of the option branches and,
        // starting with '-', ends as an unexpected argument.
        const bool has_value = i + 1 < argc;
        if (std::strcmp(argv[i], "--controls") == 0 && has_value) {
            a.controls = argv[++i];
        } else if (std::strcmp(argv[i], "--rec") == 0 && has_value) {
            a.rec = argv[++i];
        } else if (std::strcmp(argv[i], "--limit") == 0 && has_value) {
            char* end = nullptr;
            a.limit = std::strtod(argv[++i], &end);
            // A nonzero *end means text was left over, as in "60s". The negated comparison also
            // refuses NaN, which a plain a.limit < 0.0 would let through, and the upper bound
            // refuses infinity.
            if (!end || *end || !(a.limit >= 0.0) || a.limit > 1e6) {
                why = "--limit takes a number of seconds";
                return false;
            }
        } else if (argv[i][0] != '-' && !a.level) {
            a.level = argv[i];
        } else {
            why = std::string("unexpected argument \"") + argv[i] + "\"";
            return false;
        }
    }
    if (!a.level || !a.controls) {
        why = "play takes a level file and --controls FILE";
        return false;
    }
    return true;
}

// The segment grid as the level loader builds it for play.
void build_grid(loaded_level& loaded) {
    // The probe bike exists just to supply the front wheel's radius; the cells are built for the
    // larger of that and the head radius.
    bike probe;
    reset_bike(probe);
    loaded.grid = std::make_unique<segment_grid>(*loaded.current());
    loaded.grid->build_cells(std::max(head_radius, probe.wheel_front.radius));
}

const char* outcome_text(run_outcome o) {
    switch (o) {
        case run_outcome::finished:
            return "finished";
        case run_outcome::failed:
            return "failed";
        default:
            return "unfinished";
    }
}

}  // namespace

int levtool_play(int argc, char** argv) {
    play_arguments a;
    std::string why;
    if (!parse_arguments(argc, argv, a, why)) {
        return levtool_usage_error(why.c_str());
    }
    control_script script;
    std::string error;
    if (!load_control_script(a.controls, script, error)) {
        std::fprintf(stderr, "levtool: %s\n", error.c_str());
        return 1;
    }
    if (!levtool_readable(a.level)) {
        return 1;
    }
    // The replay names the level file; the game finds it by that name.
    const std::string name = levtool_file_name(a.level);
    // Without --rec any file name will do, and one that a replay could not hold is passed on as an
    // empty string. With --rec such a name is refused.
    const bool plain_name = name.size() <= RECORDER_LEVEL_NAME_LENGTH && is_plain_83_name(name);
    if (a.rec && !levtool_replay_can_name(a.level)) {
        return 1;
    }
    std::unique_ptr<level> read(level::read_path(a.level));
    // This relies on the flag in the level as read; the topology check itself is not run here.
    if (read->topology_errors) {
        std::fprintf(stderr, "levtool: the level has topology errors and cannot be played\n");
        return 1;
    }
    play_context play;
    play.loaded.owned_level = std::move(read);
    // The grid is built from loaded.current(), so the level must already have been moved in.
    build_grid(play.loaded);
    const scripted_run_result r =
        play_scripted_run(play, script, plain_name ? name.c_str() : "", a.limit);
    if (r.outcome == run_outcome::finished) {
        std::printf("result: finished %d\n", r.hundredths);
    } else {
        std::printf("result: %s\n", outcome_text(r.outcome));
    }
    std::printf("food: %d/%d\n", r.food_eaten, r.food_total);
    // The recording is saved whatever the outcome, and a failed or unfinished run still exits with
    // 0: scripts must read the result line.
    if (a.rec) {
        replay_save_path(play.recorders, a.rec, play.loaded.current()->level_id, 0);
    }
    return 0;
}
