#pragma once
// The internal levels' pseudo file names and their titles, kept in the
// archive member desclist.txt (one line per level, "Itt nincs nev" for a
// level without a title).

#include <string>

// "QWQUU" + n as three digits + ".LEV" for internal level n (1..55).
std::string internal_level_file_name(int n);

// The title of internal level index + 1 (index 0..54); read on first use.
const char* level_title(int index);

// Forgets the titles read, so that the next call reads desclist.txt again
// (tests).
void forget_level_titles();

// Writes desclist.txt in the current directory from the internal levels'
// own names and ends the program (a development operation).
[[noreturn]] void regenerate_title_list();
