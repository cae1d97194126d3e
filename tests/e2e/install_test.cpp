// The installed game: the build installed into a prefix of the test's own
// with cmake --install, and the installed program started from an empty
// directory with a home of its own. The first start makes the game
// directory from the shipped data, a new player finishes level 1 there and
// the state is saved there; the next start finds the player; nothing in the
// prefix changes. The installed desktop entry, metainfo and manual pages
// pass their checkers, and the Debian package holds the same tree and
// depends on the libraries its programs load, nothing else.

#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_game.h"
#include "state/state.h"
#include "stored_solution.h"
#include "support/fatal_test.h"

namespace {

namespace fs = std::filesystem;
using torv_test::read_file;

const std::string BUILD = TORV_BINARY_DIR;

std::string here(const std::string& name) {
    return (fs::current_path() / name).string();
}

// The build installed into ./prefix; its output, when it failed.
std::string install_build() {
    const std::string command =
        "cmake --install '" + BUILD + "' --prefix '" + here("prefix") + "' >install.txt 2>&1";
    return std::system(command.c_str()) == 0 ? "" : read_file("install.txt");
}

std::string checksum(const std::string& bytes) {
    unsigned long long h = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : bytes) {
        h = (h ^ c) * 1099511628211ull;
    }
    return std::to_string(h);
}

// Every file and directory under a root: its kind, permissions and, for a
// file, its size and a checksum of its bytes.
std::map<std::string, std::string> listing(const std::string& root) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        std::string what = std::to_string(st.st_mode);
        if (e.is_regular_file()) {
            const std::string bytes = read_file(e.path().string());
            what += " " + std::to_string(bytes.size()) + " " + checksum(bytes);
        }
        entries[fs::relative(e.path(), root).string()] = what;
    }
    return entries;
}

