// levtool export / import: the level file as JSON and back.

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "commands.h"
#include "level/level.h"
#include "level/level_json.h"

// Turns a level file into JSON on standard output and a JSON file back into a level file. Both
// commands check their argument count and that the input opens, then leave the conversion to the
// level library.
int levtool_export(int argc, char** argv) {
    if (argc != 1) {
        return levtool_usage_error("export takes one level file");
    }
    if (!levtool_readable(argv[0])) {
        return 1;
    }
    std::unique_ptr<level> level(level::read_path(argv[0]));
    const bool trailer = file_has_best_times_trailer(argv[0], level->best_times_offset);
    const std::string text = level_to_json(*level, trailer);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Output is buffered, so a write error may show up only at the flush; it then gives exit code
    // 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int levtool_import(int argc, char** argv) {
    if (argc != 2) {
        return levtool_usage_error("import takes a JSON file and a level file");
    }
    std::ifstream in(argv[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "levtool: cannot open %s\n", argv[0]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    write_level_from_json(text.str(), argv[1]);
    return 0;
}
