#include "base/files.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

namespace {

bool exists_exactly(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The name of the entry of dir equal to part ignoring case, or part itself.
std::string match_in_directory(const std::string& dir, const std::string& part) {
    const std::string exact = dir.empty() ? part : dir + "/" + part;
    if (exists_exactly(exact)) {
        return part;
    }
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

}  // namespace

std::string_view file_name_of(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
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

std::FILE* open_file(std::string_view name, const char* mode) {
    return std::fopen(resolve_path(name).c_str(), mode);
}

bool file_exists(std::string_view name) {
    std::string path = resolve_path(name);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool remove_file(std::string_view name) {
    return ::unlink(resolve_path(name).c_str()) == 0;
}

bool is_plain_83_name(std::string_view name) {
    std::size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) {
        return false;
    }
    if (dot != std::string_view::npos && ext.empty()) {
        return false;
    }
    for (std::string_view piece : {base, ext}) {
        for (char c : piece) {
            auto u = static_cast<unsigned char>(c);
            if (u <= 32 || u >= 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' ||
                c == '?' || c == '"' || c == '<' || c == '>' || c == '|') {
                return false;
            }
        }
    }
    return true;
}
