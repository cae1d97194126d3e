#pragma once
// Small graphics sets made by the tests: pictures drawn here and written as
// PCX files with the program's own writer, put together either by the real
// builder (from a directory and pictures.lst) or, for broken files, by
// assemble() below.

#include <functional>
#include <string>
#include <vector>

namespace lgr_fixture {

using pixel_fn = std::function<int(int x, int y)>;

// The 6-bit palette every fixture picture is written with. Entry 7 is the
// first darkest colour, entry 100 the first brightest; entries 7, 9 and 50
// are dark (every component below 20).
const unsigned char* palette();

// A PCX file of the given size and pixels, as bytes.
std::string pcx(int width, int height, const pixel_fn& pixel);
std::string pcx_filled(int width, int height, int colour);

// Pixel values of the fixed pictures.
int bike_pixel(int bike, int x, int y);  // bike 0 or 1
int colours_pixel(int x, int y);         // qcolors.pcx: 150 + y / 12
// Every small rider picture and the flag is filled with one colour of its own.
int part_colour(const std::string& fixed_name);

struct stored {
    std::string name;   // as stored, with extension
    std::string bytes;  // the PCX file
};

// The 25 fixed pictures (names as the builder stores them).
std::vector<stored> fixed_pictures();
// A food, killer or exit strip: frame k has colour 100 + k, pixel (0, 0) of
// each frame is colour 0.
std::string strip(int width);
// fixed_pictures(), qfood1 and two textures, "sky" (250 wide) and "ground"
// (600 wide), which need these lines in pictures.lst:
extern const char* const BASE_LIST;
std::vector<stored> base_pictures();

// An .lgr file from parts: the header with `count` (or the real number when
// -1), the list block of `list_text`, the pictures and the end marker.
std::string assemble(const std::string& list_text, const std::vector<stored>& pictures,
                     int count = -1);

// Writes lgr/NAME.lgr in the current directory.
void install(const std::string& set_name, const std::string& bytes);

// Writes every picture as a file of its name in the current directory.
void write_directory(const std::vector<stored>& pictures, const std::string& list_text);

}  // namespace lgr_fixture
