#include "ui/quit_menu.h"

#include "base/fatal.h"
#include "gui/menu.h"
#include "gui/menu_balls.h"
#include "gui/menu_screen.h"
#include "platform/keyboard.h"
#include "platform/timer.h"

namespace {

// Clock units before a key may end the exit screen (a key still held from
// the menu must not skip it).
constexpr double KEY_DELAY = 50.0;

}  // namespace

void quit_game() {
    menu_balls.set_leaving();
    const double start = timer_get();
    szoveglista empty;
    while (true) {
        menu_screen(&empty);
        if (timer_get() - start >= KEY_DELAY && mk_kbhit()) {
            const int key = mk_getkey();
            if (key == KEY_ESC || key == KEY_ENTER || key == ' ') {
                break;
            }
        }
    }
    hibamem("DOS-os kilepes!");
}
