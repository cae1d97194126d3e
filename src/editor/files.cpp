#include "editor/files.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "editor/editor.h"
#include "editor/topology.h"
#include "editor/view.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "platform/listing.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "play/level_loading.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "state/state.h"

int name_count = 0;

namespace {

constexpr int VISIBLE_ROWS = 10;
constexpr int ROW_HEIGHT = 20;
constexpr int MAX_FOUND_NAME = 14;

char (*names)[LISTED_NAME_SIZE] = nullptr;

const rect LIST_BOX{210, 137, 310, 337};
const rect UP_BUTTON{210, 111, 310, 131};
const rect DOWN_BUTTON{210, 344, 310, 364};
const rect NEW_BUTTON{321, 197, 391, 217};

struct listing_texts {
    const char* pattern;
    const char* too_long;
    const char* no_dot;
    const char* base_too_long;
    const char* too_many;
    const char* no_memory;
};

const listing_texts LEVEL_LISTING{"lev\\*.lev",
                                  "ijhfiyewpp",
                                  "Nincs pont nevben! (yewruyrewuy): ",
                                  "iuoriureiur",
                                  "Number of files > 1000 in open dialog box!",
                                  "Nincs eleg memoria tolt_open-ben (hjfdf)!"};
const listing_texts LGR_LISTING{"lgr\\*.lgr",
                                "876759989",
                                "Nincs pont nevben! (454534): ",
                                "3875665",
                                "Number of files > 1000 in Pick LGR File dialog box!",
                                "Nincs eleg memoria tolt_picklgrfile-ban!"};

void allocate_names(const char* no_memory) {
    if (names) {
        return;
    }
    // 1000 names and a little spare room, as one block.
    char* block = new (std::nothrow) char[MAX_LISTED_NAMES * LISTED_NAME_SIZE + 100];
    if (!block) {
        internal_error(no_memory);
    }
    names = reinterpret_cast<char(*)[LISTED_NAME_SIZE]>(block);
}

int fold(char c) {
    return std::toupper(static_cast<unsigned char>(c));
}

// A click: the button was pressed since the last query, and the previous
// poll took none (list style), or the previous poll saw no press (dialog
// style).
struct click_detector {
    int before = 0;
    int dialog_style = 0;
    int take(int pressed) {
        const int click = pressed && !before;
        before = dialog_style ? pressed : click;
        return click;
    }
};

void write_centred(picture* image, rect r, const char* label, int dy) {
    small_font_2->write_centered(image, (r.x1 + r.x2) / 2, r.y1 + dy, label);
}

void draw_button(rect r, const char* label, int dy) {
    draw_box(screen_buffer, r, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    write_centred(screen_buffer, r, label, dy);
}

void draw_list(const list_dialog_style& style, int selected, int first) {
    const rect box{200, 100, 401, style.box_y2};
    draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    draw_box(screen_buffer, LIST_BOX, COLOUR_LIST, OUTLINE_COLOUR);
    const int r = selected - first;
    if (r >= 0 && r < VISIBLE_ROWS && selected < name_count) {
        screen_buffer->fill_box(211, 137 + ROW_HEIGHT * r + 1, 309, 137 + ROW_HEIGHT * (r + 1) - 1,
                                COLOUR_LIST_HIGHLIGHT);
    }
    for (int row = 0; row < VISIBLE_ROWS && first + row < name_count; ++row) {
        const int y = 137 + ROW_HEIGHT * row + 15;
        small_font_2->write(screen_buffer, 213, y, names[first + row]);
        if (style.draw_row) {
            style.draw_row(first + row, y, style.context);
        }
    }
    draw_box(screen_buffer, UP_BUTTON, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    draw_arrow(screen_buffer, UP_BUTTON, OUTLINE_COLOUR, 1);
    draw_box(screen_buffer, DOWN_BUTTON, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    draw_arrow(screen_buffer, DOWN_BUTTON, OUTLINE_COLOUR, 0);
    draw_button(style.cancel, "CANCEL", 15);
    if (style.has_new) {
        draw_button(NEW_BUTTON, "NEW", 15);
    }
    if (style.original_name) {
        small_font_2->write_centered(screen_buffer, 300, 378, "Original LGR file:");
        small_font_2->write_centered(screen_buffer, 300, 396, style.original_name);
    }
    if (style.show_whole_screen) {
        blit_to_screen(screen_buffer);
    } else {
        blit_rect_to_screen(screen_buffer, box.x1, box.y1, box.x2, box.y2);
    }
}

void move_cursor(int x, int y) {
    hide_cursor();
    cursor_x = x;
    cursor_y = y;
    show_cursor();
}

char fallback_editor_file_name[STATE_FILE_NAME_SIZE] = {};

void play_level(play_context& play, const char* level_file) {
    play.recorders.a.begin(level_file);
    play.recorders.b.begin(level_file);
    run_level(play, play.view, play.settings, level_file);
}

editor_play_function play_function = play_level;

// The name typed in Save As: letters and digits only.
bool name_character(int key) {
    return (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
}

int overwrite_refused(const char* file_name) {
    if (!file_exists(std::string("lev\\") + file_name)) {
        return 0;
    }
    return dialog("File exists, overwrite?", file_name, "GOMBOK", "Yes", "No") == 1;
}

int save_under(const char* typed) {
    char file_name[16];
    std::snprintf(file_name, sizeof file_name, "%s.lev", typed);
    if (overwrite_refused(file_name)) {
        return 0;
    }
    if (!write_level(file_name)) {
        return 0;
    }
    std::strcpy(editor_file_name(), file_name);
    changed = 0;
    return 1;
}

int save_locked(const char* typed) {
    char file_name[16];
    std::snprintf(file_name, sizeof file_name, "%s.lev", typed);
    if (same_name(file_name, editor_file_name())) {
        dialog("You must give a name that is different from the name of the edited file!");
        return 0;
    }
    const int answer = dialog(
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
    if (overwrite_refused(file_name)) {
        return 0;
    }
    current_level->locked = 1;
    const int written = write_level(file_name);
    current_level->locked = 0;
    return written;
}

// The Save As field: the name and the text cursor under it.
void draw_typed_name(const char* name, int position) {
    screen_buffer->fill_box(120, 230, 500, 255, DIALOG_BACKGROUND);
    small_font_2->write(screen_buffer, 290, 250, name);
    char head[16];
    std::snprintf(head, sizeof head, "%.*s", position, name);
    small_font_2->write(screen_buffer, 290 + small_font_1->text_width(head), 255, "-");
    blit_rect_to_screen(screen_buffer, 120, 230, 500, 255);
}

}  // namespace

char (*name_table())[LISTED_NAME_SIZE] {
    allocate_names(LEVEL_LISTING.no_memory);
    return names;
}

char* editor_file_name() {
    return persistent_state ? persistent_state->editor_file : fallback_editor_file_name;
}

void set_editor_play_function(editor_play_function play) {
    play_function = play ? play : play_level;
}

// --- The name table ---

int compare_names(const char* a, const char* b) {
    int i = 0;
    while (a[i] && b[i]) {
        if (fold(a[i]) != fold(b[i])) {
            return fold(a[i]) - fold(b[i]);
        }
        ++i;
    }
    if (a[i] || b[i]) {
        return a[i] ? 1 : -1;
    }
    return std::strcmp(a, b);
}

void sort_names(int count) {
    char swap[LISTED_NAME_SIZE];
    for (int pass = 0; pass < count + 3; ++pass) {
        for (int i = 0; i + 1 < count; ++i) {
            if (compare_names(names[i + 1], names[i]) < 0) {
                std::memcpy(swap, names[i], LISTED_NAME_SIZE);
                std::memcpy(names[i], names[i + 1], LISTED_NAME_SIZE);
                std::memcpy(names[i + 1], swap, LISTED_NAME_SIZE);
            }
        }
    }
}

void fill_name_table(listing_kind kind) {
    const listing_texts& texts = kind == listing_kind::levels ? LEVEL_LISTING : LGR_LISTING;
    allocate_names(texts.no_memory);
    name_count = 0;
    char found[FIND_NAME_SIZE + 8] = {};
    int error = listing_first(texts.pattern, found);
    while (error == 0) {
        if (std::strlen(found) > MAX_FOUND_NAME) {
            internal_error(texts.too_long);
        }
        char* dot = std::strchr(found, '.');
        if (!dot) {
            internal_error(texts.no_dot, found);
        }
        *dot = 0;
        if (std::strlen(found) > 8) {
            internal_error(texts.base_too_long);
        }
        if (name_count >= MAX_LISTED_NAMES) {
            dialog(texts.too_many, "Could not load all the files!");
            break;
        }
        std::memset(names[name_count], 0, LISTED_NAME_SIZE);
        std::strcpy(names[name_count], found);
        ++name_count;
        error = listing_next(found);
    }
    listing_close();
    sort_names(name_count);
}

void set_name_table(const char* const* list, int count) {
    allocate_names(LEVEL_LISTING.no_memory);
    name_count = 0;
    for (int i = 0; i < count && i < MAX_LISTED_NAMES; ++i) {
        std::memset(names[i], 0, LISTED_NAME_SIZE);
        std::snprintf(names[i], LISTED_NAME_SIZE, "%s", list[i]);
        ++name_count;
    }
}

int find_name(const char* name) {
    for (int i = 0; i < name_count; ++i) {
        if (same_name(names[i], name)) {
            return i;
        }
    }
    return -1;
}

// --- The list dialog ---

int list_dialog(const list_dialog_style& style, int initial) {
    int selected = initial < 0 ? 0 : initial;
    int first = 0;
    int drawn_selected = -1000;
    int drawn_first = -1000;
    clear_waiting_keys();
    click_detector left{style.dialog_clicks, style.dialog_clicks};
    for (;;) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC) {
                return -1;
            }
            if (key == KEY_ENTER) {
                clamp_scroll(selected, first, name_count, VISIBLE_ROWS);
                if (selected >= 0 && selected < name_count) {
                    return selected;
                }
            } else if (key == KEY_UP) {
                selected -= 1;
            } else if (key == KEY_PGUP) {
                selected -= 9;
            } else if (key == KEY_DOWN) {
                selected += 1;
            } else if (key == KEY_PGDN) {
                selected += 9;
            }
        } else if (left.take(take_left_click())) {
            int x, y;
            get_mouse_position(&x, &y);
            move_cursor(x, y);
            if (in_rect(x, y, DOWN_BUTTON)) {
                selected += 9;
            } else if (in_rect(x, y, UP_BUTTON)) {
                selected -= 9;
            } else if (in_rect(x, y, style.cancel)) {
                return -1;
            } else if (style.has_new && in_rect(x, y, NEW_BUTTON)) {
                return -1;
            } else if (x > 210 && x < 310 && y > 137 && y < 337) {
                const int row = (y - 137) / ROW_HEIGHT + first;
                if (row < name_count) {
                    return row;
                }
            }
        }
        clamp_scroll(selected, first, name_count, VISIBLE_ROWS);
        if (selected != drawn_selected || first != drawn_first) {
            drawn_selected = selected;
            drawn_first = first;
            hide_cursor();
            if (style.on_change) {
                style.on_change(selected, style.context);
            }
            draw_list(style, selected, first);
            show_cursor();
        } else {
            int x, y;
            get_mouse_position(&x, &y);
            if (x != cursor_x || y != cursor_y) {
                move_cursor(x, y);
            }
        }
    }
}

// --- Commands ---

void startup_chooser() {
    fill_name_table(listing_kind::levels);
    if (name_count == 0) {
        editor_file_name()[0] = 0;
        return;
    }
    int initial = 0;
    for (int i = 0; i < name_count; ++i) {
        char file_name[LISTED_NAME_SIZE + 5];
        std::snprintf(file_name, sizeof file_name, "%s.lev", names[i]);
        if (same_name(file_name, editor_file_name())) {
            initial = i;
            break;
        }
    }
    editor_file_name()[0] = 0;
    list_dialog_style style;
    style.has_new = 1;
    const int chosen = list_dialog(style, initial);
    if (chosen < 0) {
        return;
    }
    if (std::strlen(names[chosen]) > 8) {
        internal_error("iovfgsdgffiufi");
    }
    std::snprintf(editor_file_name(), STATE_FILE_NAME_SIZE, "%s.lev", names[chosen]);
}

int editor_exit() {
    redraw_all = 1;
    if (changed) {
        const int answer = dialog("There are unsaved changes in the level file.",
                                  "If you exit now, you will loose these changes.",
                                  "Do you still want to exit?", "GOMBOK", "Yes", "No");
        if (answer == 1) {
            return 0;
        }
    }
    delete current_level;
    current_level = nullptr;
    return 1;
}

void editor_new() {
    redraw_all = 1;
    if (changed) {
        const int answer = dialog("There are unsaved changes in the level file.",
                                  "Do you still want to continue?", "GOMBOK", "Yes", "No");
        if (answer == 1) {
            return;
        }
    }
    changed = 0;
    load_level_for_editing("_uj_topol_", 0);
    editor_file_name()[0] = 0;
    zoom_fill();
}

void editor_open() {
    redraw_all = 1;
    if (changed) {
        const int answer = dialog("There are unsaved changes in the level file.",
                                  "If you open another file, you will loose these changes.",
                                  "Do you still want to continue?", "GOMBOK", "Yes", "No");
        if (answer == 1) {
            return;
        }
    }
    fill_name_table(listing_kind::levels);
    if (name_count == 0) {
        dialog("There is not any level file (*.lev) in this directory!");
        return;
    }
    int initial = 0;
    for (int i = 0; i < name_count; ++i) {
        char file_name[LISTED_NAME_SIZE + 5];
        std::snprintf(file_name, sizeof file_name, "%s.lev", names[i]);
        if (same_name(file_name, editor_file_name())) {
            initial = i;
            break;
        }
    }
    const int chosen = list_dialog(list_dialog_style{}, initial);
    if (chosen >= 0) {
        char name[LISTED_NAME_SIZE];
        std::strcpy(name, names[chosen]);
        editor_load(name);
    }
}

void editor_load(const char* name) {
    if (!current_level) {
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
    std::strcpy(editor_file_name(), file_name.c_str());
    changed = 0;
    if (!load_level_for_editing(editor_file_name(), 1)) {
        editor_file_name()[0] = 0;
    }
    zoom_fill();
}

int write_level(const char* file_name) {
    current_level->topology_errors = check_topology(0);
    if (current_level->try_save(file_name)) {
        return 1;
    }
    char shown[32];
    std::snprintf(shown, sizeof shown, "LEV\\%s", file_name);
    for (char* c = shown; *c; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    dialog("Could not save the level file:", shown, "The file on the disk has been left as it was.",
           "Your changes are still in the editor.");
    return 0;
}

int editor_save(int lock_option) {
    redraw_all = 1;
    if (!editor_file_name()[0]) {
        return editor_save_as(lock_option);
    }
    if (!write_level(editor_file_name())) {
        return 0;
    }
    changed = 0;
    return 1;
}

int editor_save_as(int lock_option) {
    redraw_all = 1;
    hide_cursor();
    const rect box{20, 200, 600, lock_option ? 380 : 300};
    const rect save_button{290, 273, 350, 290};
    const rect locked_button{275, 340, 365, 357};
    draw_box(screen_buffer, box, DIALOG_BACKGROUND, OUTLINE_COLOUR);
    draw_box(screen_buffer, save_button, BUTTON_BACKGROUND, OUTLINE_COLOUR);
    write_centred(screen_buffer, save_button, "SAVE", 13);
    if (lock_option) {
        draw_box(screen_buffer, locked_button, BUTTON_BACKGROUND, OUTLINE_COLOUR);
        write_centred(screen_buffer, locked_button, "SAVE LOCKED", 13);
    }
    small_font_2->write_centered(
        screen_buffer, 310, 220,
        "Type in the file name and press ENTER or click on SAVE, or press ESC to cancel!");
    if (lock_option) {
        small_font_2->write_centered(screen_buffer, 310, 320,
                                     "If you click on the SAVE LOCKED button, the saved file "
                                     "won't be modifiable anymore. ");
    }
    blit_rect_to_screen(screen_buffer, box.x1, box.y1, box.x2, box.y2);
    show_cursor();
    clear_waiting_keys();

    char name[MAX_FILE_BASE_NAME + 1] = {};
    int position = 0;
    std::string shown = "\x01";
    int shown_position = -1;
    click_detector left;
    click_detector right;
    for (;;) {
        if (shown != name || shown_position != position) {
            hide_cursor();
            draw_typed_name(name, position);
            show_cursor();
            shown = name;
            shown_position = position;
        }
        while (key_waiting()) {
            const int key = wait_key();
            const int length = static_cast<int>(std::strlen(name));
            if (key == KEY_ESC) {
                return 0;
            }
            if (key == KEY_ENTER) {
                if (name[0]) {
                    return save_under(name);
                }
            } else if (name_character(key)) {
                if (length < MAX_FILE_BASE_NAME) {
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
                    std::memmove(name + position, name + position + 1, length - position);
                }
            } else if (key == KEY_LEFT) {
                if (position > 0) {
                    --position;
                }
                shown_position = -1;
            } else if (key == KEY_RIGHT) {
                if (position < length) {
                    ++position;
                }
                shown_position = -1;
            }
        }
        if (right.take(take_right_click())) {
            return 0;
        }
        int x, y;
        get_mouse_position(&x, &y);
        if (left.take(take_left_click())) {
            move_cursor(x, y);
            if (in_rect(x, y, save_button) && name[0]) {
                return save_under(name);
            }
            if (lock_option && in_rect(x, y, locked_button) && name[0]) {
                return save_locked(name);
            }
        } else if (x != cursor_x || y != cursor_y) {
            move_cursor(x, y);
        }
    }
}

void save_and_play(play_context& play) {
    redraw_all = 1;
    if (changed || !editor_file_name()[0] || current_level->topology_errors) {
        if (!editor_save(0)) {
            return;
        }
        if (current_level->topology_errors) {
            return;
        }
    }
    if (!load_level_for_play(editor_file_name())) {
        // Cannot happen for a level just checked; keep an editable level.
        load_level_for_editing(editor_file_name(), 1);
        zoom_fill();
        return;
    }
    play_function(play, editor_file_name());
    clear_waiting_keys();
    make_editor_palette();
    editor_palette()->set();
}
