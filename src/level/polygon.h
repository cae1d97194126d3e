#pragma once
// A closed polygon of a level: ground/sky border, or a grass polygon that only
// draws grass along its edges.

#include <cstdio>

#include "base/vec2.h"

constexpr int MAX_VERTICES = 1000;  // vertices of one polygon (at least 3)

class level;

class polygon {
  public:
    // Reads one polygon record.
    explicit polygon(std::FILE* file);
    // A polygon with the given vertices (3..MAX_VERTICES), capacity count + 10.
    polygon(const vec2* vertices, int count, int grass_);
    ~polygon();
    polygon(const polygon&) = delete;
    polygon& operator=(const polygon&) = delete;

    // The editor's default polygon: the box of a new level, capacity 10.
    polygon();

    // --- Editor operations (level/editing.cpp) ---

    // Sets vertex k.
    void set_vertex(int k, vec2 point);
    // Inserts a copy of vertex k after it; 0 when the polygon already has
    // MAX_VERTICES vertices, else 1.
    int duplicate_vertex(int k);
    // Deletes vertex k; a triangle stays as it is.
    void delete_vertex(int k);
    // Distance to the nearest vertex (the first of equals) and its index.
    double closest_vertex(vec2 point, int* index) const;
    // The first edge, in edge order, crossed by the segment r .. r + v,
    // skipping the edges k-1, k, k+1 (none when k < 0): 1 and the crossing
    // point in *hit, or 0. Not for grass.
    int first_crossing(vec2 r, vec2 v, int k, vec2* hit) const;
    // Moves a vertex a little (at random) away from its successor when the
    // two are closer than 2e-7 in both x and y.
    void separate_close_points();
    // Widens the box by every vertex.
    void extend_box(double* xmin, double* ymin, double* xmax, double* ymax) const;

    // Writes the polygon record. A non-grass polygon is first turned so that
    // polygons inside an odd number of others wind with orientation 0 and all
    // others with 1 (the vertex order changes in memory too).
    void save(std::FILE* file, const level* level);

    // Number of edges crossed by the segment point -> far. Not for grass.
    int crossings(const vec2& point, const vec2& far) const;

    // 1 or 0 by the angle-sum rule. Not for grass.
    int orientation() const;

    // Sum of x + y over the vertices.
    double coordinate_sum() const;

    // Reverses the vertex order in place.
    void reverse();

    int capacity = 0;      // allocated vertex slots
    int vertex_count = 0;  // vertex count, 3..MAX_VERTICES
    vec2* points = nullptr;
    int grass = 0;

  private:
    // Ten more vertex slots (new ones zeroed, old vertices kept).
    void grow();
};

// The angle at b turning from b->c to b->a, in 0 .. 2*pi. While a, b, c lie
// in line with a folded back onto c, a (a local copy) is nudged sideways by a
// random amount and the angle taken again.
double angle_at(vec2 a, const vec2& b, const vec2& c);
