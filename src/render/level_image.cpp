// Making a level image: its frame from the level's segments, its rows, the
// sky and ground crossings of every segment sorted into each row's first
// runs, and looking at the result. The run lists and the finishing passes
// are in level_image_runs.cpp, pictures and grass in level_image_pictures.cpp,
// drawing in level_image_draw.cpp.

#include "render/level_image.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/fatal.h"
#include "base/units.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "sim/object_rules.h"
#include "sim/segment_grid.h"

namespace {

// Columns beyond this would overflow the run arithmetic.
constexpr int MAX_IMAGE_COLUMNS = 1000000000;

}  // namespace

int trunc_int(double v) {
    const double t = std::trunc(v);
    if (!(t > -2147483648.0)) {
        return -2147483647 - 1;
    }
    if (t > 2147483647.0) {
        return 2147483647;
    }
    return static_cast<int>(t);
}

// ---------------------------------------------------------------- images

level_image::level_image(const level& level, const graphics_set* set, segment_grid& grid, int mode,
                         bool details)
    : mode_(mode) {
    grow_pool();
    frame_from_segments(grid);
    init_rows(PX_GROUND);
    enter_segments(grid);
    for (int row = 0; row < row_count_; ++row) {
        sort_row(row);
    }
    if (set) {
        sources_ = std::make_shared<level_image_sources>(set);
        ground_ = set->ground_tiled;
        ground_period_ = set->ground_period;
        sky_ = set->sky_tiled;
        sky_period_ = set->sky_period;
    }
    if (mode_ == LEVEL_IMAGE_PLAY && details) {
        if (!set) {
            internal_error("ecset::ecset !Plgr!");
        }
        add_pictures(level, CLIPPING_GROUND, COVER_GROUND);
        add_grass(level);
        add_pictures(level, CLIPPING_SKY, COVER_SKY);
        lower_sky_distances();
        add_pictures(level, CLIPPING_UNCLIPPED, COVER_ALL);
        gather_rows();
    }
    if (mode_ == LEVEL_IMAGE_NAVIGATOR && set) {
        add_killer_marks(level);
    }
}

level_image::level_image(const level_image& like, int fill)
    : mode_(like.mode_),
      origin_(like.origin_),
      width_(like.width_),
      height_(like.height_),
      column_count_(like.column_count_),
      row_count_(like.row_count_),
      sources_(like.sources_),
      ground_(like.ground_),
      ground_period_(like.ground_period_),
      sky_(like.sky_),
      sky_period_(like.sky_period_) {
    grow_pool();
    init_rows(fill);
}

level_image::level_image(int column_count, int row_count, int fill)
    : column_count_(column_count), row_count_(row_count) {
    if (row_count_ > MAX_IMAGE_ROWS || row_count_ < 1 || column_count_ < 1 ||
        column_count_ > MAX_IMAGE_COLUMNS) {
        internal_error("ecset::ecset sorszam-10 > MAXECSETSOR!");
    }
    grow_pool();
    init_rows(fill);
}

level_image::~level_image() noexcept(false) {
    if (!blocks_.empty()) {
        internal_error("ecset::~ecset elsotomb");
    }
    if (!compact_) {
        internal_error("ecset::~ecset !nagydarabtomb!");
    }
    delete[] compact_;
}

double level_image::scale() const {
    return mode_ == LEVEL_IMAGE_NAVIGATOR ? pixels_per_unit / nav_divisor : pixels_per_unit;
}

const graphics_set* level_image::graphics() const {
    return sources_ ? sources_->graphics() : nullptr;
}

void level_image::set_sources(std::shared_ptr<level_image_sources> sources) {
    sources_ = std::move(sources);
}

void level_image::set_tiles(picture* ground, int ground_period, picture* sky, int sky_period) {
    ground_ = ground;
    ground_period_ = ground_period;
    sky_ = sky;
    sky_period_ = sky_period;
}

void level_image::frame_from_segments(segment_grid& grid) {
    const image_frame frame =
        mode_ == LEVEL_IMAGE_PLAY ? play_image_frame(grid) : navigator_image_frame(grid);
    origin_ = frame.origin;
    width_ = frame.width;
    height_ = frame.height;
    const double s = frame.scale;
    column_count_ = trunc_int(width_ * s);
    row_count_ = trunc_int(height_ * s);
    if (row_count_ > MAX_IMAGE_ROWS) {
        internal_error("ecset::ecset sorszam-10 > MAXECSETSOR!");
    }
    // Width costs nothing in runs, but the column arithmetic must not overflow.
    if (column_count_ > MAX_IMAGE_COLUMNS || column_count_ < 1 || row_count_ < 1) {
        internal_error("ecset::ecset maxx > MAXECSETOSZLOP!");
    }
}

void level_image::init_rows(int fill) {
    head_.assign(row_count_, -1);
    tail_.assign(row_count_, -1);
    hint_.assign(row_count_, -1);
    mark_shift_ = MIN_MARK_SHIFT;
    while ((column_count_ >> mark_shift_) >= MAX_MARKS_PER_ROW) {
        ++mark_shift_;
    }
    marks_per_row_ = (column_count_ >> mark_shift_) + 1;
    marks_.assign(static_cast<size_t>(row_count_) * marks_per_row_, -1);
    // The last run must reach beyond every column of the image.
    const int last = std::max(LAST_RUN_LENGTH, column_count_ + 10);
    for (int row = 0; row < row_count_; ++row) {
        const int n = new_node(1, last, 0, code_value(fill));
        head_[row] = n;
        tail_[row] = n;
    }
}

