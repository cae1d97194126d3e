#pragma once
// The editor's property dialogs: a placed picture's distance and clipping, a
// polygon's grass flag, a food object's gravity and animation, the level's
// textures, name and graphics set, and the view options.

#include "gui/dialog.h"

class polygon;
class level_picture;
struct editor_session;

void picture_properties(editor_session& s, level_picture* picture);
void polygon_properties(editor_session& s, polygon* polygon);
void food_properties(editor_session& s, const char* title, int* gravity, int* anim);
void level_properties(editor_session& s);
void view_options(editor_session& s);

// The fields of those dialogs, edited in place: the level's name (Enter
// keeps it, Esc restores it), a number up to 999 and a clipping letter
// (Esc leaves the value as it was).
void edit_level_name(editor_session& s, char* name);
int edit_number(editor_session& s, rect field, int value);
int edit_clipping(editor_session& s, rect field, int value);
