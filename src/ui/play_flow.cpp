/*
 * Carries the player from the level list through loading, running and scoring a level to the menu
 * after it. play() and external_level_menu() show the lists; play_internal_levels() and
 * play_external_level() then repeat the same chain: apply_play_settings(), load, run_level_once(),
 * is_best_run(), result_text(), keep_best_run(), after_run_menu(). The order matters, because
 * result_text() changes the table that is_best_run() reads, and the after-run menu replays and
 * saves what the recorders still hold. The steps share one play_context and one state; progress is
 * kept in player A's record.
 */
#include "ui/play_flow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "archive/readme.h"
#include "base/fatal.h"
#include "base/files.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "platform/keyboard.h"
#include "platform/listing.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "play/pad_controls.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/sound_hooks.h"
#include "state/best_times.h"
#include "state/players.h"
#include "state/state.h"
#include "ui/best_times_screens.h"
#include "ui/ghost.h"
#include "ui/hidden_screen.h"
#include "ui/options.h"
#include "ui/player_screens.h"
#include "ui/run_result.h"

namespace {

// Longest level list row: the row store's limit less room for the marker.
constexpr int LONGEST_LEVEL_ROW = MAX_MENU_ROW_LENGTH - 5;
constexpr int LONGEST_EXTERNAL_TITLE = 50;
constexpr int LONGEST_EXTERNAL_NAME = 15;
constexpr int WIDEST_TITLE = 630;
constexpr int WIDEST_PLAYER_NAME = 160;
constexpr int LAST_LEVEL = PLAYABLE_LEVELS - 1;

// The record is looked up by name at each call and returned by reference into s.players, so writes
// through it change the state.
player_record& player_a(state& s) {
    return s.players[s.player_index(s.player_a)];
}

player_record& player_b(state& s) {
    return s.players[s.player_index(s.player_b)];
}

void begin_recorders(recording& recorders, const char* level_name) {
    recorders.a.begin(level_name);
    recorders.b.begin(level_name);
}

// One run of the loaded level; the menus' palette afterwards. A run left
// with the restart key is followed at once by a new run of the same level
// (it stays loaded); the run that ends otherwise is the one returned.
run_result run_level_once(gui_context& gui, const state& s, play_context& play,
                          const char* level_name) {
    if (s.single_play) {
        load_ghost(play.ghost, level_name, s.player_a, play.loaded.current()->level_id);
    } else {
        // Two-player runs load no ghost; one left from an earlier single-player run is marked as
        // not loaded.
        play.ghost.loaded = false;
    }
    run_result result;
    do {
        // Inside the loop, so a restarted run is recorded from its beginning and the recorders end
        // up with the run that is returned.
        begin_recorders(play.recorders, level_name);
        if (s.sound_is_on()) {
            mark_sound_used();
        }
        result = run_level(play, play.view, play.settings, level_name);
    } while (result.restart);
    keep_ghost_choice(play.ghost);
    gui.menu_palette->set();
    return result;
}

// Whether a finish takes first place of the level's single-player table, so
// that its run becomes the ghost of the level for player A. Asked before
// the time is entered; the ghost is saved once the time is stored.
bool is_best_run(const state& s, const run_result& result, const top_ten& single_table) {
    return s.single_play && takes_first_place(single_table, result.time);
}

// Needs the level still loaded and recorder a still holding the run, so it has to come before
// begin_recorders() is called again.
void keep_best_run(const state& s, play_context& play, const char* level_name) {
    save_ghost(play.recorders.a, level_name, s.player_a, play.loaded.current()->level_id);
}

// The menu layout of the two level lists.
void set_level_list_layout(menu& level_list, const char* title) {
    level_list.set_title(title);
    level_list.visible = 11;
    level_list.x = 200;
    level_list.y = 90;
    level_list.spacing = 33;
    level_list.esc_allowed = 1;
}

// --- The after-run menu ---

enum class after_run_row { again, next, skip, replay, save, best_times };

// Next and skip exclude each other and take index 1, straight after "Play again". after_run_menu()
// relies on this when it uses next_is_default as the selected index.
std::vector<after_run_row> after_run_rows(const after_run_offer& offer) {
    std::vector<after_run_row> rows{after_run_row::again};
    if (offer.next) {
        rows.push_back(after_run_row::next);
    } else if (offer.skip) {
        rows.push_back(after_run_row::skip);
    }
    rows.insert(rows.end(),
                {after_run_row::replay, after_run_row::save, after_run_row::best_times});
    return rows;
}

const char* row_label(after_run_row row) {
    switch (row) {
        case after_run_row::again:
            return "Play again";
        case after_run_row::next:
            return "Play next";
        case after_run_row::skip:
            return "Skip level";
        case after_run_row::replay:
            return "Replay";
        case after_run_row::save:
            return "Save play";
        case after_run_row::best_times:
            return "Best times";
    }
    return "";
}

std::string after_run_title(gui_context& gui, const loaded_level& loaded, int level,
                            const char* external) {
    char title[MENU_TITLE_SIZE + 1];
    if (!external) {
        std::snprintf(title, sizeof title, "Level %d: %s", level + 1, level_title(level));
        return title;
    }
    const char* name = loaded.current()->level_name;
    if (std::strlen(name) > LONGEST_EXTERNAL_TITLE) {
        internal_error("67834767");
    }
    std::snprintf(title, sizeof title, "External: %s", name);
    // The shorter prefix is used when the full title would be drawn wider than 630; the result is
    // not measured again.
    if (gui.menu_font()->text_width(title) > WIDEST_TITLE) {
        std::snprintf(title, sizeof title, "Ext: %s", name);
    }
    return title;
}

// The texts under the after-run menu, from what the last run or replay left
// in play; strings keeps them alive.
std::vector<menu_text> after_run_texts(gui_context& gui, const state& s, const play_context& play,
                                       const std::string& result,
                                       std::vector<std::string>& strings) {
    const bool single = s.single_play != 0;
    const bool flag_tag = !single && s.flag_tag;
    strings.clear();
    // The texts point into these strings, so the vector must not grow and move them. Eight is
    // enough: Flag Tag needs the most, one heading line plus three entries for each of two
    // players, which makes 7.
    strings.reserve(8);
    std::vector<menu_text> texts;
    auto add = [&](std::string text, int x, int y) {
        strings.push_back(std::move(text));
        texts.push_back({strings.back().c_str(), x, y});
    };
    if (!flag_tag) {
        add(result, 320, single ? 370 : 314);
    } else {
        add(std::string(RESULT_PREFIX) + (play.next_flag_holder ? "A start with the flag next."
                                                                : "B start with the flag next."),
            320, 314);
    }
    if (single) {
        return texts;
    }
    // Flag Tag has a third column for the time, so its lines start 100 further left. With a wide
    // name there the columns are at 10, 420 and 480; without Flag Tag and with short names they
    // are at 110 and 480.
    const int margin = flag_tag ? 0 : 100;
    const bool wide = gui.menu_font()->text_width(s.player_a) > WIDEST_PLAYER_NAME ||
                      gui.menu_font()->text_width(s.player_b) > WIDEST_PLAYER_NAME;
    const int shift = wide ? 40 : 0;
    const char* names[2] = {s.player_a, s.player_b};
    const int food[2] = {play.bikes.a.food_eaten, play.bikes.b.food_eaten};
    const double flag_time[2] = {play.last_flag_tag.time_a, play.last_flag_tag.time_b};
    const int line_y[2] = {380, 415};
    for (int p = 0; p < 2; ++p) {
        char line[64];
        std::snprintf(line, sizeof line, wide ? "Player %c: %s" : "Player %c:     %s", 'A' + p,
                      names[p]);
        add(line, margin + 10, line_y[p]);
        std::snprintf(line, sizeof line, "%d", food[p]);
        add(line, margin + 380 + shift, line_y[p]);
        if (flag_tag) {
            char time[TIME_TEXT_SIZE];
            format_time(flag_time_hundredths(flag_time[p]), time, 0);
            add(time, margin + 440 + shift, line_y[p]);
        }
    }
    return texts;
}

void show_best_times(gui_context& gui, const state& s, const loaded_level& loaded, int level,
                     const char* external) {
    const int single = s.single_play;
    // An external level carries its own tables; the internal levels have theirs in the state, by
    // 0-based index.
    if (external) {
        const ::level& shown = *loaded.current();
        const top_ten& table =
            single ? shown.best_times_tables.single : shown.best_times_tables.multi;
        show_top_ten(gui, table, shown.level_name, single);
        return;
    }
    const best_times_tables& times = s.times[level];
    char title[MENU_TITLE_SIZE + 1];
    std::snprintf(title, sizeof title, "%d: %s", level + 1, level_title(level));
    show_top_ten(gui, single ? times.single : times.multi, title, single);
}

// Makes sure rec\ exists before a replay is written into it.
void make_replay_directory() {
    std::error_code ignored;
    std::filesystem::create_directory(resolve_path("rec"), ignored);
}

void save_play(gui_context& gui, const loaded_level& loaded, recording& recorders) {
    // Room for a name of MAX_PLAYER_NAME characters, the four of ".rec" and the terminator, which
    // takes 5 of the 8 extra bytes.
    char name[MAX_PLAYER_NAME + 8];
    if (!file_name_entry(gui, name)) {
        return;
    }
    // Tested before the extension is added; a matching name opens the hidden screen and no replay
    // is written.
    if (opens_hidden_screen(name, hidden_access_name())) {
        hidden_screen(gui);
        return;
    }
    const level* shown = loaded.current();
    if (!shown) {
        return;
    }
    std::strcat(name, ".rec");
    make_replay_directory();
    // The Flag Tag mode comes from the recording rather than from the current option.
    replay_save(recorders, name, shown->level_id, recorders.a.flag_tag_mode());
}

// Waits for a key over the menu screen with the given lines.
void show_lines_until_key(gui_context& gui, text_list& list) {
    clear_waiting_keys();
    while (!key_waiting()) {
        menu_screen(gui, &list);
    }
    // Takes the key out of the queue, or the next menu would receive it.
    wait_key();
}

}  // namespace

