// One frame of the menu screen with its nine balls and the helmet: the
// tiled background with the texts, the balls moved on and drawn, shown on
// the screen (the video memory; no backend).

#include <benchmark/benchmark.h>

#include <string>

#include "common/figures.h"
#include "common/game.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_balls.h"
#include "gui/menu_screen.h"
#include "image/font.h"
#include "image/screen_pictures.h"
#include "platform/screen.h"

namespace {

void menu_frame(benchmark::State& state) {
    enter_game();
    // The menu pictures are made once for all runs of the figure.
    static fonts menu_fonts;
    static gui_context gui;
    if (!gui.screen_buffer) {
        gui.fonts = &menu_fonts;
        set_graphics_mode(4);
        create_menu_pictures(gui);
        drop_intro_picture(gui.menu_state);
    }
    text_list list(gui.menu_font());
    const char* rows[] = {"Play", "Replay", "Demo", "Options", "Help", "Best Times", "Editor"};
    int y = 80;
    for (const char* row : rows) {
        list.add(row, 200, y);
        y += 50;
    }
    list.set_marker(170, 80);
    menu_screen(gui, &list, 0);  // the texts go into the background once
    for (auto _ : state) {
        menu_screen(gui, &list, 0);
    }
    state.SetLabel(std::to_string(gui.menu_state.balls.n) + " balls");
}

}  // namespace

void add_menu_figures() {
    figure f;
    f.unit = figure_unit::microseconds;
    f.against_floor = true;
    add_figure("menu_frame", f, menu_frame);
}
