#pragma once
// The level editor's screen and main loop: a column of command and tool
// buttons on the left, a status and help panel on top and the working area
// showing the level as toggled line art. Keys and clicks are dispatched to
// the file commands (editor/files.h), the tools (editor/tools.h) and the
// property dialogs (editor/property_dialogs.h).

#include "editor/files.h"
#include "editor/session.h"

struct gui_context;
struct play_context;

// Screen layout of the editor (pixels).
inline constexpr int PANEL_WIDTH = 107;
inline constexpr int PANEL_HEIGHT = 36;
inline constexpr int BUTTON_HEIGHT = 19;
inline constexpr int FIRST_TOOL_BUTTON = 13;
inline constexpr int BUTTON_COUNT = FIRST_TOOL_BUTTON + TOOL_COUNT;

// --- Entry ---

// What the main menu's "Editor" entry calls: one stay in the editor, begun
// from what memory kept and left there for the next stay; the menu palette
// afterwards. Save and Play plays with the program's play context. The
// name of the file worked on is kept in file_name (EDITOR_FILE_NAME_SIZE
// bytes); sound_on tells whether Save and Play runs with the sound.
void editor_main(gui_context& gui, play_context& context, editor_memory& memory, char* file_name,
                 bool sound_on, editor_play_function play = play_saved_level);
// The editor itself; returns when Exit confirms.
void editor(editor_session& s);

// --- Drawing ---

// The frame and the button column into the drawing buffer.
void draw_editor_frame(editor_session& s);
// The top panel and the working area; with full also the frame and the
// buttons; then all of it to the screen.
void redraw(editor_session& s, int full);
// Makes t the current tool.
void select_tool(editor_session& s, int t);
// Saves the drawing buffer as the first free "snapNN.pcx" with the editor
// palette.
void editor_screenshot(editor_session& s);
