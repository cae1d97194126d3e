#pragma once
// A level as written in its source file, before it becomes level JSON.
// Coordinates here have y growing upwards (as the bike sees the world); the
// level file keeps y growing downwards, so the writer negates y.

#include <string>
#include <vector>

struct point {
    double x = 0;
    double y = 0;
};

// A closed polygon: the air outline, an island of ground, or a grass strip.
struct outline {
    std::string name;
    bool grass = false;
    std::vector<point> points;
    int line = 0;  // where it starts in the source, for messages
};

// Grass laid along the surfaces (edges with air above and ground below)
// that lie between x1 and x2, and between y1 and y2.
struct grass_request {
    double x1, x2;
    double y1, y2;
    int line;
};

struct object_source {
    std::string type;     // exit, food, killer, start
    std::string gravity;  // none, up, down, left, right
    int anim = 0;
    point pos;
    int line = 0;
};

// A decoration: a plain picture, or a texture shown through a mask. The
// position is the middle of its bottom edge.
struct picture_source {
    std::string picture;
    std::string texture;
    std::string mask;
    point pos;
    int distance = -1;  // -1: the graphics set's own
    char clipping = 0;  // 0: the graphics set's own, else U, G or S
    bool drop = false;  // stands on the first ground below pos
    int line = 0;
};

struct level_source {
    std::string file;
    std::string title;
    std::string lgr = "default";
    std::string ground = "ground";
    std::string sky = "sky";
    std::vector<outline> outlines;
    std::vector<grass_request> grass;
    std::vector<object_source> objects;
    std::vector<picture_source> pictures;
};

// Reads a level source; every problem is reported as "FILE:LINE: text" and
// ends the program with exit code 1.
level_source read_level_source(const std::string& path);

// Reports a problem in the source and exits.
[[noreturn]] void source_error(const std::string& file, int line, const std::string& text);
