/*
 * Fills, sorts and shows scrolling lists of text rows, plus plain message screens. Callers size
 * the shared row store once and write texts into it; set_rows copies them into a menu, so the
 * store can then be refilled. choose turns the visible window of those copies into a text_list,
 * draws it through menu_screen while no key waits, and moves the selection key by key. The list
 * outlives choose, which lets redraw show the last state again.
 */
#include "gui/menu.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "gui/gui_context.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "platform/keyboard.h"
#include "platform/listing.h"

namespace {

// Rows allocated beyond the capacity, so that a caller writing one row too
// many does not run off the store.
constexpr int SPARE_ROWS = 10;

int count_files(const char* pattern) {
    char name[FIND_NAME_SIZE];
    int n = 0;
    if (listing_first(pattern, name) == 0) {
        do {
            ++n;
        } while (listing_next(name) == 0);
    }
    listing_close();
    return n;
}

// Every byte above 96 drops by 32, not just letters: 'a' (97) becomes 65, the code of 'A', but '{'
// (123) also becomes 91, the code of '['.
int fold(unsigned char c) {
    return c > 96 ? c - 32 : c;
}

}  // namespace

menu_row_store::~menu_row_store() {
    delete[] text;
}

void init_menu_rows(menu_row_store& store) {
    if (store.text) {
        internal_error("98y5t4");
    }
    // The larger of the two counts is used, not their sum: 500 levels and 300 replays give 500 +
    // 220 = 720 rows.
    const int files = std::max(count_files("lev\\*.lev"), count_files("rec\\*.rec"));
    const int capacity = std::min(files + 220, MAX_MENU_ROWS);
    if (capacity < MIN_MENU_ROWS) {
        internal_error("87iuo");
    }
    store.text = new (std::nothrow) char[capacity + SPARE_ROWS][MENU_ROW_SIZE];
    if (!store.text) {
        internal_error("Nincs eleg memoria Rubrikak-at lefoglalni!");
    }
    std::memset(store.text, 0, static_cast<std::size_t>(capacity + SPARE_ROWS) * MENU_ROW_SIZE);
    store.capacity = capacity;
}

int compare_rows(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    // Only a zero byte folds to zero, so when p ends with the folds still equal, q ends too and
    // neither text is read past its end.
    for (int i = 0;; ++i) {
        const int fa = fold(p[i]);
        const int fb = fold(q[i]);
        if (fa != fb) {
            return fa < fb ? 1 : 0;
        }
        if (p[i] == 0) {
            break;
        }
    }
    // Equal but for case: the first differing character decides.
    for (int i = 0; p[i] || q[i]; ++i) {
        if (p[i] != q[i]) {
            return p[i] < q[i] ? 1 : 0;
        }
    }
    return 1;
}

// Neighbours are swapped in a fixed n + 3 passes, though n - 1 already sort any order.
// compare_rows returns 1 for equal rows, so duplicates are swapped on each pass; a test that stops
// once a pass swaps nothing would never trigger with them.
void sort_rows(menu_row_store& store, int n) {
    char(*rows)[MENU_ROW_SIZE] = store.text;
    char swap[MENU_ROW_SIZE];
    for (int pass = 0; pass < n + 3; ++pass) {
        for (int j = 0; j < n - 1; ++j) {
            if (compare_rows(rows[j + 1], rows[j])) {
                std::memcpy(swap, rows[j], MENU_ROW_SIZE);
                std::memcpy(rows[j], rows[j + 1], MENU_ROW_SIZE);
                std::memcpy(rows[j + 1], swap, MENU_ROW_SIZE);
            }
        }
    }
}

// --- text_list ---

text_list::text_list(font* measuring_font) : measuring_font_(measuring_font) {
    entries = new (std::nothrow) text_list_entry[TEXT_LIST_ENTRIES];
    if (!entries) {
        internal_error("Memoria!");
    }
}

