#pragma once
// The internal levels: their archive members and their graphics sets.

// Archive member holding internal level n (1..55); entry 0 is not a level.
const char* internal_member_name(int n);

// Fills the graphics set of every internal level from lgr\lgrlist.txt (lines
// "N name.lgr"); levels not listed keep "default". Runs once; later calls do
// nothing.
void read_graphics_set_list();

// The graphics set read_graphics_set_list chose for internal level n (1..55).
const char* internal_graphics_set_name(int n);

// Forgets the table, so that the next read_graphics_set_list reads the file again (tests).
void reset_graphics_set_list();
