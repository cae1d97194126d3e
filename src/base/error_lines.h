#pragma once
// The word wrap of the error screen: the message and its first two details
// broken into at most 10 lines of at most 34 characters.

#include <string>
#include <vector>

constexpr int error_line_width = 34;
constexpr int max_error_lines = 10;

std::vector<std::string> error_screen_lines(const char* message, const char* detail1,
                                            const char* detail2);
