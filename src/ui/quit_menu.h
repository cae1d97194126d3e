#pragma once
// The end of the program through the menus: the exit screen, on which the
// balls fly off, and then the fatal path's "DOS-os kilepes!".

struct gui_context;

// Shows the exit screen until Esc, Enter or Space (keys are taken only after
// the first 50 clock units) and ends the program.
[[noreturn]] void quit_game(gui_context& gui);
