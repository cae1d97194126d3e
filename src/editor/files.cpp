/*
 * Carries out the editor's file commands on one session, from picking a level to trying it out in
 * the game. Loading for editing goes through load_for_editing, which also restarts the undo
 * history, and saving through write_level, which checks the topology, writes the file and reports
 * a failure. The session's changed flag and editor file name tie the commands together: the flag
 * decides whether the user is asked before changes are dropped, and an empty name turns Save into
 * Save As.
 */
#include "editor/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "editor/dialog_kit.h"
#include "editor/list_dialog.h"
#include "editor/name_table.h"
#include "editor/session.h"
#include "editor/topology.h"
#include "editor/view.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "play/play_context.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "sim/sound_hooks.h"

namespace {

// The name editor_new hands to the loader. It does not become the editor file name, and Save As
// cannot produce it, since name_character refuses underscores.
constexpr const char* NEW_LEVEL = "_uj_topol_";

// The name typed in Save As: letters and digits only.
bool name_character(int key) {
    // A dot or a backslash is refused, so the typed text cannot bring its own extension or path.
    // edit_typed_name asks this before it looks at the editing keys, so the KEY_ codes must lie
    // outside these ranges.
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

// Asks when the choice would lose unsaved changes: true to go on.
bool changes_may_go(editor_session& s, const char* consequence) {
    if (!s.changed) {
        return true;
    }
    // The strings after "GOMBOK" are the buttons, and "No" comes back as 1. A null consequence
    // leaves its line out.
    const int answer =
        consequence ? dialog(s.gui, "There are unsaved changes in the level file.", consequence,
                             "Do you still want to continue?", "GOMBOK", "Yes", "No")
                    : dialog(s.gui, "There are unsaved changes in the level file.",
                             "Do you still want to continue?", "GOMBOK", "Yes", "No");
    return answer != 1;
}

int overwrite_refused(editor_session& s, const char* file_name) {
    if (!file_exists(std::string("lev\\") + file_name)) {
        return 0;
    }
    return dialog(s.gui, "File exists, overwrite?", file_name, "GOMBOK", "Yes", "No") == 1;
}

int save_under(editor_session& s, const char* typed) {
    char file_name[16];
    // Eight typed characters, ".lev" and the terminator make 13 bytes, so the 16 are enough.
    std::snprintf(file_name, sizeof file_name, "%s.lev", typed);
    if (overwrite_refused(s, file_name)) {
        return 0;
    }
    if (!write_level(s, file_name)) {
        return 0;
    }
    // The level takes the new name and counts as unchanged once the file is written. After a
    // refusal or a failed write the old name and the changed flag stand.
    std::strcpy(editor_file_name(s), file_name);
    s.changed = 0;
    return 1;
}

int save_locked(editor_session& s, const char* typed) {
    char file_name[16];
    std::snprintf(file_name, sizeof file_name, "%s.lev", typed);
    if (same_name(file_name, editor_file_name(s))) {
        dialog(s.gui, "You must give a name that is different from the name of the edited file!");
        return 0;
    }
    const int answer = dialog(
        s.gui,
        "WARNING: The file you save will be locked. You won't be able to load it into the editor!",
        "You should save a locked file only if you want to give it to somebody",
        "and don't want him/her to modify your level file.",
        "It is recommended that you save and keep the original (not locked) file",
        "in case you want to modify it.",
        "After saving the file, the name of the content of the editor will remain the original.",
        "", "Do you want to continue?", "GOMBOK", "Yes", "No");
    if (answer == 1) {
        return 0;
    }
    if (overwrite_refused(s, file_name)) {
        return 0;
    }
    // The lock is set for the write alone and cleared whether or not it succeeded, so the level in
    // the editor stays editable. The changed flag and the editor file name are left as they were:
    // a locked copy does not count as saving the original.
    s.edited_level()->locked = 1;
    const int written = write_level(s, file_name);
    s.edited_level()->locked = 0;
    return written;
}

// --- Save As ---

const rect SAVE_BUTTON{290, 273, 350, 290};
// Both button rectangles serve the drawing and the click test in editor_save_as. This one lies
// below 300, where the short box ends, so it needs the taller box drawn with lock_option.
const rect LOCKED_BUTTON{275, 340, 365, 357};

void draw_save_as_box(editor_session& s, int lock_option) {
    gui_context& gui = s.gui;
    font* text_font = gui.dialog_font();
    const rect box{20, 200, 600, lock_option ? 380 : 300};
    draw_box(gui.screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    draw_button(gui, SAVE_BUTTON, "SAVE", 13);
    if (lock_option) {
        draw_button(gui, LOCKED_BUTTON, "SAVE LOCKED", 13);
    }
    text_font->write_centered(
        gui.screen_buffer, 310, 220,
        "Type in the file name and press ENTER or click on SAVE, or press ESC to cancel!");
    if (lock_option) {
        text_font->write_centered(gui.screen_buffer, 310, 320,
                                  "If you click on the SAVE LOCKED button, the saved file "
                                  "won't be modifiable anymore. ");
    }
    show_box(gui, box);
}

// The Save As field: the name and the text cursor under it.
void draw_typed_name(editor_session& s, const char* name, int position) {
    picture* buffer = s.gui.screen_buffer;
    font* text_font = s.gui.dialog_font();
    buffer->fill_box(120, 230, 500, 255, DIALOG_BACKGROUND);
    text_font->write(buffer, 290, 250, name);
    char head[16];
    // Cuts the name at the cursor to measure what stands left of it: for "abc" with position 2 the
    // head is "ab", and the dash is drawn that much to the right of 290.
    std::snprintf(head, sizeof head, "%.*s", position, name);
    text_font->write(buffer, 290 + s.gui.small_regular_font()->text_width(head), 255, "-");
    blit_rect_to_screen(buffer, 120, 230, 500, 255);
}

// The name typed into Save As, with its text cursor.
struct typed_name {
    char text[MAX_FILE_BASE_NAME + 1] = {};
    int position = 0;
    // Set when the field must be drawn again although the text is the same.
    bool moved = false;
};

// An editing key applied to the typed name.
void edit_typed_name(typed_name& typed, int key) {
    char* name = typed.text;
    int& position = typed.position;
    const int length = static_cast<int>(std::strlen(name));
    if (name_character(key)) {
        if (length < MAX_FILE_BASE_NAME) {
            // The count takes in the terminator. With "abc", position 1 and key 'x', three bytes
            // ("bc" and the zero) move up by one, 'x' goes to index 1, and the result is "axbc"
            // with position 2.
            std::memmove(name + position + 1, name + position, length - position + 1);
            name[position++] = static_cast<char>(key);
        }
    } else if (key == KEY_BACKSPACE) {
        if (position > 0) {
            std::memmove(name + position - 1, name + position, length - position + 1);
            --position;
        }
    } else if (key == KEY_DELETE) {
        if (position < length) {
            // Starts one character later than Backspace does, so length - position bytes already
            // reach the terminator. The cursor stays where it is.
            std::memmove(name + position, name + position + 1, length - position);
        }
    } else if (key == KEY_LEFT) {
        if (position > 0) {
            --position;
        }
        typed.moved = true;
    } else if (key == KEY_RIGHT) {
        if (position < length) {
            ++position;
        }
        typed.moved = true;
    }
}

}  // namespace

// Clear s.changed before calling this, not after, or the mark for a replaced graphics set is wiped
// out. The history restarts even when the result is 0.
int load_for_editing(editor_session& s, const char* name, int force) {
    bool replaced = false;
    const int editable = load_level_for_editing(s.context.loaded, name, force, &s.gui, &replaced);
    if (replaced) {
        s.changed = 1;
    }
    s.history.reset(*s.edited_level());
    return editable;
}

char* editor_file_name(editor_session& s) {
    return s.file_name;
}

void play_saved_level(play_context& play, const char* level_file) {
    play.recorders.a.begin(level_file);
    play.recorders.b.begin(level_file);
    run_level(play, play.view, play.settings, level_file);
}

// --- Commands ---

void startup_chooser(editor_session& s) {
    fill_name_table(s.gui, s.names, listing_kind::levels);
    if (s.names.count == 0) {
        editor_file_name(s)[0] = 0;
        return;
    }
    // The lookup has to come before the name is emptied, since the previous name tells which entry
    // the list starts on. Emptying it before the dialog makes a cancelled list leave no name.
    const int initial = find_level_file(s.names, editor_file_name(s));
    editor_file_name(s)[0] = 0;
    list_dialog_style style;
    style.has_new = 1;
    const int chosen = list_dialog(s.gui, s.names, style, initial);
    if (chosen < 0) {
        return;
    }
    if (std::strlen(s.names.names[chosen]) > 8) {
        internal_error("iovfgsdgffiufi");
    }
    std::snprintf(editor_file_name(s), EDITOR_FILE_NAME_SIZE, "%s.lev", s.names.names[chosen]);
}

int editor_exit(editor_session& s) {
    s.redraw_all = 1;
    if (s.changed) {
        const int answer = dialog(s.gui, "There are unsaved changes in the level file.",
                                  "If you exit now, you will loose these changes.",
                                  "Do you still want to exit?", "GOMBOK", "Yes", "No");
        if (answer == 1) {
            return 0;
        }
    }
    free_current_level(s.context.loaded);
    return 1;
}

// Starts an unnamed level. The changed flag is cleared before the load, which may set it again,
// and the name is emptied so that the first Save asks for one.
void editor_new(editor_session& s) {
    s.redraw_all = 1;
    if (!changes_may_go(s, nullptr)) {
        return;
    }
    s.changed = 0;
    load_for_editing(s, NEW_LEVEL, 0);
    editor_file_name(s)[0] = 0;
    zoom_fill(s.area.view, s.edited_level());
}

void editor_open(editor_session& s) {
    s.redraw_all = 1;
    if (!changes_may_go(s, "If you open another file, you will loose these changes.")) {
        return;
    }
    fill_name_table(s.gui, s.names, listing_kind::levels);
    if (s.names.count == 0) {
        dialog(s.gui, "There is not any level file (*.lev) in this directory!");
        return;
    }
    const int initial = find_level_file(s.names, editor_file_name(s));
    const int chosen = list_dialog(s.gui, s.names, list_dialog_style{}, initial);
    if (chosen >= 0) {
        char name[LISTED_NAME_SIZE];
        std::strcpy(name, s.names.names[chosen]);
        editor_load(s, name);
    }
}

// Takes the bare name, 1 to 8 characters, and needs a level already in the session; anything else
// is an internal error. For "tutor1" the editor file name becomes "tutor1.lev". The caller must
// have settled unsaved changes, since the flag is cleared here without asking.
void editor_load(editor_session& s, const char* name) {
    if (!s.edited_level()) {
        internal_error("uoiwfiufre");
    }
    if (!name[0]) {
        internal_error("oiufewguyxygxw");
    }
    if (std::strlen(name) > 8) {
        internal_error("iovffiufi");
    }
    const std::string file_name = std::string(name) + ".lev";
    if (file_name.size() > 12) {
        internal_error("betolt-ben strlen( tmp ) > 12!");
    }
    std::strcpy(editor_file_name(s), file_name.c_str());
    s.changed = 0;
    // When the level may not be edited, the name is dropped, so a later Save asks for one instead
    // of writing over that file.
    if (!load_for_editing(s, editor_file_name(s), 1)) {
        editor_file_name(s)[0] = 0;
    }
    zoom_fill(s.area.view, s.edited_level());
}

// Checkpoint, check, save and accept must keep this order: edits made so far are recorded before
// saving can alter the polygons, and the topology result is in the level before it goes to disk.
// Errors found do not stop the save. The changed flag and the editor file name are left to the
// caller.
int write_level(editor_session& s, const char* file_name) {
    s.history.checkpoint(*s.edited_level());
    s.edited_level()->topology_errors = check_topology(s, 0);
    const bool saved = s.edited_level()->try_save(file_name);
    // Saving may turn polygons round: that is not a step to undo.
    s.history.accept(*s.edited_level());
    if (saved) {
        return 1;
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "LEV\\%s", file_name);
    for (char* c = shown; *c; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    dialog(s.gui, "Could not save the level file:", shown,
           "The file on the disk has been left as it was.",
           "Your changes are still in the editor.");
    return 0;
}

int editor_save(editor_session& s, int lock_option) {
    s.redraw_all = 1;
    if (!editor_file_name(s)[0]) {
        return editor_save_as(s, lock_option);
    }
    if (!write_level(s, editor_file_name(s))) {
        return 0;
    }
    s.changed = 0;
    return 1;
}

int editor_save_as(editor_session& s, int lock_option) {
    gui_context& gui = s.gui;
    s.redraw_all = 1;
    hide_cursor(gui);
    draw_save_as_box(s, lock_option);
    show_cursor(gui);
    clear_waiting_keys();

    typed_name typed;
    const char* name = typed.text;
    // No typed name can equal this text, so the first pass through the loop draws the field.
    std::string shown = "\x01";
    int shown_position = -1;
    click_detector left = list_clicks();
    click_detector right = list_clicks();
    for (;;) {
        if (shown != name || shown_position != typed.position) {
            hide_cursor(gui);
            draw_typed_name(s, name, typed.position);
            show_cursor(gui);
            shown = name;
            shown_position = typed.position;
        }
        while (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC) {
                return 0;
            }
            if (key == KEY_ENTER) {
                if (name[0]) {
                    return save_under(s, name);
                }
                continue;
            }
            edit_typed_name(typed, key);
            if (typed.moved) {
                typed.moved = false;
                // -1 matches no cursor position, so the field is drawn again even when an arrow
                // key hit the end of the name.
                shown_position = -1;
            }
        }
        if (right.take(take_right_click())) {
            return 0;
        }
        int x, y;
        get_mouse_position(&x, &y);
        if (left.take(take_left_click())) {
            move_cursor(gui, x, y);
            if (in_rect(x, y, SAVE_BUTTON) && name[0]) {
                return save_under(s, name);
            }
            if (lock_option && in_rect(x, y, LOCKED_BUTTON) && name[0]) {
                return save_locked(s, name);
            }
        } else if (x != gui.cursor.x || y != gui.cursor.y) {
            move_cursor(gui, x, y);
        }
    }
}

void save_and_play(editor_session& s) {
    s.redraw_all = 1;
    // A level marked with topology errors is saved again although unchanged, because write_level
    // repeats the check. If errors remain, the file is written but the level is not played.
    if (s.changed || !editor_file_name(s)[0] || s.edited_level()->topology_errors) {
        if (!editor_save(s, 0)) {
            return;
        }
        if (s.edited_level()->topology_errors) {
            return;
        }
    }
    bool replaced = false;
    // The level is read back from the file, so the run uses what was saved. The history is not
    // reset here, unlike in load_for_editing, so the steps made before the run remain.
    const int playable =
        load_level_for_play(s.context.loaded, editor_file_name(s), &s.gui, &replaced);
    if (replaced) {
        s.changed = 1;
    }
    if (!playable) {
        // Cannot happen for a level just checked; keep an editable level.
        load_for_editing(s, editor_file_name(s), 1);
        zoom_fill(s.area.view, s.edited_level());
        return;
    }
    // A test run uses the sound as a run from the menu does.
    if (s.sound_on) {
        mark_sound_used();
    }
    s.play(s.context, editor_file_name(s));
    // Play puts the objects in its own order; the designer changed nothing.
    if (s.edited_level()) {
        s.history.accept(*s.edited_level());
    }
    // Keys left over from the run must not act as editor commands.
    clear_waiting_keys();
    s.editor_palette->set();
}
