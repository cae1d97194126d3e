#pragma once
// A line of text along the bottom of the play screen (the replay controls'
// time and speed), readable whatever the level's palette: the font's
// letters in the palette's lightest colour on a strip of its darkest.

class font;
class picture;

// back is the back buffer (row 0 is the bottom screen line); palette the
// 768 components (0..63) the screen shows.
void draw_status_line(picture* back, font* letters, const unsigned char* palette, const char* text);
