/*
 * Answers whether the edited level can be finished by running the separate solver program on a
 * saved copy of it. can_it_be_finished checks the topology, finds the solver, writes the copy,
 * makes a work directory and starts the searches; wait_for_searches then polls and draws until
 * there is a result or Esc. The outcome picks the closing dialog, and after a finish the user can
 * watch the run or keep its control script. Watching borrows the play context that also holds the
 * edited level, so the level is put back from a snapshot afterwards.
 */
#include "editor/solve_dialog.h"

#include <stdlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "base/files.h"
#include "editor/dialog_kit.h"
#include "editor/editor.h"
#include "editor/files.h"
#include "editor/session.h"
#include "editor/solver_workers.h"
#include "editor/topology.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "play/play_context.h"
#include "play/play_entry.h"
#include "play/run_loop.h"
#include "replay/recorder.h"

namespace {

// The level as the editor has it, for the searches and for watching their
// run (a replay names its level in lev\).
constexpr const char* SOLVED_LEVEL = "_solve_.lev";

const rect PROGRESS_BOX{120, 180, 520, 290};
// How long the progress loop waits between looks at the searches.
constexpr int POLL_MILLISECONDS = 20;

std::string progress_line(const solver_workers& workers) {
    const solver_progress& p = workers.best();
    // Before the first report both food counts are zero, which the test below would take for all
    // food eaten.
    if (!p.any) {
        return "Starting " + std::to_string(workers.workers()) + " searches...";
    }
    const bool all_eaten = p.eaten == p.food_total;
    char distance[64];
    if (p.distance >= SOLVER_NO_WAY) {
        std::snprintf(distance, sizeof distance, "no way through the air to the %s yet",
                      all_eaten ? "exit" : "food left");
    } else {
        std::snprintf(distance, sizeof distance, "%.1f from the %s", p.distance,
                      all_eaten ? "exit" : "nearest food left");
    }
    char text[128];
    // A level without food leaves out the count: "Best so far: 12.5 from the exit" instead of
    // "Best so far: 2 of 3 food eaten, 12.5 from the nearest food left".
    if (p.food_total == 0) {
        std::snprintf(text, sizeof text, "Best so far: %s", distance);
    } else {
        std::snprintf(text, sizeof text, "Best so far: %d of %d food eaten, %s", p.eaten,
                      p.food_total, distance);
    }
    return text;
}

void draw_progress(editor_session& s, const solver_workers& workers) {
    gui_context& gui = s.gui;
    font* text_font = gui.dialog_font();
    picture* buffer = gui.screen_buffer;
    draw_box(buffer, PROGRESS_BOX, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    const int centre = (PROGRESS_BOX.x1 + PROGRESS_BOX.x2) / 2;
    text_font->write_centered(buffer, centre, 205, "Can this level be finished?");
    char elapsed[64];
    std::snprintf(elapsed, sizeof elapsed, "Searching: %.0f of %.0f seconds", workers.elapsed(),
                  SOLVE_SECONDS);
    text_font->write_centered(buffer, centre, 230, elapsed);
    text_font->write_centered(buffer, centre, 250, progress_line(workers).c_str());
    text_font->write_centered(buffer, centre, 275, "Press ESC to stop.");
    hide_cursor(gui);
    show_box(gui, PROGRESS_BOX);
    show_cursor(gui);
}

// Runs the searches until they end or Esc; true when Esc stopped them.
bool wait_for_searches(editor_session& s, solver_workers& workers, solver_state* state) {
    // Keys pressed before the search began, such as an Esc, must not stop it.
    clear_waiting_keys();
    for (;;) {
        *state = workers.poll();
        // The result is looked at before the keys, so a finish just found is not lost to an Esc
        // pressed in the same round.
        if (*state != solver_state::running) {
            return false;
        }
        // wait_key is called only when a key is there, so it does not hold up the loop. Keys other
        // than Esc are read and dropped.
        while (key_waiting()) {
            if (wait_key() == KEY_ESC) {
                workers.stop();
                return true;
            }
        }
        draw_progress(s, workers);
        std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MILLISECONDS));
    }
}

// The editor's level under SOLVED_LEVEL: the file the searches read.
bool write_solved_level(editor_session& s) {
    s.edited_level()->topology_errors = 0;
    const bool written = s.edited_level()->try_save(SOLVED_LEVEL);
    // Saving may turn polygons round: no step to undo.
    s.history.accept(*s.edited_level());
    return written;
}

