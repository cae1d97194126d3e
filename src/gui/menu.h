#pragma once
// The menu widget of every screen outside play and the editor: a title and
// a scrolling column of rows (optionally with a tabulated second column),
// the helmet marker in front of the selected row, arrows and page keys to
// move, Enter to choose and Esc to leave. Rows are written into the gui's
// row store first and handed over with set_rows. Drawing goes through the menu
// screen, which also animates the background while the menu waits.

class font;
struct gui_context;

// Bytes of one row (a text of at most 40 characters).
inline constexpr int MENU_ROW_SIZE = 42;
inline constexpr int MAX_MENU_ROW_LENGTH = 40;
// Rows of the tabulated column's store.
inline constexpr int MAX_TAB_ROWS = 110;
// Bounds of the row store's capacity.
inline constexpr int MAX_MENU_ROWS = 40000;
inline constexpr int MIN_MENU_ROWS = 200;

// The row store the menus are filled from: capacity rows of text (null
// before init_menu_rows), and the tabulated column's texts.
struct menu_row_store {
    menu_row_store() = default;
    ~menu_row_store();
    menu_row_store(const menu_row_store&) = delete;
    menu_row_store& operator=(const menu_row_store&) = delete;

    char (*text)[MENU_ROW_SIZE] = nullptr;
    int capacity = 0;
    char tab[MAX_TAB_ROWS][MENU_ROW_SIZE] = {};
};

// Sizes the row store from the number of level and replay files and
// allocates it. Once per program.
void init_menu_rows(menu_row_store& store);

// 1 when a sorts before b or equals it: letters compare without regard to
// case, a shorter text before a longer one it starts, and only between texts
// equal but for case does the case decide (upper case first).
int compare_rows(const char* a, const char* b);
// Sorts rows 0 .. n-1 of the row store.
void sort_rows(menu_row_store& store, int n);

// A short list of positioned texts with a marker position: what one frame of
// the menu screen shows.
inline constexpr int TEXT_LIST_TEXT_SIZE = 100;
inline constexpr int TEXT_LIST_ENTRIES = 30;

struct text_list_entry {
    char text[TEXT_LIST_TEXT_SIZE + 1];
    int x;
    int y;  // baseline
};

class text_list {
  public:
    // Centred texts are measured in measuring_font (the menu font; null
    // measures every text as 0 wide).
    explicit text_list(font* measuring_font);
    ~text_list();
    text_list(const text_list&) = delete;
    text_list& operator=(const text_list&) = delete;

    void add(const char* text, int x, int y);
    // x is the text's centre (measured in the menu font).
    void add_centered(const char* text, int x, int y);
    void set_marker(int x, int y);
    void clear();

    // --- The data, in order ---
    int marker_x = -100;
    int marker_y = -100;
    text_list_entry* entries = nullptr;
    int count = 0;
    int drawn = 0;  // cleared whenever the texts change

  private:
    font* measuring_font_;
};

// An extra text shown with a menu. A text starting with CENTRED_PREFIX is
// drawn centred on x, without the prefix.
struct menu_text {
    const char* text;
    int x;
    int y;
};
inline constexpr const char* CENTRED_PREFIX = "*$$^&|@";

inline constexpr int MENU_TITLE_SIZE = TEXT_LIST_TEXT_SIZE;

class menu {
  public:
    explicit menu(gui_context& gui);
    ~menu();
    menu(const menu&) = delete;
    menu& operator=(const menu&) = delete;

    // Copies count rows (and as many tab texts) from the gui's row store.
    void set_rows(int count, int tabbed);
    // Shows the menu until a row is chosen (its index) or Esc leaves (-1);
    // with draw_only it draws once and returns 0.
    int choose(const menu_text* extras = nullptr, int extra_count = 0, int draw_only = 0);
    // Draws the menu screen once with the current list.
    void redraw();

    void set_title(const char* text);

    // --- The data, in order ---
    char (*rows)[MENU_ROW_SIZE] = nullptr;
    char (*tabs)[MENU_ROW_SIZE] = nullptr;
    int count = 0;
    int tabbed = 0;
    text_list* list = nullptr;
    int selected = 0;
    int x = 0;
    int y = 0;
    int spacing = 0;
    int visible = 0;
    int tab_x = 0;
    int title_y = 30;
    int esc_allowed = 0;
    char title[MENU_TITLE_SIZE + 1] = {};

    // The hidden combination: while watch_hidden is set, Enter with "v" and
    // "t" held sets hidden_combination (cleared by every other Enter).
    int watch_hidden = 0;
    int hidden_combination = 0;

    // The first visible row (for callers and tests).
    int top() const { return top_; }

  private:
    void rebuild(const menu_text* extras, int extra_count);
    gui_context& gui_;
    int top_ = 0;
};

// Shows up to six lines centred on the menu screen until a key is pressed
// and returns its code. A first text "ESC" is not shown and makes the screen
// wait for Esc only.
int message_screen(gui_context& gui, const char* t1, const char* t2 = nullptr,
                   const char* t3 = nullptr, const char* t4 = nullptr, const char* t5 = nullptr,
                   const char* t6 = nullptr);
