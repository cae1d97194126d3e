#include "gui/menu.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "platform/keyboard.h"
#include "platform/listing.h"

char (*Rubrikak)[RUBRIKA_SIZE] = nullptr;
int Maxrubrikaszam = 0;
char tab_rubrikak[MAX_TAB_ROWS][RUBRIKA_SIZE] = {};

namespace {

// Rows allocated beyond the capacity, so that a caller writing one row too
// many does not run off the store.
constexpr int SPARE_ROWS = 10;

int count_files(const char* pattern) {
    char name[FIND_NAME_SIZE];
    int n = 0;
    if (fifirst(pattern, name) == 0) {
        do {
            ++n;
        } while (finext(name) == 0);
    }
    ficlose();
    return n;
}

int fold(unsigned char c) {
    return c > 96 ? c - 32 : c;
}

}  // namespace

void init_rubrikak() {
    if (Rubrikak) {
        hiba("98y5t4");
    }
    const int files = std::max(count_files("lev\\*.lev"), count_files("rec\\*.rec"));
    const int capacity = std::min(files + 220, MAX_RUBRIKAK);
    if (capacity < MIN_RUBRIKAK) {
        hiba("87iuo");
    }
    Rubrikak = new (std::nothrow) char[capacity + SPARE_ROWS][RUBRIKA_SIZE];
    if (!Rubrikak) {
        hiba("Nincs eleg memoria Rubrikak-at lefoglalni!");
    }
    std::memset(Rubrikak, 0, static_cast<std::size_t>(capacity + SPARE_ROWS) * RUBRIKA_SIZE);
    Maxrubrikaszam = capacity;
}

void free_rubrikak() {
    delete[] Rubrikak;
    Rubrikak = nullptr;
    Maxrubrikaszam = 0;
}

int compare_rows(const char* a, const char* b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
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

void sort_rows(int n) {
    char swap[RUBRIKA_SIZE];
    for (int pass = 0; pass < n + 3; ++pass) {
        for (int j = 0; j < n - 1; ++j) {
            if (compare_rows(Rubrikak[j + 1], Rubrikak[j])) {
                std::memcpy(swap, Rubrikak[j], RUBRIKA_SIZE);
                std::memcpy(Rubrikak[j], Rubrikak[j + 1], RUBRIKA_SIZE);
                std::memcpy(Rubrikak[j + 1], swap, RUBRIKA_SIZE);
            }
        }
    }
}

// --- szoveglista ---

szoveglista::szoveglista() {
    sorok = new (std::nothrow) szoveglista_sor[SZOVEGLISTA_ENTRIES];
    if (!sorok) {
        hiba("Memoria!");
    }
}

szoveglista::~szoveglista() {
    if (!sorok) {
        hiba("szoveglista::~szoveglista !sorok!");
    }
    delete[] sorok;
}

void szoveglista::add(const char* text, int x, int y) {
    if (std::strlen(text) > SZOVEGLISTA_TEXT) {
        hiba("89ygui");
    }
    if (count >= SZOVEGLISTA_ENTRIES - 1) {
        hiba("849yptgp8");
    }
    szoveglista_sor& s = sorok[count++];
    std::strcpy(s.text, text);
    s.x = x;
    s.y = y;
    drawn = 0;
}

void szoveglista::add_centered(const char* text, int x, int y) {
    const int width = font_menu ? font_menu->len(text) : 0;
    add(text, x - width / 2, y);
}

void szoveglista::set_marker(int x, int y) {
    marker_x = x;
    marker_y = y;
}

void szoveglista::clear() {
    count = 0;
    drawn = 0;
}

// --- valaszt2 ---

valaszt2::valaszt2() = default;

valaszt2::~valaszt2() {
    delete[] rubrikak;
    delete[] tabs;
    delete list;
}

void valaszt2::set_title(const char* text) {
    if (std::strlen(text) > MENU_TITLE_SIZE) {
        hiba("89ygui");
    }
    std::strcpy(title, text);
}

void valaszt2::bead(int n, int with_tabs) {
    if (rubrikak) {
        hiba("valaszt2::bead rubrikak!");
    }
    if (n <= 0 || n > Maxrubrikaszam) {
        hiba("valaszt2::bead nem jo szam!");
    }
    if (with_tabs && n > MAX_TAB_ROWS) {
        hiba("valaszt2::bead nem jo szam (tabos)!");
    }
    rubrikak = new (std::nothrow) char[n][RUBRIKA_SIZE];
    tabs = new (std::nothrow) char[n][RUBRIKA_SIZE];
    if (!rubrikak || !tabs) {
        hiba("memoria");
    }
    count = n;
    tabbed = with_tabs;
    for (int i = 0; i < n; ++i) {
        if (std::strlen(Rubrikak[i]) > MAXRUBRIKAHOSSZ) {
            hiba("valaszt2::bead tul hosszu string!:", Rubrikak[i]);
        }
        std::strcpy(rubrikak[i], Rubrikak[i]);
        // The tab store has MAX_TAB_ROWS rows; rows beyond it have no tab text.
        const char* tab = i < MAX_TAB_ROWS ? tab_rubrikak[i] : "";
        if (std::strlen(tab) > MAXRUBRIKAHOSSZ) {
            hiba("valaszt2::bead tul hosszu string (tab)!:", tab);
        }
        std::strcpy(tabs[i], tab);
    }
}

void valaszt2::rebuild(const menu_text* extras, int extra_count) {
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
        list->add(rubrikak[top_ + i], x, y + i * spacing);
        if (tabbed) {
            list->add(tabs[top_ + i], tab_x, y + i * spacing);
        }
    }
}

int valaszt2::valassz(const menu_text* extras, int extra_count, int draw_only) {
    if (count < 1 || visible < 2) {
        hiba("valaszt2::valassz nem jo elejen!");
    }
    if (selected > count - 1) {
        selected = count - 1;
    }
    // A caller's stale negative selection would come back from Enter as if
    // it were Esc.
    if (selected < 0) {
        selected = 0;
    }
    top_ = std::max(0, std::min(selected - visible / 2, count - visible));

    delete list;
    list = new szoveglista;
    mk_clear();
    bool needs_rebuild = true;
    while (true) {
        if (draw_only || !mk_kbhit()) {
            if (needs_rebuild) {
                rebuild(extras, extra_count);
                needs_rebuild = false;
            }
            list->set_marker(x - 30, y + (selected - top_) * spacing);
            menu_screen(list, 0);
            if (draw_only) {
                return 0;
            }
            continue;
        }
        switch (mk_getkey()) {
            case KEY_ESC:
                if (esc_allowed) {
                    return -1;
                }
                break;
            case KEY_ENTER:
                hidden_combination = watch_hidden && mk_keydown('v') && mk_keydown('t');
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

void valaszt2::redraw() {
    if (!list) {
        hiba("tegcdy");
    }
    menu_screen(list, 0);
}

int message_screen(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                   const char* t6) {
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
    szoveglista list;
    for (int i = 0; i < n; ++i) {
        list.add_centered(lines[i], 320, 240 - ((n - 1) / 2) * 40 + i * 40);
    }
    mk_clear();
    while (true) {
        if (mk_kbhit()) {
            const int key = mk_getkey();
            if (!esc_only || key == KEY_ESC) {
                return key;
            }
        } else {
            menu_screen(&list, 0);
        }
    }
}
