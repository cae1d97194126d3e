#pragma once
// End-to-end sessions: a game directory made in the test's scratch
// directory (the content build's pictures and fonts, the graphics sets,
// small internal levels of the test's own), and the torv program run on it
// on the headless backend with a script of keys.

#include <string>
#include <vector>

#include "state/state.h"

namespace e2e {

// What an internal level of the test archive does with a bike that just
// stands at the start: it falls onto the exit (a finish of about half a
// second) or onto a killer, or it lands on the flat floor and stays there
// (the exit far away on the left, room to ride on the right); food_ahead
// is the last with a food on the floor a few units ahead of the bike, which
// rides off to the left.
enum class level_kind { finish, death, stand, food_ahead };

struct game_setup {
    // Levels 1..finishing_levels finish, the rest of the 55 kill.
    int finishing_levels = 3;
    // Replays (as in rec\) packed as demor1.rec .. demor3.rec.
    std::vector<std::string> demo_files;
    // Kinds of levels 1, 2, ... that replace the above.
    std::vector<level_kind> first_levels = {};
};

// Lays out torv.res, lgr\, lev\ and rec\ in the current directory.
void make_game_dir(const game_setup& setup = {});

// An external level file of the same kind, as "lev\" + name.
void write_external_level(const std::string& name, level_kind kind, const char* title);

// Builds the input script of a session on a clock of its own: each step
// happens `gap` seconds after the one before.
class session {
  public:
    // Key names as the headless scripts know them ("enter", "down", "a").
    session& press(const std::string& key, double gap = 0.5);
    session& press_times(const std::string& key, int times, double gap = 0.4);
    session& type(const std::string& text, double gap = 0.5);
    session& hold(const std::string& key, double gap = 0.5);
    session& release(const std::string& key, double gap = 0.5);
    session& shot(const std::string& file, double gap = 0.3);
    // The pointer in picture coordinates; a click of "left" or "right".
    session& mouse(int x, int y, double gap = 0.3);
    session& click(const std::string& button, double gap = 0.1);
    session& wait(double seconds);
    // Any other script event ("pad 1 down a", "pad 2 axis leftx -1").
    session& event(const std::string& line, double gap = 0.5);
    // The intro: a key once the screen is up, then time for the menu to rise.
    session& past_intro();
    // A run that ends by itself (finish or death) and its end wait.
    session& run_ends_by_itself();
    double now() const { return now_; }
    const std::string& text() const { return text_; }

  private:
    session& step(double gap, const std::string& line);
    double now_ = 0.0;
    std::string text_;
};

struct result {
    int exit_code = -1;
    std::string output;  // standard output and error
};

// Runs torv on the game directory with the session's script and any further
// arguments; ends with the script (the program's own quit or the script's
// end).
result run(const session& s, const std::vector<std::string>& arguments = {});

// Writes state.dat with the given players (the first is Player A, the
// second, or the first again, Player B), animated menus off so that menu
// frames stand still, and whatever change makes.
void write_state(const std::vector<const char*>& players, void (*change)(state&) = nullptr);

// The state written by a session (state.dat of the current directory).
state read_state();

// A player record by name, or null.
const player_record* player(const state& s, const char* name);

// Whether a PNG frame was written (non-empty) and how many distinct colours
// its picture data holds at the least (read from the indexed pixels).
bool png_written(const std::string& file);

// The pixels of a captured frame (PCX shot) as palette indices, row 0 at the
// top; empty when it cannot be read.
std::vector<unsigned char> frame_pixels(const std::string& pcx_file);

}  // namespace e2e
