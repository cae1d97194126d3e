/*
 * Brings a level and the graphics set it names into a loaded_level, for play or for the editor,
 * and keeps them for the next call when the same names are asked for. Both loaders check the name,
 * drop the old level, read the new one, load its graphics set and then fit the level to that set,
 * which needs the set's name tables. Loading for play goes on to the segment grid and the images
 * built from it, while loading for editing leaves no grid. Messages on the way go through show,
 * which chooses a screen by how much of the GUI exists.
 */
#include "play/level_loading.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "base/files.h"
#include "base/units.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "platform/keyboard.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "render/level_images.h"
#include "sim/bike.h"
#include "sim/segment_grid.h"
namespace {

// The limits follow the arrays in loaded_level, less one byte for the terminating zero.
constexpr int MAX_LEVEL_NAME = sizeof loaded_level::name - 1;
constexpr int MAX_GRAPHICS_SET_NAME = sizeof loaded_level::graphics_set_name - 1;
constexpr const char* NEW_LEVEL_NAME = "_uj_topol_";
constexpr const char* DEFAULT_GRAPHICS_SET = "DEFAULT";
// A picture's size before the graphics set gives it one.
constexpr double UNKNOWN_PICTURE_PIXELS = 20.0;

// A seam for tests and tools, set around the loads they watch.
loader_screen_hook screen_hook = nullptr;

// Cuts a text that does not fit and still ends it with a zero; size must be at least 1.
void copy_name(char* out, std::size_t size, const char* text) {
    std::snprintf(out, size, "%s", text);
}

void check_level_name(const char* name, const char* null_message, const char* length_message) {
    if (!name) {
        internal_error(null_message);
    }
    // A name longer than the array would be cut by copy_name, and the copy would no longer match
    // the name asked for.
    const std::size_t length = std::strlen(name);
    if (length > MAX_LEVEL_NAME || length == 0) {
        internal_error(length_message, name);
    }
}

// --- The screens the loader shows ---

void real_dialog(gui_context& gui, const std::vector<const char*>& lines) {
    // Entries without a line stay null, since dialog is always given seven; lines past the seventh
    // are dropped.
    const char* s[7] = {};
    for (std::size_t i = 0; i < lines.size() && i < 7; i++) {
        s[i] = lines[i];
    }
    dialog(gui, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
}

constexpr int TEXT_ROWS[2] = {190, 240};

// The two centred lines on the menu screen, redrawn until Esc or Enter.
void menu_text_screen(gui_context& gui, const std::vector<const char*>& lines) {
    text_list list(gui.menu_font());
    for (std::size_t i = 0; i < lines.size() && i < 2; i++) {
        list.add_centered(lines[i], 320, TEXT_ROWS[i]);
    }
    // A key pressed before the text appeared must not dismiss it.
    clear_waiting_keys();
    for (;;) {
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            // Other keys are thrown away, and all waiting ones are read before the next redraw.
            continue;
        }
        menu_screen(gui, &list);
    }
}

// The same over a plain background, before the menu pictures exist.
void plain_text_screen(gui_context* gui, const std::vector<const char*>& lines) {
    picture* target = gui ? gui->screen_buffer : nullptr;
    // The picture is needed at full size only without a GUI buffer to draw into; otherwise it is a
    // 1 x 1 placeholder.
    picture own(target ? 1 : SCREEN_XSIZE, target ? 1 : SCREEN_YSIZE);
    if (!target) {
        target = &own;
    }
    font* font = nullptr;
    if (gui) {
        // The menu font may not be loaded yet, so the dialog font stands in. With neither, the
        // screen stays blank but still waits for Esc or Enter.
        font = gui->menu_font() ? gui->menu_font() : gui->dialog_font();
    }
    clear_waiting_keys();
    for (;;) {
        target->fill(0);
        if (font) {
            for (std::size_t i = 0; i < lines.size() && i < 2; i++) {
                font->write_centered(target, 320, TEXT_ROWS[i], lines[i]);
            }
        }
        blit_to_screen(target);
        if (key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER) {
                break;
            }
        }
    }
}

void show(gui_context* gui, loader_screen kind, const std::vector<const char*>& lines) {
    // A hook takes the place of every real screen, so nothing waits for a key. Without one, a
    // dialog needs a GUI and is skipped when there is none, while a text screen falls back to the
    // plain background.
    if (screen_hook) {
        screen_hook(kind, lines);
    } else if (kind == loader_screen::dialog) {
        if (gui) {
            real_dialog(*gui, lines);
        }
    } else if (gui && gui->menu_state.working_copy && gui->menu_state.tile1) {
        menu_text_screen(*gui, lines);
    } else {
        plain_text_screen(gui, lines);
    }
}

// --- The graphics set ---