void apply_play_settings(play_context& play, const state& s) {
    play_settings& settings = play.settings;
    settings.single = s.single_play ? 1 : 0;
    settings.flag_tag = s.flag_tag ? 1 : 0;
    const std::int32_t* a = s.keys_a;
    const std::int32_t* b = s.keys_b;
    // Both players' eight keys are passed on by position, so the order in keys_a and keys_b has to
    // match the fields of the controls.
    settings.controls_a = {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
    settings.controls_b = {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]};
    settings.key_bigger = s.key_inc_screen;
    settings.key_smaller = s.key_dec_screen;
    settings.key_screenshot = s.key_screenshot;
    use_default_pad_controls(settings);
}

void loading_screen(gui_context& gui) {
    drop_intro_picture(gui.menu_state);
    text_list list(gui.menu_font());
    list.add_centered("Loading", 320, 230);
    menu_screen(gui, &list, 1);
}

void play(gui_context& gui, state& s, play_context& context) {
    while (true) {
        player_record& a = player_a(s);
        int n = a.levels_completed + 1;
        if (!s.single_play) {
            // Two-player mode opens the levels of whichever player is further. With 4 levels
            // completed by A and 9 by B the list offers 5 in single play and 10 here, up to
            // PLAYABLE_LEVELS.
            n = std::max(n, player_b(s).levels_completed + 1);
        }
        n = std::min(n, PLAYABLE_LEVELS);
        // Row 0 is the external files, so level index i stands in row i + 1 and chosen - 1 gives
        // the index back.
        std::strcpy(gui.menu_rows.text[0], "External File");
        for (int i = 0; i < n; ++i) {
            char row[MAX_MENU_ROW_LENGTH + 40];
            std::snprintf(row, sizeof row, "%d %s", i + 1,
                          a.skipped[i] ? "SKIPPED!" : level_title(i));
            if (std::strlen(row) > LONGEST_LEVEL_ROW) {
                internal_error("play-ben! strlen( tmp ) > MAXRUBRIKAHOSSZ-5!");
            }
            std::strcpy(gui.menu_rows.text[i + 1], row);
        }
        menu level_list(gui);
        set_level_list_layout(level_list, "Select Level!");
        // last_level is -1 after external files, which selects row 0; level index 6 selects row 7.
        level_list.selected = std::max(0, a.last_level + 1);
        level_list.set_rows(n + 1, 0);
        const int chosen = level_list.choose();
        if (chosen < 0) {
            return;
        }
        if (chosen >= 1) {
            play_internal_levels(gui, s, context, chosen - 1);
        } else {
            a.last_level = -1;
            external_level_menu(gui, s, context);
        }
    }
}

