/*
 * Lays out a small game directory, runs the torv program on it through the shell, and reads back
 * the files it leaves. A session gathers script lines against a running clock, and run writes them
 * out with a closing quit, then waits for the program to end. All file names are relative, so the
 * current directory must stay the same from setup to the last check. The archive and any state.dat
 * have to be in place before run.
 */
#include "e2e_game.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "archive/archive.h"
#include "image/picture.h"
#include "level/level.h"
#include "level/level_object.h"
#include "support/fatal_test.h"

namespace e2e {

namespace fs = std::filesystem;

namespace {

const std::string BUILD = TORV_BINARY_DIR;

// The members of the content build that the test archive takes as they are.
const char* const content_members[] = {"intro.pcx", "szoveg1.pcx",  "szoveg2.pcx",  "sisak.pcx",
                                       "menu.abc",  "kisbetu1.abc", "kisbetu2.abc", "kiment.leb"};

// Where the bike, riding off with the throttle, soon touches the food.
constexpr double FOOD_AHEAD_X = -3.0;

std::unique_ptr<level> make_level(level_kind kind, const char* title) {
    auto level = std::make_unique<::level>();
    // Clears whatever objects a new level brings, so the saved file holds only those placed below.
    for (level_object*& object : level->objects) {
        delete object;
        object = nullptr;
    }
    // The front wheel starts at the start object and falls 0.2 units onto
    // whatever lies below it.
    level->objects[0] = new level_object(vec2(0.0, 0.5), OBJECT_START);
    if (kind == level_kind::stand || kind == level_kind::food_ahead) {
        level->objects[1] = new level_object(vec2(-20.0, 1.5), OBJECT_EXIT);
    } else {
        // At x 0, in line with the start, so the falling bike meets it without any key pressed:
        // the exit ends the run as a finish, the killer as a death.
        level->objects[1] = new level_object(
            vec2(0.0, 1.5), kind == level_kind::finish ? OBJECT_EXIT : OBJECT_KILLER);
    }
    if (kind == level_kind::food_ahead) {
        // Slot 2 also serves the death level's exit; the two kinds exclude each other, so neither
        // overwrites the other.
        level->objects[2] = new level_object(vec2(FOOD_AHEAD_X, 0.9), OBJECT_FOOD);
    }
    if (kind == level_kind::death) {
        // Every level needs its exit.
        level->objects[2] = new level_object(vec2(-20.0, 1.5), OBJECT_EXIT);
    }
    std::snprintf(level->level_name, sizeof level->level_name, "%s", title);
    std::snprintf(level->graphics_set_name, sizeof level->graphics_set_name, "default");
    return level;
}

// Overwriting lets a game directory be laid out again over an earlier one, where copy_file would
// otherwise throw.
void copy_into(const fs::path& from, const fs::path& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

}  // namespace

void make_game_dir(const game_setup& setup) {
    fs::create_directories("lev");
    fs::create_directories("rec");
    fs::create_directories("lgr");
    fs::create_directories("pack");
    for (const char* set : {"default.lgr", "desert.lgr", "winter.lgr"}) {
        copy_into(BUILD + "/game/lgr/" + set, std::string("lgr/") + set);
    }
    for (const char* member : content_members) {
        copy_into(BUILD + "/content/res/" + member, std::string("pack/") + member);
    }
    std::string titles;
    // Levels count from 1 but first_levels from 0. With three finishing levels and first_levels
    // {stand}, level 1 is stand, 2 and 3 finish, and 4 onwards kill.
    for (int n = 1; n <= INTERNAL_LEVEL_COUNT; ++n) {
        char member[32];
        std::snprintf(member, sizeof member, "pack/level%02d.leb", n);
        char title[32];
        std::snprintf(title, sizeof title, "Test Level %d", n);
        level_kind kind = n <= setup.finishing_levels ? level_kind::finish : level_kind::death;
        if (n <= static_cast<int>(setup.first_levels.size())) {
            kind = setup.first_levels[n - 1];
        }
        make_level(kind, title)->save_path(member);
        // One title per line, in level order, so line n of desclist.txt belongs to level n.
        titles += std::string(title) + "\n";
    }
    torv_test::write_file("pack/desclist.txt", titles);
    for (std::size_t i = 0; i < setup.demo_files.size() && i < 3; ++i) {
        copy_into(setup.demo_files[i], "pack/demor" + std::to_string(i + 1) + ".rec");
    }
    // Packing comes after every member is written; the pack directory is only a staging place and
    // goes once torv.res exists.
    pack_archive("pack", "torv.res");
    fs::remove_all("pack");
}

void write_external_level(const std::string& name, level_kind kind, const char* title) {
    fs::create_directories("lev");
    make_level(kind, title)->save_path("lev/" + name);
}

// The gap is added before the line is stamped. On a new session past_intro writes "at 0.500 press
// space" and waits until 2.1, so a press with the default gap follows at 2.600. Only the printed
// time is rounded, so rounding does not add up over a long script.
session& session::step(double gap, const std::string& line) {
    now_ += gap;
    char at[32];
    std::snprintf(at, sizeof at, "at %.3f ", now_);
    text_ += at + line + "\n";
    return *this;
}

session& session::press(const std::string& key, double gap) {
    return step(gap, "press " + key);
}

session& session::press_times(const std::string& key, int times, double gap) {
    for (int i = 0; i < times; ++i) {
        press(key, gap);
    }
    return *this;
}

// The stamp marks the start of typing; moving the clock on makes the next gap count from its end.
// Six characters take 12 frames, or 0.2 seconds.
session& session::type(const std::string& text, double gap) {
    step(gap, "type " + text);
    // Typing takes two frames a character.
    now_ += static_cast<double>(text.size()) * 2.0 / 60.0;
    return *this;
}

session& session::hold(const std::string& key, double gap) {
    return step(gap, "down " + key);
}

session& session::release(const std::string& key, double gap) {
    return step(gap, "up " + key);
}

session& session::shot(const std::string& file, double gap) {
    return step(gap, "shot " + file);
}

session& session::mouse(int x, int y, double gap) {
    return step(gap, "mouse " + std::to_string(x) + " " + std::to_string(y));
}

session& session::click(const std::string& button, double gap) {
    return step(gap, "click " + button);
}

session& session::event(const std::string& line, double gap) {
    return step(gap, line);
}

// Writes no line, yet a wait at the end of a session still counts, because run places the quit
// after the clock.
session& session::wait(double seconds) {
    now_ += seconds;
    return *this;
}

session& session::past_intro() {
    press("space", 0.5);
    // The menu rises over the sinking intro for a little over a second.
    return wait(1.6);
}

session& session::run_ends_by_itself() {
    // Loading, about half a second of falling and the second of the end.
    return wait(3.0);
}

// The quit comes one second after the session's clock: a session standing at 2.1 ends at 3.1.
result run(const session& s, const std::vector<std::string>& arguments) {
    torv_test::write_file("session.txt",
                          s.text() + "at " + std::to_string(s.now() + 1.0) + " quit\n");
    std::string command = BUILD + "/game/torv --headless --script session.txt";
    for (const std::string& a : arguments) {
        command += " '" + a + "'";
    }
    command += " </dev/null >output.txt 2>&1";
    const int status = std::system(command.c_str());
    result r;
    // Real exit codes run from 0 to 255, so -1 can only mean that the command did not exit
    // normally.
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = torv_test::read_file("output.txt");
    return r;
}

// Needs at least one name, as players.at(0) throws on an empty list. The change callback runs last
// before saving, so it can override anything set here, the animated menus included.
void write_state(const std::vector<const char*>& players, void (*change)(state&)) {
    state s;
    for (const char* name : players) {
        player_record& p = s.players[s.player_count++];
        std::snprintf(p.name, sizeof p.name, "%s", name);
    }
    std::snprintf(s.player_a, sizeof s.player_a, "%s", players.at(0));
    std::snprintf(s.player_b, sizeof s.player_b, "%s",
                  players.size() > 1 ? players[1] : players[0]);
    s.animated_menus = 0;
    if (change) {
        change(s);
    }
    s.save();
}

state read_state() {
    return state("state.dat");
}

// The pointer leads into s itself, so keep the state in a variable for as long as the record is
// used.
const player_record* player(const state& s, const char* name) {
    for (int i = 0; i < s.player_count; ++i) {
        if (std::strcmp(s.players[i].name, name) == 0) {
            return &s.players[i];
        }
    }
    return nullptr;
}

// Judges by size alone: a missing file or one of 1000 bytes or less gives false.
bool png_written(const std::string& file) {
    std::error_code e;
    return fs::exists(file, e) && fs::file_size(file, e) > 1000;
}

std::vector<unsigned char> frame_pixels(const std::string& pcx_file) {
    std::FILE* f = std::fopen(pcx_file.c_str(), "rb");
    if (!f) {
        return {};
    }
    picture picture(pcx_file.c_str(), f);
    std::fclose(f);
    std::vector<unsigned char> pixels;
    // Rows are joined without gaps, so pixel (x, y) lies at y * width + x: in a 640-wide frame,
    // (3, 2) is at 1283.
    for (int y = 0; y < picture.get_ysize(); ++y) {
        const unsigned char* row = picture.row_pointer(y);
        pixels.insert(pixels.end(), row, row + picture.get_xsize());
    }
    return pixels;
}

}  // namespace e2e