text_list::~text_list() {
    if (!entries) {
        internal_error("szoveglista::~szoveglista !sorok!");
    }
    delete[] entries;
}

void text_list::add(const char* text, int x, int y) {
    if (std::strlen(text) > TEXT_LIST_TEXT_SIZE) {
        internal_error("89ygui");
    }
    // The last entry stays unused, so 29 texts fit. A menu spends one on its title and one per
    // visible row, or two with tabs: 14 tabbed rows make 1 + 28 = 29 and leave no room for extras.
    if (count >= TEXT_LIST_ENTRIES - 1) {
        internal_error("849yptgp8");
    }
    text_list_entry& s = entries[count++];
    std::strcpy(s.text, text);
    s.x = x;
    s.y = y;
    drawn = 0;
}

void text_list::add_centered(const char* text, int x, int y) {
    const int width = measuring_font_ ? measuring_font_->text_width(text) : 0;
    add(text, x - width / 2, y);
}

void text_list::set_marker(int x, int y) {
    marker_x = x;
    marker_y = y;
}

void text_list::clear() {
    count = 0;
    drawn = 0;
}

// --- menu ---

menu::menu(gui_context& gui) : gui_(gui) {}

menu::~menu() {
    delete[] rows;
    delete[] tabs;
    delete list;
}

void menu::set_title(const char* text) {
    if (std::strlen(text) > MENU_TITLE_SIZE) {
        internal_error("89ygui");
    }
    std::strcpy(title, text);
}

// Works once per menu. Before init_menu_rows the store's capacity is 0, so any n fails the range
// test. Tab texts are copied and length-checked even when with_tabs is 0.
void menu::set_rows(int n, int with_tabs) {
    if (rows) {
        internal_error("valaszt2::bead rubrikak!");
    }
    const menu_row_store& store = gui_.menu_rows;
    if (n <= 0 || n > store.capacity) {
        internal_error("valaszt2::bead nem jo szam!");
    }
    if (with_tabs && n > MAX_TAB_ROWS) {
        internal_error("valaszt2::bead nem jo szam (tabos)!");
    }
    rows = new (std::nothrow) char[n][MENU_ROW_SIZE];
    tabs = new (std::nothrow) char[n][MENU_ROW_SIZE];
    if (!rows || !tabs) {
        internal_error("memoria");
    }
    count = n;
    tabbed = with_tabs;
    for (int i = 0; i < n; ++i) {
        if (std::strlen(store.text[i]) > MAX_MENU_ROW_LENGTH) {
            internal_error("valaszt2::bead tul hosszu string!:", store.text[i]);
        }
        std::strcpy(rows[i], store.text[i]);
        // The tab store has MAX_TAB_ROWS rows; rows beyond it have no tab text.
        const char* tab = i < MAX_TAB_ROWS ? store.tab[i] : "";
        if (std::strlen(tab) > MAX_MENU_ROW_LENGTH) {
            internal_error("valaszt2::bead tul hosszu string (tab)!:", tab);
        }
        std::strcpy(tabs[i], tab);
    }
}

// Needs the list that choose makes. The test against count ends the rows early when there are
// fewer than the window can show.
void menu::rebuild(const menu_text* extras, int extra_count) {
    list->clear();
    const std::size_t prefix_length = std::strlen(CENTRED_PREFIX);
    for (int i = 0; i < extra_count; ++i) {
        const menu_text& e = extras[i];
        if (std::strncmp(e.text, CENTRED_PREFIX, prefix_length) == 0) {
            list->add_centered(e.text + prefix_length, e.x, e.y);
        } else {
            list->add(e.text, e.x, e.y);
        }
    }
    list->add_centered(title, 320, title_y);
    for (int i = 0; i < visible && top_ + i < count; ++i) {
        list->add(rows[top_ + i], x, y + i * spacing);
        if (tabbed) {
            list->add(tabs[top_ + i], tab_x, y + i * spacing);
        }
    }
}

