#pragma once
// rectool render FILE.rec OUTDIR [--every N] [--hud]: plays a replay through
// the game's play view without a screen and writes its frames as PNG.

// argv[0] is "render". Returns the exit code.
int rectool_render(int argc, char** argv);
