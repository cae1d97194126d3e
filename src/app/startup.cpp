#include "app/startup.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "app/error_screen.h"
#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "editor/editor.h"
#include "gui/dialog.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "image/pcx.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "level/top_ten.h"
#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/palette.h"
#include "platform/screen.h"
#include "platform/timer.h"
#include "play/game_tick.h"
#include "render/play_view.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "state/players.h"
#include "state/state.h"
#include "state/stats.h"
#include "ui/player_screens.h"

namespace {

constexpr int MEMORY_BLOCKS = 100;
constexpr std::size_t MEMORY_BLOCK_SIZE = 100000;
// Pending pointer motion is dropped by reading the mouse this often.
constexpr int MOUSE_FLUSH_READS = 1001;
constexpr unsigned char INTRO_BACKGROUND = 254;
constexpr int PALETTE_BYTES = 768;

unsigned char* intro_palette = nullptr;

void* nothrow_block(std::size_t size) {
    return ::operator new(size, std::nothrow);
}

void free_block(void* block) {
    ::operator delete(block);
}

// --- Merging ---

struct merge_entry {
    std::int32_t time;
    char name1[TOPLIST_NAME_SIZE];
    char name2[TOPLIST_NAME_SIZE];
    int origin;  // 0 the current state, 1 merge.dat
};

int valid_count(const toplist& t) {
    return t.count < 0 ? 0 : (t.count > TOPLIST_SIZE ? TOPLIST_SIZE : t.count);
}

void copy_name(char (&to)[TOPLIST_NAME_SIZE], const char* from) {
    std::memcpy(to, from, TOPLIST_NAME_SIZE);
    to[TOPLIST_NAME_SIZE - 1] = 0;
}

int take_entries(merge_entry* list, int n, const toplist& t, int origin, bool single) {
    for (int i = 0; i < valid_count(t); ++i) {
        merge_entry& e = list[n++];
        e.time = t.time[i];
        copy_name(e.name1, t.name1[i]);
        copy_name(e.name2, t.name2[i]);
        if (single) {
            e.name2[0] = 0;
        }
        e.origin = origin;
    }
    return n;
}

bool goes_after(const merge_entry& k, const merge_entry& next) {
    if (next.time != k.time) {
        return next.time < k.time;
    }
    const int first = std::strcmp(k.name1, next.name1);
    if (first != 0) {
        return first > 0;
    }
    const int second = std::strcmp(k.name2, next.name2);
    if (second != 0) {
        return second > 0;
    }
    return k.origin == 1 && next.origin == 0;
}

bool same_entry(const merge_entry& a, const merge_entry& b, bool single) {
    return a.time == b.time && std::strcmp(a.name1, b.name1) == 0 &&
           (single || std::strcmp(a.name2, b.name2) == 0);
}

// One pass of the duplicate removal: drops the first file entry equal to
// the one before it. Returns the new count.
int drop_one_duplicate(merge_entry* list, int n, bool single) {
    for (int k = 0; k + 1 < n; ++k) {
        if (list[k + 1].origin == 1 && same_entry(list[k], list[k + 1], single)) {
            for (int j = k + 1; j + 1 < n; ++j) {
                list[j] = list[j + 1];
            }
            return n - 1;
        }
    }
    return n;
}

// --- Start-up ---

void flush_mouse() {
    int x = 0;
    int y = 0;
    for (int i = 0; i < MOUSE_FLUSH_READS; ++i) {
        mouse_get(&x, &y);
    }
}

void load_small_fonts() {
    font_kisbetu1 = new abc8("kisbetu1.abc");
    font_kisbetu1->set(1);
    font_kisbetu2 = new abc8("kisbetu2.abc");
    font_kisbetu2->set(1);
}

// The intro sprite is kept for the menu screen's rising transition; the
// composed intro screen is returned.
pic8* show_intro_screen() {
    intro_picture = new pic8("intro.pcx");
    intro_picture->makesprite();
    pic8* composed = new pic8(SCREEN_XSIZE, SCREEN_YSIZE);
    composed->fill(INTRO_BACKGROUND);
    blt8(composed, intro_picture, 0, 0);
    ddpal* palette = pcxpal("intro.pcx");
    palette->set();
    blttoscreen(composed);
    delete palette;
    return composed;
}

void wait_on_intro(pic8* composed) {
    while (!mk_kbhit()) {
        blttoscreen(composed);
    }
    mk_getkey();
}

[[noreturn]] void initialisation(const command_file& file) {
    Pstate = new (std::nothrow) state();
    if (!Pstate) {
        hibamem("memory");
    }
    merge_merge_dat(*Pstate);
    set_menus_animated(Pstate->animated_menus != 0);
    physics_setup();
    pic8* composed = show_intro_screen();
    load_small_fonts();
    create_recorders();
    install_play_view();
    make_editor_palette();
    mouse_setpos(355, 265);
    timer_reset();
    wait_on_intro(composed);
    delete composed;
    Pmenupal->set();
    init_rubrikak();
    if (Pstate->player_count > 0) {
        choose_player(0, 0);
    } else {
        create_player(0, 0);
    }
    main_menu(file);
}

}  // namespace

