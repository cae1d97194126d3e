#pragma once
// Decoration pictures of a graphics set (trees, rocks, signs, clouds, ...).

#include <vector>

#include "terrain.h"
#include "theme.h"

std::vector<named_picture> draw_decorations(const set_theme& theme);