// level moves forward inside the loop on "Play next" and "Skip level" and stays put on "Play
// again", so one call can run through many levels.
int play_internal_levels(gui_context& gui, state& s, play_context& play, int level) {
    int next_is_default = 0;
    while (true) {
        const std::string name = internal_level_file_name(level + 1);
        loading_screen(gui);
        apply_play_settings(play, s);
        if (!load_level_for_play(play.loaded, name.c_str(), &gui)) {
            break;
        }
        const run_result result = run_level_once(gui, s, play, name.c_str());
        if (play.loaded.current()->objects_flipped) {
            internal_error("playlevel-ben Ptop->kerekekfejjellefel!");
        }
        const bool best_run = is_best_run(s, result, s.times[level].single);
        const std::string text = result_text(s, result, play.loaded.current(), level, nullptr);
        if (best_run) {
            keep_best_run(s, play, name.c_str());
        }
        // Stays 0 when an already completed level is played again, so "Play again" is then
        // preselected.
        next_is_default = 0;
        if (result.time > 0) {
            player_record& a = player_a(s);
            // A finish clears the skip mark in two-player mode too, while the completed count
            // below grows only in single play.
            a.skipped[level] = 0;
            // Progress moves only at the first level not yet completed. With levels_completed 7,
            // finishing index 7 makes it 8; finishing index 3 leaves it at 7.
            if (s.single_play && level == a.levels_completed) {
                ++a.levels_completed;
                // After the last playable level there is no next one, and preselecting a row that
                // is not offered is an internal error in after_run_menu().
                if (a.levels_completed < PLAYABLE_LEVELS) {
                    next_is_default = 1;
                }
            }
            s.save();
        }
        const int answer = after_run_menu(gui, s, play, level, next_is_default, text, nullptr);
        // Done after the menu, which needs the recording for "Replay" and "Save play".
        begin_recorders(play.recorders, name.c_str());
        if (answer == 0) {
            break;
        }
        player_record& a = player_a(s);
        if (answer == 2) {
            ++level;
            a.last_level = level;
        } else if (answer == 3) {
            if (level != a.levels_completed) {
                internal_error("level != pjatekos->sikerespalyakszama! 674");
            }
            a.skipped[level] = 1;
            ++level;
            a.last_level = level;
            // A skip counts as completed, which opens the following level in the list; the skipped
            // mark is what tells the two apart.
            ++a.levels_completed;
            s.save();
        }
    }
    player_record& a = player_a(s);
    // On leaving the menu after a first finish of index 7, next_is_default is 1 and 8 is stored,
    // so play() preselects the new level.
    a.last_level = level + next_is_default;
    return a.last_level;
}

