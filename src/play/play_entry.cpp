/*
 * Checks file arguments and brings a level or a replay from its file name to the loop that runs
 * it. Both ways load the level for play first and then call run_level or replay_loop, which need
 * the level and its grid in place. A failure before the loop starts gives -2, which keeps it apart
 * from the loops' own results.
 */
#include "play/play_entry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/files.h"
#include "gui/dialog.h"
#include "level/level.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "replay/recorder.h"

namespace {

namespace fs = std::filesystem;

bool same_directory(const fs::path& a, const fs::path& b) {
    std::error_code e1;
    std::error_code e2;
    const fs::path ca = fs::weakly_canonical(a, e1);
    const fs::path cb = fs::weakly_canonical(b, e2);
    return !e1 && !e2 && ca == cb;
}

}  // namespace

bool game_file_argument(const char* argument, const char* folder, char* name, int size) {
    const fs::path path(argument);
    const std::string file = path.filename().string();
    // The size test leaves room for the terminator: with size 13 a name of 12 characters fits, and
    // the snprintf below cannot cut it.
    if (!is_plain_83_name(file) || static_cast<int>(file.size()) >= size) {
        return false;
    }
    if (path.has_parent_path()) {
        const fs::path folder_path = fs::current_path() / resolve_path(folder);
        if (!same_directory(path.parent_path(), folder_path)) {
            return false;
        }
    }
    std::snprintf(name, static_cast<std::size_t>(size), "%s", file.c_str());
    return true;
}

int play_level_on_screen(gui_context& gui, play_context& play, const char* name) {
    if (!level_exists(name)) {
        const std::string line = std::string("Cannot find the level file ") + name + "!";
        dialog(gui, line.c_str());
        return -2;
    }
    if (!load_level_for_play(play.loaded, name, &gui)) {
        return -2;
    }
    run_result result;
    do {
        // Each restart begins both recordings anew, while the level stays loaded.
        play.recorders.a.begin(name);
        play.recorders.b.begin(name);
        result = run_level(play, play.view, play.settings, name);
    } while (result.restart);
    return result.time;
}

int load_replay_level(loaded_level& loaded, const recording& recorders, int level_id,
                      const char** why1, const char** why2, gui_context* gui) {
    const char* level = recorders.a.level_name();
    if (!level[0] || !level_exists(level)) {
        *why1 = "Cannot find the lev file that corresponds";
        *why2 = "to the record file!";
        return 0;
    }
    // The order matters: a refused level leaves current() null, and the || then skips the level_id
    // test.
    if (!load_level_for_play(loaded, level, gui) || loaded.current()->level_id != level_id) {
        *why1 = "The level file has changed since the";
        *why2 = "saving of the record file!";
        return 0;
    }
    return 1;
}

int show_replay_on_screen(gui_context& gui, play_context& play, const char* name) {
    recording& recorders = play.recorders;
    const int level_id = replay_level(recorders, name, false);
    const char* why1 = nullptr;
    const char* why2 = nullptr;
    if (!load_replay_level(play.loaded, recorders, level_id, &why1, &why2, &gui)) {
        dialog(gui, why1, why2, name, recorders.a.level_name());
        return -2;
    }
    // The copy is limited to the field's length, so it ends there even without a terminator.
    const std::string level(recorders.a.level_name(),
                            strnlen(recorders.a.level_name(), RECORDER_LEVEL_NAME_LENGTH));
    // replay_loop does not rewind the recorders at its start, so it must be done here.
    recorders.a.rewind();
    recorders.b.rewind();
    return replay_loop(play, play.view, play.settings, level.c_str(), 0);
}
