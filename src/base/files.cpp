/*
 * Turns program file names into paths on disk and opens, tests and removes files through them.
 * resolve_path walks a name part by part, asking match_in_directory for the spelling on disk;
 * resolve_for_reading adds the fallback to shipped_directory. open_file and file_exists use that
 * fallback for reading, while writing and remove_file stay with resolve_path and so do not reach
 * the shipped data through it.
 */
#include "base/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

namespace {

bool exists_exactly(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The name of the entry of dir equal to part ignoring case, or part itself.
std::string match_in_directory(const std::string& dir, const std::string& part) {
    const std::string exact = dir.empty() ? part : dir + "/" + part;
    // An exact match wins and saves the scan. Otherwise the first fit in readdir order is taken,
    // and that order is not sorted.
    if (exists_exactly(exact)) {
        return part;
    }
    // An empty dir stands for the working directory. If the directory cannot be opened, the part
    // is kept as written.
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) {
        return part;
    }
    std::string found = part;
    while (dirent* e = ::readdir(d)) {
        if (same_name(e->d_name, part)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// The read-only data of an installed game; empty when there is none. Set
// once by main before anything is read, and consulted by every file the
// program opens, like the working directory it sits beside.
std::string shipped_directory;

// Names read through to the shipped data: files of the game directory
// itself and of its graphics-set directory.
bool may_be_shipped(std::string_view name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\') {
        return false;
    }
    const std::size_t separator = name.find_first_of("/\\");
    if (separator == std::string_view::npos) {
        return true;
    }
    // One level below lgr is allowed: lgr\a.lgr passes, while lgr\sub\a.lgr and lev\a.lev do not.
    return same_name(name.substr(0, separator), "lgr") &&
           name.find_first_of("/\\", separator + 1) == std::string_view::npos;
}

// Modes with w, a or + can change a file, so they must not be led to the shipped copy.
bool only_reads(const char* mode) {
    return std::strpbrk(mode, "wa+") == nullptr;
}

}  // namespace

// The result points into the argument's characters and is empty when the path ends in a separator.
std::string_view file_name_of(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative char values other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string resolve_path(std::string_view name) {
    std::string path;
    std::string part;
    bool absolute = !name.empty() && (name[0] == '/' || name[0] == '\\');
    std::string dir = absolute ? "/" : "";
    std::size_t i = absolute ? 1 : 0;
    // Runs one step past the end so that the last part is flushed as well. Empty parts vanish, so
    // doubled separators count as one. If the disk has LEV/name.lev, the name lev\NAME.LEV becomes
    // LEV/name.lev.
    while (i <= name.size()) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            if (!part.empty()) {
                std::string matched =
                    (part == "." || part == "..") ? part : match_in_directory(dir, part);
                dir = dir.empty() ? matched : (dir == "/" ? "/" + matched : dir + "/" + matched);
                part.clear();
            }
        } else {
            part += name[i];
        }
        ++i;
    }
    return dir;
}

void set_shipped_data_directory(const std::string& directory) {
    shipped_directory = directory;
}

const std::string& shipped_data_directory() {
    return shipped_directory;
}

std::string resolve_for_reading(std::string_view name) {
    std::string path = resolve_path(name);
    // A file in the game directory hides the shipped one of the same name.
    if (shipped_directory.empty() || !may_be_shipped(name) || exists_exactly(path)) {
        return path;
    }
    std::string shipped = resolve_path(shipped_directory + "/" + std::string(name));
    return exists_exactly(shipped) ? shipped : path;
}

// Appends a made-up file name to ask whether files in that directory are read through: lgr passes,
// lev does not. The result is not checked for existence.
std::string shipped_counterpart(std::string_view directory) {
    if (shipped_directory.empty() || directory.empty() ||
        !may_be_shipped(std::string(directory) + "/x")) {
        return "";
    }
    return resolve_path(shipped_directory + "/" + std::string(directory));
}

std::FILE* open_file(std::string_view name, const char* mode) {
    const std::string path = only_reads(mode) ? resolve_for_reading(name) : resolve_path(name);
    return std::fopen(path.c_str(), mode);
}

bool file_exists(std::string_view name) {
    std::string path = resolve_for_reading(name);
    struct stat st;
    // Directories and other special files do not count, unlike in exists_exactly.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_file(std::string_view name) {
    return ::unlink(resolve_path(name).c_str()) == 0;
}

bool is_plain_83_name(std::string_view name) {
    // Splits at the first dot, so a second one lands in ext and is refused by the character check:
    // a.b.c has the extension b.c, which passes the length test but not the loop.
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) {
        return false;
    }
    // A trailing dot with nothing after it is refused.
    if (dot != std::string_view::npos && ext.empty()) {
        return false;
    }
    for (std::string_view piece : {base, ext}) {
        for (char c : piece) {
            auto u = static_cast<unsigned char>(c);
            // The bounds shut out spaces, control characters and bytes beyond ASCII; the
            // separators listed here keep the name to a single path part.
            if (u <= 32 || u >= 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' ||
                c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
                return false;
            }
        }
    }
    return true;
}
