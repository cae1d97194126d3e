#pragma once
// A level: closed polygons, objects and decoration pictures, with names, flags
// and best times; read from and written to level files.
//
// Level files keep y growing downwards. While objects_flipped is set the
// objects' y values are negated (the convention of play); saving, checksum
// and the editor use the stored convention.

#include <string>

#include "base/vec2.h"
#include "level/level_object.h"
#include "level/level_picture.h"
#include "level/polygon.h"
#include "level/top_ten.h"

constexpr int MAX_POLYGONS = 300;   // polygon slots
constexpr int MAX_OBJECTS = 52;     // object slots
constexpr int MAX_PICTURES = 5000;  // picture slots

constexpr int LEVEL_NAME_SIZE = 51;  // bytes, NUL included
constexpr int LEVEL_GRAPHICS_SET_NAME_SIZE =
    16;  // (the graphics set keeps its own, shorter name fields)
constexpr int TEXTURE_NAME_SIZE = 10;

class level {
  public:
    // A new level: one box polygon, an exit and a start.
    level();
    // Reads a level by program name: an internal level ("QWQUU001.LEV") from
    // the archive, else the external file "lev\" + name.
    explicit level(const char* name);
    ~level();
    level(const level&) = delete;
    level& operator=(const level&) = delete;

    // Reads an external level file from a path given by the user (tools).
    static level* read_path(const std::string& path);

    // Writes the level to "lev\" + name. The file is written beside the old
    // one and moved over it only when complete. Sets level_id.
    void save(const char* name);
    // The same to a path given by the user (tools).
    void save_path(const std::string& path);
    // As save, but a failure returns false (the old file stays) instead of
    // ending the program: the editor keeps the designer's work and says so.
    bool try_save(const char* name);

    // Rewrites the best-times trailer of the external file "lev\" + name.
    void save_best_times(const char* name);
    void save_best_times_path(const std::string& path);

    // Unscaled integrity sum: x + y of every vertex, x + y + type of every
    // object, x + y of every picture, in slot order.
    double checksum() const;

    // 1 when the test point (polygon's vertex 0, or point) lies inside an odd
    // number of non-grass polygons other than polygon. Give exactly one.
    int is_in_air(const polygon* polygon, const vec2* point) const;

    // Orders the objects killers, food, exit, start (stable); returns the
    // object count + 4.
    int sort_objects_for_play();

    level_object* object_at(int index);

    // To the play convention (y negated) and back.
    void flip_objects();
    void unflip_objects();

    // --- Editor operations (level/editing.cpp) ---

    // What the editor shows and how far it picks: hidden polygons and
    // pictures are never picked, and nothing farther than radius.
    struct pick_filter {
        bool polygons = true;
        bool grass = true;
        bool pictures = true;
        double radius = 0.0;
    };

    // The extent of every vertex and, with flag set, of every object centre
    // and picture corner (pos). Starts from +-1e11.
    void bounding_box(int flag, double* xmin, double* ymin, double* xmax, double* ymax) const;
    // The nearest vertex among the polygons shown (not excluded), the
    // nearest object, the nearest picture (while pictures are shown): null
    // when it is farther than the filter's radius.
    polygon* nearest_vertex(vec2 point, int* index, double* distance, const polygon* excluded,
                            const pick_filter& filter);
    level_object* nearest_object(vec2 point, double* distance, const pick_filter& filter);
    level_picture* nearest_picture(vec2 point, double* distance, const pick_filter& filter);

    // The identifier a level file gets when written: derived from the
    // polygons (either winding) and the objects in play order, so re-saving
    // an unchanged level keeps it and any change to them changes it.
    int content_level_id() const;

    int level_id = 0;
    int topology_errors = 0;
    int locked = 0;
    polygon* polygons[MAX_POLYGONS] = {};
    level_object* objects[MAX_OBJECTS] = {};
    level_picture* pictures[MAX_PICTURES] = {};
    char level_name[LEVEL_NAME_SIZE] = {};
    char graphics_set_name[LEVEL_GRAPHICS_SET_NAME_SIZE] = {};
    char ground_name[TEXTURE_NAME_SIZE] = {};
    char sky_name[TEXTURE_NAME_SIZE] = {};
    ::best_times_tables best_times_tables = {};
    int best_times_offset = 0;
    int objects_flipped = 0;

  private:
    struct empty_tag {};
    explicit level(empty_tag);
    void read(std::FILE* file, const char* name, bool external);
    void read_internal(int number, const char* name);
    void read_best_times_trailer(std::FILE* file);
    bool write(std::FILE* file);
};

// Number of internal levels.
constexpr int INTERNAL_LEVEL_COUNT = 55;

// n (1..55) for "QWQUUnnn.LEV" in any letter case, else 0.
int internal_level_number(const char* name);

// True for every internal name and for existing files "lev\" + name.
bool level_exists(const char* name);
