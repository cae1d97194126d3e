#pragma once
// The look of one graphics set: its name, colours and which decorations it
// carries. The sets share the drawing code; the theme picks what is drawn.

#include <string>

#include "paint.h"

enum class set_kind { meadow, desert, winter };

struct set_theme {
    std::string name;  // the .lgr name
    set_kind kind;
    // Navigator colours (qcolors rows 6, 18, 30, 54, 66, 78, 90, 102).
    std::uint32_t nav_ground, nav_sky, nav_frame, nav_kept, nav_bike1, nav_bike2, nav_exit,
        nav_food, nav_killer;
};

set_theme meadow_theme();
set_theme desert_theme();
set_theme winter_theme();
