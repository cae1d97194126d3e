/*
 * Gathers the level's polygon edges into one array and spreads them over a uniform grid, so that a
 * query at a point reads one cell's list instead of every line. Lines have to be added before
 * build_cells, which needs at least one and refuses to run twice. After that enumerate_cell picks
 * a list and next_in_cell walks it through a single shared position, so a new query abandons the
 * walk before it. The cells point into the segment array, which keeps its place until the
 * destructor frees it.
 */
#include "sim/segment_grid.h"

#include <cmath>
#include <new>

#include "base/fatal.h"
#include "level/level.h"

segment_grid::segment_grid() {
    segments_ = new (std::nothrow) segment[MAX_SEGMENTS];
    if (!segments_) {
        fatal_error("memory szakaszoknak!");
    }
    for (int i = 0; i < MAX_SEGMENTS; i++) {
        segments_[i] = segment();
    }
}

segment_grid::segment_grid(const level& level) : segment_grid() {
    for (int i = 0; i < MAX_POLYGONS; i++) {
        const polygon* polygon = level.polygons[i];
        if (!polygon || polygon->grass) {
            continue;
        }
        add_polygon(polygon->points, polygon->vertex_count);
    }
}

// The list nodes live inside the blocks and go with them, so only the chain of blocks is walked;
// the next pointer is read before its block is deleted.
segment_grid::~segment_grid() {
    delete[] segments_;
    delete[] cells_;
    node_block* block = first_block_;
    while (block) {
        node_block* next = block->next;
        delete block;
        block = next;
    }
}

void segment_grid::add_polygon(const vec2* points, int count) {
    for (int j = 0; j < count; j++) {
        const vec2& from = points[j];
        // The last point joins back to the first: four points give the edges 0-1, 1-2, 2-3 and
        // 3-0.
        const vec2& to = points[j + 1 < count ? j + 1 : 0];
        if (count_ >= capacity_) {
            internal_error("szakaszok::szakaszok-ban z >= Szakaszmaxszam!");
        }
        segment& segment = segments_[count_];
        segment.start = from;
        segment.vector = to - from;
        // Level files keep y growing downwards; the simulation has y up.
        segment.start.y = -segment.start.y;
        segment.vector.y = -segment.vector.y;
        count_++;
    }
}

// build_cells reads one line through this same cursor, so a full pass afterwards has to begin with
// reset_cursor.
segment* segment_grid::next_segment() {
    if (cursor_ < count_) {
        return &segments_[cursor_++];
    }
    return nullptr;
}

namespace {

// Cells along one axis: trunc(extent / cell size + 1), checked before the
// conversion so that no value can overflow it (a NaN counts as negative).
double cells_along(double extent, double cell_size) {
    return extent / cell_size + 1.0;
}

}  // namespace

void segment_grid::build_cells(double max_radius) {
    if (count_ <= 0) {
        internal_error("szakaszok::rendez-ben szam <= 0!");
    }
    if (cells_) {
        internal_error("szakaszok::rendez-ban nodetomb != NULL!");
    }
    cell_size_ = 1.0;
    max_radius_ = max_radius;
    reset_cursor();
    segment* first = next_segment();
    if (!first) {
        internal_error("Nincs egyetlen szakasz sem definialva!");
    }
    vec2 low = first->start;
    vec2 high = first->start;
    for (int i = 0; i < count_; i++) {
        const segment& s = segments_[i];
        vec2 ends[2] = {s.start, s.start + s.vector};
        for (const vec2& p : ends) {
            if (p.x < low.x)
                low.x = p.x;
            if (p.y < low.y)
                low.y = p.y;
            if (p.x > high.x)
                high.x = p.x;
            if (p.y > high.y)
                high.y = p.y;
        }
    }
    // The border widens the grid on every side: lines spanning x from 0 to 10 give a grid from -6
    // to 16, which is 23 columns.
    low.x -= 6.0;
    low.y -= 6.0;
    high.x += 6.0;
    high.y += 6.0;
    origin_ = low;

    double xcells = cells_along(high.x - low.x, cell_size_);
    double ycells = cells_along(high.y - low.y, cell_size_);
    // Written as a negated comparison so that a NaN fails it as well.
    if (!(xcells > -1.0) || !(ycells > -1.0)) {
        internal_error("xdim < 0 || ydim < 0!");
    }
    // The test comes before truncation: 200.9 still passes and becomes 200 columns, while 201 is
    // refused.
    if (xcells >= max_cells_per_axis + 1 || ycells >= max_cells_per_axis + 1) {
        internal_error("xdim > 200 || ydim > 200!");
    }
    cell_columns_ = static_cast<int>(xcells);
    cell_rows_ = static_cast<int>(ycells);

    int cell_count = cell_columns_ * cell_rows_;
    cells_ = new (std::nothrow) cell_list[cell_count > 0 ? cell_count : 1];
    if (!cells_) {
        fatal_error("memory!");
    }
    // The array comes uninitialised from new, and add_to_cell tests the tail pointer, so every
    // list has to be emptied first.
    for (int i = 0; i < cell_count; i++) {
        cells_[i] = cell_list{nullptr, nullptr};
    }
    for (int i = 0; i < count_; i++) {
        index_segment(segments_[i], max_radius);
    }
}

namespace {

// trunc() of a value that may lie far beyond the grid: anything at or past
// `limit` is `limit` (those cells are ignored anyway).
int trunc_up_to(double value, int limit) {
    if (value >= limit) {
        return limit;
    }
    return static_cast<int>(value);
}

}  // namespace

