#pragma once
// The segment grid: every collision line of the level being played, in
// simulation coordinates, and a uniform grid of 1x1 cells in which each cell
// lists the lines that come within a margin of it. The physics asks "which
// lines may touch a circle of radius <= maxtav centred here" by enumerating
// the list of the one cell containing the point.
//
// Life cycle: construct (collect the lines) -> rendez (build the grid, once)
// -> any number of enumerations and sequential readings -> destroy.

#include "base/geometry.h"
#include "base/vec2.h"

class topol;

class szakaszok {
  public:
    static constexpr int Szakaszmaxszam = 5130;
    static constexpr int max_cells_per_axis = 200;

    // Collects the edges of every non-grass polygon of the level, y negated.
    explicit szakaszok(const topol& level);
    // An empty grid; lines are added with add_polygon.
    szakaszok();
    ~szakaszok();
    szakaszok(const szakaszok&) = delete;
    szakaszok& operator=(const szakaszok&) = delete;

    // Adds the closed polygon p[0] ... p[n-1] (level coordinates, y down) as
    // n lines in simulation coordinates.
    void add_polygon(const vekt2* points, int count);

    // Builds the grid: every line goes into every cell within 1.5 * maxtav.
    void rendez(double maxtav);

    // Starts enumerating the cell that contains p; getnext returns its lines
    // in insertion order, then nullptr.
    void felsorolasreset(const vekt2& p);
    vonal* getnext();

    // Sequential reading of all lines in order.
    void reset_cursor() { cursor_ = 0; }
    vonal* next_segment();

    int count() const { return count_; }
    int xdim() const { return xdim_; }
    int ydim() const { return ydim_; }
    double cell_size() const { return cell_size_; }
    vekt2 origin() const { return origin_; }
    double maxtav() const { return maxtav_; }

  private:
    struct node {
        vonal* pvonal;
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

    void beindexelvonalat(vonal& segment, double maxtav);
    void add_to_cell(vonal& segment, int cx, int cy);
    node* new_node();

    vonal* segments_ = nullptr;
    int capacity_ = Szakaszmaxszam;
    int count_ = 0;
    int cursor_ = 0;
    cell_list* cells_ = nullptr;
    int xdim_ = 1;
    int ydim_ = 1;
    double cell_size_ = 1.0;
    vekt2 origin_;
    double maxtav_ = 0.0;
    node* enumeration_ = nullptr;
    node_block* first_block_ = nullptr;
    node_block* last_block_ = nullptr;
    int used_in_last_block_ = 0;
};

// The grid of the level being played; built and freed by the level loader.
extern szakaszok* Pszak;
