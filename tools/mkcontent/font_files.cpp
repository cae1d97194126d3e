/*
 * Asks fontconfig for the file behind a font pattern and accepts it only under the expected file
 * name, because fontconfig answers with its nearest font when the wanted one is absent.
 */
#include "font_files.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <stdexcept>

namespace {

std::string matched_file(const char* pattern) {
    if (!FcInit()) {
        throw std::runtime_error("fontconfig cannot start");
    }
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted) {
        throw std::runtime_error(std::string("bad font pattern ") + pattern);
    }
    // Both substitutions have to be done before FcFontMatch, which expects a pattern already
    // filled in.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        // The path belongs to the match, so it is copied before the match is destroyed.
        file = reinterpret_cast<const char*>(path);
    }
    if (match) {
        FcPatternDestroy(match);
    }
    FcPatternDestroy(wanted);
    return file;
}

}  // namespace

std::string font_file(const char* pattern, const char* expected_file) {
    const std::string file = matched_file(pattern);
    // Directories are ignored. An empty result has an empty file name and so ends here too.
    if (std::filesystem::path(file).filename() != expected_file) {
        throw std::runtime_error(std::string("the font ") + pattern + " (" + expected_file +
                                 ") is not installed" +
                                 (file.empty() ? "" : ", fontconfig offers " + file) +
                                 " (Debian: fonts-dejavu-core fonts-dejavu-extra)");
    }
    return file;
}
