#pragma once
// The development side of graphics sets: building an .lgr file from a
// directory of PCX pictures and its pictures.lst, and cutting one picture
// drawn with a common palette into the single pictures.
//
// Both work in the current directory. A set holds, besides the pictures
// listed in pictures.lst, these fixed pictures (each NAME.pcx):
//   Q1BODY Q2BODY Q1THIGH Q2THIGH Q1LEG Q2LEG Q1FORARM Q2FORARM Q1BIKE Q2BIKE
//   Q1SUSP1 Q2SUSP1 Q1HEAD Q2HEAD Q1UP_ARM Q2UP_ARM Q1SUSP2 Q2SUSP2
//   Q1WHEEL Q2WHEEL QFLAG QEXIT QKILLER QCOLORS QFRAME

// The fixed pictures, in the order they are stored.
constexpr int LGR_FIXED_PICTURE_COUNT = 25;
extern const char* const LGR_FIXED_PICTURES[LGR_FIXED_PICTURE_COUNT];

// Writes the graphics set of the current directory into the file `out_name`.
// Every problem ends the program with a message.
void write_lgr_file(const char* out_name);

// The development command: writes "NONAME.LGR" and ends the program with
// "LGR file is written: ".
[[noreturn]] void build_noname_lgr();

// Cuts "tmp.pcx" into the pictures of the fixed names and of pictures.lst
// (masks left out), each as large as the TGA file of its name says, taking
// the pixels of tmp.pcx in reading order; writes each as NAME.pcx with the
// palette of tmp.pcx and ends the program with "%d PCX files are written!".
[[noreturn]] void split_common_palette_picture();
