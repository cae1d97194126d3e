#pragma once
// A whole 640x480 screen frame saved as a picture file.

#include <string>

// Saves the frame (row 0 at the top, a palette of 768 bytes of 0..63) as PNG
// or PCX, by the name's extension. Returns false when the file could not be
// written.
bool save_frame(const std::string& file, const unsigned char* frame, const unsigned char* palette);
