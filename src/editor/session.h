#pragma once
// The editor's state for one stay in the editor: created when the editor is
// entered and handed to its tools, file commands, dialogs and drawing; and
// what the editor keeps from one stay to the next.

#include <memory>

#include "editor/name_table.h"
#include "editor/snapping.h"
#include "editor/undo_history.h"
#include "editor/view.h"
#include "gui/dialog.h"
#include "level/level_picture.h"

class graphics_set;
class level;
class palette;
class picture;
class polygon;
class level_object;
struct gui_context;
struct play_context;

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
inline constexpr int TOOL_COUNT = 10;

// What outlives a stay (the program keeps it): the view options, the view
// (a level too thin to zoom onto keeps the last one) and the tool selected
// when the editor was left, which the first frame of the next stay shows.
struct editor_memory {
    int tool = TOOL_MOVE;
    editor_view view;
    view_filter shown;
    // Searches the solver runs side by side (0: one per core).
    int solver_workers = 0;
};

// How Save and Play runs the level it saved, with the program's play context.
using editor_play_function = void (*)(play_context& play, const char* level_file);

// Room for the help line's text, and for the editor's file name when there
// is no state to keep it.
inline constexpr int HELP_LINE_SIZE = 100;
inline constexpr int EDITOR_FILE_NAME_SIZE = 20;

struct editor_session final : editor_link {
    // Starts from what memory kept and links the session to the gui, so that
    // dialogs know the editor runs.
    editor_session(gui_context& gui, play_context& context, const editor_memory& kept,
                   editor_play_function play);
    ~editor_session();
    editor_session(const editor_session&) = delete;
    editor_session& operator=(const editor_session&) = delete;

    // A dialog drew over the editor's screen.
    void redraw_after_dialog() override { redraw_all = 1; }

    // What the next stay starts from.
    editor_memory memory() const;

    // The level being edited (the one loaded last in context) and its
    // graphics set.
    level* edited_level() const;
    graphics_set* graphics() const;

    gui_context& gui;
    // The program's bikes, recorders and settings, for Save and Play.
    play_context& context;
    editor_play_function play;
    // The editor's palette (built when the session starts).
    std::unique_ptr<palette> editor_palette;

    working_area area;
    int tool = TOOL_MOVE;

    // The polygon whose vertex is moved or which is being extended, with the
    // vertex concerned and the side on which Create Vertex adds vertices.
    polygon* grabbed_polygon = nullptr;
    int vertex_index = 0;
    int insert_forward = 0;
    // The object or picture being moved.
    level_object* grabbed_object = nullptr;
    level_picture* grabbed_picture = nullptr;
    // Where the grabbed item was when it was grabbed (to cancel a move).
    double grab_x = 0.0;
    double grab_y = 0.0;
    // Create Vertex: the first point of a new polygon is placed (screen
    // position) and the far end of the rubber line drawn from it.
    int first_point_pending = 0;
    int first_x = 0, first_y = 0;
    int rubber_x = 0, rubber_y = 0;
    // Zoom In: the first corner is placed; the opposite corner last drawn.
    int zoom_corner_pending = 0;
    int zoom_x1 = 0, zoom_y1 = 0, zoom_x2 = 0, zoom_y2 = 0;

    // Unsaved changes in the level.
    int changed = 0;
    // Requests to the main loop: everything, or the working area and top
    // panel.
    int redraw_all = 0;
    int redraw_view = 0;

    // The top panel: the help line's text, the info field's picture and the
    // names it showed last (a mark that matches nothing makes the next
    // picture info redraw).
    char help_line[HELP_LINE_SIZE + 1] = {};
    std::unique_ptr<picture> info_panel;
    char info_shown[3][PICTURE_NAME_SIZE + 2] = {};

    // The list dialogs' names.
    name_table names;
    // The steps Undo and Redo walk through; emptied when a level is loaded.
    undo_history history;
    // Snapping of created and moved items to a grid (off at first).
    snap_settings snap;
    // Searches of "can this be finished?" (0: one per core).
    int solver_workers = 0;
    // The file worked on when there is no state to keep it.
    char fallback_file_name[EDITOR_FILE_NAME_SIZE] = {};
    // The name of the file worked on (EDITOR_FILE_NAME_SIZE bytes): the
    // state's, kept between stays, when editor_main is given it.
    char* file_name = fallback_file_name;
    // Whether Save and Play runs with the sound, as a run from the menu
    // does (the options' "Sound:", which cannot change during a stay).
    bool sound_on = false;
};

// 1 while a move, a vertex creation or a zoom window is under way.
int operation_in_progress(const editor_session& s);
