#include "ui/play_flow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "archive/readme.h"
#include "base/fatal.h"
#include "base/files.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "level/level.h"
#include "level/level_titles.h"
#include "platform/keyboard.h"
#include "platform/listing.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "state/best_times.h"
#include "state/players.h"
#include "state/state.h"
#include "ui/best_times_screens.h"
#include "ui/hidden_screen.h"
#include "ui/options.h"
#include "ui/player_screens.h"
#include "ui/run_result.h"

namespace {

// Longest level list row: the row store's limit less room for the marker.
constexpr int LONGEST_LEVEL_ROW = MAXRUBRIKAHOSSZ - 5;
constexpr int LONGEST_EXTERNAL_TITLE = 50;
constexpr int LONGEST_EXTERNAL_NAME = 15;
constexpr int WIDEST_TITLE = 630;
constexpr int WIDEST_PLAYER_NAME = 160;
constexpr int LAST_LEVEL = PLAYABLE_LEVELS - 1;

jatekos& player_a() {
    state& s = *Pstate;
    return s.players[s.getjatekosindex(s.player_a)];
}

jatekos& player_b() {
    state& s = *Pstate;
    return s.players[s.getjatekosindex(s.player_b)];
}

void begin_recorders(const char* level_name) {
    Prec_a->begin(level_name);
    Prec_b->begin(level_name);
}

// One run of the loaded level; the menus' palette afterwards.
int run_level(const char* level_name) {
    begin_recorders(level_name);
    if (Pstate->sound_is_on()) {
        mark_sound_used();
    }
    const int result = lejatszo(level_name);
    Pmenupal->set();
    return result;
}

// The menu layout of the two level lists.
void set_level_list_layout(valaszt2& menu, const char* title) {
    menu.set_title(title);
    menu.visible = 11;
    menu.x = 200;
    menu.y = 90;
    menu.spacing = 33;
    menu.esc_allowed = 1;
}

// --- The after-run menu ---

enum class after_run_row { again, next, skip, replay, save, best_times };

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

std::string after_run_title(int level, const char* external) {
    char title[MENU_TITLE_SIZE + 1];
    if (!external) {
        std::snprintf(title, sizeof title, "Level %d: %s", level + 1, level_title(level));
        return title;
    }
    if (std::strlen(Ptop->level_name) > LONGEST_EXTERNAL_TITLE) {
        hiba("67834767");
    }
    std::snprintf(title, sizeof title, "External: %s", Ptop->level_name);
    if (font_menu->len(title) > WIDEST_TITLE) {
        std::snprintf(title, sizeof title, "Ext: %s", Ptop->level_name);
    }
    return title;
}

// The texts under the after-run menu; strings keeps them alive.
std::vector<menu_text> after_run_texts(const std::string& result,
                                       std::vector<std::string>& strings) {
    const state& s = *Pstate;
    const bool single = s.single_play != 0;
    const bool flag_tag = !single && s.flag_tag;
    strings.clear();
    strings.reserve(8);
    std::vector<menu_text> texts;
    auto add = [&](std::string text, int x, int y) {
        strings.push_back(std::move(text));
        texts.push_back({strings.back().c_str(), x, y});
    };
    if (!flag_tag) {
        add(result, 320, single ? 370 : 314);
    } else {
        add(std::string(RESULT_PREFIX) + (Flag_tag.next_starting_holder
                                              ? "A start with the flag next."
                                              : "B start with the flag next."),
            320, 314);
    }
    if (single) {
        return texts;
    }
    const int margin = flag_tag ? 0 : 100;
    const bool wide = font_menu->len(s.player_a) > WIDEST_PLAYER_NAME ||
                      font_menu->len(s.player_b) > WIDEST_PLAYER_NAME;
    const int shift = wide ? 40 : 0;
    const char* names[2] = {s.player_a, s.player_b};
    const int food[2] = {motor_a.food_eaten, motor_b.food_eaten};
    const double flag_time[2] = {Flag_tag.time_a, Flag_tag.time_b};
    const int line_y[2] = {380, 415};
    for (int p = 0; p < 2; ++p) {
        char line[64];
        std::snprintf(line, sizeof line, wide ? "Player %c: %s" : "Player %c:     %s", 'A' + p,
                      names[p]);
        add(line, margin + 10, line_y[p]);
        std::snprintf(line, sizeof line, "%d", food[p]);
        add(line, margin + 380 + shift, line_y[p]);
        if (flag_tag) {
            char time[IDO_TEXT_SIZE];
            ido2string(flag_time_hundredths(flag_time[p]), time, 0);
            add(time, margin + 440 + shift, line_y[p]);
        }
    }
    return texts;
}

void show_best_times(int level, const char* external) {
    const int single = Pstate->single_play;
    if (external) {
        const toplist& table = single ? Ptop->besttimes.single : Ptop->besttimes.multi;
        show_toplist(table, Ptop->level_name, single);
        return;
    }
    const besttimes& times = Pstate->times[level];
    char title[MENU_TITLE_SIZE + 1];
    std::snprintf(title, sizeof title, "%d: %s", level + 1, level_title(level));
    show_toplist(single ? times.single : times.multi, title, single);
}

// Makes sure rec\ exists before a replay is written into it.
void make_replay_directory() {
    std::error_code ignored;
    std::filesystem::create_directory(resolve_path("rec"), ignored);
}

void save_play() {
    char name[MAX_PLAYER_NAME + 8];
    if (!file_name_entry(name)) {
        return;
    }
    if (opens_hidden_screen(name)) {
        hidden_screen();
        return;
    }
    if (!Ptop) {
        return;
    }
    std::strcat(name, ".rec");
    make_replay_directory();
    replay_save(name, Ptop->level_id, Prec_a->flag_tag_mode());
}

// Waits for a key over the menu screen with the given lines.
void show_lines_until_key(szoveglista& list) {
    mk_clear();
    while (!mk_kbhit()) {
        menu_screen(&list);
    }
    mk_getkey();
}

}  // namespace