std::string result_text(state& s, const run_result& run, level* shown, int level,
                        const char* external) {
    const int result = run.time;
    // extract_readme() runs on finishes whose time value divides by 4, such as 1200 but not 1201,
    // whether or not the time enters the table.
    if (result > 0 && result % 4 == 0) {
        extract_readme();
    }
    const int single = s.single_play;
    std::string text = result_heading(result, single, run.player_a_finished, run.first_dead_player);
    // A time of 0 or less means no finish: the heading is the whole text and no table is touched.
    if (result <= 0) {
        return text;
    }
    // shown is read only for external levels, where it must not be null. The reference matters:
    // the time goes into the level's or the state's own table, not into a copy.
    best_times_tables& tables = external ? shown->best_times_tables : s.times[level];
    top_ten& table = single ? tables.single : tables.multi;
    const top_ten_outcome outcome = enter_top_ten(table, result, s.player_a, s.player_b);
    text += top_ten_text(outcome);
    // Written back only when the time was entered. Internal tables are in the state, which
    // play_internal_levels() saves.
    if (external && outcome != top_ten_outcome::not_entered) {
        shown->save_best_times(external);
    }
    return text;
}

int after_run_menu(gui_context& gui, state& s, play_context& play, int level, int next_is_default,
                   const std::string& text, const char* external) {
    const after_run_offer offer =
        offered_rows(s.single_play, external == nullptr, level, player_a(s).levels_completed);
    if (next_is_default && !offer.next) {
        internal_error("nextdefault && !nextisvan!");
    }
    if (offer.skip && offer.next) {
        internal_error("skipisvan && nextisvan!");
    }
    const std::vector<after_run_row> rows = after_run_rows(offer);
    const std::string title = after_run_title(gui, play.loaded, level, external);
    // Works as a row index: 0 is "Play again", 1 is "Play next", which the check above makes sure
    // is present.
    int selected = next_is_default;
    while (true) {
        // The row store is shared with other menus, so the labels are written again before each
        // showing.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::strcpy(gui.menu_rows.text[i], row_label(rows[i]));
        }
        menu run_menu(gui);
        run_menu.set_title(title.c_str());
        run_menu.visible = 6;
        run_menu.x = 230;
        run_menu.y = 110;
        run_menu.spacing = 42;
        run_menu.esc_allowed = 1;
        run_menu.selected = selected;
        run_menu.set_rows(static_cast<int>(rows.size()), 0);
        // Must live until choose() has returned, because texts holds pointers into these strings.
        std::vector<std::string> strings;
        const std::vector<menu_text> texts = after_run_texts(gui, s, play, text, strings);
        const int chosen = run_menu.choose(texts.data(), static_cast<int>(texts.size()));
        selected = run_menu.selected;
        if (chosen < 0) {
            return 0;
        }
        switch (rows[chosen]) {
            case after_run_row::again:
                return 1;
            case after_run_row::next:
                return 2;
            case after_run_row::skip:
                if (may_skip_level(gui, s, level)) {
                    return 3;
                }
                break;
            case after_run_row::replay:
                replay_last_run(gui, s, play);
                gui.menu_palette->set();
                break;
            case after_run_row::save:
                if (external || level != LAST_LEVEL) {
                    save_play(gui, play.loaded, play.recorders);
                }
                break;
            case after_run_row::best_times:
                show_best_times(gui, s, play.loaded, level, external);
                break;
        }
    }
}

