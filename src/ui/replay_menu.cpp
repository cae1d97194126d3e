/*
 * Lists the recorded runs, lets one be picked or drawn at random, and plays it on the level it was
 * made on. Each showing goes the same way: play settings, replay_level to fill the recorders,
 * checks of the level's name and id, then rewind and replay_loop, whose negative result means the
 * viewer left. The row store gui.menu_rows ties the parts together: list_replay_files fills it,
 * the menu shows it, and randomizer looks names up in it by number. The menu palette is set again
 * after a showing, before the menu goes on or is left.
 */
#include "ui/replay_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "base/random.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/listing.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "state/best_times.h"
#include "ui/play_flow.h"

namespace {

// The demos are demor1.rec to demor3.rec. At least two are needed: demo() redraws until the number
// differs from the last one, which could not happen with one.
constexpr int DEMO_COUNT = 3;
// Samples are taken 30 times a second.
constexpr int SAMPLES_PER_SECOND = 30;

int library_random() {
    return std::rand();
}

// The replay files' names without extension into rows 1.. of the row store,
// sorted; returns their number.
int list_replay_files(gui_context& gui) {
    // Keeps n below the capacity, because the shift below needs one row more than there are files,
    // with Randomizer in row 0.
    const int most = gui.menu_rows.capacity - 4;
    int n = 0;
    char found[FIND_NAME_SIZE];
    if (listing_first("rec\\*.rec", found) == 0) {
        do {
            char* dot = std::strchr(found, '.');
            if (!dot) {
                internal_error("replay-ban nincs pont nevben!: ", found);
            }
            *dot = 0;
            std::strcpy(gui.menu_rows.text[n++], found);
        } while (n < most && listing_next(found) == 0);
    }
    listing_close();
    sort_rows(gui.menu_rows, n);
    // Shifts from the end so that no name is overwritten before it is copied: with n = 3, row 2
    // goes to 3, 1 to 2 and 0 to 1. Coming after the sort, this keeps Randomizer on top whatever
    // the files are called.
    for (int i = n; i > 0; --i) {
        std::memcpy(gui.menu_rows.text[i], gui.menu_rows.text[i - 1], MENU_ROW_SIZE);
    }
    std::strcpy(gui.menu_rows.text[0], "Randomizer");
    return n;
}

// The recording's length in hundredths of a second.
int recording_hundredths(const recording& recorders) {
    // With two players the longer recording counts. The product is made in 64 bits, as frames *
    // 100 could overflow an int, and the division cuts off: 100 samples give 333 hundredths.
    int frames = recorders.a.sample_count();
    if (recorders.multiplayer) {
        frames = std::max(frames, recorders.b.sample_count());
    }
    return static_cast<int>(static_cast<long long>(frames) * 100 / SAMPLES_PER_SECOND);
}

replay_outcome refusal(int key) {
    return key == KEY_ESC ? replay_outcome::refused_esc : replay_outcome::refused;
}

// Plays the recorders' run on the loaded level; the check of the objects'
// coordinates after each round.
replay_outcome play_loaded_replay(play_context& play, const char* level, bool looping) {
    // Stays 0 for the first round and is 1 from the second on; a replay that does not loop passes
    // 0.
    int keep_shown = 0;
    while (true) {
        play.recorders.a.rewind();
        play.recorders.b.rewind();
        const int result =
            replay_loop(play, play.view, play.settings, level, looping ? keep_shown : 0);
        keep_shown = 1;
        // Tested before the result, so a round the viewer left is checked too.
        if (play.loaded.current()->objects_flipped) {
            internal_error("replayjelenlegi-ben Ptop->kerekekfejjellefel!");
        }
        if (result < 0) {
            return replay_outcome::left;
        }
        if (!looping) {
            return replay_outcome::ended;
        }
    }
}

// Random replays one after another; true when a message screen was closed
// with Esc, which leaves the replay menu too.
bool randomizer(gui_context& gui, const state& s, play_context& play, int files) {
    // Both start at -1, which equals no pick, so the first draw is free.
    int last = -1;
    int before_last = -1;
    while (true) {
        const int pick = randomizer_pick(files, random_sum(), last, before_last, library_random);
        before_last = last;
        last = pick;
        char name[MENU_ROW_SIZE];
        // Row 0 holds Randomizer, so file number pick is in row pick + 1.
        std::strcpy(name, gui.menu_rows.text[pick + 1]);
        const replay_outcome outcome = show_replay_file(gui, s, play, name, false, false);
        gui.menu_palette->set();
        // Leaving a replay goes back to the file list, while Esc on a message screen leaves the
        // list as well. After ended or refused the loop draws the next file.
        if (outcome == replay_outcome::left) {
            return false;
        }
        if (outcome == replay_outcome::refused_esc) {
            return true;
        }
    }
}

}  // namespace

