#pragma once
// Finding the TrueType files of the fonts the content is drawn from.

#include <string>

// The file fontconfig gives for a font pattern ("DejaVu Sans:bold"). The
// content must come out the same everywhere, so the match has to be the
// expected file (by its name, such as "DejaVuSans-Bold.ttf"), not a
// stand-in: otherwise this throws, naming the Debian package to install.
std::string font_file(const char* pattern, const char* expected_file);
