#include "editor/undo_commands.h"

#include "base/files.h"
#include "editor/session.h"
#include "level/level.h"
#include "platform/keyboard.h"
#include "play/level_loading.h"
#include "play/play_context.h"

namespace {

// A step may cross a change of graphics set: the set shown follows the level.
void follow_graphics_set(editor_session& s) {
    loaded_level& loaded = s.context.loaded;
    if (!same_name(s.edited_level()->graphics_set_name, loaded.graphics_set_name)) {
        load_graphics_set(loaded, s.edited_level()->graphics_set_name, &s.gui);
    }
}

void after_step(editor_session& s) {
    follow_graphics_set(s);
    // Stepping back past a save leaves the file behind, as any change does.
    s.changed = 1;
    s.redraw_all = 1;
}

}  // namespace

bool history_key(editor_session& s, int key) {
    if (!key_held(KEY_CTRL)) {
        return false;
    }
    if (key == 'z') {
        editor_undo(s);
        return true;
    }
    if (key == 'y' || key == 'Y' || key == 'Z') {
        editor_redo(s);
        return true;
    }
    return false;
}

void editor_undo(editor_session& s) {
    if (s.edited_level() && s.history.undo(*s.edited_level())) {
        after_step(s);
    }
}

void editor_redo(editor_session& s) {
    if (s.edited_level() && s.history.redo(*s.edited_level())) {
        after_step(s);
    }
}

void record_changes(editor_session& s) {
    if (s.edited_level() && !operation_in_progress(s)) {
        s.history.checkpoint(*s.edited_level());
    }
}