// Goes through the columns the line spans, widened by the margin g, and in each takes the rows
// between the line's heights at the two column edges, widened by g too. With r = (6, 6), v = (4,
// 2) and g = 0.6 the columns are 5 to 10; in column 6 the heights 6 and 6.5 become 5.4 and 7.1, so
// rows 5 to 7 receive the line.
void segment_grid::index_segment(segment& segment, double max_radius) {
    segment.length = length(segment.vector);
    // A line this short has no dependable direction, and the slope below would divide by almost
    // nothing.
    if (segment.length < 1e-8) {
        internal_error("Vonal hossza tul kicsi!");
    }
    segment.direction = unit(segment.vector);

    vec2 v(segment.vector.x / cell_size_, segment.vector.y / cell_size_);
    vec2 r((segment.start.x - origin_.x) / cell_size_, (segment.start.y - origin_.y) / cell_size_);
    double g = 1.5 * max_radius / cell_size_;

    // Walk along the longer axis, called x below.
    bool swapped = false;
    // With the longer extent as x the slope stays within -1 to 1, and a vertical line does not
    // divide by zero.
    if (std::fabs(v.x) < std::fabs(v.y)) {
        v = vec2(v.y, v.x);
        r = vec2(r.y, r.x);
        swapped = true;
    }
    // Starting from the other end describes the same line and lets the columns run upwards.
    if (v.x < 0.0) {
        r = r + v;
        v = -v;
    }
    double k = v.y / v.x;
    double b = r.y - k * r.x;

    int i0 = r.x - g > 0.0 ? static_cast<int>(r.x - g) : 0;
    double last_column = r.x + v.x + g;
    if (!(last_column >= 0.0)) {
        internal_error("szakaszok::beindexelvonalat-ban r.x+v.x+maxtav < 0!");
    }
    // The limits change places with the axes, as i counts rows when swapped.
    int along_limit = swapped ? cell_rows_ : cell_columns_;
    int across_limit = swapped ? cell_columns_ : cell_rows_;
    int i1 = trunc_up_to(last_column, along_limit);

    for (int i = i0; i <= i1; i++) {
        double y1 = k * i + b;
        double y2 = k * (i + 1) + b;
        if (y1 > y2) {
            double t = y1;
            y1 = y2;
            y2 = t;
        }
        y1 = y1 - g;
        y2 = y2 + g;
        if (!(y1 <= y2) || y2 < 0.0) {
            internal_error("Bug!");
        }
        int j0 = y1 > 0.0 ? trunc_up_to(y1, across_limit) : 0;
        int j1 = trunc_up_to(y2, across_limit);
        for (int j = j0; j <= j1; j++) {
            if (swapped) {
                add_to_cell(segment, j, i);
            } else {
                add_to_cell(segment, i, j);
            }
        }
    }
}

// Nodes are handed out from blocks that stay where they are, so the lists can keep plain pointers
// to them while the grid grows.
segment_grid::node* segment_grid::new_node() {
    if (!last_block_ || used_in_last_block_ >= nodes_per_block) {
        node_block* block = new (std::nothrow) node_block;
        if (!block) {
            fatal_error("memory!");
        }
        block->next = nullptr;
        if (last_block_) {
            last_block_->next = block;
        } else {
            first_block_ = block;
        }
        last_block_ = block;
        used_in_last_block_ = 0;
    }
    return &last_block_->nodes[used_in_last_block_++];
}

void segment_grid::add_to_cell(segment& segment, int cx, int cy) {
    if (cx < 0 || cy < 0) {
        internal_error("cellax < 0 || cellay < 0!");
    }
    // The walk may reach one index past the last column or row, and such cells are dropped here
    // without complaint.
    if (cx >= cell_columns_ || cy >= cell_rows_) {
        return;
    }
    node* n = new_node();
    n->line = &segment;
    n->next = nullptr;
    // Cells are stored row by row: with 23 columns, column 3 of row 2 is cell 49. Appending at the
    // tail keeps each list in insertion order.
    cell_list& list = cells_[cy * cell_columns_ + cx];
    if (list.tail) {
        list.tail->next = n;
    } else {
        list.head = n;
    }
    list.tail = n;
}

void segment_grid::enumerate_cell(const vec2& p) {
    if (!cells_) {
        internal_error("szakaszok::felsorolasreset-ban !tertomb!");
    }
    double qx = (p.x - origin_.x) / cell_size_;
    double qy = (p.y - origin_.y) / cell_size_;
    // A full cell beyond the far edges no line is within reach (the grid
    // has a 6-unit border), so a bike that left the level there flies on
    // through empty space, as it does beyond the near edges.
    if (qx >= cell_columns_ + 1.0 || qy >= cell_rows_ + 1.0) {
        enumeration_ = nullptr;
        return;
    }
    int cx = 0;
    // Points before the near edge fall into column 0, and likewise into row 0 below.
    if (qx > 0.0) {
        cx = static_cast<int>(qx);
    }
    // A point less than one cell past the far edge truncates to one past the last column, so it is
    // pulled back into the grid.
    if (cx == cell_columns_) {
        cx = cell_columns_ - 1;
    }
    int cy = 0;
    if (qy > 0.0) {
        cy = static_cast<int>(qy);
    }
    if (cy == cell_rows_) {
        cy = cell_rows_ - 1;
    }
    enumeration_ = cells_[cy * cell_columns_ + cx].head;
}

// Returns nullptr at the end of the list and goes on doing so until the next enumerate_cell.
segment* segment_grid::next_in_cell() {
    if (!enumeration_) {
        return nullptr;
    }
    if (!enumeration_->line) {
        internal_error("szakaszok::getnext-ben !nextnode->pvonal");
    }
    segment* segment = enumeration_->line;
    enumeration_ = enumeration_->next;
    return segment;
}
