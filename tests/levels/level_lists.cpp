/*
 * Reads the lists of level names that the tests run over, one entry per line; a list that cannot
 * be opened comes back empty.
 */
#include "level_lists.h"

#include <fstream>

namespace level_lists {

const std::string SOURCES = std::string(TORV_SOURCE_DIR) + "/assets/levels/";

std::vector<std::string> list_lines(const std::string& file) {
    std::ifstream in(SOURCES + file);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') {
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace level_lists
