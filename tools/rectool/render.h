#pragma once
// rectool render FILE.rec OUTDIR [--every N] [--hud]: plays a replay through
// the game's play view without a screen and writes its frames as PNG.

// argv[0] is "render". Returns the exit code.
int rectool_render(int argc, char** argv);

// rectool video FILE.rec OUT.mp4 [--scale S] [--fps 30|60]: the same frames
// encoded as a video, with a progress bar on standard error.
int rectool_video(int argc, char** argv);
