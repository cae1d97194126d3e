#pragma once
// The level editor's screen and main loop: a column of command and tool
// buttons on the left, a status and help panel on top and the working area
// showing the level as toggled line art. Keys and clicks are dispatched to
// the file commands (editor/files.h), the tools (editor/tools.h) and the
// property dialogs (editor/properties.h).

class palette;
class polygon;
class level_object;
class level_picture;
struct play_context;

// Screen layout of the editor (pixels).
inline constexpr int PANEL_WIDTH = 107;
inline constexpr int PANEL_HEIGHT = 36;
inline constexpr int BUTTON_HEIGHT = 19;
inline constexpr int FIRST_TOOL_BUTTON = 13;
inline constexpr int TOOL_COUNT = 10;
inline constexpr int BUTTON_COUNT = FIRST_TOOL_BUTTON + TOOL_COUNT;

enum editor_tool {
    TOOL_MOVE = 0,
    TOOL_ZOOM_IN,
    TOOL_CREATE_VERTEX,
    TOOL_DELETE_VERTEX,
    TOOL_DELETE_POLYGON,
    TOOL_CREATE_FOOD,
    TOOL_CREATE_KILLER,
    TOOL_DELETE_OBJECT,
    TOOL_CREATE_PICTURE,
    TOOL_DELETE_PICTURE,
};

// Colours of the editor palette that the editor's screens use.
inline constexpr int COLOUR_FRAME = 0;
inline constexpr int COLOUR_SCREEN = 1;
inline constexpr int COLOUR_SELECTED_TOOL = 2;
inline constexpr int COLOUR_PANEL = 3;
inline constexpr int COLOUR_LIST = 6;
inline constexpr int COLOUR_LIST_HIGHLIGHT = 7;
inline constexpr int COLOUR_FIELD = 9;
inline constexpr int COLOUR_SHORTCUT = 247;

// --- Editor state (the unsaved-changes flag `changed` is in
// level/level_loading.h) ---

extern int current_tool;
// The polygon whose vertex is moved or which is being extended, with the
// vertex concerned and the side on which Create Vertex adds vertices.
extern polygon* grabbed_polygon;
extern int vertex_index;
extern int insert_forward;
// The object or picture being moved.
extern level_object* grabbed_object;
extern level_picture* grabbed_picture;
// Where the grabbed item was when it was grabbed (to cancel a move).
extern double grab_x;
extern double grab_y;
// Create Vertex: the first point of a new polygon is placed (screen
// position) and the far end of the rubber line drawn from it.
extern int first_point_pending;
extern int first_x, first_y;
extern int rubber_x, rubber_y;
// Zoom In: the first corner is placed; the opposite corner last drawn.
extern int zoom_corner_pending;
extern int zoom_x1, zoom_y1, zoom_x2, zoom_y2;

// 1 while a move, a vertex creation or a zoom window is under way.
int operation_in_progress();

// --- The editor palette (0..255 components; the display gets them / 4) ---

// Builds the palette object once (start-up; the editor builds it if
// needed).
void make_editor_palette();
// The palette object, null before make_editor_palette.
palette* editor_palette();
// The 768 components 0..255.
void editor_palette_rgb(unsigned char rgb[768]);

// --- Entry ---

// What the main menu's "Editor" entry calls: runs the editor with
// editor_active set and puts the menu palette back afterwards. Save and
// Play plays with the program's play context.
void editor_main(play_context& play);
// The editor itself; returns when Exit confirms.
void editor(play_context& play);

// --- Drawing ---

// The frame and the button column into screen_buffer.
void draw_editor_frame();
// The top panel and the working area; with full also the frame and the
// buttons; then all of it to the screen.
void redraw(int full);
// Copies a non-null text (at most 100 characters) into the help line
// buffer and redraws the help line from it.
void show_help_line(const char* text);
// The help line a tool shows when selected.
const char* tool_help_line(int tool);
// Makes t the current tool.
void select_tool(int t);
// The info panel: a picture (name, or texture with mask), or an object.
void info_picture(const char* picture, const char* texture, const char* mask, int distance,
                  int clipping);
void info_object(int type, int gravity, int anim);
// Saves screen_buffer as the first free "snapNN.pcx" with the editor palette.
void editor_screenshot();
