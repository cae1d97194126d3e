#include "ui/replay_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "base/random.h"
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

constexpr int DEMO_COUNT = 3;
// Samples are taken 30 times a second.
constexpr int SAMPLES_PER_SECOND = 30;

int library_random() {
    return std::rand();
}

// The replay files' names without extension into rows 1.. of the row store,
// sorted; returns their number.
int list_replay_files() {
    const int most = Maxrubrikaszam - 4;
    int n = 0;
    char found[FIND_NAME_SIZE];
    if (fifirst("rec\\*.rec", found) == 0) {
        do {
            char* dot = std::strchr(found, '.');
            if (!dot) {
                hiba("replay-ban nincs pont nevben!: ", found);
            }
            *dot = 0;
            std::strcpy(Rubrikak[n++], found);
        } while (n < most && finext(found) == 0);
    }
    ficlose();
    sort_rows(n);
    for (int i = n; i > 0; --i) {
        std::memcpy(Rubrikak[i], Rubrikak[i - 1], RUBRIKA_SIZE);
    }
    std::strcpy(Rubrikak[0], "Randomizer");
    return n;
}

// The recording's length in hundredths of a second.
int recording_hundredths() {
    int frames = Prec_a->betoltve();
    if (Multiplayer) {
        frames = std::max(frames, Prec_b->betoltve());
    }
    return static_cast<int>(static_cast<long long>(frames) * 100 / SAMPLES_PER_SECOND);
}

replay_outcome refusal(int key) {
    return key == KEY_ESC ? replay_outcome::refused_esc : replay_outcome::refused;
}

// Plays the recorders' run on the loaded level; the check of the objects'
// coordinates after each round.
replay_outcome play_loaded_replay(const char* level, bool looping) {
    int keep_shown = 0;
    while (true) {
        Prec_a->rewind();
        Prec_b->rewind();
        const int result = replay_loop(level, looping ? keep_shown : 0);
        keep_shown = 1;
        if (Ptop->kerekekfejjellefel) {
            hiba("replayjelenlegi-ben Ptop->kerekekfejjellefel!");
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
bool randomizer(int files) {
    int last = -1;
    int before_last = -1;
    while (true) {
        const int pick = randomizer_pick(files, random_sum(), last, before_last, library_random);
        before_last = last;
        last = pick;
        char name[RUBRIKA_SIZE];
        std::strcpy(name, Rubrikak[pick + 1]);
        const replay_outcome outcome = show_replay_file(name, false, false);
        Pmenupal->set();
        if (outcome == replay_outcome::left) {
            return false;
        }
        if (outcome == replay_outcome::refused_esc) {
            return true;
        }
    }
}

}  // namespace

int randomizer_pick(int files, long first_draw, int last, int before_last, int (*redraw)()) {
    int e = static_cast<int>(first_draw % files);
    while ((files >= 2 && e == last) || (files >= 3 && e == before_last)) {
        e = redraw() % files;
    }
    return e;
}

replay_outcome show_replay_file(const char* name, bool looping, bool length_only) {
    const std::string file = std::string(name) + ".REC";
    loading_screen();
    apply_play_settings();
    const int level_id = replay_level(file.c_str(), false);
    char level[RECORDER_LEVEL_NAME_LENGTH + 4];
    std::snprintf(level, sizeof level, "%s", Prec_a->level_name());
    if (length_only) {
        char time[IDO_TEXT_SIZE];
        ido2string(recording_hundredths(), time, 0);
        message_screen(file.c_str(), "The time of this replay file is:", time);
        return replay_outcome::ended;
    }
    // The name comes from inside the file: only plain names reach a path.
    if (!is_plain_83_name(level) || !level_exists(level)) {
        return refusal(message_screen("Cannot find the lev file that corresponds",
                                      "to the record file!", file.c_str(), level));
    }
    if (!floadlevel_p(level)) {
        return replay_outcome::refused;
    }
    if (Ptop->level_id != level_id) {
        return refusal(message_screen("The level file has changed since the",
                                      "saving of the record file!", file.c_str(), level));
    }
    return play_loaded_replay(level, looping);
}

void replay_menu() {
    const int files = list_replay_files();
    if (files == 0) {
        return;
    }
    valaszt2 menu;
    menu.set_title("Select replay file!");
    menu.visible = 11;
    menu.x = 200;
    menu.y = 90;
    menu.spacing = 33;
    menu.esc_allowed = 1;
    menu.watch_hidden = 1;
    menu.bead(files + 1, 0);
    while (true) {
        const int chosen = menu.valassz();
        if (chosen < 0) {
            return;
        }
        if (chosen == 0) {
            if (randomizer(files)) {
                Pmenupal->set();
                return;
            }
        } else {
            char name[RUBRIKA_SIZE];
            std::strcpy(name, menu.rubrikak[chosen]);
            show_replay_file(name, true, menu.hidden_combination != 0);
        }
        Pmenupal->set();
    }
}

void demo() {
    int last = -1;
    while (true) {
        int d = static_cast<int>(random_sum() % DEMO_COUNT);
        while (d == last) {
            d = std::rand() % DEMO_COUNT;
        }
        last = d;
        char name[16];
        std::snprintf(name, sizeof name, "demor%d.rec", d + 1);
        loading_screen();
        apply_play_settings();
        const int level_id = replay_level(name, true);
        char level[RECORDER_LEVEL_NAME_LENGTH + 4];
        std::snprintf(level, sizeof level, "%s", Prec_a->level_name());
        if (!is_plain_83_name(level) || !level_exists(level)) {
            hiba("783654");
        }
        if (!floadlevel_p(level)) {
            hiba("783654");
        }
        if (Ptop->level_id != level_id) {
            hiba("6734654");
        }
        Prec_a->rewind();
        Prec_b->rewind();
        const int result = replay_loop(level, 0);
        Pmenupal->set();
        if (result < 0) {
            return;
        }
    }
}