// ---------------------------------------------------------------- segments

void level_image::enter_segments(segment_grid& grid) {
    grid.reset_cursor();
    const segment* segment = grid.next_segment();
    if (!segment) {
        internal_error("Nincs egyetlen szakasz sem definialva!");
    }
    for (; segment; segment = grid.next_segment()) {
        add_segment(*segment);
    }
}

namespace {
// One edge reaches a shared vertex as its start, the next as start +
// vector; the two may differ by a rounding step. On a row boundary that
// step decides the row, and the row at the vertex would get no crossing (or
// two) and flip from there to the level's edge. Such values are put on the
// boundary; elsewhere a rounding step cannot change a row.
double on_row_boundary(double y) {
    const double row = std::round(y);
    return std::abs(y - row) < 1e-7 ? row : y;
}
}  // namespace

void level_image::add_segment(const segment& segment) {
    vec2 p = (segment.start - origin_) * pixels_per_unit;
    vec2 d = segment.vector * pixels_per_unit;
    if (mode_ == LEVEL_IMAGE_NAVIGATOR) {
        p = vec2(p.x / nav_divisor, p.y / nav_divisor);
        d = vec2(d.x / nav_divisor, d.y / nav_divisor);
    }
    p.x = p.x - 0.5;
    p.y = p.y - 0.5;
    const bool up = d.y < 0;
    if (up) {
        p = p + d;
        d = -d;
    }
    if (d.y < 0.001) {
        return;  // horizontal: no row crosses it
    }
    const double y1 = p.y;
    const double y2 = p.y + d.y;
    const double slope = d.x / d.y;
    const double c = ((p.x + d.x) * y1 - p.x * y2) / (y1 - y2);
    // Rows in (y1, y2]: a vertex shared by two edges counts once.
    const int first = trunc_int(on_row_boundary(y1) + 1);
    const int last = trunc_int(on_row_boundary(y2));
    for (int y = first; y <= last; ++y) {
        if (y < 10 || y >= row_count_) {
            internal_error("ecset::addszakasz y < 10 || y >= sorszam!");
        }
        const int x = trunc_int(y * slope + c + 1);
        if (x < 10 || x > column_count_) {
            internal_error("ecset::addszakasz x < 10 || x > maxx!");
        }
        const int n = new_node(x, 0, 0, code_value(up ? PX_GROUND : PX_SKY));
        link_after(tail_[y], n);
        tail_[y] = n;
    }
}

void level_image::sort_row(int row) {
    const int head = head_[row];
    scratch_.clear();
    for (int n = at(head).next; n >= 0; n = at(n).next) {
        scratch_.push_back(n);
    }
    hint_[row] = -1;
    if (scratch_.empty()) {
        return;
    }
    // Stable by x: ties keep the order of entry, which is the node order.
    std::sort(scratch_.begin(), scratch_.end(),
              [this](int a, int b) { return at(a).x != at(b).x ? at(a).x < at(b).x : a < b; });
    // Coincident crossings: equal values leave one, different values none.
    size_t kept = 0;
    for (const int n : scratch_) {
        if (kept > 0 && at(scratch_[kept - 1]).x == at(n).x) {
            if (!(at(scratch_[kept - 1]).value == at(n).value)) {
                --kept;
            }
            continue;
        }
        scratch_[kept++] = n;
    }
    // Equal neighbours: only changes of content remain.
    int previous = head;
    at(head).next = -1;
    for (size_t i = 0; i < kept; ++i) {
        const int n = scratch_[i];
        if (at(n).value == at(previous).value) {
            continue;
        }
        at(n).next = -1;
        at(n).prev = previous;
        at(previous).next = n;
        at(previous).length = at(n).x - at(previous).x;
        previous = n;
    }
    at(previous).length = std::max(LAST_RUN_LENGTH, column_count_ + 10);
    tail_[row] = previous;
}

// ---------------------------------------------------------------- looking

std::vector<image_building_run> level_image::building_row(int row) const {
    std::vector<image_building_run> out;
    if (blocks_.empty() || row < 0 || row >= row_count_) {
        return out;
    }
    for (int n = head_[row]; n >= 0; n = at(n).next) {
        out.push_back({at(n).x, at(n).length, at(n).depth, at(n).value});
    }
    return out;
}

const image_run* level_image::row_runs(int row, int* count) const {
    if (!compact_ || row < 0 || row >= row_count_) {
        *count = 0;
        return nullptr;
    }
    *count = row_first_[row + 1] - row_first_[row];
    return compact_ + row_first_[row];
}

pixel_pos pixel_position(const level_image& image, vec2 p) {
    const double s = image.scale();
    return pixel_pos{trunc_int((p.x - image.origin().x) * s),
                     trunc_int((p.y - image.origin().y) * s)};
}
