#pragma once
// The screen as pictures: the physical-screen picture, the 640x480 back
// buffer of the play view, and the locks that keep drawing into the back
// buffer and drawing straight onto the screen apart.
//
// The back buffer's row 0 is the bottom screen line: presenting flips it.
// Pictures copied with blit_to_screen / blit_rect_to_screen are not flipped: their
// row 0 is the top line.

class picture;

// Sets the graphics mode (platform/screen.h); the first call also creates
// the physical-screen picture that the screen blits draw through.
void set_graphics_mode(int res);

// Whether the physical-screen picture exists (the first set_graphics_mode
// made it): until then nothing can be shown or saved from the screen.
bool screen_picture_made();

// Creates the back buffer (once) and returns it.
picture* create_back_buffer();
// The back buffer's row table.
unsigned char** lock_back_buffer();
// Copies the back buffer to the screen, flipped, and presents it.
void present_back_buffer();

// Locks the back buffer for one frame: a header picture with its rows.
picture* lock_frame();
// Unlocks and presents.
void unlock_frame();

// Lock and unlock the screen for direct drawing (locked_screen_pixel).
void lock_screen();
void unlock_screen();
void locked_screen_pixel(int x, int y, int colour);

// The whole picture to the screen at (0, 0), clipped.
void blit_to_screen(picture* picture);
// The rectangle (x1, y1)-(x2, y2) of the picture to the same place on the screen.
void blit_rect_to_screen(picture* picture, int x1, int y1, int x2, int y2);

// Clears both locks (the fatal path draws its screen whatever was locked).
void release_screen_locks();
