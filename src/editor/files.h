#pragma once
// The editor's file commands: the start-up chooser, Exit, New, Open, Save,
// Save As (also locked) and Save and Play. Levels live in "lev" as NAME.lev;
// the file worked on is the state's editor file name.

struct editor_session;
struct play_context;

// A typed file name: at most this many letters and digits.
inline constexpr int MAX_FILE_BASE_NAME = 8;

// At start: leaves the chosen NAME.lev in the editor file name, or empty.
void startup_chooser(editor_session& s);
// 1 to leave the editor (the edited level is freed), 0 to stay.
int editor_exit(editor_session& s);
void editor_new(editor_session& s);
void editor_open(editor_session& s);
void editor_load(editor_session& s, const char* name);
// 1 when saved, 0 when cancelled or when the file could not be written.
int editor_save(editor_session& s, int lock_option);
int editor_save_as(editor_session& s, int lock_option);
void save_and_play(editor_session& s);

// load_level_for_editing for the session: a graphics set replaced by
// DEFAULT marks the level changed.
int load_for_editing(editor_session& s, const char* name, int force);

// The editor file name (NAME.lev or empty), kept in the state (in the
// session when there is none).
char* editor_file_name(editor_session& s);

// What Save and Play does in the game: begins play's recorders and plays the
// level with run_level.
void play_saved_level(play_context& play, const char* level_file);

// Writes the edited level under the file name (topology flag from the check without
// reporting). On failure the old file stays and the user is told; 0 then.
int write_level(editor_session& s, const char* file_name);
