#pragma once
// The segment grid: every collision line of the level being played, in
// simulation coordinates, and a uniform grid of 1x1 cells in which each cell
// lists the lines that come within a margin of it. The physics asks "which
// lines may touch a circle of radius <= max_radius centred here" by enumerating
// the list of the one cell containing the point.
//
// Life cycle: construct (collect the lines) -> build_cells (build the grid, once)
// -> any number of enumerations and sequential readings -> destroy.

#include "base/geometry.h"
#include "base/vec2.h"

class level;

class segment_grid {
  public:
    static constexpr int MAX_SEGMENTS = 5130;
    static constexpr int max_cells_per_axis = 200;

    // Collects the edges of every non-grass polygon of the level, y negated.
    explicit segment_grid(const level& level);
    // An empty grid; lines are added with add_polygon.
    segment_grid();
    ~segment_grid();
    segment_grid(const segment_grid&) = delete;
    segment_grid& operator=(const segment_grid&) = delete;

    // Adds the closed polygon p[0] ... p[n-1] (level coordinates, y down) as
    // n lines in simulation coordinates.
    void add_polygon(const vec2* points, int count);

    // Builds the grid: every line goes into every cell within 1.5 * max_radius.
    void build_cells(double max_radius);

    // Starts enumerating the cell that contains p; next_in_cell returns its lines
    // in insertion order, then nullptr.
    void enumerate_cell(const vec2& p);
    segment* next_in_cell();

    // Sequential reading of all lines in order.
    void reset_cursor() { cursor_ = 0; }
    segment* next_segment();

    int count() const { return count_; }
    int cell_columns() const { return cell_columns_; }
    int cell_rows() const { return cell_rows_; }
    double cell_size() const { return cell_size_; }
    vec2 origin() const { return origin_; }
    double max_radius() const { return max_radius_; }

  private:
    struct node {
        segment* line;
        node* next;
    };
    struct cell_list {
        node* head;
        node* tail;
    };
    static constexpr int nodes_per_block = 500;
    struct node_block {
        node nodes[nodes_per_block];
        node_block* next;
    };

    void index_segment(segment& segment, double max_radius);
    void add_to_cell(segment& segment, int cx, int cy);
    node* new_node();

    segment* segments_ = nullptr;
    int capacity_ = MAX_SEGMENTS;
    int count_ = 0;
    int cursor_ = 0;
    cell_list* cells_ = nullptr;
    int cell_columns_ = 1;
    int cell_rows_ = 1;
    double cell_size_ = 1.0;
    vec2 origin_;
    double max_radius_ = 0.0;
    node* enumeration_ = nullptr;
    node_block* first_block_ = nullptr;
    node_block* last_block_ = nullptr;
    int used_in_last_block_ = 0;
};
