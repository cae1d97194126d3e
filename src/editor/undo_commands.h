#pragma once
// Undo and Redo as editor commands: the history steps the level, and what
// depends on the level (its graphics set, the screen) follows.

struct editor_session;

// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z when no operation is under way: true
// when the key was one of them.
bool history_key(editor_session& s, int key);

// One step back or forward; nothing when there is none.
void editor_undo(editor_session& s);
void editor_redo(editor_session& s);

// Records what the last command changed, once no operation is under way.
void record_changes(editor_session& s);
