// solver: finds controls that finish a level (every food eaten, the exit
// touched) by searching through the game tick itself, and writes them as a
// control script for "levtool play" that a person can play, checked by
// playing it through the real play loop, also with the clock starting from
// other origins (robust.h).
//   solver LEVEL.lev OUT.controls [--rec OUT.rec] [--seconds N]
//          [--improve N] [--seed N] [--threads N] [--verbose] [--progress]
// --threads N runs N searches side by side, with seeds N, N + 1, ... from
// the given one (side_by_side.h); the fastest run found is kept.
// --progress prints "progress SECONDS EATEN FOOD DISTANCE" lines while it
// searches, for a program that shows them.
// Exit code 0 when a finishing script was written, 1 when none was found.
//   solver tightness LEVEL.lev NAME.controls
// prints the tightness line of the stored script NAME.controls (tightness.h);
//   solver disturbed NAME.controls TRIAL
// prints that trial's disturbed script, to look at with "levtool play".

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "explorer.h"
#include "level/level.h"
#include "play/scripted_run.h"
#include "playable.h"
#include "polish.h"
#include "replay/recorder.h"
#include "robust.h"
#include "side_by_side.h"
#include "sim/segment_grid.h"
#include "sim/track.h"
#include "tightness.h"

namespace {

struct arguments {
    const char* level = nullptr;
    const char* out = nullptr;
    const char* rec = nullptr;
    const char* from = nullptr;  // a stored script to polish instead of searching
    search_options search;
    int threads = 1;
    polish_options polish;
};

[[noreturn]] void tool_sink(const fatal_message& m) {
    if (searching) {
        // The bike did something the game cannot go on from (it left the
        // level through a wall at speed): that branch of the search ends.
        throw run_broke_off();
    }
    std::fprintf(stderr, "solver: %s", m.text);
    for (const char* detail : m.detail) {
        if (detail) {
            std::fprintf(stderr, " %s", detail);
        }
    }
    std::fprintf(stderr, "\n");
    std::exit(1);
}

void print_progress(const search_progress& p) {
    std::printf("progress %.2f %d %d %.3f\n", p.seconds, p.eaten, p.food_total, p.distance);
    std::fflush(stdout);
}

int usage() {
    std::fprintf(stderr,
                 "usage: solver LEVEL.lev OUT.controls [--rec OUT.rec] [--seconds N] "
                 "[--improve N] [--seed N] [--threads N] [--twins] [--polish N] [--polish-trials "
                 "N] [--from SCRIPT] "
                 "[--verbose] [--progress]\n"
                 "       solver tightness LEVEL.lev NAME.controls\n"
                 "       solver disturbed NAME.controls TRIAL\n");
    return 2;
}

bool parse(int argc, char** argv, arguments& a) {
    for (int i = 1; i < argc; i++) {
        const bool value = i + 1 < argc;
        if (std::strcmp(argv[i], "--rec") == 0 && value) {
            a.rec = argv[++i];
        } else if (std::strcmp(argv[i], "--seconds") == 0 && value) {
            a.search.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--improve") == 0 && value) {
            a.search.improve_seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--seed") == 0 && value) {
            a.search.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--threads") == 0 && value) {
            a.threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--twins") == 0) {
            a.search.twins = true;
        } else if (std::strcmp(argv[i], "--polish") == 0 && value) {
            a.polish.seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--polish-trials") == 0 && value) {
            a.polish.trials = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--from") == 0 && value) {
            a.from = argv[++i];
        } else if (std::strcmp(argv[i], "--verbose") == 0) {
            a.search.verbose = true;
            a.polish.verbose = true;
        } else if (std::strcmp(argv[i], "--progress") == 0) {
            a.search.report = print_progress;
        } else if (argv[i][0] != '-' && !a.level) {
            a.level = argv[i];
        } else if (argv[i][0] != '-' && !a.out) {
            a.out = argv[i];
        } else {
            return false;
        }
    }
    return a.level && a.out;
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void load_level(const char* path, loaded_level& loaded) {
    loaded.owned_level.reset(level::read_path(path));
    if (loaded.current()->topology_errors) {
        std::fprintf(stderr, "solver: the level has topology errors\n");
        std::exit(1);
    }
    bike probe;
    reset_bike(probe);
    loaded.grid = std::make_unique<segment_grid>(*loaded.current());
    loaded.grid->build_cells(std::max(head_radius, probe.wheel_front.radius));
}

std::string read_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int recorded_finish(const std::string& script) {
    const std::string mark = "# result: finished ";
    const std::size_t at = script.find(mark);
    return at == std::string::npos ? -1 : std::atoi(script.c_str() + at + mark.size());
}

// Plays every disturbed trial of a stored script and prints its line.
int measure_tightness(const char* level_path, const char* controls_path) {
    play_context play;
    load_level(level_path, play.loaded);
    const std::string text = read_text(controls_path);
    control_script script;
    std::string error;
    const int finish = recorded_finish(text);
    if (!parse_control_script(text, controls_path, script, error) || finish <= 0) {
        std::fprintf(stderr, "solver: %s\n",
                     finish <= 0 ? "no \"# result: finished\" line" : error.c_str());
        return 1;
    }
    const std::string file = base_name(level_path);
    const bool plain = file.size() <= RECORDER_LEVEL_NAME_LENGTH && is_plain_83_name(file);
    tightness_entry entry;
    const std::string controls = base_name(controls_path);
    entry.name = controls.substr(0, controls.find('.'));
    entry.level_id = play.loaded.current()->level_id;
    entry.script_hash = script_text_hash(text);
    searching = true;
    for (int trial = 0; trial < TIGHTNESS_TRIALS; trial++) {
        entry.outcomes.push_back(
            disturbed_run_finishes(play, script, trial, finish / 100.0, plain ? file.c_str() : ""));
        entry.finished += entry.outcomes.back();
    }
    searching = false;
    entry.score = difficulty_score(entry.finished);
    std::printf("%s\n", format_tightness_entry(entry).c_str());
    return 0;
}

int print_disturbed(const char* controls_path, int trial) {
    control_script script;
    std::string error;
    if (!load_control_script(controls_path, script, error)) {
        std::fprintf(stderr, "solver: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s", script_text(disturbed_script(script, trial)).c_str());
    return 0;
}

// A stored script as the plan it was written from, held on until its
// finish; the program ends when it is not one.
search_result stored_plan(const char* path) {
    control_script script;
    std::string error;
    const std::string text = read_text(path);
    const int finish = recorded_finish(text);
    search_result found;
    if (!parse_control_script(text, path, script, error) || finish <= 0) {
        std::fprintf(stderr, "solver: %s\n", finish <= 0 ? "no finish time" : error.c_str());
        std::exit(1);
    }
    found.plan = plan_of_script(script);
    if (found.plan.empty()) {
        std::fprintf(stderr, "solver: %s was not written from a plan\n", path);
        std::exit(1);
    }
    const action last = found.plan.back();
    const action held = last == TURN_THROTTLE ? THROTTLE : last == TURN_COAST ? COAST : last;
    while (found.plan.size() * SEGMENT_FRAMES * SCRIPTED_FRAME_SECONDS < finish / 100.0 + 1.0) {
        found.plan.push_back(held);
    }
    found.found = true;
    found.finish_time = finish;
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    set_fatal_sink(tool_sink);
    if (argc == 4 && std::strcmp(argv[1], "tightness") == 0) {
        return measure_tightness(argv[2], argv[3]);
    }
    if (argc == 4 && std::strcmp(argv[1], "disturbed") == 0) {
        return print_disturbed(argv[2], std::atoi(argv[3]));
    }
    arguments a;
    if (!parse(argc, argv, a)) {
        return usage();
    }
    // One play context for the search, the proof and the replay: every run
    // takes its turn of the Flag Tag start from it, as in the game.
    play_context play;
    load_level(a.level, play.loaded);
    const std::string name = base_name(a.level);

    std::string script;
    search_result found;
    if (a.from) {
        found = stored_plan(a.from);
    } else {
        found = search_side_by_side(a.level, a.search, a.threads);
        if (!found.found) {
            std::printf(
                "solver: %s: no finishing run found (%ld segments, %zu cells, %d "
                "fragile finishes given up, %d where a twin did not finish)\n",
                name.c_str(), found.segments, found.cells, found.fragile, found.twin_fragile);
            return 1;
        }
    }
    if (a.polish.seconds > 0) {
        a.polish.seed = a.from ? a.search.seed : found.seed;
        const bool plain = name.size() <= RECORDER_LEVEL_NAME_LENGTH && is_plain_83_name(name);
        searching = true;
        const polished_plan polished =
            polish_plan(play, found.plan, plain ? name.c_str() : "", a.polish);
        searching = false;
        if (polished.finish_time > 0) {
            found.plan = polished.plan;
            found.finish_time = polished.finish_time;
        }
    }
    {
        replica fresh(play, track{*play.loaded.current(), *play.loaded.grid});
        char header[200];
        std::snprintf(header, sizeof header,
                      "# %s: found by the level solver (seed %u%s)\n# result: finished %d\n",
                      name.substr(0, name.find('.')).c_str(), a.from ? a.search.seed : found.seed,
                      a.polish.seconds > 0 ? ", polished" : "", found.finish_time);
        script = plan_script(fresh, found.plan, header);
        if (!fresh.finished() || fresh.finish_time() != found.finish_time) {
            std::fprintf(stderr,
                         "solver: %s: the plan played afresh does not give the search's run "
                         "(%s %d at %.3f, expected %d)\n",
                         name.c_str(), fresh.finished() ? "finished" : "not finished",
                         fresh.finish_time(), fresh.time(), found.finish_time);
            return 1;
        }
    }

    // The proof: the script through the game's own play loop.
    control_script parsed;
    std::string error;
    if (!parse_control_script(script, a.out, parsed, error)) {
        std::fprintf(stderr, "solver: %s\n", error.c_str());
        return 1;
    }
    // Plans change keys only between segments, which a person can follow;
    // a script that breaks that is a fault of the solver, not kept.
    const std::vector<std::string> faults = unplayable_changes(parsed);
    if (!faults.empty()) {
        std::fprintf(stderr, "solver: %s: the script is too quick for a person: %s\n", name.c_str(),
                     faults[0].c_str());
        return 1;
    }
    const bool plain = name.size() <= RECORDER_LEVEL_NAME_LENGTH && is_plain_83_name(name);
    const scripted_run_result r = play_scripted_run(play, parsed, plain ? name.c_str() : "", 600.0);
    if (r.outcome != run_outcome::finished || r.hundredths != found.finish_time) {
        std::fprintf(stderr,
                     "solver: %s: the script does not replay the search's run (%s %d, expected "
                     "%d)\n",
                     name.c_str(), r.outcome == run_outcome::finished ? "finished" : "not finished",
                     r.hundredths, found.finish_time);
        std::ofstream kept(std::string(a.out) + ".unverified", std::ios::binary);
        kept << script;
        return 1;
    }
    // And the run must not hang on the last bits of the clock: the search
    // kept it only when its replica held with other clock origins.
    searching = true;
    const std::vector<std::string> clock_faults =
        clock_origin_faults(play, parsed, plain ? name.c_str() : "", found.finish_time);
    searching = false;
    if (!clock_faults.empty()) {
        std::fprintf(stderr, "solver: %s: the script does not hold with other clocks: %s\n",
                     name.c_str(), clock_faults[0].c_str());
        std::ofstream kept(std::string(a.out) + ".unverified", std::ios::binary);
        kept << script;
        return 1;
    }
    // The output is usually a kept controls file: a failed write keeps the old one.
    safe_file out(a.out);
    if (!out.file() || std::fwrite(script.data(), 1, script.size(), out.file()) != script.size() ||
        !out.commit()) {
        std::fprintf(stderr, "solver: cannot write %s\n", a.out);
        return 1;
    }
    if (a.rec && plain) {
        replay_save_path(play.recorders, a.rec, play.loaded.current()->level_id, 0);
    } else if (a.rec) {
        // The game finds a replay's level by its file name.
        std::fprintf(stderr, "solver: %s: no replay written: a replay needs an 8.3 level name\n",
                     name.c_str());
    }
    std::printf(
        "solver: %s: finished %d (%ld segments, %zu cells, %d fragile finishes given up, %d where "
        "a twin did not finish)\n",
        name.c_str(), found.finish_time, found.segments, found.cells, found.fragile,
        found.twin_fragile);
    return 0;
}
