// The folders of src/ form a stack of layers: a folder may include only its
// own headers and those of the folders its CMake library uses (directly, or
// through their PUBLIC dependencies), and a header only what its folder
// uses PUBLIC. The build writes the declared graph to layers.txt.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds just the names a folder declares itself, split by keyword. What those folders pass on is
// not stored here; public_closure() works it out each time it is asked.
struct layer {
    std::set<std::string> public_uses;
    std::set<std::string> private_uses;
};
using layer_graph = std::map<std::string, layer>;

// "FOLDER public A B private C" a line.
layer_graph parse_graph(std::istream& in) {
    // Lines with no word on them are skipped. A folder named on two lines gets the uses of both,
    // because the second line finds the same map entry.
    layer_graph graph;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string folder, word;
        if (!(words >> folder)) {
            continue;
        }
        // operator[] makes the entry even when no use follows, so a folder with no uses is still a
        // layer. Without that, its files would be reported as outside the graph.
        layer& l = graph[folder];
        // Points at the set that the coming words go into. Words after the folder but before the
        // first keyword are dropped while it is null, and an empty list such as "public  private
        // mid" just moves on to the next keyword.
        std::set<std::string>* into = nullptr;
        while (words >> word) {
            if (word == "public") {
                into = &l.public_uses;
            } else if (word == "private") {
                into = &l.private_uses;
            } else if (into) {
                into->insert(word);
            }
        }
    }
    return graph;
}

// The folder a path under src/ belongs to: its first component, except
// for the two platform backends, which are folders of their own.
std::string folder_of(const std::string& path) {
    // For example "sim/bike.h" gives "sim", "platform/screen.h" gives "platform" and
    // "platform/headless/script.h" gives "platform/headless". A path with no slash belongs to no
    // folder and gives "", which can never be a layer, since a folder name read from the graph has
    // at least one character.
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) {
        return "";
    }
    std::string first = path.substr(0, slash);
    const std::size_t second = path.find('/', slash + 1);
    if (first == "platform" && second != std::string::npos) {
        return path.substr(0, second);
    }
    return first;
}

// Walks the PUBLIC uses depth first. The starting folder is not in the result unless a cycle leads
// back to it, so the caller adds it where it is wanted.
std::set<std::string> public_closure(const layer_graph& graph, const std::string& folder) {
    std::set<std::string> seen;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const std::string&)> visit = [&](const std::string& f) {
        auto it = graph.find(f);
        // A used name with no line of its own stays in the result through its user, but passes
        // nothing on.
        if (it == graph.end()) {
            return;
        }
        for (const std::string& used : it->second.public_uses) {
            // Going deeper only on the first insertion visits a shared dependency once and keeps a
            // cycle in the graph from recursing without end.
            if (seen.insert(used).second) {
                visit(used);
            }
        }
    };
    visit(folder);
    return seen;
}

// What a file of the folder may include: for a header, the PUBLIC uses and
// what they pass on; for a source file, every use and what it passes on.
std::set<std::string> visible(const layer_graph& graph, const std::string& folder, bool header) {
    // at() throws for a folder outside the graph, so the caller has to check that first, as
    // layering_faults() does.
    const layer& l = graph.at(folder);
    std::set<std::string> direct = l.public_uses;
    if (!header) {
        direct.insert(l.private_uses.begin(), l.private_uses.end());
    }
    // With small_graph(), a source of high starts from {mid}, gains low through mid's PUBLIC use
    // and ends as {high, low, mid}. A header of high starts from nothing and ends as {high}.
    std::set<std::string> all = direct;
    for (const std::string& used : direct) {
        const std::set<std::string> passed = public_closure(graph, used);
        all.insert(passed.begin(), passed.end());
    }
    all.insert(folder);
    return all;
}

// One quoted include, with the place it was found so that a fault can be printed as file:line.
struct include_line {
    std::string file;  // relative to src/
    int line;
    std::string target;
};

