#pragma once
// The level sources and their lists (internal.txt, external.txt, demos.txt).

#include <string>
#include <vector>

namespace level_lists {

// assets/levels/ of the source tree, with the final slash.
extern const std::string SOURCES;

// The lines of one of the lists, comments and blank lines skipped.
std::vector<std::string> list_lines(const std::string& file);

}  // namespace level_lists
