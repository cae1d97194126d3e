#pragma once
// Writing pictures through the program's own PCX writer.

#include <string>

#include "image.h"

// palette: 768 bytes of 6-bit components.
void write_pcx(const std::string& path, const indexed_image& img, const unsigned char* palette);
