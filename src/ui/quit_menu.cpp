#include "ui/quit_menu.h"

#include "base/fatal.h"
#include "gui/gui_context.h"
#include "gui/menu.h"
#include "gui/menu_screen.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

namespace {

// Clock units before a key may end the exit screen (a key still held from
// the menu must not skip it).
constexpr double KEY_DELAY = 50.0;

}  // namespace

void quit_game(gui_context& gui) {
    gui.menu_state.balls.set_leaving();
    const double start = timer_get();
    text_list empty(gui.menu_font());
    while (true) {
        menu_screen(gui, &empty);
        if (timer_get() - start >= KEY_DELAY && key_waiting()) {
            const int key = wait_key();
            if (key == KEY_ESC || key == KEY_ENTER || key == ' ') {
                break;
            }
        }
    }
    fatal_error("DOS-os kilepes!");
}
