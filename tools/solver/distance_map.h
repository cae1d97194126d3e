#pragma once
// Distances through the air of a level: for one target point, how far every
// place is from it along paths that keep clear of the ground. The search
// measures its progress with them.

#include <vector>

#include "base/vec2.h"

class level;

// The level's air on a grid of small square cells (simulation coordinates,
// y up). A cell is free when its centre lies in the air and keeps clear of
// every line by a small margin.
class air_grid {
  public:
    explicit air_grid(const level& level);

    int width() const { return width_; }
    int height() const { return height_; }
    bool free(int x, int y) const { return free_[y * width_ + x] != 0; }
    // The cell of a point, clamped to the grid.
    void cell_of(vec2 p, int* x, int* y) const;

  private:
    double cell_ = 0.25;
    vec2 origin_;
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> free_;
};

// Path lengths from one target through the free cells.
class distance_map {
  public:
    distance_map(const air_grid& grid, vec2 target);

    // The distance of a point (near cells are tried when its own cell is not
    // free); a large value when the target cannot be reached from there.
    double at(vec2 p) const;

    static constexpr double UNREACHABLE = 1e6;

  private:
    const air_grid* grid_;
    std::vector<float> distance_;
};
