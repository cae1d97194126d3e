#pragma once
// Screenshots: the picture saved as the first free snapNN.pcx of the
// current directory, and the same picture as snapNN.png beside it.

class picture;

// The name of screenshot number n ("snap00.pcx", ... "snap9999.pcx").
const char* snapshot_name(int n, char (&buffer)[16]);

// Saves pic (top line in row 0) with the 6-bit palette. A file already there
// is never replaced, and nothing half-written is left behind. Returns the
// number used, or -1 when the directory cannot be written or every name is
// taken. A write that fails half way ends the program with the PCX writer's
// message. The PNG (same number, same pixels, the palette's colours at 8
// bits, compressed) replaces an older PNG of that name; when it cannot be
// written there is none, and the PCX is kept.
int save_snapshot(picture* pic, const unsigned char* palette);