// Shows the winning run; the editor's level is put back as it was.
void watch(editor_session& s, const solver_workers& workers) {
    // The replay's level is loaded into the same place that edited_level() reads from, so the
    // snapshot must be taken before the load.
    const level_snapshot kept = take_snapshot(*s.edited_level());
    recording& recorders = s.context.recorders;
    const int level_id = replay_level_path(recorders, workers.recording_file());
    // SOLVED_LEVEL keeps its name while its contents change from one search to the next, so a
    // level loaded earlier under that name must not be reused.
    s.context.loaded.force_reload = 1;
    const char* why1 = nullptr;
    const char* why2 = nullptr;
    if (load_replay_level(s.context.loaded, recorders, level_id, &why1, &why2, &s.gui)) {
        recorders.a.rewind();
        recorders.b.rewind();
        replay_loop(s.context, s.context.view, s.context.settings, SOLVED_LEVEL, 0);
        clear_waiting_keys();
    } else {
        dialog(s.gui, why1, why2);
    }
    // Play loaded the level afresh: back to the editor's own.
    if (!s.edited_level()) {
        // The snapshot is restored into an existing level, so when none is loaded one has to be
        // loaded first to receive it.
        load_for_editing(s, "_uj_topol_", 0);
    }
    restore_snapshot(*s.edited_level(), kept);
    s.history.accept(*s.edited_level());
    // The level in memory now comes from the snapshot and not from a file, so the next load must
    // not take it for the level read last.
    s.context.loaded.force_reload = 1;
    // The replay may have set other colours.
    s.editor_palette->set();
}

// NAME.controls beside the level file (unnamed.controls for a new level).
void save_script(editor_session& s, const solver_workers& workers) {
    std::string name = editor_file_name(s);
    // The name is cut at its first dot and lowered below, so "Hill.lev" is saved as
    // lev/hill.controls. A name without a dot is kept whole.
    name = name.empty() ? "unnamed" : name.substr(0, name.find('.'));
    for (char& c : name) {
        // tolower is undefined for negative values, which a plain char above 127 can be, hence the
        // cast to unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string file = "lev/" + name + ".controls";
    std::error_code error;
    // An earlier script of the same name is replaced without asking. Passing the error code makes
    // a failed copy come back as a value for the dialog below instead of an exception.
    std::filesystem::copy_file(workers.controls_file(), resolve_path(file),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        dialog(s.gui, "Could not save the control script:", file.c_str());
    } else {
        dialog(s.gui, "The control script was saved as", file.c_str(),
               "levtool play plays it on the level.");
    }
}

void found(editor_session& s, const solver_workers& workers) {
    const std::string line =
        "The solver finished the level in " + finish_time_text(workers.finish_time()) + ".";
    for (;;) {
        const int choice =
            dialog(s.gui, line.c_str(), "Watch the run, save it as a control script or close?",
                   "GOMBOK", "Watch", "Save Script", "Close");
        // Watching leads back to the question, so the run can be seen again or saved afterwards;
        // the other choices end the dialog. The replay used the screen, so the editor is redrawn
        // before the question returns.
        if (choice == 0) {
            watch(s, workers);
            redraw(s, 1);
            continue;
        }
        if (choice == 1) {
            save_script(s, workers);
        }
        return;
    }
}

}  // namespace

void can_it_be_finished(editor_session& s) {
    // Set before the first check, so that each early return below also leaves the redraw
    // requested.
    s.redraw_all = 1;
    if (check_topology(s, 0)) {
        check_topology(s, 1);
        return;
    }
    const std::string solver = find_solver_program();
    if (solver.empty()) {
        dialog(s.gui, "The solver program is not beside the game.");
        return;
    }
    if (!write_solved_level(s)) {
        dialog(s.gui, "Could not write the level for the solver.");
        return;
    }
    // mkdtemp replaces the X's in place, so this has to be a writable array; afterwards it holds
    // the name of a new directory that belongs to this search alone.
    char work[] = "/tmp/torv-solve-XXXXXX";
    if (!mkdtemp(work)) {
        dialog(s.gui, "Could not make a directory for the solver.");
        // The copy of the level is already written here, and this return skips the clean-up at the
        // end.
        std::remove(resolve_path(std::string("lev\\") + SOLVED_LEVEL).c_str());
        return;
    }
    solver_request request;
    request.solver_program = solver;
    // The path is made absolute because another process opens it, so it does not depend on that
    // process's current directory.
    request.level_file =
        std::filesystem::absolute(resolve_path(std::string("lev\\") + SOLVED_LEVEL)).string();
    request.seconds = SOLVE_SECONDS;
    request.workers = s.solver_workers > 0 ? s.solver_workers : default_solver_workers();
    request.work_directory = work;

    solver_workers workers;
    // Starting from failed lets a start that did not succeed fall through to the last dialog
    // below.
    solver_state state = solver_state::failed;
    bool stopped = false;
    if (workers.start(request)) {
        stopped = wait_for_searches(s, workers, &state);
    }
    redraw(s, 1);
    // This has to be tested first: after Esc, state still holds running from the last poll and
    // would end in the message that the solver could not run.
    if (stopped) {
        char line[80];
        std::snprintf(line, sizeof line, "Stopped after %.0f seconds without a finish.",
                      workers.elapsed());
        dialog(s.gui, line);
    } else if (state == solver_state::found) {
        found(s, workers);
    } else if (state == solver_state::none_found) {
        char line[80];
        std::snprintf(line, sizeof line, "The solver found no finish in %.0f seconds.",
                      SOLVE_SECONDS);
        dialog(s.gui, line, "That is no proof that the level cannot be finished:",
               "a person may still find a way.");
    } else {
        dialog(s.gui, "The solver could not run on this level.");
    }
    // The recording and the controls file lie in this directory, and found() reads them while its
    // dialog is open, so it is removed only now.
    std::filesystem::remove_all(work);
    std::remove(resolve_path(std::string("lev\\") + SOLVED_LEVEL).c_str());
}