// Files come in the order of the directory iterator, which is unspecified, so faults about
// different files have no fixed order. A test that expects several of them should not rely on one.
std::vector<include_line> project_includes(const fs::path& src) {
    // Matches quoted includes only; angle brackets are left to the system and the libraries. Each
    // line is matched as plain text without preprocessing, so an include under an #if counts
    // whichever way the condition goes.
    static const std::regex include_re(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<include_line> found;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        int number = 0;
        while (std::getline(in, text)) {
            ++number;
            std::smatch m;
            if (std::regex_search(text, m, include_re)) {
                // generic_string() writes forward slashes on every platform, which folder_of()
                // needs to find the first component.
                found.push_back({fs::relative(entry.path(), src).generic_string(), number, m[1]});
            }
        }
    }
    return found;
}

// Every way the tree breaks the graph, one line each.
std::vector<std::string> layering_faults(const layer_graph& graph, const fs::path& src) {
    std::vector<std::string> faults;
    // Which other folders each folder really includes. The first map collects from sources and
    // headers alike, the second from headers only; the graph is checked against them once all
    // files are read.
    std::map<std::string, std::set<std::string>> used_by_sources, used_by_headers;
    for (const include_line& inc : project_includes(src)) {
        const std::string from = folder_of(inc.file);
        const std::string to = folder_of(inc.target);
        const std::string where = inc.file + ":" + std::to_string(inc.line) + ": ";
        // Skips the rest because visible() would throw for this folder.
        if (!graph.count(from)) {
            faults.push_back(where + "folder " + from + " is not in the layer graph");
            continue;
        }
        const bool header = inc.file.size() > 2 && inc.file.ends_with(".h");
        // A target without a folder, such as "bike.h", gives an empty name here, which is in no
        // visible set, so it is reported too.
        if (!visible(graph, from, header).count(to)) {
            // The ending is added when a source file of the same folder could include the target,
            // which tells a use that is only PRIVATE from one that is not declared at all.
            faults.push_back(where + from + " may not include \"" + inc.target + "\"" +
                             (header && visible(graph, from, false).count(to)
                                  ? " in a header (the use is PRIVATE)"
                                  : ""));
        }
        // A refused include is recorded as well, so a PRIVATE use that appears only in a header
        // gives one fault and not a second one about being unused.
        if (to != from) {
            (header ? used_by_headers : used_by_sources)[from].insert(to);
            used_by_sources[from].insert(to);
        }
    }
    // Now the other direction: declared uses that no include needs. The map is sorted, so these
    // faults come in folder order, and a folder with no files at all gets one for each of its
    // uses.
    for (const auto& [folder, l] : graph) {
        for (const std::string& used : l.public_uses) {
            if (!used_by_headers[folder].count(used)) {
                faults.push_back(folder + " uses " + used +
                                 " PUBLIC, but none of its headers includes it");
            }
        }
        for (const std::string& used : l.private_uses) {
            if (!used_by_sources[folder].count(used)) {
                faults.push_back(folder + " uses " + used + ", but none of its files includes it");
            }
        }
    }
    return faults;
}

// A folder that reaches itself through its uses closes a cycle.
std::vector<std::string> cycles(const layer_graph& graph) {
    std::vector<std::string> found;
    for (const auto& [folder, l] : graph) {
        // The folder itself is never put in here, so coming back to it is noticed at the
        // comparison below and not skipped as already seen.
        std::set<std::string> seen;
        std::vector<std::string> todo(l.public_uses.begin(), l.public_uses.end());
        todo.insert(todo.end(), l.private_uses.begin(), l.private_uses.end());
        while (!todo.empty()) {
            const std::string f = todo.back();
            todo.pop_back();
            // Stopping at the first way back reports a folder once, however many cycles it is on.
            // A folder that merely leads into a cycle is not reported: if d uses a, and a and b
            // use each other, the result is a and b.
            if (f == folder) {
                found.push_back(folder);
                break;
            }
            if (!seen.insert(f).second || !graph.count(f)) {
                continue;
            }
            const layer& next = graph.at(f);
            todo.insert(todo.end(), next.public_uses.begin(), next.public_uses.end());
            todo.insert(todo.end(), next.private_uses.begin(), next.private_uses.end());
        }
    }
    return found;
}

// Comparing one string with "" makes a failing test print all the faults together.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the file cannot
// be opened, the test is marked failed and the graph comes back empty.
layer_graph declared_graph() {
    std::ifstream in(TORV_LAYER_GRAPH);
    EXPECT_TRUE(in) << TORV_LAYER_GRAPH;
    return parse_graph(in);
}

