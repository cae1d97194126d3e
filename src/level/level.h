#pragma once
// A level: closed polygons, objects and decoration pictures, with names, flags
// and best times; read from and written to level files.
//
// Level files keep y growing downwards. While kerekekfejjellefel is set the
// objects' y values are negated (the convention of play); saving, checksum
// and the editor use the stored convention.

#include <string>

#include "base/vec2.h"
#include "level/level_object.h"
#include "level/level_picture.h"
#include "level/polygon.h"
#include "level/top_ten.h"

constexpr int MAXGYURU = 300;    // polygon slots
constexpr int MAXKEREK = 52;     // object slots
constexpr int MAXSPRITE = 5000;  // picture slots

constexpr int LEVEL_NAME_SIZE = 51;      // bytes, NUL included
constexpr int LEVEL_LGR_NAME_SIZE = 16;  // (the graphics set keeps its own, shorter name fields)
constexpr int TEXTURE_NAME_SIZE = 10;

class topol {
  public:
    // A new level: one box polygon, an exit and a start.
    topol();
    // Reads a level by program name: an internal level ("QWQUU001.LEV") from
    // the archive, else the external file "lev\" + name.
    explicit topol(const char* name);
    ~topol();
    topol(const topol&) = delete;
    topol& operator=(const topol&) = delete;

    // Reads an external level file from a path given by the user (tools).
    static topol* read_path(const std::string& path);

    // Writes the level to "lev\" + name. The file is written beside the old
    // one and moved over it only when complete. Sets level_id.
    void save(const char* name);
    // The same to a path given by the user (tools).
    void save_path(const std::string& path);
    // As save, but a failure returns false (the old file stays) instead of
    // ending the program: the editor keeps the designer's work and says so.
    bool try_save(const char* name);

    // Rewrites the best-times trailer of the external file "lev\" + name.
    void savebesttimes(const char* name);
    void savebesttimes_path(const std::string& path);

    // Unscaled integrity sum: x + y of every vertex, x + y + type of every
    // object, x + y of every picture, in slot order.
    double checksum() const;

    // 1 when the test point (polygon's vertex 0, or point) lies inside an odd
    // number of non-grass polygons other than polygon. Give exactly one.
    int levegoben(const gyuru* polygon, const vekt2* point) const;

    // Orders the objects killers, food, exit, start (stable); returns the
    // object count + 4.
    int killerekelore();

    kerek* getptrkerek(int index);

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
    void boundingbox(int flag, double* xmin, double* ymin, double* xmax, double* ymax) const;
    // The nearest vertex among the polygons shown (not excluded), the
    // nearest object, the nearest picture (while pictures are shown): null
    // when it is farther than the filter's radius.
    gyuru* nearest_vertex(vekt2 point, int* index, double* distance, const gyuru* excluded,
                          const pick_filter& filter);
    kerek* nearest_object(vekt2 point, double* distance, const pick_filter& filter);
    sprite* nearest_picture(vekt2 point, double* distance, const pick_filter& filter);

    // The identifier a level file gets when written: derived from the
    // polygons (either winding) and the objects in play order, so re-saving
    // an unchanged level keeps it and any change to them changes it.
    int content_level_id() const;

    int level_id = 0;
    int topology_errors = 0;
    int locked = 0;
    gyuru* polygons[MAXGYURU] = {};
    kerek* kerektomb[MAXKEREK] = {};
    sprite* sprites[MAXSPRITE] = {};
    char level_name[LEVEL_NAME_SIZE] = {};
    char lgr_name[LEVEL_LGR_NAME_SIZE] = {};
    char ground_name[TEXTURE_NAME_SIZE] = {};
    char sky_name[TEXTURE_NAME_SIZE] = {};
    ::besttimes besttimes = {};
    int besttimes_offset = 0;
    int kerekekfejjellefel = 0;

  private:
    struct empty_tag {};
    explicit topol(empty_tag);
    void read(std::FILE* file, const char* name, bool external);
    void read_internal(int number, const char* name);
    void read_besttimes_trailer(std::FILE* file);
    bool write(std::FILE* file);
};

// The current level.
extern topol* Ptop;

// Number of internal levels.
constexpr int INTERNAL_LEVEL_COUNT = 55;

// n (1..55) for "QWQUUnnn.LEV" in any letter case, else 0.
int internal_level_number(const char* name);

// True for every internal name and for existing files "lev\" + name.
bool level_exists(const char* name);