std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    if (fs::is_directory(directory)) {
        for (const fs::directory_entry& e : fs::directory_iterator(directory)) {
            names.push_back(e.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

state state_in(const std::string& directory) {
    const fs::path previous = fs::current_path();
    fs::current_path(directory);
    state s = e2e::read_state();
    fs::current_path(previous);
    return s;
}

// Where the installed game is started from, and how.
struct start {
    const char* what;
    bool with_xdg_data_home;
    bool with_data_dir;
};

void PrintTo(const start& s, std::ostream* out) {
    *out << s.what;
}

class InstalledGame : public ::testing::TestWithParam<start> {
  protected:
    void SetUp() override {
        ASSERT_EQ(install_build(), "");
        fs::create_directories("home");
        fs::create_directories("elsewhere");
        before_ = listing("prefix");
        ASSERT_GT(before_.count("share/torv/torv.res"), 0u);
    }

    // The game directory this start must use.
    std::string game_directory() const {
        if (GetParam().with_data_dir) {
            return here("home/games/torv");
        }
        if (GetParam().with_xdg_data_home) {
            return here("home/xdg/torv");
        }
        return here("home/.local/share/torv");
    }

    // Runs the installed torv with the session from ./elsewhere; its exit
    // code, the output in output.
    int run(const e2e::session& s, std::string& output) const {
        torv_test::write_file("session.txt",
                              s.text() + "at " + std::to_string(s.now() + 1.0) + " quit\n");
        std::string command = "cd elsewhere && env -u XDG_DATA_HOME HOME='" + here("home") + "'";
        if (GetParam().with_xdg_data_home) {
            command += " XDG_DATA_HOME='" + here("home/xdg") + "'";
        }
        command += " '" + here("prefix/bin/torv") + "' --headless --script ../session.txt";
        if (GetParam().with_data_dir) {
            command += " --data-dir ../home/games/torv";
        }
        command += " </dev/null >../output.txt 2>&1";
        const int status = std::system(command.c_str());
        output = read_file("output.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::map<std::string, std::string> before_;
};

TEST_P(InstalledGame, FirstStartMakesTheGameDirectoryAndTheNextFindsThePlayer) {
    const e2e::stored_solution first_ride = e2e::read_stored_solution("first_ride");
    ASSERT_GT(first_ride.finish, 0);
    const std::string game = game_directory();
    const std::string shipped = here("prefix/share/torv");

    // A new player, level 1 chosen in the list and finished.
    e2e::session first;
    first.past_intro().type("rider").press("enter").press("enter", 0.6);
    e2e::ride_solution(first, first_ride);
    std::string output;
    ASSERT_EQ(run(first, output), 0) << output;

    // The game directory, seeded with the shipped levels and the set list.
    ASSERT_TRUE(fs::is_directory(game)) << output;
    const std::vector<std::string> samples = names_in(shipped + "/lev");
    ASSERT_FALSE(samples.empty());
    for (const std::string& name : samples) {
        EXPECT_EQ(read_file(game + "/lev/" + name), read_file(shipped + "/lev/" + name)) << name;
    }
    EXPECT_TRUE(fs::is_directory(game + "/rec"));
    EXPECT_EQ(read_file(game + "/lgr/lgrlist.txt"), read_file(shipped + "/lgr/lgrlist.txt"));
    EXPECT_FALSE(fs::exists(game + "/torv.res")) << "the archive is read where it is installed";
    const state after_first = state_in(game);
    ASSERT_EQ(after_first.player_count, 1);
    EXPECT_STREQ(after_first.players[0].name, "rider");
    EXPECT_EQ(after_first.players[0].levels_completed, 1);
    ASSERT_EQ(after_first.times[0].single.count, 1) << "level 1 was not finished";
    EXPECT_EQ(after_first.times[0].single.time[0], first_ride.finish);
    EXPECT_NE(read_file(game + "/stats.txt").find("rider"), std::string::npos);

    // Nothing was written anywhere else.
    EXPECT_EQ(listing("prefix"), before_) << "the installed tree changed";
    EXPECT_TRUE(names_in("elsewhere").empty()) << "the directory it was started from";
    const std::vector<std::string> home = names_in("home");
    EXPECT_EQ(home, std::vector<std::string>{
                        fs::path(game).lexically_relative(here("home")).begin()->string()});

    // The next start: the player chosen from the list, level 1 again (the
    // last one played is preselected).
    e2e::session second;
    second.past_intro().press("enter").press("enter", 0.6);
    e2e::ride_solution(second, first_ride);
    ASSERT_EQ(run(second, output), 0) << output;
    const state after_second = state_in(game);
    ASSERT_EQ(after_second.player_count, 1) << "the player was found, not made again";
    EXPECT_EQ(after_second.players[0].levels_completed, 1);
    EXPECT_EQ(after_second.times[0].single.count, 2) << "both finishes of level 1";
    EXPECT_EQ(listing("prefix"), before_) << "the installed tree changed";
}

INSTANTIATE_TEST_SUITE_P(Starts, InstalledGame,
                         ::testing::Values(start{"home", false, false},
                                           start{"xdg_data_home", true, false},
                                           start{"data_dir", true, true}),
                         [](const ::testing::TestParamInfo<start>& param_info) {
                             return std::string(param_info.param.what);
                         });

// A command's standard output and error, and whether it exited with 0.
struct command_result {
    bool ok = false;
    std::string output;
};

command_result shell(const std::string& command) {
    const int status = std::system((command + " >command.txt 2>&1").c_str());
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, read_file("command.txt")};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The desktop id: the one desktop entry's name without ".desktop".
std::string application_id(const std::string& share) {
    const std::vector<std::string> entries = names_in(share + "/applications");
    if (entries.size() != 1 || !entries[0].ends_with(".desktop")) {
        ADD_FAILURE() << "one desktop entry expected in " << share << "/applications";
        return "";
    }
    return entries[0].substr(0, entries[0].size() - 8);
}

// The width and height in a PNG's header, or 0 x 0.
std::pair<int, int> png_size(const std::string& file) {
    const std::string bytes = read_file(file);
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    auto word = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    return {word(16), word(20)};
}

TEST(InstalledFiles, DesktopEntryMetainfoAndManualPagesPassTheirCheckers) {
    ASSERT_EQ(install_build(), "");
    const std::string share = here("prefix/share");
    const std::string id = application_id(share);
    ASSERT_FALSE(id.empty());
    const std::string desktop = share + "/applications/" + id + ".desktop";
    const std::string metainfo = share + "/metainfo/" + id + ".metainfo.xml";

    command_result r = shell("desktop-file-validate '" + desktop + "'");
    EXPECT_TRUE(r.ok && r.output.empty()) << r.output;
    r = shell("appstreamcli validate --no-net '" + metainfo + "'");
    EXPECT_TRUE(r.ok) << r.output;

    // A page for every installed program: the game in section 6, the tools
    // in section 1.
    const std::vector<std::string> programs = names_in(here("prefix/bin"));
    ASSERT_GT(programs.size(), 1u);
    for (const std::string& program : programs) {
        const std::string page =
            program == "torv" ? share + "/man/man6/torv.6" : share + "/man/man1/" + program + ".1";
        ASSERT_TRUE(fs::exists(page)) << page;
        r = shell("mandoc -T lint -W warning '" + page + "'");
        EXPECT_TRUE(r.ok && r.output.empty()) << page << ": " << r.output;
        // Only the warnings: the page itself goes nowhere.
        r = shell("(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '" + page + "' >/dev/null)");
        EXPECT_TRUE(r.ok && r.output.empty()) << page << ": " << r.output;
    }

    // The icon the entry names, in every size, as PNG of that size.
    EXPECT_NE(read_file(desktop).find("\nIcon=" + id + "\n"), std::string::npos);
    for (int size : {48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::string icon =
            share + "/icons/hicolor/" + side + "x" + side + "/apps/" + id + ".png";
        EXPECT_EQ(png_size(icon), std::make_pair(size, size)) << icon;
    }

    // The metainfo's release is the program's version, and its screenshots
    // are installed beside the README and the licence.
    r = shell("'" + here("prefix/bin/torv") + "' --version");
    ASSERT_TRUE(r.ok) << r.output;
    const std::string version =
        r.output.substr(r.output.find(' ') + 1, r.output.find('\n') - r.output.find(' ') - 1);
    const std::string meta = read_file(metainfo);
    EXPECT_NE(meta.find("<release version=\"" + version + "\""), std::string::npos) << version;
    const std::string doc = share + "/doc/torv";
    const std::regex image("<image>[^<]*/([a-z_]+\\.png)</image>");
    int screenshots = 0;
    for (std::sregex_iterator m(meta.begin(), meta.end(), image), end; m != end;
         ++m, ++screenshots) {
        const std::string shot = doc + "/screenshots/" + (*m)[1].str();
        EXPECT_EQ(png_size(shot), std::make_pair(640, 480)) << shot;
    }
    EXPECT_GT(screenshots, 0);
    EXPECT_NE(read_file(doc + "/LICENSE").find("GNU GENERAL PUBLIC LICENSE"), std::string::npos);
    EXPECT_NE(read_file(doc + "/LICENSE").find("Version 3, 29 June 2007"), std::string::npos);
    EXPECT_EQ(read_file(doc + "/README.md"),
              read_file(std::string(TORV_SOURCE_DIR) + "/README.md"));
}

// The Debian package names of a Depends line, without versions; the
// alternatives of an entry each count.
std::set<std::string> depended_packages(const std::string& control) {
    std::set<std::string> names;
    const std::size_t at = control.find("Depends: ");
    if (at == std::string::npos) {
        return names;
    }
    const std::string line = control.substr(at + 9, control.find('\n', at) - at - 9);
    const std::regex name("(^|[,|] *)([a-z0-9][a-z0-9+.-]+)");
    for (std::sregex_iterator m(line.begin(), line.end(), name), end; m != end; ++m) {
        names.insert((*m)[2].str());
    }
    return names;
}

// The Debian package that holds a library file: dpkg knows it under /lib or
// /usr/lib, whichever the package put it in (one is a link to the other).
std::string owning_package(const std::string& library) {
    std::vector<std::string> paths = {library, fs::canonical(library).string()};
    for (std::size_t i = 0, n = paths.size(); i < n; ++i) {
        if (paths[i].starts_with("/usr/lib/")) {
            paths.push_back(paths[i].substr(4));
        } else if (paths[i].starts_with("/lib/")) {
            paths.push_back("/usr" + paths[i]);
        }
    }
    for (const std::string& path : paths) {
        const command_result owner = shell("dpkg -S '" + path + "'");
        const std::vector<std::string> lines = lines_of(owner.output);
        if (owner.ok && !lines.empty()) {
            return lines[0].substr(0, lines[0].find_first_of(":,"));
        }
    }
    return "";
}

// The Debian packages of the shared libraries a program names itself
// (NEEDED), found the way the dynamic loader finds them.
std::set<std::string> packages_of_needed_libraries(const std::string& program) {
    std::set<std::string> packages;
    const command_result needed =
        shell("objdump -p '" + program + "' | awk '$1 == \"NEEDED\" {print $2}'");
    EXPECT_TRUE(needed.ok) << needed.output;
    for (const std::string& soname : lines_of(needed.output)) {
        const command_result path = shell("ldconfig -p | awk -v n='" + soname +
                                          "' '$1 == n && /x86-64|x86_64/ {print $NF; exit}'");
        const std::vector<std::string> found = lines_of(path.output);
        EXPECT_EQ(found.size(), 1u) << soname << " of " << program;
        if (found.size() != 1) {
            continue;
        }
        const std::string package = owning_package(found[0]);
        EXPECT_FALSE(package.empty()) << found[0] << " belongs to no package";
        if (!package.empty()) {
            packages.insert(package);
        }
    }
    return packages;
}

TEST(DebianPackage, HoldsTheInstalledTreeAndDependsOnWhatItsProgramsLoad) {
    ASSERT_EQ(install_build(), "");
    command_result r = shell("cpack --config '" + BUILD + "/CPackConfig.cmake' -G DEB -B '" +
                             here("package") + "'");
    ASSERT_TRUE(r.ok) << r.output;
    std::string deb;
    for (const std::string& name : names_in("package")) {
        if (name.ends_with(".deb")) {
            deb = here("package/" + name);
        }
    }
    ASSERT_FALSE(deb.empty()) << r.output;

    // The files: the installed tree under /usr.
    r = shell("dpkg-deb -c '" + deb + "' | awk '{print $NF}'");
    ASSERT_TRUE(r.ok) << r.output;
    std::set<std::string> in_package;
    for (const std::string& line : lines_of(r.output)) {
        in_package.insert(line);
    }
    std::set<std::string> installed;
    for (const auto& [path, what] : listing("prefix")) {
        if (!fs::is_directory(here("prefix/" + path))) {
            installed.insert("./usr/" + path);
        }
    }
    for (const std::string& path : installed) {
        EXPECT_EQ(in_package.count(path), 1u) << path << " is not in the package";
    }
    for (const std::string& path : in_package) {
        EXPECT_TRUE(path.ends_with("/") || installed.count(path))
            << path << " is in the package but not installed";
    }

    // The control file: the game's section, the version from the build, and
    // a Depends line of exactly the packages of the libraries the programs
    // load, none for building or testing.
    r = shell("dpkg-deb -I '" + deb + "'");
    ASSERT_TRUE(r.ok) << r.output;
    const std::string control = r.output;
    EXPECT_NE(control.find("Package: torv\n"), std::string::npos) << control;
    EXPECT_NE(control.find("Section: games\n"), std::string::npos) << control;
    const command_result version = shell("'" + here("prefix/bin/torv") + "' --version");
    EXPECT_NE(control.find("Version: " + version.output.substr(5)), std::string::npos)
        << control << version.output;
    std::set<std::string> loaded;
    for (const std::string& program : names_in(here("prefix/bin"))) {
        const std::set<std::string> packages =
            packages_of_needed_libraries(here("prefix/bin/" + program));
        loaded.insert(packages.begin(), packages.end());
    }
    EXPECT_GT(loaded.count("libc6"), 0u);
    EXPECT_GT(loaded.count("libstdc++6"), 0u);
    EXPECT_EQ(depended_packages(control), loaded) << control;
    for (const std::string& name : depended_packages(control)) {
        EXPECT_FALSE(name.ends_with("-dev")) << name;
        EXPECT_EQ(name.find("gtest"), std::string::npos) << name;
        EXPECT_EQ(name.find("benchmark"), std::string::npos) << name;
        EXPECT_EQ(name.find("clang"), std::string::npos) << name;
    }
}

}  // namespace