// A small tree of its own, for the checks on the checker (in the test's own
// scratch directory).
class fixture_tree {
  public:
    // Clears what an earlier test or run left in the same directory; old files would add includes
    // to the scan. Nothing is removed afterwards.
    fixture_tree() : root_(fs::current_path() / "tree") { fs::remove_all(root_); }
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root_ / file).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the tree is scanned.
        std::ofstream(root_ / file) << text;
    }
    const fs::path& root() const { return root_; }

  private:
    fs::path root_;
};

// Three layers, with one use of each kind: mid passes low on to its users, while high keeps mid to
// its own sources.
layer_graph small_graph() {
    std::istringstream text(
        "low public  private \n"
        "mid public low private \n"
        "high public  private mid\n");
    return parse_graph(text);
}

TEST(Layering, SrcKeepsToTheDeclaredGraph) {
    const layer_graph graph = declared_graph();
    // With no graph, each project include would be a fault of its own; this stops with a single
    // failure.
    ASSERT_FALSE(graph.empty());
    EXPECT_EQ(joined(layering_faults(graph, fs::path(TORV_SOURCE_DIR) / "src")), "");
}

TEST(Layering, TheDeclaredGraphHasNoCycle) {
    EXPECT_EQ(joined(cycles(declared_graph())), "");
}

// layering_faults() only meets files that have a quoted include. This also covers source files
// without one, and a .cpp lying directly in src/ fails because its folder name is empty.
TEST(Layering, EveryFolderOfSrcIsALayer) {
    const layer_graph graph = declared_graph();
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TORV_SOURCE_DIR) / "src")) {
        if (entry.path().extension() == ".cpp") {
            const std::string file =
                fs::relative(entry.path(), fs::path(TORV_SOURCE_DIR) / "src").generic_string();
            EXPECT_TRUE(graph.count(folder_of(file))) << file;
        }
    }
}

TEST(Layering, AnUpwardIncludeIsFound) {
    fixture_tree tree;
    tree.write("low/a.cpp", "#include \"low/a.h\"\n#include \"mid/b.h\"\n");
    tree.write("low/a.h", "");
    // This include and the one in high/c.cpp satisfy the two uses declared in small_graph(), so
    // the upward include is the only fault left.
    tree.write("mid/b.h", "#include \"low/a.h\"\n");
    tree.write("high/c.cpp", "#include \"mid/b.h\"\n");
    EXPECT_EQ(joined(layering_faults(small_graph(), tree.root())),
              "low/a.cpp:2: low may not include \"mid/b.h\"\n");
}

TEST(Layering, APrivateUseIsNotPassedOnAndStaysOutOfHeaders) {
    fixture_tree tree;
    tree.write("low/a.h", "");
    tree.write("mid/b.h", "#include \"low/a.h\"\n");
    // high uses mid PRIVATE: its sources see low through mid's PUBLIC use,
    // its headers see neither.
    tree.write("high/c.cpp", "#include \"mid/b.h\"\n#include \"low/a.h\"\n");
    tree.write("high/c.h", "#include \"mid/b.h\"\n");
    EXPECT_EQ(joined(layering_faults(small_graph(), tree.root())),
              "high/c.h:1: high may not include \"mid/b.h\" in a header (the use is PRIVATE)\n");
}

// mid includes low from a source only, so PUBLIC is more than it needs, and high has no files
// here. The faults come out in map order, high before mid.
TEST(Layering, AnUnusedOrNeedlesslyPublicUseIsFound) {
    fixture_tree tree;
    tree.write("mid/b.cpp", "#include \"low/a.h\"\n");
    tree.write("low/a.h", "");
    EXPECT_EQ(joined(layering_faults(small_graph(), tree.root())),
              "high uses mid, but none of its files includes it\n"
              "mid uses low PUBLIC, but none of its headers includes it\n");
}

// The cycle mixes both kinds of use: a to b and c to a are PUBLIC, b to c is PRIVATE. Following
// only the PUBLIC uses would miss it.
TEST(Layering, ACycleIsFound) {
    std::istringstream text("a public b private \nb public  private c\nc public a private \n");
    EXPECT_EQ(joined(cycles(parse_graph(text))), "a\nb\nc\n");
}

}  // namespace