const unsigned char* intro_raw_palette() {
    return intro_palette;
}

void initmenukep2() {
    if (Pmenupal) {
        hiba("initmenukep2-ben Pmenupal!");
    }
    Pmenupal = pcxpal("intro.pcx");
    intro_palette = new unsigned char[PALETTE_BYTES];
    pcxtopal("intro.pcx", intro_palette);
}

void memory_check(block_source get, void (*put)(void*)) {
    if (!get) {
        get = nothrow_block;
    }
    if (!put) {
        put = free_block;
    }
    void* blocks[MEMORY_BLOCKS] = {};
    for (int i = 0; i < MEMORY_BLOCKS; ++i) {
        blocks[i] = get(MEMORY_BLOCK_SIZE);
        if (!blocks[i]) {
            for (int j = 0; j < i; ++j) {
                put(blocks[j]);
            }
            char text[64];
            std::snprintf(text, sizeof text, "You need about %d00K more free memory!\n",
                          MEMORY_BLOCKS - i);
            hibamem(text);
        }
    }
    for (void* block : blocks) {
        put(block);
    }
}

void merge_toplist(toplist& a, const toplist& b, bool single) {
    merge_entry list[2 * TOPLIST_SIZE];
    int n = take_entries(list, 0, a, 0, single);
    n = take_entries(list, n, b, 1, single);
    for (int pass = 0; pass < n + 4; ++pass) {
        for (int k = 0; k + 1 < n; ++k) {
            if (goes_after(list[k], list[k + 1])) {
                std::swap(list[k], list[k + 1]);
            }
        }
    }
    const int passes = n + 2;
    for (int pass = 0; pass < passes; ++pass) {
        n = drop_one_duplicate(list, n, single);
    }
    if (n > TOPLIST_SIZE) {
        n = TOPLIST_SIZE;
    }
    std::memset(&a, 0, sizeof a);
    for (int i = 0; i < TOPLIST_SIZE; ++i) {
        a.time[i] = -1;
    }
    a.count = n;
    for (int i = 0; i < n; ++i) {
        a.time[i] = list[i].time;
        std::memcpy(a.name1[i], list[i].name1, TOPLIST_NAME_SIZE);
        std::memcpy(a.name2[i], list[i].name2, TOPLIST_NAME_SIZE);
    }
}

void merge_states(state& s, const state& other) {
    for (int level = 0; level < MAXPALYA; ++level) {
        merge_toplist(s.times[level].single, other.times[level].single, true);
        merge_toplist(s.times[level].multi, other.times[level].multi, false);
    }
}

void merge_merge_dat(state& s) {
    if (!file_exists("merge.dat")) {
        return;
    }
    state* other = new (std::nothrow) state("merge.dat");
    if (!other) {
        hibamem("memory");
    }
    merge_states(s, *other);
    delete other;
}

void quit_by_window() {
    if (Pstate) {
        Pstate->save();
        write_stats(*Pstate);
    }
    quit_by_fatal_path();
}

void start_game(const command_file& file) {
    // Our clock keeps its unit by itself; start it afresh.
    timer_reset();
    initqopen();
    initmenukep1();
    initmenukep2();
    set_error_screen_parts({Buffsima, menu_tile1, font_menu, Pmenupal});
    setmode8_l(4);
    init_d_dd();
    graphics_screen_flag = 1;
    mk_init();
    mouse_init(SCREEN_XSIZE, SCREEN_YSIZE);
    mouse_setpos(320, 240);
    flush_mouse();
    if (!file_exists("nemmem.inf")) {
        memory_check();
    }
    read_rotation_marker();
    initialisation(file);
    hiba("main vegere nem szabadna jonnie");
}
