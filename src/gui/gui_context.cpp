/*
 * Frees the drawing buffer along with the context and finds each font through the shared set,
 * giving null while no set is attached.
 */
#include "gui/gui_context.h"

#include "image/font.h"
#include "image/picture.h"

gui_context::~gui_context() {
    delete screen_buffer;
}

font* gui_context::menu_font() const {
    return fonts ? fonts->menu.get() : nullptr;
}

font* gui_context::dialog_font() const {
    return fonts ? fonts->small_bold.get() : nullptr;
}

font* gui_context::small_regular_font() const {
    return fonts ? fonts->small_regular.get() : nullptr;
}
