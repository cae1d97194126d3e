/*
 * Builds the rows of the options menu from the state and applies the row the player picks.
 * shown_options() fixes which rows exist and their order; option_rows() turns them into texts and
 * choose_option() maps a row index back through the same list, so the two agree as long as the
 * play mode is unchanged between them. options_menu() repeats show, choose and apply until Esc,
 * then saves the state. Settings change in memory at once; the sound notice comes last, after the
 * save.
 */
#include "ui/options.h"

#include <cstdio>
#include <cstring>

#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "platform/keyboard.h"
#include "play/level_loading.h"
#include "sim/sound_hooks.h"
#include "state/players.h"
#include "state/state.h"
#include "ui/controls.h"
#include "ui/player_screens.h"

namespace {

enum class option {
    play_mode,
    flag_tag,
    player_a,
    player_b,
    sound,
    sound_optimization,
    animated_menus,
    video_detail,
    animated_objects,
    swap_bikes,
    controls
};

// The row order is decided here alone. In single play index 1 is player_a; in two-player mode
// flag_tag takes index 1 and player_a moves to 2, so a bare row number means nothing without the
// state it was built from.
std::vector<option> shown_options(const state& s) {
    std::vector<option> rows{option::play_mode};
    if (!s.single_play) {
        rows.push_back(option::flag_tag);
    }
    rows.insert(rows.end(),
                {option::player_a, option::player_b, option::sound, option::sound_optimization,
                 option::animated_menus, option::video_detail, option::animated_objects,
                 option::swap_bikes, option::controls});
    return rows;
}

const char* yes_no(int on) {
    return on ? "Yes" : "No";
}

option_row row_of(const state& s, option o) {
    switch (o) {
        case option::play_mode:
            return {"Play mode:", s.single_play ? "Single Player" : "Multiplayer"};
        case option::flag_tag:
            return {"Flag Tag:", s.flag_tag ? "On" : "Off"};
        case option::player_a:
            return {"Player A:", s.player_a};
        case option::player_b:
            return {"Player B:", s.player_b};
        case option::sound:
            return {"Sound:", s.sound_on ? "Enabled" : "Disabled"};
        case option::sound_optimization:
            return {"Sound Optimization:",
                    s.sound_compatibility ? "Compatibility" : "Best Quality"};
        case option::animated_menus:
            return {"Animated Menus:", yes_no(s.animated_menus)};
        case option::video_detail:
            return {"Video Detail:", s.video_detail_high ? "High" : "Low"};
        case option::animated_objects:
            return {"Animated Objects:", yes_no(s.animated_objects)};
        case option::swap_bikes:
            // Stored the other way round: bikes_kept 0 shows "Yes", and toggling the field flips
            // the shown answer all the same.
            return {"Swap Bikes:", yes_no(!s.bikes_kept)};
        case option::controls:
            return {"Customize Controls ...", ""};
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

void toggle(std::int32_t& setting) {
    setting = setting ? 0 : 1;
}

// Shown when the sound buffer's setting changed after the sound was used.
void sound_warning(gui_context& gui) {
    text_list list(gui.menu_font());
    list.add_centered("You modified the sound buffer", 320, 140);
    list.add_centered("optimization! As you already", 320, 190);
    list.add_centered("used the sound in this session,", 320, 240);
    list.add_centered("this will only take effect", 320, 290);
    list.add_centered("if you restart the game.", 320, 340);
    // Drops keys pressed earlier, so that a leftover Enter or Esc cannot dismiss the notice
    // unread.
    clear_waiting_keys();
    while (true) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            // Other keys are used up one after another before the screen is drawn again.
            continue;
        }
        menu_screen(gui, &list);
    }
}

}  // namespace

std::vector<option_row> option_rows(const state& s) {
    std::vector<option_row> rows;
    for (option o : shown_options(s)) {
        rows.push_back(row_of(s, o));
    }
    return rows;
}

void choose_option(gui_context& gui, state& s, loaded_level& loaded, int row) {
    const std::vector<option> rows = shown_options(s);
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        return;
    }
    switch (rows[row]) {
        case option::play_mode:
            toggle(s.single_play);
            break;
        case option::flag_tag:
            toggle(s.flag_tag);
            break;
        case option::player_a:
            // The last argument marks the call as coming from the options: Esc in the player list
            // then returns here instead of quitting the game.
            choose_player(gui, s, 0, 1);
            break;
        case option::player_b:
            choose_player(gui, s, 1, 1);
            break;
        case option::sound:
            toggle(s.sound_on);
            break;
        case option::sound_optimization:
            toggle(s.sound_compatibility);
            break;
        case option::animated_menus:
            toggle(s.animated_menus);
            // The gui holds its own copy of this flag, which must be kept in step with the state.
            gui.menu_state.animated = s.animated_menus != 0;
            break;
        case option::video_detail:
            toggle(s.video_detail_high);
            loaded.high_detail = s.video_detail_high;
            // The level images are built with the detail: load afresh.
            free_current_level(loaded);
            break;
        case option::animated_objects:
            toggle(s.animated_objects);
            break;
        case option::swap_bikes:
            toggle(s.bikes_kept);
            break;
        case option::controls:
            customize_controls(gui, s);
            break;
    }
}

void options_menu(gui_context& gui, state& s, loaded_level& loaded) {
    // Compared on leaving: switching the setting twice ends at the old value and gives no notice.
    const std::int32_t optimization_before = s.sound_compatibility;
    int selected = 0;
    while (true) {
        const std::vector<option_row> rows = option_rows(s);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::snprintf(gui.menu_rows.text[i], MENU_ROW_SIZE, "%s", rows[i].label.c_str());
            std::snprintf(gui.menu_rows.tab[i], MENU_ROW_SIZE, "%s", rows[i].value.c_str());
        }
        menu option_list(gui);
        option_list.set_title("Options");
        option_list.visible = 11;
        option_list.x = 72;
        option_list.tab_x = 390;
        option_list.y = 77;
        option_list.spacing = 36;
        option_list.esc_allowed = 1;
        option_list.selected = selected;
        option_list.set_rows(static_cast<int>(rows.size()), 1);
        const int chosen = option_list.choose();
        if (chosen < 0) {
            break;
        }
        // Choosing the play mode adds or removes the Flag Tag row, but the play mode itself stays
        // at index 0, so the kept index still points to the row just chosen.
        selected = chosen;
        choose_option(gui, s, loaded, chosen);
    }
    s.save();
    if (s.sound_compatibility != optimization_before && sound_used()) {
        sound_warning(gui);
    }
}
