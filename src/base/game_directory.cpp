/*
 * Decides which directory the game works in, makes it ready, and copies single files into it.
 * choose_game_directories fills in the game directory and, if that lacks the data, the directory
 * that supplies it; prepare_game_directory then takes this result, creates what is missing and
 * seeds it from the shipped data. place_in_game_directory stands apart and brings one outside file
 * under a name the game can open. Expected failures come back as false with a sentence in why.
 */
#include "base/game_directory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "base/files.h"

namespace fs = std::filesystem;

namespace {

// The empty test keeps the lookup from becoming /torv.res in the root. Data is checked before
// writability, so that no probe file is made in an unrelated directory.
bool is_writable_game_directory(const std::string& directory) {
    return !directory.empty() && holds_game_data(directory) && directory_is_writable(directory);
}

// The first directory holding the data for a game directory that lacks it.
std::string shipped_data_for(const game_directory_request& request) {
    // The program's own directory comes before the installed data.
    for (const std::string& candidate : {request.program, request.installed_data}) {
        if (!candidate.empty() && holds_game_data(candidate)) {
            return candidate;
        }
    }
    return "";
}

std::string no_data_reason(const game_directory_request& request, const std::string& game) {
    std::string where = game;
    for (const std::string& candidate : {request.program, request.installed_data}) {
        if (!candidate.empty() && candidate != where) {
            where += ", " + candidate;
        }
    }
    return "cannot find the game's data (torv.res) in " + where;
}

bool per_user_directory(const game_directory_request& request, std::string& directory,
                        std::string& why) {
    // A relative XDG_DATA_HOME is passed over, as the XDG rules ask, and HOME is tried next. With
    // HOME set to /home/u the result is /home/u/.local/share/torv.
    if (!request.xdg_data_home.empty() && request.xdg_data_home[0] == '/') {
        directory = request.xdg_data_home + "/torv";
        return true;
    }
    if (!request.home.empty()) {
        directory = request.home + "/.local/share/torv";
        return true;
    }
    why = "neither XDG_DATA_HOME nor HOME is set: give the game directory with --data-dir DIR";
    return false;
}

bool make_directory(const std::string& path, std::string& why) {
    std::error_code error;
    // Checked ahead of create_directories to give a clearer message when a plain file holds the
    // name. A directory that already exists is a success.
    if (fs::exists(path, error) && !fs::is_directory(path, error)) {
        why = "cannot make the directory " + path + ": a file of that name is in the way";
        return false;
    }
    fs::create_directories(path, error);
    if (error || !fs::is_directory(path)) {
        why = "cannot make the directory " + path + ": " +
              (error ? error.message() : "it is not a directory");
        return false;
    }
    return true;
}

// Copies the plain files of one directory into another that is new.
bool copy_files(const std::string& from, const std::string& to, std::string& why) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        // Subdirectories are skipped, not descended into.
        if (entry.is_regular_file()) {
            fs::copy_file(entry.path(), fs::path(to) / entry.path().filename(), error);
            if (error) {
                why =
                    "cannot copy " + entry.path().string() + " into " + to + ": " + error.message();
                return false;
            }
        }
    }
    return true;
}

// Compares byte by byte until the first difference or the common end. If one file is shorter, its
// EOF meets a byte of the other and the result is false; it is also false when either file cannot
// be opened.
bool same_contents(const std::string& a, const std::string& b) {
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    bool same = fa && fb;
    while (same) {
        const int ca = std::fgetc(fa);
        same = ca == std::fgetc(fb);
        if (ca == EOF) {
            break;
        }
    }
    if (fa) {
        std::fclose(fa);
    }
    if (fb) {
        std::fclose(fb);
    }
    return same;
}

bool seed_levels(const game_directories& d, std::string& why) {
    const std::string lev = d.game + "/lev";
    // An existing lev is left alone, so samples the player has deleted do not come back at the
    // next start.
    if (fs::exists(lev)) {
        return true;
    }
    if (!make_directory(lev, why)) {
        return false;
    }
    const std::string samples = resolve_path(d.shipped + "/lev");
    // Shipped data without a lev directory is no error; the new one then stays empty.
    return !fs::is_directory(samples) || copy_files(samples, lev, why);
}