int menu::choose(const menu_text* extras, int extra_count, int draw_only) {
    if (count < 1 || visible < 2) {
        internal_error("valaszt2::valassz nem jo elejen!");
    }
    if (selected > count - 1) {
        selected = count - 1;
    }
    // A caller's stale negative selection would come back from Enter as if
    // it were Esc.
    if (selected < 0) {
        selected = 0;
    }
    // Puts the selection near the middle of the window without running past either end. With 100
    // rows and 10 visible, selecting 50 gives top 45, and selecting 97 gives min(92, 90) = 90;
    // with only 5 rows a negative result is raised to 0.
    top_ = std::max(0, std::min(selected - visible / 2, count - visible));

    delete list;
    list = new text_list(gui_.menu_font());
    // Keys pressed before the menu opened must not move or choose in it.
    clear_waiting_keys();
    bool needs_rebuild = true;
    while (true) {
        if (draw_only || !key_waiting()) {
            if (needs_rebuild) {
                rebuild(extras, extra_count);
                needs_rebuild = false;
            }
            // The marker is placed anew for each frame, so a move inside the window needs no
            // rebuild; only a change of top_ alters the texts.
            list->set_marker(x - 30, y + (selected - top_) * spacing);
            menu_screen(gui_, list, 0);
            if (draw_only) {
                return 0;
            }
            continue;
        }
        switch (wait_key()) {
            case KEY_ESC:
                if (esc_allowed) {
                    return -1;
                }
                break;
            case KEY_ENTER:
                hidden_combination = watch_hidden && key_held('v') && key_held('t');
                return selected;
            case KEY_UP:
                if (selected > 0) {
                    --selected;
                    if (selected < top_) {
                        --top_;
                        needs_rebuild = true;
                    }
                }
                break;
            case KEY_PGUP:
                if (selected > 0) {
                    selected = std::max(0, selected - visible);
                    if (selected < top_) {
                        top_ = selected;
                        needs_rebuild = true;
                    }
                }
                break;
            case KEY_DOWN:
                if (selected < count - 1) {
                    ++selected;
                    if (selected > top_ + visible - 1) {
                        ++top_;
                        needs_rebuild = true;
                    }
                }
                break;
            case KEY_PGDN:
                if (selected < count - 1) {
                    selected = std::min(count - 1, selected + visible);
                    if (selected > top_ + visible - 1) {
                        // The new selection becomes the last visible row: with 100 rows, 10
                        // visible and top 20, row 25 goes to 35 and top becomes 26. Page up makes
                        // it the first visible row instead.
                        top_ = selected - visible + 1;
                        needs_rebuild = true;
                    }
                }
                break;
            default:
                break;
        }
    }
}

// Needs an earlier choose, which makes the list; a draw_only call is enough.
void menu::redraw() {
    if (!list) {
        internal_error("tegcdy");
    }
    menu_screen(gui_, list, 0);
}

int message_screen(gui_context& gui, const char* t1, const char* t2, const char* t3, const char* t4,
                   const char* t5, const char* t6) {
    const char* given[6] = {t1, t2, t3, t4, t5, t6};
    int n = 0;
    while (n < 6 && given[n]) {
        ++n;
    }
    const char* const* lines = given;
    bool esc_only = false;
    if (n > 0 && std::strcmp(given[0], "ESC") == 0) {
        esc_only = true;
        ++lines;
        --n;
    }
    text_list list(gui.menu_font());
    // The division drops the remainder, so three lines sit at 200, 240 and 280, and four at 200,
    // 240, 280 and 320.
    for (int i = 0; i < n; ++i) {
        list.add_centered(lines[i], 320, 240 - ((n - 1) / 2) * 40 + i * 40);
    }
    clear_waiting_keys();
    while (true) {
        if (key_waiting()) {
            const int key = wait_key();
            // With esc_only set, any other key is taken from the queue and dropped.
            if (!esc_only || key == KEY_ESC) {
                return key;
            }
        } else {
            menu_screen(gui, &list, 0);
        }
    }
}