void apply_play_settings() {
    const state& s = *Pstate;
    Play_settings.single = s.single_play ? 1 : 0;
    Play_settings.flag_tag = s.flag_tag ? 1 : 0;
    const std::int32_t* a = s.keys_a;
    const std::int32_t* b = s.keys_b;
    Play_settings.controls_a = {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]};
    Play_settings.controls_b = {b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]};
    Play_settings.key_bigger = s.key_inc_screen;
    Play_settings.key_smaller = s.key_dec_screen;
    Play_settings.key_screenshot = s.key_screenshot;
}

void loading_screen() {
    drop_intro_picture();
    szoveglista list;
    list.add_centered("Loading", 320, 230);
    menu_screen(&list, 1);
}

void play() {
    while (true) {
        state& s = *Pstate;
        jatekos& a = player_a();
        int n = a.sikerespalyakszama + 1;
        if (!s.single_play) {
            n = std::max(n, player_b().sikerespalyakszama + 1);
        }
        n = std::min(n, PLAYABLE_LEVELS);
        std::strcpy(Rubrikak[0], "External File");
        for (int i = 0; i < n; ++i) {
            char row[MAXRUBRIKAHOSSZ + 40];
            std::snprintf(row, sizeof row, "%d %s", i + 1,
                          a.skipped[i] ? "SKIPPED!" : level_title(i));
            if (std::strlen(row) > LONGEST_LEVEL_ROW) {
                hiba("play-ben! strlen( tmp ) > MAXRUBRIKAHOSSZ-5!");
            }
            std::strcpy(Rubrikak[i + 1], row);
        }
        valaszt2 menu;
        set_level_list_layout(menu, "Select Level!");
        menu.selected = std::max(0, a.last_level + 1);
        menu.bead(n + 1, 0);
        const int chosen = menu.valassz();
        if (chosen < 0) {
            return;
        }
        if (chosen >= 1) {
            playlevel(chosen - 1);
        } else {
            a.last_level = -1;
            playextmenu();
        }
    }
}

int playlevel(int level) {
    state& s = *Pstate;
    int next_is_default = 0;
    while (true) {
        const std::string name = internal_level_file_name(level + 1);
        loading_screen();
        apply_play_settings();
        if (!floadlevel_p(name.c_str())) {
            break;
        }
        const int result = run_level(name.c_str());
        if (Ptop->kerekekfejjellefel) {
            hiba("playlevel-ben Ptop->kerekekfejjellefel!");
        }
        const std::string text = result_text(result, level, nullptr);
        next_is_default = 0;
        if (result > 0) {
            jatekos& a = player_a();
            a.skipped[level] = 0;
            if (s.single_play && level == a.sikerespalyakszama) {
                ++a.sikerespalyakszama;
                if (a.sikerespalyakszama < PLAYABLE_LEVELS) {
                    next_is_default = 1;
                }
            }
            s.save();
        }
        const int answer = after_run_menu(level, next_is_default, text, nullptr);
        begin_recorders(name.c_str());
        if (answer == 0) {
            break;
        }
        jatekos& a = player_a();
        if (answer == 2) {
            ++level;
            a.last_level = level;
        } else if (answer == 3) {
            if (level != a.sikerespalyakszama) {
                hiba("level != pjatekos->sikerespalyakszama! 674");
            }
            a.skipped[level] = 1;
            ++level;
            a.last_level = level;
            ++a.sikerespalyakszama;
            s.save();
        }
    }
    jatekos& a = player_a();
    a.last_level = level + next_is_default;
    return a.last_level;
}

