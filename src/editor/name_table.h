#pragma once
// The table of names the editor's list dialogs show: base names without
// extension of level files, graphics sets, or a graphics set's pictures.

struct gui_context;

inline constexpr int MAX_LISTED_NAMES = 1000;
inline constexpr int LISTED_NAME_SIZE = 10;

// The names (allocated on first use, kept for the editor session) and their
// count.
struct name_table {
    name_table() = default;
    ~name_table();
    name_table(const name_table&) = delete;
    name_table& operator=(const name_table&) = delete;

    char (*names)[LISTED_NAME_SIZE] = nullptr;
    int count = 0;
};

// Fills the table from "lev\*.lev" or "lgr\*.lgr" and sorts it; more files
// than the table holds are told with a dialog.
enum class listing_kind { levels, graphics_sets };
void fill_name_table(gui_context& gui, name_table& table, listing_kind kind);
// Copies names into the table (the name chooser's lists) without sorting.
void set_name_table(name_table& table, const char* const* names, int count);

// Sorts the first count names: letters compared with lower case folded to
// upper case, a prefix first, names differing only in case upper case first.
void sort_names(name_table& table, int count);
// The order sort_names uses: negative when a sorts before b.
int compare_names(const char* a, const char* b);

// The entry equal to name (case-insensitive), or -1.
int find_name(const name_table& table, const char* name);
// The entry whose NAME.lev is the given file name, or 0.
int find_level_file(const name_table& table, const char* file_name);
