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
#include "sim/object_rules.h"
#include "sim/segment_grid.h"
#include "state/state.h"

int level_force_reload = 0;
int changed = 0;
int level_high_detail = 1;

namespace {

constexpr int MAX_LEVEL_NAME = 12;
constexpr int MAX_LGR_NAME = 8;
constexpr const char* NEW_LEVEL_NAME = "_uj_topol_";
constexpr const char* DEFAULT_LGR = "DEFAULT";
// A picture's size before the graphics set gives it one.
constexpr double UNKNOWN_PICTURE_PIXELS = 20.0;

char last_name[MAX_LEVEL_NAME + 1] = {};
char lgr_name_loaded[MAX_LGR_NAME + 1] = {};
loader_screen_hook screen_hook = nullptr;

void copy_name(char* out, std::size_t size, const char* text) {
    std::snprintf(out, size, "%s", text);
}

void check_level_name(const char* name, const char* null_message, const char* length_message) {
    if (!name) {
        hiba(null_message);
    }
    const std::size_t length = std::strlen(name);
    if (length > MAX_LEVEL_NAME || length == 0) {
        hiba(length_message, name);
    }
}

// --- The screens the loader shows ---

void real_dialog(const std::vector<const char*>& lines) {
    const char* s[7] = {};
    for (std::size_t i = 0; i < lines.size() && i < 7; i++) {
        s[i] = lines[i];
    }
    dialog(s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
}

constexpr int TEXT_ROWS[2] = {190, 240};

// The two centred lines on the menu screen, redrawn until Esc or Enter.
void menu_text_screen(const std::vector<const char*>& lines) {
    szoveglista list;
    for (std::size_t i = 0; i < lines.size() && i < 2; i++) {
        list.add_centered(lines[i], 320, TEXT_ROWS[i]);
    }
    mk_clear();
    for (;;) {
        if (mk_kbhit()) {
            const int key = mk_getkey();
            if (key == KEY_ESC || key == KEY_ENTER) {
                return;
            }
            continue;
        }
        menu_screen(&list);
    }
}

// The same over a plain background, before the menu pictures exist.
void plain_text_screen(const std::vector<const char*>& lines) {
    pic8* target = Buffsima;
    pic8 own(Buffsima ? 1 : SCREEN_XSIZE, Buffsima ? 1 : SCREEN_YSIZE);
    if (!target) {
        target = &own;
    }
    abc8* font = font_menu ? font_menu : font_kisbetu2;
    mk_clear();
    for (;;) {
        target->fill(0);
        if (font) {
            for (std::size_t i = 0; i < lines.size() && i < 2; i++) {
                font->writecentered(target, 320, TEXT_ROWS[i], lines[i]);
            }
        }
        blttoscreen(target);
        if (mk_kbhit()) {
            const int key = mk_getkey();
            if (key == KEY_ESC || key == KEY_ENTER) {
                break;
            }
        }
    }
}

void show(loader_screen kind, const std::vector<const char*>& lines) {
    if (screen_hook) {
        screen_hook(kind, lines);
    } else if (kind == loader_screen::dialog) {
        real_dialog(lines);
    } else if (menu_working_copy && menu_tile1) {
        menu_text_screen(lines);
    } else {
        plain_text_screen(lines);
    }
}

// --- The graphics set ---

// A copy of a 640 x 480 picture's pixels, or of the screen's.
struct saved_picture {
    pic8 copy{SCREEN_XSIZE, SCREEN_YSIZE};

    void take_screen() {
        for (int y = 0; y < SCREEN_YSIZE; y++) {
            screenrowread(0, y, copy.getptr(y), SCREEN_XSIZE);
        }
    }
    void take(pic8* from) { blt8(&copy, from, 0, 0); }
    void put_back(pic8* to) { blt8(to, &copy, 0, 0); }
};

// The "LGR file not found!" dialog on a cleared screen, with the menu
// palette outside the editor; the screen (and the dialog's drawing buffer,
// which the dialog shows whole) are put back afterwards.
void lgr_missing_dialog(const char* name) {
    const std::string file = std::string(name) + ".LGR";
    const bool screen_ready = fizkep != nullptr;
    std::unique_ptr<saved_picture> screen;
    std::unique_ptr<saved_picture> buffer;
    if (screen_ready) {
        screen = std::make_unique<saved_picture>();
        screen->take_screen();
    }
    if (Buffsima) {
        buffer = std::make_unique<saved_picture>();
        buffer->take(Buffsima);
        Buffsima->fill(DIALOG_BACKGROUND);
        if (screen_ready) {
            blttoscreen(Buffsima);
        }
    }
    if (!editor_active && Pmenupal) {
        Pmenupal->set();
    }
    show(loader_screen::dialog,
         {"LGR file not found!",
          "The level file uses the pictures that are stored in this LGR file:", file.c_str(),
          "This file doesn't exist in the LGR directory, so the DEFAULT.LGR file will be loaded.",
          "This level file will look now different from that it was designed to look."});
    if (!editor_active && Plgr && Plgr->pal) {
        Plgr->pal->set();
    }
    if (buffer) {
        buffer->put_back(Buffsima);
    }
    if (screen) {
        blttoscreen(&screen->copy);
    }
}

std::string lgr_path(const char* name) {
    return std::string("lgr\\") + name + ".lgr";
}

// --- Pictures ---

void remove_sprite(topol* level, int slot, bool& removed) {
    delete level->sprites[slot];
    level->sprites[slot] = nullptr;
    removed = true;
}

vekt2 pixels_to_units(double width, double height) {
    return vekt2(width * units_per_pixel, height * units_per_pixel);
}

// Keeps the sprite in slot when the set has what it names; its size then
// comes from the set.
void check_sprite(topol* level, lgrfile* lgr, int slot, bool& removed) {
    sprite* s = level->sprites[slot];
    s->size = pixels_to_units(UNKNOWN_PICTURE_PIXELS, UNKNOWN_PICTURE_PIXELS);
    const bool has_picture = s->picture[0] != 0;
    if (has_picture && (s->texture[0] || s->mask[0])) {
        hiba("pic_selejtez-ben sok nev egy spriteban!");
    }
    if (has_picture) {
        const int index = lgr->find_picture(s->picture);
        if (index < 0) {
            remove_sprite(level, slot, removed);
            return;
        }
        s->size = pixels_to_units(lgr->kepek[index].xsize, lgr->kepek[index].ysize);
        return;
    }
    if (s->mask[0]) {
        const int index = lgr->find_mask(s->mask);
        if (index < 0) {
            remove_sprite(level, slot, removed);
            return;
        }
        s->size = pixels_to_units(lgr->maszkok[index].xsize, lgr->maszkok[index].ysize);
    }
    if (s->texture[0] && lgr->find_texture(s->texture) < 0) {
        remove_sprite(level, slot, removed);
    }
}

void close_holes(topol* level) {
    bool moved = true;
    while (moved) {
        moved = false;
        for (int i = 0; i < MAXSPRITE - 1; i++) {
            if (!level->sprites[i] && level->sprites[i + 1]) {
                level->sprites[i] = level->sprites[i + 1];
                level->sprites[i + 1] = nullptr;
                moved = true;
            }
        }
    }
}

// A texture name of the set for an empty field, avoiding `other`.
void choose_texture(char* field, const char* other, lgrfile* lgr) {
    if (field[0]) {
        return;
    }
    const int index = same_name(other, lgr->texturak[0].nev) ? 1 : 0;
    copy_name(field, TEXTURE_NAME_SIZE, lgr->texturak[index].nev);
}

void fit_textures(topol* level, lgrfile* lgr) {
    if (same_name(level->ground_name, level->sky_name)) {
        level->sky_name[0] = 0;
    }
    if (lgr->find_texture(level->ground_name) < 0) {
        level->ground_name[0] = 0;
    }
    if (lgr->find_texture(level->sky_name) < 0) {
        level->sky_name[0] = 0;
    }
    if (lgr->texturaszam < 2) {
        hiba("8u9yr");
    }
    choose_texture(level->ground_name, level->sky_name, lgr);
    choose_texture(level->sky_name, level->ground_name, lgr);
}

// --- The level itself ---

void delete_level() {
    delete Ptop;
    Ptop = nullptr;
    forget_play_image_positions();
    delete_level_images();
}

void build_segment_grid() {
    delete Pszak;
    Pszak = nullptr;
    motor probe;
    motor_reset(probe);
    const double radius = std::max(head_radius, probe.wheel_front.radius);
    Pszak = new szakaszok(*Ptop);
    Pszak->rendez(radius);
}

}  // namespace

int floadlevel_p(const char* name) {
    check_level_name(name, "floadlevel_p-ben !nev!",
                     "floadlevel_p-ben strlen( nev ) > 12 || !nev[0]!: ");
    if (!level_force_reload && Ptop && Pszak && same_name(name, last_name)) {
        return 1;
    }
    level_force_reload = 0;
    copy_name(last_name, sizeof last_name, name);
    delete_level();
    Ptop = new topol(name);
    if (Ptop->topology_errors) {
        show(loader_screen::text_screen,
             {"Level file has some topology errors!", "Use the editor to fix them!"});
        delete_level();
        // Refused: the next call must read the file again.
        last_name[0] = 0;
        return 0;
    }
    loadlgrfile(Ptop->lgr_name);
    pic_selejtez(Ptop, Plgr);
    build_segment_grid();
    betoltecseteket(Pstate ? Pstate->video_detail_high : level_high_detail);
    return 1;
}

int floadlevel_e(const char* name, int force) {
    check_level_name(name, "floadlevel_e-ben !nev!",
                     "floadlevel_e-ben strlen( nev ) > 12 || !nev[0]!: ");
    bool refused = false;
    if (force || level_force_reload || !Ptop || Ptop->locked || !same_name(name, last_name)) {
        level_force_reload = 0;
        copy_name(last_name, sizeof last_name, name);
        delete_level();
        if (same_name(name, NEW_LEVEL_NAME)) {
            Ptop = new topol();
            last_name[0] = 0;
        } else {
            Ptop = new topol(name);
        }
        if (Ptop->locked) {
            const std::string line =
                std::string("The file '") + name + "' is locked, you cannot edit it!";
            show(loader_screen::dialog, {line.c_str()});
            delete_level();
            Ptop = new topol();
            // The empty level must not pass for the locked file next time.
            last_name[0] = 0;
            refused = true;
        }
        loadlgrfile(Ptop->lgr_name);
        if (pic_selejtez(Ptop, Plgr)) {
            show(loader_screen::dialog,
                 {"The LGR file has changed since the last edition of this level and",
                  "some parts (pictures, textures or border polygons) of the level",
                  "must have been deleted!", "", "!!!!IMPORTANT!!!!",
                  "If you do not want to loose these parts, do not save this level",
                  "on its original name!"});
        }
    }
    delete Pszak;
    Pszak = nullptr;
    if (Ptop->besttimes.single.count > 0 || Ptop->besttimes.multi.count > 0) {
        show(loader_screen::dialog,
             {"Warning!", "The level file you are opening has some best times.",
              "If you save this level file, these times will be erased!"});
    }
    return refused ? 0 : 1;
}

void loadlgrfile(char* name) {
    if (std::strlen(name) > MAX_LGR_NAME) {
        hiba("loadlgrfile-ban strlen( nev ) > 8!");
    }
    if (Plgr && same_name(name, lgr_name_loaded)) {
        return;
    }
    // The name comes from inside the level file: only a plain name may
    // become part of a path; any other counts as missing.
    if (!is_plain_83_name(name) || !file_exists(lgr_path(name))) {
        if (!Ptop) {
            hiba("loadlgrfile-ban !Ptop!");
        }
        lgr_missing_dialog(name);
        copy_name(Ptop->lgr_name, LEVEL_LGR_NAME_SIZE, DEFAULT_LGR);
        if (name != Ptop->lgr_name) {
            copy_name(name, MAX_LGR_NAME + 1, DEFAULT_LGR);
        }
        changed = 1;
        if (Plgr && same_name(lgr_name_loaded, DEFAULT_LGR)) {
            return;
        }
        if (!file_exists(lgr_path("default"))) {
            hibamem("Could not open file LGR\\DEFAULT.LGR!");
        }
    }
    copy_name(lgr_name_loaded, sizeof lgr_name_loaded, name);
    delete Plgr;
    Plgr = nullptr;
    Plgr = new lgrfile(name);
}

bool pic_selejtez(topol* level, lgrfile* lgr) {
    bool removed = false;
    for (int slot = 0; slot < MAXSPRITE; slot++) {
        if (level->sprites[slot]) {
            check_sprite(level, lgr, slot, removed);
        }
    }
    close_holes(level);
    fit_textures(level, lgr);
    return removed;
}

void free_current_level() {
    delete_level();
}

const char* last_level_name() {
    return last_name;
}

const char* current_lgr_name() {
    return lgr_name_loaded;
}

void set_loader_screen_hook(loader_screen_hook hook) {
    screen_hook = hook;
}
