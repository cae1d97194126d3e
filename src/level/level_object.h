#pragma once
// An object of a level: the exit, a food, a killer or the start.

#include <cstdio>

#include "base/vec2.h"

// Object types (level_object::type).
constexpr int OBJECT_EXIT = 1;    // "E" in the editor
constexpr int OBJECT_FOOD = 2;    // "F"
constexpr int OBJECT_KILLER = 3;  // "K"
constexpr int OBJECT_START = 4;   // "S"

// Gravity of a food object (level_object::gravity).
constexpr int FOOD_GRAVITY_NONE = 0;
constexpr int FOOD_GRAVITY_UP = 1;
constexpr int FOOD_GRAVITY_DOWN = 2;
constexpr int FOOD_GRAVITY_LEFT = 3;
constexpr int FOOD_GRAVITY_RIGHT = 4;

constexpr int OBJECT_ANIM_COUNT = 9;  // food animations 0..8

class level_object {
  public:
    level_object() = default;
    level_object(vec2 pos_, int type_, int gravity_ = 0, int anim_ = 0)
        : pos(pos_), type(type_), gravity(gravity_), anim(anim_) {}

    // Reads one 32-byte object record.
    explicit level_object(std::FILE* file);

    // Writes the object record (x, y, type, gravity, anim).
    void save(std::FILE* file) const;

    vec2 pos;
    // Pixel positions filled by the ground rasterizer for the play view and
    // the navigator; never stored in the file.
    int image_x = 0;
    int image_y = 0;
    int navigator_x = 0;
    int navigator_y = 0;
    int type = 0;
    int gravity = 0;
    int anim = 0;
    int active = 0;  // 1 while the object takes part in the running game
    double anim_phase = 0.0;
};