// Needs files > 0 for the remainder and a first_draw that is not negative. With two files only the
// last pick is barred, so they alternate; with three, the last two are barred and one choice is
// left. Example: files 3, last 2, before_last 0, first_draw 6 gives 0, which is barred; a redraw
// of 4 gives 1.
int randomizer_pick(int files, long first_draw, int last, int before_last, int (*redraw)()) {
    int e = static_cast<int>(first_draw % files);
    while ((files >= 2 && e == last) || (files >= 3 && e == before_last)) {
        e = redraw() % files;
    }
    return e;
}

replay_outcome show_replay_file(gui_context& gui, const state& s, play_context& play,
                                const char* name, bool looping, bool length_only) {
    const std::string file = std::string(name) + ".REC";
    loading_screen(gui);
    apply_play_settings(play, s);
    const int level_id = replay_level(play.recorders, file.c_str(), false);
    char level[RECORDER_LEVEL_NAME_LENGTH + 4];
    std::snprintf(level, sizeof level, "%s", play.recorders.a.level_name());
    // Answered before the level is looked at, so the length can be shown even when the level is
    // missing or changed.
    if (length_only) {
        char time[TIME_TEXT_SIZE];
        format_time(recording_hundredths(play.recorders), time, 0);
        message_screen(gui, file.c_str(), "The time of this replay file is:", time);
        return replay_outcome::ended;
    }
    // The name comes from inside the file: only plain names reach a path.
    if (!is_plain_83_name(level) || !level_exists(level)) {
        return refusal(message_screen(gui, "Cannot find the lev file that corresponds",
                                      "to the record file!", file.c_str(), level));
    }
    // Counts as refused whatever key was pressed, so the Randomizer goes on with another file.
    if (!load_level_for_play(play.loaded, level, &gui)) {
        return replay_outcome::refused;
    }
    // A level of the same name may have been edited since; the recorded run belongs to the level
    // with the stored id.
    if (play.loaded.current()->level_id != level_id) {
        return refusal(message_screen(gui, "The level file has changed since the",
                                      "saving of the record file!", file.c_str(), level));
    }
    return play_loaded_replay(play, level, looping);
}

void replay_menu(gui_context& gui, const state& s, play_context& play) {
    const int files = list_replay_files(gui);
    if (files == 0) {
        return;
    }
    menu file_list(gui);
    file_list.set_title("Select replay file!");
    file_list.visible = 11;
    file_list.x = 200;
    file_list.y = 90;
    file_list.spacing = 33;
    file_list.esc_allowed = 1;
    file_list.watch_hidden = 1;
    // One row more than there are files, for Randomizer in row 0.
    file_list.set_rows(files + 1, 0);
    while (true) {
        const int chosen = file_list.choose();
        if (chosen < 0) {
            return;
        }
        if (chosen == 0) {
            if (randomizer(gui, s, play, files)) {
                gui.menu_palette->set();
                return;
            }
        } else {
            char name[MENU_ROW_SIZE];
            std::strcpy(name, file_list.rows[chosen]);
            // The outcome is not looked at: a refused file also leads back to the list.
            show_replay_file(gui, s, play, name, true, file_list.hidden_combination != 0);
        }
        gui.menu_palette->set();
    }
}

void demo(gui_context& gui, const state& s, play_context& play) {
    int last = -1;
    while (true) {
        int d = static_cast<int>(random_sum() % DEMO_COUNT);
        while (d == last) {
            d = std::rand() % DEMO_COUNT;
        }
        last = d;
        char name[16];
        std::snprintf(name, sizeof name, "demor%d.rec", d + 1);
        loading_screen(gui);
        apply_play_settings(play, s);
        const int level_id = replay_level(play.recorders, name, true);
        char level[RECORDER_LEVEL_NAME_LENGTH + 4];
        std::snprintf(level, sizeof level, "%s", play.recorders.a.level_name());
        // A demo whose level does not fit is an internal error here, where show_replay_file would
        // put up a message screen.
        if (!is_plain_83_name(level) || !level_exists(level)) {
            internal_error("783654");
        }
        if (!load_level_for_play(play.loaded, level, &gui)) {
            internal_error("783654");
        }
        if (play.loaded.current()->level_id != level_id) {
            internal_error("6734654");
        }
        play.recorders.a.rewind();
        play.recorders.b.rewind();
        const int result = replay_loop(play, play.view, play.settings, level, 0);
        gui.menu_palette->set();
        if (result < 0) {
            return;
        }
    }
}
