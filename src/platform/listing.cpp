#include "platform/listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/fatal.h"
#include "base/files.h"

namespace {

// The one directory listing under way (first, next, close), owned by the
// platform layer as the old directory search was.
bool listing_open = false;
std::vector<std::string> found;
std::size_t next_index = 0;

bool same_char(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

bool is_plain_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool already_found(const char* name) {
    return std::any_of(found.begin(), found.end(),
                       [name](const std::string& f) { return same_name(f, name); });
}

// Adds the matching plain files of a directory that are not found yet.
// Names that are not 8.3 names cannot be reached by the program's own names
// and are left out, as the short-name listing would. False when the
// directory cannot be read.
bool collect_from(const std::string& path, const std::string& wildcard) {
    DIR* d = ::opendir(path.c_str());
    if (!d) {
        return false;
    }
    while (dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (is_plain_83_name(n) && wildcard_match(wildcard.c_str(), n) &&
            is_plain_file(path + "/" + n) && !already_found(n)) {
            found.emplace_back(n);
        }
    }
    ::closedir(d);
    return true;
}

// Reads the matching plain files of the pattern's directory, in name order;
// an installed game's shipped graphics sets count as the directory's own
// unless it has a file of the same name.
int collect(const std::string& pattern) {
    std::size_t cut = pattern.find_last_of("\\/");
    std::string dir = cut == std::string::npos ? "" : pattern.substr(0, cut);
    std::string wildcard = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
    bool readable = collect_from(dir.empty() ? "." : resolve_path(dir), wildcard);
    const std::string shipped = shipped_counterpart(dir);
    if (!shipped.empty()) {
        readable = collect_from(shipped, wildcard) || readable;
    }
    if (!readable) {
        return FIND_PATH_NOT_FOUND;
    }
    std::sort(found.begin(), found.end());
    return found.empty() ? FIND_NO_MORE_FILES : 0;
}

int hand_out(char* name) {
    name[0] = '\0';
    if (next_index >= found.size()) {
        return FIND_NO_MORE_FILES;
    }
    const std::string& n = found[next_index++];
    if (n.size() > FIND_NAME_SIZE - 1) {
        internal_error("89tt38ju");
    }
    std::memcpy(name, n.c_str(), n.size() + 1);
    return 0;
}

}  // namespace

bool wildcard_match(const char* pattern, const char* name) {
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        for (const char* rest = name;; ++rest) {
            if (wildcard_match(pattern + 1, rest)) {
                return true;
            }
            if (*rest == '\0') {
                return false;
            }
        }
    }
    if (*name == '\0') {
        return false;
    }
    if (*pattern == '?' || same_char(*pattern, *name)) {
        return wildcard_match(pattern + 1, name + 1);
    }
    return false;
}

int listing_first(const char* pattern, char* name) {
    if (listing_open) {
        internal_error("fifirst");
    }
    listing_open = true;
    found.clear();
    next_index = 0;
    name[0] = '\0';
    int error = collect(pattern);
    if (error) {
        return error;
    }
    return hand_out(name);
}

int listing_next(char* name) {
    if (!listing_open) {
        internal_error("8794t");
    }
    return hand_out(name);
}

void listing_close() {
    if (!listing_open) {
        internal_error("908uy6");
    }
    listing_open = false;
    found.clear();
}
