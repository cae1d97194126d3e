#pragma once
// The screen as pictures: the physical-screen picture, the 640x480 back
// buffer of the play view, and the locks that keep drawing into the back
// buffer and drawing straight onto the screen apart.
//
// The back buffer's row 0 is the bottom screen line: presenting flips it.
// Pictures copied with blttoscreen / bltrecttoscreen are not flipped: their
// row 0 is the top line.

class pic8;

// Sets the graphics mode (platform/screen.h); the first call also creates
// fizkep.
void setmode8_l(int res);

// The physical-screen picture, created by the first setmode8_l; null before.
extern pic8* fizkep;

// Creates the back buffer (once) and returns it.
pic8* init_d_dd();
// The back buffer's row table.
unsigned char** lockbackbuffer();
// Copies the back buffer to the screen, flipped, and presents it.
void unlockbackbuffer();

// Locks the back buffer for one frame: a header picture with its rows.
pic8* lbb_p();
// Unlocks and presents.
void ulbb_p();

// Lock and unlock the screen for direct drawing (lfbpixel).
void lfb_p();
void ulfb_p();
void lfbpixel(int x, int y, int colour);

// The whole picture to the screen at (0, 0), clipped.
void blttoscreen(pic8* picture);
// The rectangle (x1, y1)-(x2, y2) of the picture to the same place on the screen.
void bltrecttoscreen(pic8* picture, int x1, int y1, int x2, int y2);

// Clears both locks (the fatal path draws its screen whatever was locked).
void release_screen_locks();
