/*
 * Brings the program from launch to the main menu, and holds the memory probe, the best-time
 * merging and the quit path that go with it. start_game owns the fonts and the gui context,
 * prepares archive, pictures, palette, screen and input in that order, then hands over to
 * initialisation. That step creates the state in the caller's pointer, merges merge.dat into it,
 * shows the intro and enters the menus without returning. Merging copies both tables into one
 * scratch list, sorts it, drops repeats and writes the result back. quit_by_window works from the
 * same state, or from null if it does not exist yet.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "app/error_screen.h"
#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "editor/editor.h"
#include "gui/dialog.h"
#include "gui/gui_context.h"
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
#include "play/level_loading.h"
#include "play/play_context.h"
#include "render/play_view.h"
#include "sim/bike.h"
#include "state/best_times.h"
#include "state/players.h"
#include "state/state.h"
#include "state/stats.h"
#include "ui/player_screens.h"

namespace {

// Together the blocks come to 100 * 100,000 = 10,000,000 bytes, all held at the same time.
constexpr int MEMORY_BLOCKS = 100;
constexpr std::size_t MEMORY_BLOCK_SIZE = 100000;
// Pending pointer motion is dropped by reading the mouse this often.
constexpr int MOUSE_FLUSH_READS = 1001;
constexpr unsigned char INTRO_BACKGROUND = 254;
constexpr int PALETTE_BYTES = 768;

// The play view follows the choices of the options menu.
view_options view_options_from_state(const state& s) {
    view_options options;
    options.animated_objects = s.animated_objects != 0 ? 1 : 0;
    // The sense is inverted here: bikes_kept of 0 gives swap_bikes 1, and a nonzero value gives 0.
    options.swap_bikes = s.bikes_kept == 0 ? 1 : 0;
    return options;
}

// memory_check recognises failure by a null pointer, so its default source must not throw as plain
// operator new would.
void* nothrow_block(std::size_t size) {
    return ::operator new(size, std::nothrow);
}

void free_block(void* block) {
    ::operator delete(block);
}

// --- Merging ---

struct merge_entry {
    std::int32_t time;
    char name1[TOP_TEN_NAME_SIZE];
    char name2[TOP_TEN_NAME_SIZE];
    int origin;  // 0 the current state, 1 merge.dat
};

// Clamps a stored count to 0..TOP_TEN_SIZE, so a damaged table can neither be read past its arrays
// nor overfill the merge list.
int valid_count(const top_ten& t) {
    return t.count < 0 ? 0 : (t.count > TOP_TEN_SIZE ? TOP_TEN_SIZE : t.count);
}

void copy_name(char (&to)[TOP_TEN_NAME_SIZE], const char* from) {
    std::memcpy(to, from, TOP_TEN_NAME_SIZE);
    // Forces a terminator into the last byte, because the sorting and comparing below run strcmp
    // on these names.
    to[TOP_TEN_NAME_SIZE - 1] = 0;
}

// Appends the entries of t from index n on and returns the new count, so that a second call
// continues where the first stopped. The list must have room for TOP_TEN_SIZE more entries.
int take_entries(merge_entry* list, int n, const top_ten& t, int origin, bool single) {
    for (int i = 0; i < valid_count(t); ++i) {
        merge_entry& e = list[n++];
        e.time = t.time[i];
        copy_name(e.name1, t.name1[i]);
        copy_name(e.name2, t.name2[i]);
        if (single) {
            // With the second name emptied, it cannot separate two single entries in the sort, so
            // equal ones end up side by side.
            e.name2[0] = 0;
        }
        e.origin = origin;
    }
    return n;
}

// True when k must stand behind next: by time, then first name, then second name. Times 4305 and
// 4210 give true, so the pair is swapped. Entries equal in everything including origin give false
// and stay put.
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
    // On a full tie the entry of the current state goes first. drop_one_duplicate relies on this,
    // as it removes an entry only when it comes from the file and follows its equal.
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
        // Only neighbours are compared, so the list must already be sorted. Equal entries that
        // both come from the current state are kept.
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
        get_mouse_position(&x, &y);
    }
}

void load_small_fonts(fonts& loaded) {
    loaded.small_regular = std::make_unique<font>("kisbetu1.abc");
    loaded.small_regular->set(1);
    loaded.small_bold = std::make_unique<font>("kisbetu2.abc");
    loaded.small_bold->set(1);
}

// The intro sprite is kept for the menu screen's rising transition; the
// composed intro screen is returned.
picture* show_intro_screen(gui_context& gui) {
    picture*& intro = gui.menu_state.intro_picture;
    // intro is a reference to the pointer in gui.menu_state, so this assignment stores the picture
    // there, where it outlives this function. The composed picture, in contrast, is the caller's
    // to delete.
    intro = new picture("intro.pcx");
    intro->make_sprite();
    picture* composed = new picture(SCREEN_XSIZE, SCREEN_YSIZE);
    // Filled before the blit, so that whatever the sprite leaves uncovered shows this colour.
    composed->fill(INTRO_BACKGROUND);
    blit(composed, intro, 0, 0);
    palette* palette = palette_from_pcx("intro.pcx");
    palette->set();
    blit_to_screen(composed);
    delete palette;
    return composed;
}

void wait_on_intro(picture* composed) {
    while (!key_waiting()) {
        // The picture is drawn again on every round until a key is waiting; wait_key is reached
        // only then.
        blit_to_screen(composed);
    }
    wait_key();
}

[[noreturn]] void initialisation(gui_context& gui, std::unique_ptr<state>& program_state,
                                 const command_file& file, int normal_rotation) {
    program_state.reset(new (std::nothrow) state());
    if (!program_state) {
        fatal_error("memory");
    }
    state& s = *program_state;
    // Done before any menu runs, so that the menus and the play view work with the merged times.
    merge_merge_dat(s);
    gui.menu_state.animated = s.animated_menus != 0;
    picture* composed = show_intro_screen(gui);
    load_small_fonts(*gui.fonts);
    // The play context and the view live until the program ends (this
    // function never returns).
    play_context play;
    physics_setup(play.bikes);
    play.normal_rotation = normal_rotation;
    play.loaded.high_detail = s.video_detail_high;
    play_view_state view_state;
    // Both callbacks hold s by reference and read it at each call, so later option changes and new
    // times are seen. The state object must therefore not be replaced while the view is in use.
    view_state.options_source = [&s] { return view_options_from_state(s); };
    view_state.best_time_source = [&s](const level* shown, const char* level_name, int single,
                                       char* out) {
        level_best_time_text(s, shown, level_name, single, out);
    };
    // A borrowed pointer: the font belongs to gui.fonts and must have been loaded by
    // load_small_fonts before this line.
    view_state.status_font = gui.fonts->small_regular.get();
    play_view view(view_state, play.loaded.images);
    play.view = &view;
    set_mouse_position(355, 265);
    timer_reset();
    wait_on_intro(composed);
    delete composed;
    // The palette set for the intro was a temporary object; from here on the lasting one made by
    // load_menu_palette is used.
    gui.menu_palette->set();
    init_menu_rows(gui.menu_rows);
    if (s.player_count > 0) {
        choose_player(gui, s, 0, 0);
    } else {
        create_player(gui, s, 0, 0);
    }
    main_menu(gui, s, play, file);
}

}  // namespace

void load_menu_palette(gui_context& gui) {
    if (gui.menu_palette) {
        internal_error("initmenukep2-ben Pmenupal!");
    }
    gui.menu_palette = palette_from_pcx("intro.pcx");
    gui.intro_palette = new unsigned char[PALETTE_BYTES];
    read_pcx_palette("intro.pcx", gui.intro_palette);
}

void memory_check(block_source get, void (*put)(void*)) {
    if (!get) {
        get = nothrow_block;
    }
    if (!put) {
        put = free_block;
    }
    void* blocks[MEMORY_BLOCKS] = {};
    // No block is given back until all have been obtained; otherwise the same memory could satisfy
    // every request and the total would not be tested.
    for (int i = 0; i < MEMORY_BLOCKS; ++i) {
        blocks[i] = get(MEMORY_BLOCK_SIZE);
        if (!blocks[i]) {
            for (int j = 0; j < i; ++j) {
                put(blocks[j]);
            }
            char text[64];
            // The blocks still missing count as 100K each: a failure at i = 97 leaves 100 - 97 = 3
            // and prints "300K".
            std::snprintf(text, sizeof text, "You need about %d00K more free memory!\n",
                          MEMORY_BLOCKS - i);
            fatal_error(text);
        }
    }
    for (void* block : blocks) {
        put(block);
    }
}

// For example, a holds 4210 AL and b holds 4210 AL and 4100 BO. Sorted, this gives 4100 BO, 4210
// AL from a, 4210 AL from b; the last is dropped and a ends with count 2. Everything is copied to
// the list first, so a can be overwritten at the end.
void merge_top_ten(top_ten& a, const top_ten& b, bool single) {
    merge_entry list[2 * TOP_TEN_SIZE];
    int n = take_entries(list, 0, a, 0, single);
    n = take_entries(list, n, b, 1, single);
    // A bubble sort: n - 1 passes are enough for n entries, so n + 4 surely leave the list in
    // order.
    for (int pass = 0; pass < n + 4; ++pass) {
        for (int k = 0; k + 1 < n; ++k) {
            if (goes_after(list[k], list[k + 1])) {
                std::swap(list[k], list[k + 1]);
            }
        }
    }
    // Fixed beforehand because n shrinks in the loop. Each pass drops at most one entry, so this
    // many passes cover every possible duplicate.
    const int passes = n + 2;
    for (int pass = 0; pass < passes; ++pass) {
        n = drop_one_duplicate(list, n, single);
    }
    // Cut only after the duplicates are gone, so that a repeated entry does not cost a different
    // one its place.
    if (n > TOP_TEN_SIZE) {
        n = TOP_TEN_SIZE;
    }
    std::memset(&a, 0, sizeof a);
    for (int i = 0; i < TOP_TEN_SIZE; ++i) {
        // Slots beyond the count keep a time of -1 and empty names.
        a.time[i] = -1;
    }
    a.count = n;
    for (int i = 0; i < n; ++i) {
        a.time[i] = list[i].time;
        std::memcpy(a.name1[i], list[i].name1, TOP_TEN_NAME_SIZE);
        std::memcpy(a.name2[i], list[i].name2, TOP_TEN_NAME_SIZE);
    }
}

void merge_states(state& s, const state& other) {
    for (int level = 0; level < BEST_TIME_SLOTS; ++level) {
        merge_top_ten(s.times[level].single, other.times[level].single, true);
        merge_top_ten(s.times[level].multi, other.times[level].multi, false);
    }
}

// Changes s in memory only and leaves merge.dat in place. Merging the same file again adds
// nothing, as its entries then meet their equals in s and are dropped.
void merge_merge_dat(state& s) {
    if (!file_exists("merge.dat")) {
        return;
    }
    state* other = new (std::nothrow) state("merge.dat");
    if (!other) {
        fatal_error("memory");
    }
    merge_states(s, *other);
    delete other;
}

void quit_by_window(state* program_state) {
    // Null when the window is closed before initialisation has made the state; then there is
    // nothing to save.
    if (program_state) {
        program_state->save();
        write_stats(*program_state);
    }
    // Whoever closed the window or sent the signal is gone: no exit screen
    // and no key to wait for.
    set_text_mode();
    std::fflush(nullptr);
    std::exit(0);
}

void start_game(std::unique_ptr<state>& program_state, const command_file& file) {
    // What the menus and dialogs use for the whole run. start_game never
    // returns (the program ends through the fatal path), so they live here.
    fonts program_fonts;
    gui_context gui;
    // Must be set before initialisation, which loads the small fonts through this pointer.
    gui.fonts = &program_fonts;
    // Our clock keeps its unit by itself; start it afresh.
    timer_reset();
    // Comes before the pictures and palettes because archive_open ends the program if the archive
    // has not been initialised.
    archive_init();
    create_menu_pictures(gui);
    load_menu_palette(gui);
    set_error_screen_parts(
        {gui.screen_buffer, gui.menu_state.tile1, gui.menu_font(), gui.menu_palette});
    set_graphics_mode(4);
    create_back_buffer();
    set_graphics_screen_up();
    keyboard_init();
    mouse_init(SCREEN_XSIZE, SCREEN_YSIZE);
    set_mouse_position(320, 240);
    flush_mouse();
    if (!file_exists("nemmem.inf")) {
        memory_check();
    }
    initialisation(gui, program_state, file, read_rotation_marker());
    internal_error("main vegere nem szabadna jonnie");
}
