#pragma once
// The 640x480, 256-colour screen. What the program draws on the screen lands
// in an in-memory "video memory" (row 0 is the top line); the backend shows
// it (see platform/backend.h for when).

constexpr int SCREEN_XSIZE = 640;
constexpr int SCREEN_YSIZE = 480;

// Sets the graphics mode; only code 4 (640x480x8) is ever used. The first
// call reads setup.vid.
void set_screen_resolution(int res);

// Back to "text mode": the resolution code becomes 0 and the window goes away
// (the fatal path prints to the terminal afterwards).
void set_text_mode();

// The resolution code in force: 0 text mode, 4 after set_graphics_mode(4).
int screen_resolution();

// Screen access in screen coordinates (row 0 = top line). Parts of a run
// outside the screen are ignored.
void write_screen_row(int x, int y, const unsigned char* src, int n);
void read_screen_row(int x, int y, unsigned char* dst, int n);
void set_screen_pixel(int x, int y, int colour);

// The video memory, SCREEN_XSIZE * SCREEN_YSIZE bytes, row 0 first.
const unsigned char* video_memory();
unsigned char* video_memory_for_writing();

// True when the video memory was written since the last call (which clears it).
bool take_screen_changed();
// Marks the video memory as changed (palette loads, full-frame writes).
void mark_screen_changed();
