/*
 * Runs the level editor from a single polling loop: waiting keys first, then button presses, then
 * mouse movement, each passed on to a panel command or to the current tool. The session carries
 * all state between them: the tool, what is grabbed, the view and the redraw flags. Zooming and
 * choosing a tool only set redraw_view or redraw_all, and the loop redraws once the input is dealt
 * with. After a key or a click the loop calls record_changes, and a nonzero result from either
 * handler leaves the editor.
 */
#include "editor/editor.h"

#include "base/fatal.h"
#include "editor/colours.h"
#include "editor/files.h"
#include "editor/help.h"
#include "editor/level_drawing.h"
#include "editor/panel.h"
#include "editor/property_dialogs.h"
#include "editor/snapping.h"
#include "editor/solve_dialog.h"
#include "editor/tools.h"
#include "editor/topology.h"
#include "editor/undo_commands.h"
#include "editor/view.h"
#include "gui/gui_context.h"
#include "image/font.h"
#include "image/picture.h"
#include "image/screen_pictures.h"
#include "image/screenshot.h"
#include "level/level.h"
#include "level/level_picture.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/palette.h"

namespace {

// Loaded by editor_start when no file name has been chosen.
constexpr const char* NEW_LEVEL = "_uj_topol_";

// The order is fixed by other code: a label's index is the slot that click computes, the case
// number in left_button and, less FIRST_TOOL_BUTTON, the tool number. The text is also the topic
// that right_button hands to show_help. The empty entry, slot 12, is a gap that ignores both
// buttons.
const char* const BUTTON_LABELS[BUTTON_COUNT] = {"Exit",
                                                 "New",
                                                 "Open",
                                                 "Save As",
                                                 "Save",
                                                 "Save and Play",
                                                 "Check Topology",
                                                 "Properties",
                                                 "Zoom Out",
                                                 "Zoom Fill",
                                                 "View Options",
                                                 "Help",
                                                 "",
                                                 "Move",
                                                 "Zoom In",
                                                 "Create Vertex",
                                                 "Delete Vertex",
                                                 "Delete Polygon",
                                                 "Create Food",
                                                 "Create Killer",
                                                 "Delete Object",
                                                 "Create Picture",
                                                 "Delete Picture"};

// The shortcut letters' underlines: x1, x2, y.
const int SHORTCUT_MARKS[5][3] = {
    {13, 20, 51}, {5, 11, 89}, {4, 11, 127}, {66, 72, 146}, {5, 12, 203}};

// The mouse position as the loop uses it: never above the working area,
// never in the button column while an operation is under way.
void adjusted_mouse(const editor_session& s, int* x, int* y) {
    get_mouse_position(x, y);
    if (*y < PANEL_HEIGHT) {
        *y = PANEL_HEIGHT;
    }
    if (operation_in_progress(s) && *x < PANEL_WIDTH) {
        *x = PANEL_WIDTH;
        // The mouse itself is moved out of the button column. The limit on y above changes just
        // the returned position, unless this call happens to pass it on.
        set_mouse_position(*x, *y);
    }
}

// --- Hover ---

void hover_update(editor_session& s, int x, int y) {
    // With these two tools the info line describes what a click would place, not what lies under
    // the mouse.
    if (s.tool == TOOL_CREATE_FOOD) {
        info_object(s, OBJECT_FOOD, 0, 0);
        return;
    }
    if (s.tool == TOOL_CREATE_PICTURE) {
        chosen_picture_info(s);
        return;
    }
    const int t = s.tool;
    // A reference into the cursor: cleared here and set again below as soon as a search finds
    // something, even if that is not the nearest thing.
    bool& diagonal = s.gui.cursor.diagonal;
    if (t != TOOL_ZOOM_IN) {
        diagonal = false;
    }
    // One distance shared by the three searches, so the nearest kind wins and a tie stays with the
    // earlier search. A vertex at 0.3, an object at 0.2 and a picture at 0.5 leave the object
    // chosen.
    double best = 1000000.0;
    const vec2 p(to_level_x(s.area.view, x), to_level_y(s.area.view, y));
    level_object* object = nullptr;
    level_picture* picture = nullptr;
    if (t == TOOL_MOVE || t == TOOL_CREATE_VERTEX || t == TOOL_DELETE_VERTEX ||
        t == TOOL_DELETE_POLYGON) {
        int index = 0;
        double distance = 0.0;
        // A vertex has no info of its own; it only sets the distance that an object or picture
        // must beat.
        if (nearest_vertex(s.area, *s.edited_level(), p, &index, &distance, nullptr)) {
            diagonal = true;
            best = distance;
        }
    }
    if (t == TOOL_MOVE || t == TOOL_DELETE_OBJECT) {
        double distance = 0.0;
        level_object* found = nearest_object(s.area, *s.edited_level(), p, &distance);
        if (found) {
            diagonal = true;
            if (distance < best) {
                best = distance;
                object = found;
            }
        }
    }
    if (t == TOOL_MOVE || t == TOOL_DELETE_PICTURE) {
        double distance = 0.0;
        level_picture* found = nearest_picture(s.area, *s.edited_level(), p, &distance);
        if (found) {
            diagonal = true;
            if (distance < best) {
                picture = found;
                object = nullptr;
            }
        }
    }
    if (picture) {
        info_picture(s, picture->picture, picture->texture, picture->mask, picture->depth,
                     picture->clipping);
    } else if (object) {
        info_object(s, object->type, object->gravity, object->anim);
    } else {
        // Reached when nothing was found or a vertex is nearest: empty names replace the info of
        // whatever was hovered before.
        info_picture(s, "", "", "", 0, 0);
    }
}

// --- Keys and buttons ---

void escape_key(editor_session& s) {
    switch (s.tool) {
        case TOOL_MOVE:
            move_cancel(s);
            break;
        case TOOL_ZOOM_IN:
            zoom_in_cancel(s);
            break;
        case TOOL_CREATE_VERTEX:
            create_vertex_cancel(s);
            break;
        default:
            break;
    }
}

// Returns 1 when the editor is to be left.
int handle_key(editor_session& s, int key) {
    // The order of the tests is the rule here. Esc, space and Enter come first because they steer
    // an operation under way; after them every other key is dropped until the operation ends, so
    // no command can open, save or zoom in the middle of one.
    if (key == KEY_ESC) {
        escape_key(s);
        return 0;
    }
    if (s.tool == TOOL_CREATE_VERTEX && key == ' ') {
        // Space is used up by this tool even when there is no polygon to act on.
        if (s.grabbed_polygon && !s.first_point_pending) {
            create_vertex_space(s);
        }
        return 0;
    }
    if (s.tool == TOOL_CREATE_VERTEX && key == KEY_ENTER) {
        create_vertex_enter(s);
        return 0;
    }
    if (operation_in_progress(s)) {
        return 0;
    }
    // A key taken by the undo history or by snapping never reaches the commands below, so a new
    // shortcut must not clash with theirs.
    if (history_key(s, key) || snap_key(s, key)) {
        return 0;
    }
    switch (key) {
        case 'p':
            // Keeps the current tool, unlike the Save and Play button, which goes back to Move.
            save_and_play(s);
            break;
        case 'x':
            return editor_exit(s);
        case 'o':
            editor_open(s);
            break;
        case 's':
            editor_save(s, 1);
            break;
        case 'z':
            zoom_out(s.area.view, s.edited_level());
            // A zoom changes just the working area, so the frame and the buttons need not be drawn
            // again.
            s.redraw_view = 1;
            break;
        case 'i':
            editor_screenshot(s);
            break;
        case SOLVE_KEY:
            can_it_be_finished(s);
            break;
        case key_function(1):
            show_help_page(s.gui, more_keys_page);
            s.redraw_all = 1;
            break;
        default:
            break;
    }
    return 0;
}

// Returns 1 when the editor is to be left.
int left_button(editor_session& s, int slot) {
    // Slots count the buttons from the top, starting at 0. The first twelve are commands; those
    // after the gap fall to the default case and choose a tool.
    switch (slot) {
        case 0:
            return editor_exit(s);
        case 1:
            editor_new(s);
            break;
        case 2:
            editor_open(s);
            break;
        case 3:
            editor_save_as(s, 1);
            break;
        case 4:
            editor_save(s, 1);
            break;
        case 5:
            save_and_play(s);
            select_tool(s, TOOL_MOVE);
            break;
        case 6:
            check_topology(s, 1);
            break;
        case 7:
            level_properties(s);
            break;
        case 8:
            zoom_out(s.area.view, s.edited_level());
            s.redraw_view = 1;
            break;
        case 9:
            zoom_fill(s.area.view, s.edited_level());
            s.redraw_view = 1;
            break;
        case 10:
            view_options(s);
            break;
        case 11:
            show_help(s.gui, "Help");
            break;
        case 12:
            break;
        default:
            select_tool(s, slot - FIRST_TOOL_BUTTON);
            break;
    }
    return 0;
}

// The right button never runs a command: it shows the help for the button under the mouse.
void right_button(editor_session& s, int slot) {
    if (slot == 12) {
        return;
    }
    show_help(s.gui, BUTTON_LABELS[slot]);
}

void tool_left(editor_session& s, int x, int y) {
    switch (s.tool) {
        case TOOL_MOVE:
            move_click(s, x, y);
            break;
        case TOOL_ZOOM_IN:
            zoom_in_click(s, x, y);
            break;
        case TOOL_CREATE_VERTEX:
            create_vertex_click(s, x, y);
            break;
        case TOOL_DELETE_VERTEX:
            delete_vertex_click(s, x, y);
            break;
        case TOOL_DELETE_POLYGON:
            delete_polygon_click(s, x, y);
            break;
        case TOOL_CREATE_FOOD:
            // The last argument tells food (1) from killer (0).
            create_object_click(s, x, y, 1);
            break;
        case TOOL_CREATE_KILLER:
            create_object_click(s, x, y, 0);
            break;
        case TOOL_DELETE_OBJECT:
            delete_object_click(s, x, y);
            break;
        case TOOL_CREATE_PICTURE:
            create_picture_click(s, x, y);
            break;
        case TOOL_DELETE_PICTURE:
            delete_picture_click(s, x, y);
            break;
        default:
            break;
    }
}

void tool_right(editor_session& s, int x, int y) {
    switch (s.tool) {
        case TOOL_MOVE:
            // While something is held the right button gives up the move; with nothing held it
            // acts on the place clicked.
            if (s.grabbed_polygon || s.grabbed_object || s.grabbed_picture) {
                move_cancel(s);
            } else {
                move_right_click(s, x, y);
            }
            break;
        case TOOL_ZOOM_IN:
            zoom_in_cancel(s);
            break;
        case TOOL_CREATE_VERTEX:
            create_vertex_cancel(s);
            break;
        case TOOL_CREATE_PICTURE:
            create_picture_right_click(s);
            break;
        default:
            break;
    }
}

// A click of the left (right = 0) or right button. Returns 1 to leave.
int click(editor_session& s, int right) {
    int x, y;
    // During an operation this keeps x out of the button column, so the panel branch below cannot
    // run until the operation has ended.
    adjusted_mouse(s, &x, &y);
    // The mouse may have moved since the last pass, so the cursor is brought to the click before
    // anything acts on it.
    if (x != s.gui.cursor.x || y != s.gui.cursor.y) {
        move_cursor(s.gui, x, y);
    }
    if (x < PANEL_WIDTH) {
        // adjusted_mouse has kept y at PANEL_HEIGHT or more, so the slot is not negative. Below
        // the last button it can be too large, and the test that follows stops it from indexing
        // past BUTTON_LABELS.
        const int slot = (y - PANEL_HEIGHT) / BUTTON_HEIGHT;
        if (slot >= BUTTON_COUNT) {
            return 0;
        }
        // right_button returns nothing, so the comma supplies the 0 that means staying in the
        // editor.
        return right ? (right_button(s, slot), 0) : left_button(s, slot);
    }
    if (right) {
        tool_right(s, x, y);
    } else {
        tool_left(s, x, y);
    }
    return 0;
}

void mouse_motion(editor_session& s, int x, int y) {
    if (s.tool == TOOL_ZOOM_IN) {
        zoom_in_motion(s, x, y);
        return;
    }
    // Tested before the general grab check, because this tool also holds a grabbed polygon and its
    // first point may be pending with nothing grabbed yet.
    if (s.tool == TOOL_CREATE_VERTEX && (s.grabbed_polygon || s.first_point_pending)) {
        create_vertex_motion(s, x, y);
        return;
    }
    if (s.grabbed_polygon || s.grabbed_object || s.grabbed_picture) {
        if (s.tool == TOOL_MOVE) {
            move_motion(s, x, y);
        }
        return;
    }
    // hover_update may change the cursor's shape, so the cursor is taken off in its old shape and
    // place before either changes, and shown again only when both are set.
    hide_cursor(s.gui);
    hover_update(s, x, y);
    s.gui.cursor.x = x;
    s.gui.cursor.y = y;
    show_cursor(s.gui);
}

void editor_start(editor_session& s) {
    if (!s.gui.screen_buffer) {
        internal_error("editor-ban !Buffsima!");
    }
    s.editor_palette->set();
    draw_editor_frame(s);
    blit_to_screen(s.gui.screen_buffer);
    // The blit has just replaced the whole screen, so the cursor is marked as not shown instead of
    // being hidden, and the next call puts it up anew.
    s.gui.cursor.shown = false;
    show_cursor(s.gui);

    s.changed = 0;
    startup_chooser(s);
    // Cleared a second time so that nothing the chooser did counts as a change to the level.
    s.changed = 0;
    if (!editor_file_name(s)[0]) {
        load_for_editing(s, NEW_LEVEL, 0);
    } else if (!load_for_editing(s, editor_file_name(s), 0)) {
        // A name whose level could not be loaded is forgotten.
        editor_file_name(s)[0] = 0;
    }

    s.grabbed_polygon = nullptr;
    s.vertex_index = 0;
    s.insert_forward = 0;
    s.grabbed_object = nullptr;
    s.grabbed_picture = nullptr;
    // Set directly, since select_tool does nothing when the tool is already Move and would then
    // skip the help line.
    s.tool = TOOL_MOVE;
    show_help_line(s, tool_help_line(TOOL_MOVE));
    // Needs the level loaded above, and comes before the redraw so that the first picture is
    // already fitted.
    zoom_fill(s.area.view, s.edited_level());
    redraw(s, 1);
}

}  // namespace