bool may_skip_level(gui_context& gui, state& s, int level) {
    const player_record& a = player_a(s);
    if (level != a.levels_completed) {
        internal_error("skippelheto-ben pjatekos->sikerespalyakszam != level!");
    }
    const int skipped = skipped_before(a, level);
    // Cannot be exceeded as long as skips come through here, since the last one allowed brings the
    // count to MAX_SKIPS.
    if (skipped > MAX_SKIPS) {
        internal_error("eddigskippelt > maxskippelheto!");
    }
    const bool allowed = skipped < MAX_SKIPS;
    text_list list(gui.menu_font());
    char line[64];
    if (allowed) {
        std::snprintf(line, sizeof line, "Number of skips allowed: %d", MAX_SKIPS);
        list.add_centered(line, 320, 150);
        std::snprintf(line, sizeof line, "Number of skips so far:   %d", skipped);
        list.add_centered(line, 320, 200);
        list.add_centered("Press a key to continue!", 320, 300);
    } else {
        list.add_centered("You already have reached", 320, 100);
        list.add_centered("the maximum number of", 320, 150);
        std::snprintf(line, sizeof line, "skips allowed (%d)!", MAX_SKIPS);
        list.add_centered(line, 320, 200);
        list.add_centered("Fullfill a previously skipped", 320, 250);
        list.add_centered("level to skip this level!", 320, 300);
        list.add_centered("Press a key to continue!", 320, 400);
    }
    show_lines_until_key(gui, list);
    return allowed;
}