// A copy of a 640 x 480 picture's pixels, or of the screen's.
struct saved_picture {
    picture copy{SCREEN_XSIZE, SCREEN_YSIZE};

    void take_screen() {
        for (int y = 0; y < SCREEN_YSIZE; y++) {
            read_screen_row(0, y, copy.row_pointer(y), SCREEN_XSIZE);
        }
    }
    void take(picture* from) { blit(&copy, from, 0, 0); }
    void put_back(picture* to) { blit(to, &copy, 0, 0); }
};

// The "LGR file not found!" dialog on a cleared screen, with the menu
// palette outside the editor; the screen (and the dialog's drawing buffer,
// which the dialog shows whole) are put back afterwards.
void graphics_set_missing_dialog(const loaded_level& loaded, gui_context* gui, const char* name) {
    // Held in a variable because the list given to show keeps only a pointer to its characters.
    const std::string file = std::string(name) + ".LGR";
    const bool screen_ready = screen_picture_made();
    const bool in_editor = gui && gui->editor;
    picture* drawing_buffer = gui ? gui->screen_buffer : nullptr;
    std::unique_ptr<saved_picture> screen;
    std::unique_ptr<saved_picture> buffer;
    // The screen is copied first: the cleared drawing buffer is sent to it further down. The
    // buffer in turn is copied before its fill.
    if (screen_ready) {
        screen = std::make_unique<saved_picture>();
        screen->take_screen();
    }
    if (drawing_buffer) {
        buffer = std::make_unique<saved_picture>();
        buffer->take(drawing_buffer);
        drawing_buffer->fill(DIALOG_BACKGROUND);
        if (screen_ready) {
            blit_to_screen(drawing_buffer);
        }
    }
    if (!in_editor && gui && gui->menu_palette) {
        gui->menu_palette->set();
    }
    show(gui, loader_screen::dialog,
         {"LGR file not found!",
          "The level file uses the pictures that are stored in this LGR file:", file.c_str(),
          "This file doesn't exist in the LGR directory, so the DEFAULT.LGR file will be loaded.",
          "This level file will look now different from that it was designed to look."});
    // The set that was loaded before, if any: the replacement is loaded only after this dialog, so
    // the old palette belongs to the screen put back below.
    const graphics_set* set = loaded.graphics();
    if (!in_editor && set && set->pal) {
        set->pal->set();
    }
    if (buffer) {
        buffer->put_back(drawing_buffer);
    }
    if (screen) {
        blit_to_screen(&screen->copy);
    }
}

std::string graphics_set_path(const char* name) {
    return std::string("lgr\\") + name + ".lgr";
}

// --- Pictures ---

void remove_picture(level* level, int slot, bool& removed) {
    // The level owns its pictures. The slot becomes a hole, which close_holes fills once all slots
    // have been checked.
    delete level->pictures[slot];
    level->pictures[slot] = nullptr;
    removed = true;
}

vec2 pixels_to_units(double width, double height) {
    return vec2(width * units_per_pixel, height * units_per_pixel);
}

// Keeps the level_picture in slot when the set has what it names; its size then
// comes from the set.
void check_picture(level* level, graphics_set* lgr, int slot, bool& removed) {
    level_picture* s = level->pictures[slot];
    // Stays in force for an entry with a texture but no mask; a picture or mask found in the set
    // overwrites it.
    s->size = pixels_to_units(UNKNOWN_PICTURE_PIXELS, UNKNOWN_PICTURE_PIXELS);
    const bool has_picture = s->picture[0] != 0;
    // An entry names either a picture or a mask and texture, never both kinds.
    if (has_picture && (s->texture[0] || s->mask[0])) {
        internal_error("pic_selejtez-ben sok nev egy spriteban!");
    }
    if (has_picture) {
        const int index = lgr->find_picture(s->picture);
        if (index < 0) {
            // The entry is deleted here, so s must not be touched afterwards; hence the return.
            remove_picture(level, slot, removed);
            return;
        }
        s->size = pixels_to_units(lgr->decorations[index].xsize, lgr->decorations[index].ysize);
        return;
    }
    if (s->mask[0]) {
        const int index = lgr->find_mask(s->mask);
        if (index < 0) {
            remove_picture(level, slot, removed);
            return;
        }
        s->size = pixels_to_units(lgr->masks[index].xsize, lgr->masks[index].ysize);
    }
    // Tested even when the mask was found: an entry naming both needs both in the set.
    if (s->texture[0] && lgr->find_texture(s->texture) < 0) {
        remove_picture(level, slot, removed);
    }
}

void close_holes(level* level) {
    // Each pass moves entries down by one slot and keeps their order. A, empty, empty, B becomes
    // A, empty, B, empty, then A, B, and a third pass without a move ends the loop.
    bool moved = true;
    while (moved) {
        moved = false;
        for (int i = 0; i < MAX_PICTURES - 1; i++) {
            if (!level->pictures[i] && level->pictures[i + 1]) {
                level->pictures[i] = level->pictures[i + 1];
                level->pictures[i + 1] = nullptr;
                moved = true;
            }
        }
    }
}

