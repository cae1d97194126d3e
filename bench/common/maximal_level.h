#pragma once
// The largest level the game takes, made from a fixed seed: as wide and
// high as the segment grid allows, 300 polygons (a wavy floor, grass along
// it, rocks in the sky, all segments the grid holds), 5000 pictures and
// masked textures of the graphics set given, and 52 objects.

class graphics_set;
class level;

constexpr double MAXIMAL_WIDTH = 180.0;  // level units; the grid allows 187
constexpr double MAXIMAL_HEIGHT = 180.0;
constexpr int MAXIMAL_POLYGONS = 300;
constexpr int MAXIMAL_GRASS = 40;
constexpr int MAXIMAL_PICTURES = 5000;
constexpr int MAXIMAL_MASKED = 500;

// A new level for the set it is made for ("DEFAULT").
level* make_maximal_level(const graphics_set& set);