std::string result_text(int result, int level, const char* external) {
    if (result > 0 && result % 4 == 0) {
        extractreadme();
    }
    state& s = *Pstate;
    const int single = s.single_play;
    std::string text = result_heading(result, single, Player_a_finished, Dead_player);
    if (result <= 0) {
        return text;
    }
    besttimes& tables = external ? Ptop->besttimes : s.times[level];
    toplist& table = single ? tables.single : tables.multi;
    const top_ten_outcome outcome = enter_top_ten(table, result, s.player_a, s.player_b);
    text += top_ten_text(outcome);
    if (external && outcome != top_ten_outcome::not_entered) {
        Ptop->savebesttimes(external);
    }
    return text;
}

int after_run_menu(int level, int next_is_default, const std::string& text, const char* external) {
    const after_run_offer offer = offered_rows(Pstate->single_play, external == nullptr, level,
                                               player_a().sikerespalyakszama);
    if (next_is_default && !offer.next) {
        hiba("nextdefault && !nextisvan!");
    }
    if (offer.skip && offer.next) {
        hiba("skipisvan && nextisvan!");
    }
    const std::vector<after_run_row> rows = after_run_rows(offer);
    const std::string title = after_run_title(level, external);
    int selected = next_is_default;
    while (true) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::strcpy(Rubrikak[i], row_label(rows[i]));
        }
        valaszt2 menu;
        menu.set_title(title.c_str());
        menu.visible = 6;
        menu.x = 230;
        menu.y = 110;
        menu.spacing = 42;
        menu.esc_allowed = 1;
        menu.selected = selected;
        menu.bead(static_cast<int>(rows.size()), 0);
        std::vector<std::string> strings;
        const std::vector<menu_text> texts = after_run_texts(text, strings);
        const int chosen = menu.valassz(texts.data(), static_cast<int>(texts.size()));
        selected = menu.selected;
        if (chosen < 0) {
            return 0;
        }
        switch (rows[chosen]) {
            case after_run_row::again:
                return 1;
            case after_run_row::next:
                return 2;
            case after_run_row::skip:
                if (skippelheto(level)) {
                    return 3;
                }
                break;
            case after_run_row::replay:
                replay_last_run();
                Pmenupal->set();
                break;
            case after_run_row::save:
                if (external || level != LAST_LEVEL) {
                    save_play();
                }
                break;
            case after_run_row::best_times:
                show_best_times(level, external);
                break;
        }
    }
}

bool skippelheto(int level) {
    const jatekos& a = player_a();
    if (level != a.sikerespalyakszama) {
        hiba("skippelheto-ben pjatekos->sikerespalyakszam != level!");
    }
    const int skipped = skipped_before(a, level);
    if (skipped > MAX_SKIPS) {
        hiba("eddigskippelt > maxskippelheto!");
    }
    const bool allowed = skipped < MAX_SKIPS;
    szoveglista list;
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
    show_lines_until_key(list);
    return allowed;
}

int file_name_entry(char* name) {
    return enter_short_name("Please enter the filename:", name, 1);
}

void replay_last_run() {
    char name[RECORDER_LEVEL_NAME_LENGTH + 4];
    std::snprintf(name, sizeof name, "%s", Prec_a->level_name());
    apply_play_settings();
    if (!name[0] || !floadlevel_p(name)) {
        return;
    }
    int keep_shown = 0;
    while (true) {
        Prec_a->rewind();
        Prec_b->rewind();
        const int result = replay_loop(name, keep_shown);
        keep_shown = 1;
        if (Ptop->kerekekfejjellefel) {
            hiba("replayprec-ben Ptop->kerekekfejjellefel!");
        }
        if (result < 0) {
            return;
        }
    }
}

bool play_external_level(const char* name) {
    while (true) {
        loading_screen();
        apply_play_settings();
        if (!floadlevel_p(name)) {
            return false;
        }
        const int result = run_level(name);
        const std::string text = result_text(result, 0, name);
        if (after_run_menu(0, 0, text, name) == 0) {
            begin_recorders(name);
            return true;
        }
    }
}

void playextmenu() {
    state& s = *Pstate;
    const int most = Maxrubrikaszam - 4;
    int n = 0;
    char found[FIND_NAME_SIZE];
    if (fifirst("lev\\*.lev", found) == 0) {
        do {
            std::strcpy(Rubrikak[n++], found);
        } while (n < most && finext(found) == 0);
    }
    ficlose();
    if (n == 0) {
        return;
    }
    sort_rows(n);
    valaszt2 menu;
    set_level_list_layout(menu, "Select External File!");
    for (int i = 0; i < n; ++i) {
        if (same_name(Rubrikak[i], s.external_file)) {
            menu.selected = i;
        }
    }
    menu.bead(n, 0);
    while (true) {
        const int chosen = menu.valassz();
        if (chosen < 0) {
            return;
        }
        if (std::strlen(menu.rubrikak[chosen]) > LONGEST_EXTERNAL_NAME) {
            hiba("playextmenu-ben val.rubrikak[eredmeny] ) > 15!");
        }
        char name[RUBRIKA_SIZE];
        std::strcpy(name, menu.rubrikak[chosen]);
        std::snprintf(s.external_file, sizeof s.external_file, "%s", name);
        play_external_level(name);
    }
}