// A texture name of the set for an empty field, avoiding `other`.
void choose_texture(char* field, const char* other, graphics_set* lgr) {
    if (field[0]) {
        return;
    }
    // Taking the second texture when the first is in use is why fit_textures insists on at least
    // two.
    const int index = same_name(other, lgr->textures[0].name) ? 1 : 0;
    copy_name(field, TEXTURE_NAME_SIZE, lgr->textures[index].name);
}

void fit_textures(level* level, graphics_set* lgr) {
    // Ground and sky must differ; when they are the same the ground keeps its name and the sky
    // gets a new one.
    if (same_name(level->ground_name, level->sky_name)) {
        level->sky_name[0] = 0;
    }
    if (lgr->find_texture(level->ground_name) < 0) {
        level->ground_name[0] = 0;
    }
    if (lgr->find_texture(level->sky_name) < 0) {
        level->sky_name[0] = 0;
    }
    if (lgr->texture_count < 2) {
        internal_error("8u9yr");
    }
    // The ground is chosen first and the sky then avoids the result: with both fields empty they
    // get textures 0 and 1.
    choose_texture(level->ground_name, level->sky_name, lgr);
    choose_texture(level->sky_name, level->ground_name, lgr);
}

// --- The level itself ---

void delete_level(loaded_level& loaded) {
    // The names, the grid and the graphics set are not touched here.
    loaded.owned_level.reset();
    loaded.images = level_images{};
}

void build_segment_grid(loaded_level& loaded) {
    loaded.grid.reset();
    // Reset only to learn the wheel radius; the cells are built for the larger of wheel and head,
    // so that one grid serves both.
    bike probe;
    reset_bike(probe);
    const double radius = std::max(head_radius, probe.wheel_front.radius);
    loaded.grid = std::make_unique<segment_grid>(*loaded.current());
    loaded.grid->build_cells(radius);
}

}  // namespace

int load_level_for_play(loaded_level& loaded, const char* name, gui_context* gui,
                        bool* graphics_set_replaced) {
    check_level_name(name, "floadlevel_p-ben !nev!",
                     "floadlevel_p-ben strlen( nev ) > 12 || !nev[0]!: ");
    // The grid is part of the test because loading for editing drops it, and such a level must be
    // read and built again before play.
    if (!loaded.force_reload && loaded.current() && loaded.grid && same_name(name, loaded.name)) {
        return 1;
    }
    loaded.force_reload = 0;
    copy_name(loaded.name, sizeof loaded.name, name);
    delete_level(loaded);
    loaded.owned_level = std::make_unique<level>(name);
    level* shown = loaded.current();
    // A level with such errors is refused before its graphics set is loaded, so the set in memory
    // stays as it was.
    if (shown->topology_errors) {
        show(gui, loader_screen::text_screen,
             {"Level file has some topology errors!", "Use the editor to fix them!"});
        delete_level(loaded);
        // Refused: the next call must read the file again.
        loaded.name[0] = 0;
        return 0;
    }
    // The load stands first in the condition, so it runs even when the caller passes no flag to
    // set.
    if (load_graphics_set(loaded, shown->graphics_set_name, gui) && graphics_set_replaced) {
        *graphics_set_replaced = true;
    }
    // The result is ignored in play; only the editor warns, since saving there would make the loss
    // permanent.
    fit_level_to_graphics_set(shown, loaded.graphics());
    // Must come before the images, which are built from the grid.
    build_segment_grid(loaded);
    loaded.images = build_level_images(shown, loaded.graphics(), *loaded.grid, loaded.high_detail);
    return 1;
}

