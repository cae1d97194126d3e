/*
 * Breaks up to three strings into one shared list of lines, preferring spaces as break points.
 * Text that does not fit in the list is dropped.
 */
#include "base/error_lines.h"

#include <cstring>

namespace {

// Appends the lines of one string; each string starts a new line.
void wrap_into(const char* text, std::vector<std::string>& lines) {
    const std::string s = text;
    std::size_t pos = 0;
    while (lines.size() < static_cast<std::size_t>(max_error_lines)) {
        const std::size_t rest = s.size() - pos;
        if (rest <= static_cast<std::size_t>(error_line_width)) {
            lines.push_back(s.substr(pos));
            return;
        }
        // Look back from position 34 for a space to break at.
        std::size_t k = error_line_width;
        // Position 34 itself may hold the space, so a line can use its full width. In a
        // 40-character text whose only space is at 30, the first line is characters 0 to 29 and
        // the next starts at 31.
        while (k > 0 && s[pos + k] != ' ') {
            --k;
        }
        if (k > 0) {
            lines.push_back(s.substr(pos, k));
            pos += k;
            while (pos < s.size() && s[pos] == ' ') {
                ++pos;
            }
        } else {
            // No space to break at, so the word is cut at the full width and nothing is skipped.
            lines.push_back(s.substr(pos, error_line_width));
            pos += error_line_width;
        }
    }
}

}  // namespace

std::vector<std::string> error_screen_lines(const char* message, const char* detail1,
                                            const char* detail2) {
    std::vector<std::string> lines;
    for (const char* text : {message, detail1, detail2}) {
        if (text) {
            wrap_into(text, lines);
        }
    }
    return lines;
}