// The lgr directory must exist before this runs. A list already there, in whatever letter case, is
// kept.
bool seed_graphics_set_list(const game_directories& d, std::string& why) {
    const std::string list = resolve_path(d.game + "/lgr/lgrlist.txt");
    const std::string shipped = resolve_path(d.shipped + "/lgr/lgrlist.txt");
    if (fs::exists(list) || !fs::exists(shipped)) {
        return true;
    }
    std::error_code error;
    fs::copy_file(shipped, list, error);
    if (error) {
        why = "cannot copy " + shipped + " into " + d.game + "/lgr: " + error.message();
        return false;
    }
    return true;
}

}  // namespace

// Either of the two files is enough. The error argument makes an unreadable or missing directory
// count as no data instead of throwing.
bool holds_game_data(const std::string& directory) {
    for (const char* name : {"/torv.res", "/files.inf"}) {
        std::error_code error;
        if (fs::is_regular_file(resolve_path(directory + name), error)) {
            return true;
        }
    }
    return false;
}

// Tries to create a file instead of reading permission bits, which also catches a read-only file
// system. mkstemp writes the real name into probe, and unlink needs that name afterwards.
bool directory_is_writable(const std::string& directory) {
    std::string probe = directory + "/.torv-write-XXXXXX";
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool choose_game_directories(const game_directory_request& request, game_directories& chosen,
                             std::string& why) {
    chosen = {};
    // A directory given explicitly wins and is not tested for writing here; prepare_game_directory
    // does that later. The current and program directories must already hold data and be writable,
    // otherwise the per-user directory is used, which may not exist yet.
    if (!request.data_dir.empty()) {
        chosen.game = request.data_dir;
    } else if (is_writable_game_directory(request.current)) {
        chosen.game = request.current;
    } else if (is_writable_game_directory(request.program)) {
        chosen.game = request.program;
    } else if (!per_user_directory(request, chosen.game, why)) {
        return false;
    }
    // shipped stays empty here, which tells prepare_game_directory that there is nothing to seed.
    if (holds_game_data(chosen.game)) {
        return true;
    }
    // For example, a program directory that has the data but is read-only is passed over as game
    // directory above and becomes the shipped one here.
    chosen.shipped = shipped_data_for(request);
    if (chosen.shipped.empty()) {
        why = no_data_reason(request, chosen.game);
        return false;
    }
    return true;
}

bool prepare_game_directory(const game_directories& d, std::string& why) {
    if (!make_directory(d.game, why)) {
        return false;
    }
    if (!d.shipped.empty()) {
        // The order matters: lgr has to be made before the list is copied into it. The chain stops
        // at the first failure, whose reason is then in why.
        if (!seed_levels(d, why) || !make_directory(d.game + "/rec", why) ||
            !make_directory(d.game + "/lgr", why) || !seed_graphics_set_list(d, why)) {
            return false;
        }
    }
    // Comes after the directory has been made, since the probe fails in one that does not exist.
    if (!directory_is_writable(d.game)) {
        why = "cannot write in the game directory " + d.game;
        return false;
    }
    return true;
}

bool place_in_game_directory(const std::string& source, const std::string& directory,
                             std::string& name, std::string& why) {
    const std::string given(file_name_of(source));
    // The name is checked before the disk is touched, so a refused name creates no directory.
    if (!is_plain_83_name(given)) {
        why =
            "the game opens only files of plain 8.3 names (at most 8 characters, a dot and "
            "3 more, no spaces): copy it under such a name";
        return false;
    }
    std::error_code error;
    if (!fs::is_regular_file(source, error)) {
        why = "no such file";
        return false;
    }
    if (!make_directory(directory, why)) {
        return false;
    }
    const std::string target = resolve_path(directory + "/" + given);
    // Taken from target, because resolve_path may have found an entry of different case: for
    // NEW.LEV with new.lev on disk, name becomes new.lev.
    name = file_name_of(target);
    if (fs::exists(target, error)) {
        // equivalent covers a source that already is the file in the directory; an identical copy
        // is accepted too, so placing the same file twice succeeds.
        if (fs::equivalent(source, target, error) || same_contents(source, target)) {
            return true;
        }
        why = "a different file named " + name + " is already in " + directory +
              ": rename one of the two";
        return false;
    }
    // Without an overwrite option copy_file fails if the target has appeared in the meantime, so
    // an existing file is not replaced.
    fs::copy_file(source, target, error);
    if (error) {
        why = "cannot copy it into " + directory + ": " + error.message();
        return false;
    }
    return true;
}
