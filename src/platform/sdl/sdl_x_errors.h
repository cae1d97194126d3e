#pragma once
// Xlib's default answer to an error from the X server is to print it and
// end the process with exit code 1. Errors the server reports while the
// window is being closed (about requests the program no longer cares for)
// must not turn a finished game into a failed one.

// Puts a handler in front of Xlib's default one. Called before SDL starts,
// so that SDL's own handler passes errors on to it; nothing happens where
// SDL does not use Xlib.
void install_x_error_guard();

// From now on X errors are dropped: the window is closing.
void ignore_x_errors();
