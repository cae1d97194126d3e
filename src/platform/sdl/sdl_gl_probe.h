#pragma once
// Whether this display has an OpenGL drawn by a graphics card, found with a
// hidden window of its own that is gone again when the answer comes (the
// game's window is then made once, for the way it will be drawn). A
// processor-drawn OpenGL (a virtual display, a machine without a graphics
// driver) or none at all is no.

bool sdl_has_hardware_gl();