int file_name_entry(gui_context& gui, char* name) {
    return enter_short_name(gui, "Please enter the filename:", name, 1);
}

void replay_last_run(gui_context& gui, const state& s, play_context& play) {
    recording& recorders = play.recorders;
    char name[RECORDER_LEVEL_NAME_LENGTH + 4];
    std::snprintf(name, sizeof name, "%s", recorders.a.level_name());
    apply_play_settings(play, s);
    // An empty name ends the replay at once, and so does a level that fails to load.
    if (!name[0] || !load_level_for_play(play.loaded, name, &gui)) {
        return;
    }
    int keep_shown = 0;
    while (true) {
        // Both recorders go back to the start before each showing, so each pass replays the whole
        // run.
        recorders.a.rewind();
        recorders.b.rewind();
        const int result = replay_loop(play, play.view, play.settings, name, keep_shown);
        keep_shown = 1;
        if (play.loaded.current()->objects_flipped) {
            internal_error("replayprec-ben Ptop->kerekekfejjellefel!");
        }
        if (result < 0) {
            return;
        }
    }
}

bool play_external_level(gui_context& gui, state& s, play_context& play, const char* name) {
    while (true) {
        loading_screen(gui);
        apply_play_settings(play, s);
        if (!load_level_for_play(play.loaded, name, &gui)) {
            return false;
        }
        const run_result result = run_level_once(gui, s, play, name);
        const bool best_run =
            is_best_run(s, result, play.loaded.current()->best_times_tables.single);
        const std::string text = result_text(s, result, play.loaded.current(), 0, name);
        if (best_run) {
            keep_best_run(s, play, name);
        }
        // Index 0 is a filler: with an external name, the title and tables are taken from the
        // loaded level. Any answer but 0 plays the same level again.
        if (after_run_menu(gui, s, play, 0, 0, text, name) == 0) {
            begin_recorders(play.recorders, name);
            return true;
        }
    }
}

void external_level_menu(gui_context& gui, state& s, play_context& play) {
    const int most = gui.menu_rows.capacity - 4;
    int n = 0;
    char found[FIND_NAME_SIZE];
    if (listing_first("lev\\*.lev", found) == 0) {
        do {
            // The limit is tested after each copy, so the list stops at capacity - 4 names.
            std::strcpy(gui.menu_rows.text[n++], found);
        } while (n < most && listing_next(found) == 0);
    }
    listing_close();
    if (n == 0) {
        return;
    }
    // Sorted before the search below, because the preselection is a row index.
    sort_rows(gui.menu_rows, n);
    menu file_list(gui);
    set_level_list_layout(file_list, "Select External File!");
    for (int i = 0; i < n; ++i) {
        if (same_name(gui.menu_rows.text[i], s.external_file)) {
            file_list.selected = i;
        }
    }
    file_list.set_rows(n, 0);
    while (true) {
        const int chosen = file_list.choose();
        if (chosen < 0) {
            return;
        }
        if (std::strlen(file_list.rows[chosen]) > LONGEST_EXTERNAL_NAME) {
            internal_error("playextmenu-ben val.rubrikak[eredmeny] ) > 15!");
        }
        // A copy of its own, because the menus opened during play write new texts into the shared
        // rows.
        char name[MENU_ROW_SIZE];
        std::strcpy(name, file_list.rows[chosen]);
        // Cut to fit external_file with its terminator; the level itself is played with the full
        // name.
        const std::size_t length = std::min(std::strlen(name), sizeof s.external_file - 1);
        std::memcpy(s.external_file, name, length);
        s.external_file[length] = 0;
        play_external_level(gui, s, play, name);
    }
}
