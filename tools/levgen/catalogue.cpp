/*
 * Builds a table of pictures, masks and textures from a directory's pictures.lst and looks entries
 * up in it. The constructor reads the list line by line, takes sizes from the PCX headers and
 * stores each entry under "name/kind" in lower case. find lowers only the name, so callers must
 * pass the kind in lower case.
 */
#include "catalogue.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "levgen: %s\n", text.c_str());
    std::exit(1);
}

std::string lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Width and height from a PCX header (the window xmin, ymin, xmax, ymax).
void read_pcx_size(const std::string& path, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        fail("cannot read the picture " + path);
    }
    // Header words are little-endian, and the window's limits are inclusive: 0 to 319 is 320
    // pixels wide.
    auto word = [&](int at) { return header[at] | (header[at + 1] << 8); };
    *width = word(8) - word(4) + 1;
    *height = word(10) - word(6) + 1;
}

}  // namespace

catalogue::catalogue(const std::string& dir) {
    std::ifstream list(dir + "/pictures.lst");
    if (!list) {
        fail("cannot open " + dir + "/pictures.lst");
    }
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream words(line);
        std::string name, kind, clip;
        catalogue_entry e;
        if (!(words >> name >> kind)) {
            continue;
        }
        e.kind = lower(kind);
        if (e.kind != "mask") {
            words >> e.distance >> clip;
            // Only the first letter counts; a missing word means 'U'.
            e.clipping = static_cast<char>(std::toupper(clip.empty() ? 'U' : clip[0]));
        }
        if (e.kind == "pict" || e.kind == "mask") {
            read_pcx_size(dir + "/" + lower(name) + ".pcx", &e.width, &e.height);
        }
        // A repeated name and kind replaces the earlier entry.
        entries_[lower(name) + "/" + e.kind] = e;
    }
}

const catalogue_entry* catalogue::find(const std::string& name, const std::string& kind) const {
    const auto it = entries_.find(lower(name) + "/" + kind);
    return it == entries_.end() ? nullptr : &it->second;
}