int load_level_for_editing(loaded_level& loaded, const char* name, int force, gui_context* gui,
                           bool* graphics_set_replaced) {
    check_level_name(name, "floadlevel_e-ben !nev!",
                     "floadlevel_e-ben strlen( nev ) > 12 || !nev[0]!: ");
    bool refused = false;
    // A locked level can be in memory from play under the same name; it has to pass through here
    // again to be refused.
    if (force || loaded.force_reload || !loaded.current() || loaded.current()->locked ||
        !same_name(name, loaded.name)) {
        loaded.force_reload = 0;
        copy_name(loaded.name, sizeof loaded.name, name);
        delete_level(loaded);
        // This name stands for an empty level and reads no file. The stored name is cleared, so
        // the next call does not find a match and loads anew.
        if (same_name(name, NEW_LEVEL_NAME)) {
            loaded.owned_level = std::make_unique<level>();
            loaded.name[0] = 0;
        } else {
            loaded.owned_level = std::make_unique<level>(name);
        }
        if (loaded.current()->locked) {
            const std::string line =
                std::string("The file '") + name + "' is locked, you cannot edit it!";
            show(gui, loader_screen::dialog, {line.c_str()});
            delete_level(loaded);
            // The caller still gets a level to work on, an empty one, although the result is 0.
            loaded.owned_level = std::make_unique<level>();
            // The empty level must not pass for the locked file next time.
            loaded.name[0] = 0;
            refused = true;
        }
        if (load_graphics_set(loaded, loaded.current()->graphics_set_name, gui) &&
            graphics_set_replaced) {
            *graphics_set_replaced = true;
        }
        // True when pictures were removed; a ground or sky texture that was merely replaced does
        // not bring up this warning.
        if (fit_level_to_graphics_set(loaded.current(), loaded.graphics())) {
            show(gui, loader_screen::dialog,
                 {"The LGR file has changed since the last edition of this level and",
                  "some parts (pictures, textures or border polygons) of the level",
                  "must have been deleted!", "", "!!!!IMPORTANT!!!!",
                  "If you do not want to loose these parts, do not save this level",
                  "on its original name!"});
        }
    }
    // Dropped even when the level was already in memory, since edits would leave the grid out of
    // step with it.
    loaded.grid.reset();
    const level& edited = *loaded.current();
    // Outside the branch above, so the warning also comes for a level that was not read again.
    if (edited.best_times_tables.single.count > 0 || edited.best_times_tables.multi.count > 0) {
        show(gui, loader_screen::dialog,
             {"Warning!", "The level file you are opening has some best times.",
              "If you save this level file, these times will be erased!"});
    }
    return refused ? 0 : 1;
}

// Returns true only when DEFAULT had to stand in. name is then overwritten in place, so it must be
// a writable array with room for MAX_GRAPHICS_SET_NAME characters and the zero.
bool load_graphics_set(loaded_level& loaded, char* name, gui_context* gui) {
    if (std::strlen(name) > MAX_GRAPHICS_SET_NAME) {
        internal_error("loadlgrfile-ban strlen( nev ) > 8!");
    }
    if (loaded.graphics() && same_name(name, loaded.graphics_set_name)) {
        return false;
    }
    // The name comes from inside the level file: only a plain name may
    // become part of a path; any other counts as missing.
    bool replaced = false;
    // The order counts: a name that is not plain never reaches graphics_set_path.
    if (!is_plain_83_name(name) || !file_exists(graphics_set_path(name))) {
        level* shown = loaded.current();
        if (!shown) {
            internal_error("loadlgrfile-ban !Ptop!");
        }
        // Shown before the name is overwritten, because the dialog prints the missing one.
        graphics_set_missing_dialog(loaded, gui, name);
        copy_name(shown->graphics_set_name, LEVEL_GRAPHICS_SET_NAME_SIZE, DEFAULT_GRAPHICS_SET);
        // Both loaders pass the level's own array as name, which the line above has already
        // changed; a separate buffer needs its own copy.
        if (name != shown->graphics_set_name) {
            copy_name(name, MAX_GRAPHICS_SET_NAME + 1, DEFAULT_GRAPHICS_SET);
        }
        replaced = true;
        if (loaded.graphics() && same_name(loaded.graphics_set_name, DEFAULT_GRAPHICS_SET)) {
            return replaced;
        }
        // Nothing is left to fall back on. A level that names DEFAULT itself also ends here when
        // the file is missing, after the dialog.
        if (!file_exists(graphics_set_path("default"))) {
            fatal_error("Could not open file LGR\\DEFAULT.LGR!");
        }
    }
    copy_name(loaded.graphics_set_name, sizeof loaded.graphics_set_name, name);
    // The old set is freed before the new one is read, so the two are not in memory together.
    loaded.owned_graphics.reset();
    loaded.owned_graphics = std::make_unique<graphics_set>(name);
    return replaced;
}

bool fit_level_to_graphics_set(level* level, graphics_set* lgr) {
    bool removed = false;
    for (int slot = 0; slot < MAX_PICTURES; slot++) {
        if (level->pictures[slot]) {
            check_picture(level, lgr, slot, removed);
        }
    }
    // After the loop, not inside it: moving entries while slots are being visited could carry one
    // past its check.
    close_holes(level);
    fit_textures(level, lgr);
    return removed;
}

// Defined here, where level, graphics_set and segment_grid are complete types, as the owning
// pointers need for deleting them.
loaded_level::loaded_level() = default;
loaded_level::~loaded_level() = default;

void free_current_level(loaded_level& loaded) {
    delete_level(loaded);
}

void set_loader_screen_hook(loader_screen_hook hook) {
    // A null hook brings the real screens back.
    screen_hook = hook;
}
