/*
 * Carries the editor's remembered choices into a stay and out again: the constructor unpacks an
 * editor_memory into the tool, view, filter and worker count, and memory() packs the same four.
 * The level and its graphics set are not stored but asked of the play context at each call, so
 * they follow what is loaded there.
 */
#include "editor/session.h"

#include "editor/colours.h"
#include "gui/gui_context.h"
#include "image/picture.h"
#include "platform/palette.h"
#include "play/play_context.h"

editor_session::editor_session(gui_context& gui_, play_context& context_, const editor_memory& kept,
                               editor_play_function play_)
    : gui(gui_),
      context(context_),
      play(play_),
      editor_palette(make_editor_palette()),
      tool(kept.tool),
      solver_workers(kept.solver_workers) {
    area.view = kept.view;
    area.shown = kept.shown;
    area.buffer = gui.screen_buffer;
    gui.editor = this;
}

editor_session::~editor_session() {
    // Dialogs reach the session through this pointer, so it must not outlive the session.
    gui.editor = nullptr;
}

level* editor_session::edited_level() const {
    return context.loaded.current();
}

graphics_set* editor_session::graphics() const {
    return context.loaded.graphics();
}

editor_memory editor_session::memory() const {
    editor_memory kept;
    kept.tool = tool;
    kept.view = area.view;
    kept.shown = area.shown;
    kept.solver_workers = solver_workers;
    return kept;
}

int operation_in_progress(const editor_session& s) {
    return s.grabbed_polygon || s.grabbed_object || s.grabbed_picture || s.zoom_corner_pending ||
           s.first_point_pending;
}
