#pragma once
// The editor's top panel: the status line (the file, whether it changed, the
// zoom), the help line, and the info field that tells what the cursor is
// near or what Create Picture places.

struct editor_session;

// The status line into the drawing buffer (shown with the next redraw).
void draw_status_line(editor_session& s);

// Copies a non-null text (at most 100 characters) into the help line and
// redraws the help line from it.
void show_help_line(editor_session& s, const char* text);
// The help line a tool shows when selected.
const char* tool_help_line(int tool);

// The info field: a picture (name, or texture with mask) with its distance
// and clipping, or an object.
void info_picture(editor_session& s, const char* picture, const char* texture, const char* mask,
                  int distance, int clipping);
void info_object(editor_session& s, int type, int gravity, int anim);
// What Create Picture places.
void chosen_picture_info(editor_session& s);
// Makes the next picture info redraw.
void forget_info_names(editor_session& s);
