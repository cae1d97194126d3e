#pragma once
// Small levels for the physics tests, built directly as segment grids.

#include <memory>
#include <vector>

#include "base/vec2.h"
#include "sim/contact.h"
#include "sim/event_queue.h"
#include "sim/segment_grid.h"

namespace sim_test {

// Polygons given in simulation coordinates (y up); the grid is built the way
// the level loader builds it (max_radius 0.4).
class grid_level {
  public:
    explicit grid_level(const std::vector<std::vector<vec2>>& polygons) {
        grid_ = std::make_unique<segment_grid>();
        for (const auto& polygon : polygons) {
            std::vector<vec2> file_points;
            for (const vec2& p : polygon) {
                file_points.push_back(vec2(p.x, -p.y));
            }
            grid_->add_polygon(file_points.data(), static_cast<int>(file_points.size()));
        }
        grid_->build_cells(0.4);
    }
    segment_grid& grid() { return *grid_; }

  private:
    std::unique_ptr<segment_grid> grid_;
};

// A slab whose top edge is the line y = top, from x = left to x = right.
inline std::vector<vec2> slab(double left, double right, double top) {
    return {vec2(left, top), vec2(left, top - 1.0), vec2(right, top - 1.0), vec2(right, top)};
}

struct pushed_event {
    int type;
    double value;
    int object;
};

// Collects the events that integrate pushes into its queue.
class event_log {
  public:
    event_queue* queue() { return &queue_; }
    // Every event pushed so far, oldest first.
    const std::vector<pushed_event>& events() {
        game_event e;
        while (queue_.pop(&e)) {
            events_.push_back({e.type, e.value, e.object});
        }
        return events_;
    }

  private:
    event_queue queue_;
    std::vector<pushed_event> events_;
};

}  // namespace sim_test