// --- Entry ---

void editor_main(gui_context& gui, play_context& context, editor_memory& memory, char* file_name,
                 bool sound_on, editor_play_function play) {
    {
        // The inner block ends the session before the menu's palette is put back. Its memory is
        // copied out while the session still exists, so the caller can pass it in again next time.
        editor_session session(gui, context, memory, play);
        session.file_name = file_name;
        session.sound_on = sound_on;
        editor(session);
        memory = session.memory();
    }
    if (gui.menu_palette) {
        gui.menu_palette->set();
    }
}

// Each key restarts the loop, so all waiting keys are handled before any click or movement. A
// redraw asked for by a key is therefore done once, in the first pass that finds no key waiting.
void editor(editor_session& s) {
    editor_start(s);
    int left_before = 0;
    int right_before = 0;
    for (;;) {
        if (key_waiting()) {
            if (handle_key(s, wait_key())) {
                break;
            }
            record_changes(s);
            continue;
        }
        const int left = take_left_click();
        // Only the change from no press to a press is a click: polls of 1, 1, 0, 1 give clicks on
        // the first and the last.
        const int left_click = left && !left_before;
        left_before = left;
        const int right = take_right_click();
        const int right_click = right && !right_before;
        right_before = right;
        if (left_click) {
            int x, y;
            get_mouse_position(&x, &y);
            if (x < PANEL_WIDTH && !operation_in_progress(s)) {
                left_before = 1;  // the same press must not count twice
            }
            if (click(s, 0)) {
                break;
            }
        }
        if (right_click && click(s, 1)) {
            break;
        }
        if (left_click || right_click) {
            record_changes(s);
        }
        // One redraw serves both flags; redraw_all as the argument decides whether the frame is
        // drawn as well.
        if (s.redraw_all || s.redraw_view) {
            redraw(s, s.redraw_all);
        }
        int x, y;
        adjusted_mouse(s, &x, &y);
        // Movement is a difference between the mouse and the drawn cursor, so several steps
        // between two passes count as one.
        if (x == s.gui.cursor.x && y == s.gui.cursor.y) {
            continue;
        }
        mouse_motion(s, x, y);
    }
    hide_cursor(s.gui);
}

