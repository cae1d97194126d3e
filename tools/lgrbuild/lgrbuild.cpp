// lgrbuild: builds a graphics set (.lgr) from a directory of pictures.
//
//   lgrbuild DIR OUT.lgr
//
// DIR holds 256-colour PCX files (all drawn with the same palette: the set's
// palette is taken from q1bike.pcx) and a text file pictures.lst. The output
// is checked by loading it the way the game does; on any problem the tool
// prints the message and exits with code 1, leaving OUT as it was. The same
// inputs always give the same bytes.
//
// Pictures every set must have (file NAME.pcx, any letter case):
//   q1bike, q2bike     the two bikes, 354 x 298 at least: the frame is cut
//                      from the rectangles (3,36)-(147,184), (32,183)-(147,297),
//                      (146,141)-(273,264) and (272,181)-(353,244); the
//                      colour at (3,36) is transparent in all four pieces
//   q1body q1thigh q1leg q1wheel q1susp1 q1susp2 q1forarm q1up_arm q1head
//   and the same with q2: the riders and bike parts, at most 255 x 255,
//                      pixel (0,0) is the transparent colour
//   qflag              at most 255 x 255, pixel (0,0) transparent
//   qkiller, qexit     animation strips of 40 x 40 frames side by side (width
//                      a multiple of 40); pixel (0,0) is transparent
//   qframe             tile drawn behind the play views
//   qcolors            special colours, each the pixel at x = 6 of rows 6
//                      (navigator ground), 18 (navigator sky), 30 (navigator
//                      frame), 42, 54 (bike 1), 66 (bike 2), 78 (exit),
//                      90 (food), 102 (killers): at least 7 x 103
//   qfood1             food animation (40 x 40 frames); qfood2..qfood9 add
//                      food kinds, counted up to the first missing number
//   at least two textures (kind "text"), "qgrass" counting as one
//
// Special names among the listed pictures: "qgrass" is the grass texture
// (distance 450, ground); names starting "qup_" / "qdown_" are rising /
// falling grass pictures, at least 41 pixels high. These, and qfood1..9,
// need a line in pictures.lst too (any kind but "opti", e.g. "qfood1 mask").
//
// pictures.lst: one line per picture besides the 25 fixed ones (q1*, q2*,
// qflag, qkiller, qexit, qcolors, qframe), at most 3000 lines, ended by the
// first empty line:
//   NAME pict DISTANCE CLIP [TRANSPARENCY]   decoration picture
//   NAME text DISTANCE CLIP                  texture
//   NAME mask [TRANSPARENCY]                 mask
//   NAME opti                                listed but not stored
// NAME: at most 8 characters, no extension. DISTANCE: 0..999 (smaller is
// nearer). CLIP: a word starting with G (ground only), S (sky only) or U
// (unclipped). TRANSPARENCY: the transparent colour, tl (default; the
// top-left pixel), tr, bl, br, t0 (colour 0) or no (none; not allowed for
// pict). Limits per set: 1000 pictures, 200 masks, 100 textures, 100 grass
// pictures; a texture at most 16383 pixels wide.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/fatal.h"
#include "lgr/graphics_set.h"
#include "lgr/graphics_set_builder.h"

namespace {

namespace fs = std::filesystem;

// What must go when the tool stops early.
std::string partial_output;
std::string check_directory;

void clean_up() {
    std::error_code ignored;
    if (!partial_output.empty()) {
        fs::remove(partial_output, ignored);
    }
    if (!check_directory.empty()) {
        fs::remove_all(check_directory, ignored);
    }
}

[[noreturn]] void tool_sink(const fatal_message& m) {
    const char* text = m.text;
    int first_detail = 0;
    // Internal checks arrive behind this header; their own text is detail 0.
    if (std::strcmp(text, "message.inf accessed\n") == 0 && m.detail[0]) {
        text = m.detail[0];
        first_detail = 1;
    }
    std::fprintf(stderr, "lgrbuild: %s", text);
    for (int i = first_detail; i < 3; ++i) {
        if (m.detail[i]) {
            std::fprintf(stderr, " %s", m.detail[i]);
        }
    }
    std::fprintf(stderr, "\n");
    clean_up();
    std::exit(1);
}

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "lgrbuild: %s\n", what.c_str());
    clean_up();
    std::exit(1);
}

// Loads the built file as the game would: "lgr\CHECK.lgr" from a directory
// of its own.
void check_by_loading(const std::string& built, const fs::path& back_to) {
    char pattern[] = "/tmp/lgrbuild-XXXXXX";
    if (!::mkdtemp(pattern)) {
        fail("cannot make a directory for checking the output");
    }
    check_directory = pattern;
    std::error_code ec;
    fs::create_directory(check_directory + "/lgr", ec);
    if (!ec) {
        fs::create_symlink(built, check_directory + "/lgr/CHECK.lgr", ec);
    }
    if (ec || ::chdir(check_directory.c_str()) != 0) {
        fail("cannot prepare the check of the output");
    }
    {
        graphics_set set("CHECK");
        std::printf(
            "lgrbuild: %d pictures, %d masks, %d textures, %d grass pictures, "
            "%d food kinds\n",
            set.decoration_count, set.mask_count, set.texture_count, set.grass_count,
            set.food_kinds);
    }
    if (::chdir(back_to.c_str()) != 0) {
        fail("cannot return to " + back_to.string());
    }
    fs::remove_all(check_directory, ec);
    check_directory.clear();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: lgrbuild DIR OUT.lgr\n"
                     "  builds a graphics set from the PCX files and pictures.lst in DIR\n");
        return 2;
    }
    set_fatal_sink(tool_sink);
    set_internal_messages_shown(true);
    std::error_code ec;
    const fs::path start = fs::current_path(ec);
    const fs::path out = fs::absolute(argv[2], ec);
    if (ec || !fs::is_directory(argv[1], ec)) {
        fail(std::string("not a directory: ") + argv[1]);
    }
    partial_output = out.string() + ".part" + std::to_string(::getpid());

    if (::chdir(argv[1]) != 0) {
        fail(std::string("cannot enter ") + argv[1]);
    }
    write_lgr_file(partial_output.c_str());
    check_by_loading(partial_output, start);

    if (std::rename(partial_output.c_str(), out.c_str()) != 0) {
        fail("cannot write " + out.string() + ": " + std::strerror(errno));
    }
    partial_output.clear();
    std::printf("lgrbuild: %s written\n", out.string().c_str());
    return 0;
}