// --- Drawing ---

void draw_editor_frame(editor_session& s) {
    // Draws into the buffer alone; the caller has to copy it to the screen.
    picture* buffer = s.gui.screen_buffer;
    font* labels = s.gui.small_regular_font();
    buffer->fill(COLOUR_SCREEN);
    buffer->line(0, 0, 639, 0, COLOUR_FRAME);
    buffer->line(0, 479, 639, 479, COLOUR_FRAME);
    buffer->line(0, 0, 0, 479, COLOUR_FRAME);
    buffer->line(639, 0, 639, 479, COLOUR_FRAME);
    buffer->line(0, 35, 639, 35, COLOUR_FRAME);
    buffer->line(106, 36, 106, 479, COLOUR_FRAME);
    for (int j = 0; j < BUTTON_COUNT; ++j) {
        // The same layout that click divides by: a change to the rows here must be matched there.
        const int top = PANEL_HEIGHT + BUTTON_HEIGHT * j;
        const int next = PANEL_HEIGHT + BUTTON_HEIGHT * (j + 1);
        if (j == FIRST_TOOL_BUTTON + s.tool) {
            // Filled before the label is written, or the highlight would cover the text.
            buffer->fill_box(1, top + 1, 105, next - 1, COLOUR_SELECTED_TOOL);
        }
        buffer->line(1, next, 105, next, COLOUR_FRAME);
        labels->write(buffer, 5, top + 14, BUTTON_LABELS[j]);
    }
    // These are fixed pixel positions, so they must be set anew whenever a marked label, its row
    // or the font changes.
    for (const auto& mark : SHORTCUT_MARKS) {
        buffer->line(mark[0], mark[2], mark[1], mark[2], COLOUR_SHORTCUT);
    }
}

void redraw(editor_session& s, int full) {
    picture* buffer = s.gui.screen_buffer;
    hide_cursor(s.gui);
    forget_info_names(s);
    if (full) {
        draw_editor_frame(s);
    }
    buffer->fill_box(107, 36, 638, 478, COLOUR_PANEL);
    buffer->fill_box(1, 1, 638, 34, COLOUR_PANEL);
    draw_status_line(s);
    draw_snap_status(s);
    draw_snap_grid(s);

    // Keeps the drawing in the buffer, so that the screen changes in one step with the blit below.
    // It must be cleared afterwards, as later toggles have to show at once.
    s.area.buffer_only = 1;
    draw_all(s.area, *s.edited_level());
    // The two edges at the held vertex are toggled lines that draw_all does not leave behind. They
    // are put back here, or the next toggle meant to remove them would draw them instead.
    if (s.grabbed_polygon) {
        toggle_edge(s.area, *s.grabbed_polygon, s.vertex_index, s.insert_forward, 0);
        toggle_edge(s.area, *s.grabbed_polygon, s.vertex_index, s.insert_forward, 1);
    }
    s.area.buffer_only = 0;

    blit_to_screen(buffer);
    s.redraw_view = 0;
    // A view-only redraw leaves redraw_all as it was, so a full redraw still due is not lost.
    if (full) {
        s.redraw_all = 0;
    }
    show_cursor(s.gui);
    // The top panel has just been painted over, and this tool's info does not wait for the mouse
    // to move.
    if (s.tool == TOOL_CREATE_PICTURE) {
        chosen_picture_info(s);
    }
}

void select_tool(editor_session& s, int t) {
    if (t == s.tool) {
        return;
    }
    s.tool = t;
    show_help_line(s, tool_help_line(t));
    // The whole frame is needed because the highlight of the chosen button is drawn only by
    // draw_editor_frame.
    s.redraw_all = 1;
}

void editor_screenshot(editor_session& s) {
    // Saves the drawing buffer, not the screen, with the editor's own palette for its colours.
    save_snapshot(s.gui.screen_buffer, s.editor_palette->bytes());
}
