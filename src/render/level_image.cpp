#include "render/level_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "base/geometry.h"
#include "base/units.h"
#include "image/picture.h"
#include "level/level.h"
#include "lgr/graphics_set.h"
#include "sim/bike.h"
#include "sim/object_rules.h"
#include "sim/segment_grid.h"

namespace {

// Columns beyond this would overflow the run arithmetic.
constexpr int MAX_IMAGE_COLUMNS = 1000000000;

// Ground runs shorter than this get texture addresses at load.
constexpr int SHORT_GROUND_RUN = 640;

[[noreturn]] void level_too_big() {
    fatal_error("You do not have enough memory to load this level!",
                "Try to set the graphich detail to low at the options.");
}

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

// ---------------------------------------------------------------- sources

level_image_sources::level_image_sources(const graphics_set* set) : set_(set) {
    if (set_) {
        picture_base_.assign(MAX_DECORATIONS, -1);
        texture_base_.assign(MAX_TEXTURES, -1);
        grass_base_.assign(MAX_GRASS_PICTURES, -1);
        ground_base_.assign(1, -1);
    }
}

int level_image_sources::add(const unsigned char* row) {
    rows_.push_back(row);
    return static_cast<int>(rows_.size()) - 1;
}

int level_image_sources::rows_of(::picture* picture, std::vector<int>& bases, int i) {
    if (bases[i] < 0) {
        bases[i] = count();
        for (int y = 0; y < picture->get_ysize(); ++y) {
            add(picture->row_pointer(y));
        }
    }
    return bases[i];
}

run_value level_image_sources::picture(int i, int offset) {
    if (picture_base_[i] < 0) {
        picture_base_[i] = add(set_->decorations[i].data);
    }
    return value(picture_base_[i], offset);
}

run_value level_image_sources::texture(int t, int row, int column) {
    return value(rows_of(set_->textures[t].image, texture_base_, t) + row, column);
}

run_value level_image_sources::grass(int g, int row, int column) {
    return value(rows_of(set_->grass[g], grass_base_, g) + row, column);
}

run_value level_image_sources::ground(int row, int column) {
    return value(rows_of(set_->ground_tiled, ground_base_, 0) + row, column);
}

// ---------------------------------------------------------------- the pool

// Raw storage: new_node writes every node before it is used.
level_image::node* level_image::allocate_block() {
    return static_cast<node*>(::operator new[](sizeof(node) * POOL_BLOCK_NODES, std::nothrow));
}

void level_image::grow_pool() {
    node* block = allocate_block();
    if (!block) {
        if (blocks_.empty()) {
            internal_error("Nincs eleg memoria ecset::ecset!");
        }
        level_too_big();
    }
    blocks_.push_back(block);
    pool_capacity_ += POOL_BLOCK_NODES;
}

int level_image::new_node(int x, int length, int depth, run_value value) {
    if (pool_used_ == pool_capacity_) {
        grow_pool();
    }
    const int n = pool_used_++;
    new (&at(n)) node{-1, -1, x, length, depth, value};
    return n;
}

void level_image::link_after(int after, int n) {
    const int next = at(after).next;
    at(n).prev = after;
    at(n).next = next;
    at(after).next = n;
    if (next >= 0) {
        at(next).prev = n;
    }
}

void level_image::unlink(int n) {
    const int prev = at(n).prev;
    const int next = at(n).next;
    if (prev >= 0) {
        at(prev).next = next;
    }
    if (next >= 0) {
        at(next).prev = prev;
    }
    // An unlinked node was absorbed by the node before it: prev stays,
    // so that a search starting from it finds the node now covering it.
    at(n).next = -1;
    at(n).x = DEAD_NODE;
}

// The nodes of a row were made in the order of the segments and pictures
// that made them, so a row's nodes lie all over the pool. The finishing
// passes walk every row in order: copied row by row into a new pool, each
// row's nodes are consecutive and those walks read memory straight through.
void level_image::gather_rows() {
    std::vector<node*> old_blocks;
    old_blocks.swap(blocks_);
    auto old_at = [&old_blocks](int n) -> node& {
        return old_blocks[n >> POOL_SHIFT][n & (POOL_BLOCK_NODES - 1)];
    };
    node* first = allocate_block();
    if (!first) {
        level_too_big();
    }
    blocks_.push_back(first);
    pool_used_ = 0;
    pool_capacity_ = POOL_BLOCK_NODES;
    for (int row = 0; row < row_count_; ++row) {
        int previous = -1;
        for (int n = head_[row]; n >= 0; n = old_at(n).next) {
            const node& old = old_at(n);
            const int m = new_node(old.x, old.length, old.depth, old.value);
            if (previous < 0) {
                head_[row] = m;
            } else {
                at(previous).next = m;
                at(m).prev = previous;
            }
            previous = m;
        }
        tail_[row] = previous;
        hint_[row] = -1;
    }
    std::fill(marks_.begin(), marks_.end(), -1);
    for (node* block : old_blocks) {
        ::operator delete[](block);
    }
}

// ---------------------------------------------------------------- images

level_image::level_image(int mode, bool details) : mode_(mode) {
    if (!current_level || !current_segment_grid) {
        internal_error("ecset::ecset !Ptop || !Pszak!");
    }
    grow_pool();
    frame_from_segments();
    init_rows(PX_GROUND);
    enter_segments();
    for (int row = 0; row < row_count_; ++row) {
        sort_row(row);
    }
    if (current_graphics_set) {
        sources_ = std::make_shared<level_image_sources>(current_graphics_set);
        ground_ = current_graphics_set->ground_tiled;
        ground_period_ = current_graphics_set->ground_period;
        sky_ = current_graphics_set->sky_tiled;
        sky_period_ = current_graphics_set->sky_period;
    }
    if (mode_ == LEVEL_IMAGE_PLAY && details) {
        if (!current_graphics_set) {
            internal_error("ecset::ecset !Plgr!");
        }
        add_pictures(CLIPPING_GROUND, COVER_GROUND);
        add_grass();
        add_pictures(CLIPPING_SKY, COVER_SKY);
        lower_sky_distances();
        add_pictures(CLIPPING_UNCLIPPED, COVER_ALL);
        gather_rows();
    }
    if (mode_ == LEVEL_IMAGE_NAVIGATOR && current_graphics_set) {
        add_killer_marks();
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

void level_image::set_sources(std::shared_ptr<level_image_sources> sources) {
    sources_ = std::move(sources);
}

void level_image::set_tiles(picture* ground, int ground_period, picture* sky, int sky_period) {
    ground_ = ground;
    ground_period_ = ground_period;
    sky_ = sky;
    sky_period_ = sky_period;
}

void level_image::frame_from_segments() {
    const image_frame frame =
        mode_ == LEVEL_IMAGE_PLAY ? play_image_frame() : navigator_image_frame();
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

void level_image::enter_segments() {
    current_segment_grid->reset_cursor();
    const segment* segment = current_segment_grid->next_segment();
    if (!segment) {
        internal_error("Nincs egyetlen szakasz sem definialva!");
    }
    for (; segment; segment = current_segment_grid->next_segment()) {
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

// ---------------------------------------------------------------- merging

// From node n of a row, the node of that row that holds column x.
int level_image::walk_to(int n, int x) const {
    while (at(n).x > x && at(n).prev >= 0) {
        n = at(n).prev;
    }
    while (at(n).x + at(n).length <= x) {
        n = at(n).next;
        if (n < 0) {
            internal_error("ecset::addbytesor !pmd (1)!");
        }
    }
    return n;
}

// The node of the row that holds column x. Pictures come in any order, so
// the row's last insertion may lie far from x; each row therefore keeps, for
// every 2^mark_shift_-th column c, the node that held c when last looked at.
// That node may have been split or absorbed since, but the one holding c
// now lies right next to it. Marks are set from left to right, so that no
// stretch of the row is walked twice to set them.
int level_image::find_node(int row, int x) {
    const int k = std::clamp(x >> mark_shift_, 0, marks_per_row_ - 1);
    int* marks = marks_.data() + static_cast<size_t>(row) * marks_per_row_;
    // The next piece of the same picture row usually lies just right of
    // the last insertion.
    const int hint = hint_[row];
    if (hint >= 0 && marks[k] >= 0 && at(hint).x >= (k << mark_shift_) && at(hint).x <= x) {
        return walk_to(hint, x);
    }
    int j = k;
    while (j >= 0 && marks[j] < 0) {
        --j;
    }
    int n = head_[row];
    if (j >= 0) {
        n = marks[j];
        while (n >= 0 && at(n).x == DEAD_NODE) {
            n = at(n).prev;  // the node that absorbed it
        }
        if (n < 0) {
            n = head_[row];
        }
    } else {
        j = 0;
    }
    for (; j <= k; ++j) {
        n = walk_to(n, j << mark_shift_);
        marks[j] = n;
    }
    return walk_to(n, x);
}

void level_image::add_run(run_value value, int depth, int x1, int x2, int row, int cover) {
    if (row < 0 || row >= row_count_ || blocks_.empty()) {
        internal_error("ecset::addbytesor sor kint van!");
    }
    int n = find_node(row, x1);
    int previous = at(n).prev;
    bool merge = false;
    for (;;) {
        const int s = at(n).x;
        const int e = s + at(n).length - 1;
        if (x2 < s) {
            internal_error("ecset::addbytesor ujx2 < x1!");
        }
        const int successor = at(n).next;
        const run_value next_value = value.advanced(e + 1 - std::max(s, x1));
        previous = merge_run_piece(n, value, x1, x2, depth, previous, merge, cover);
        if (x2 <= e) {
            break;
        }
        n = successor;
        if (n < 0) {
            internal_error("ecset::addbytesor !pmd (2)!");
        }
        value = next_value;
    }
    hint_[row] = previous;
}

int level_image::merge_run_piece(int n, run_value value, int x1, int x2, int depth, int prev,
                                 bool& merge, int cover) {
    if (value.content == PX_EMPTY) {
        internal_error("ecset::beepitegymadarabnyit-ban nem lehet ureset rarakni!");
    }
    const int here = at(n).value.content;
    if (here == PX_EMPTY && cover != COVER_HOLES) {
        internal_error("ecset::beepitegymadarabnyit-ban",
                       "(int)ujpixelek == PX_URES && fazis != FAZIS_URESRE!");
    }
    const int f = at(n).depth;
    bool replace = false;
    switch (cover) {
        case COVER_GROUND:
            replace = here == PX_GROUND || (here != PX_SKY && depth < f);
            break;
        case COVER_SKY:
            depth += 10000;
            replace = here == PX_SKY || (here != PX_GROUND && depth < f);
            break;
        case COVER_ALL:
            replace = here == PX_SKY || here == PX_GROUND || depth < f;
            break;
        case COVER_HOLES:
            if (here == PX_SKY || here == PX_GROUND) {
                internal_error(
                    "ecset::beepitegymadarabnyit fazis == FAZIS_LYUKRA, megis fold vagy eg!");
            }
            replace = here == PX_EMPTY || depth < f;
            break;
        default:
            internal_error("ecset::beepitegymadarabnyit nem talalta meg esetet!");
    }
    if (!replace) {
        merge = false;
        return n;
    }
    const int s = at(n).x;
    const int g = s + at(n).length - 1;
    x1 = std::max(x1, s);
    x2 = std::min(x2, g);
    if (x2 < s || x1 > g) {
        internal_error("ecset::beepitegymadarabnyit ujx2 < x1 || ujx1 > x2!");
    }
    const int h = x2 - x1 + 1;
    // Joins the previous node when it shows the same code at the same distance.
    auto joins_previous = [&]() {
        const node& p = at(prev);
        return p.depth == depth && p.value.content < PX_SOURCE && p.value == value;
    };

    if (x1 > s && x2 == g) {  // the tail of n
        const int m = new_node(x1, h, depth, value);
        link_after(n, m);
        at(n).length -= h;
        merge = true;
        return m;
    }
    if (x1 == s && x2 == g) {  // all of n
        if (prev < 0) {
            internal_error("6fg67r57fu6t");
        }
        if (!merge && joins_previous()) {
            merge = true;
        }
        if (merge) {
            at(prev).length += at(n).length;
            unlink(n);
            return prev;
        }
        at(n).value = value;
        at(n).depth = depth;
        merge = true;
        return n;
    }
    if (x1 == s && x2 < g) {  // the head of n
        if (prev < 0) {
            internal_error("8796kuyg76");
        }
        if (!merge && joins_previous()) {
            merge = true;
        }
        if (merge) {
            at(prev).length += h;
        } else {
            const int m = new_node(s, h, depth, value);
            link_after(prev, m);
        }
        at(n).length -= h;
        at(n).x += h;
        at(n).value = at(n).value.advanced(h);
        merge = false;
        return n;
    }
    if (x1 > s && x2 < g) {  // strictly inside n
        const int m = new_node(x1, h, depth, value);
        const int t = new_node(x2 + 1, g - x2, at(n).depth, at(n).value.advanced(x2 + 1 - s));
        link_after(n, m);
        link_after(m, t);
        at(n).length = x1 - s;
        merge = false;
        return t;
    }
    internal_error("ecset::beepitegymadarabnyit nem talalta meg esetet!");
}

// ---------------------------------------------------------------- finishing

void level_image::resolve_short_ground_runs() {
    if (!ground_ || ground_period_ < 1) {
        internal_error("ecset::foldmutatocsere !ground!");
    }
    const int height = ground_->get_ysize();
    for (int row = 0; row < row_count_; ++row) {
        const int texture_row = row % height;
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            node& run = at(n);
            if (run.value.content == PX_GROUND && run.length < SHORT_GROUND_RUN) {
                run.value = sources_->ground(texture_row, run.x % ground_period_);
            }
        }
    }
}

void level_image::merge_codes() {
    for (int row = 0; row < row_count_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            if (at(n).value.content >= PX_SOURCE) {
                continue;
            }
            int next = at(n).next;
            while (next >= 0 && at(next).value.content == at(n).value.content) {
                at(n).length += at(next).length;
                unlink(next);
                next = at(n).next;
            }
        }
        hint_[row] = -1;
    }
}

void level_image::resolve_texture_runs() {
    for (int row = 0; row < row_count_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            const int code = at(n).value.content;
            if (code < PX_TEXTURE || code >= PX_SOURCE) {
                continue;
            }
            const int t = code - PX_TEXTURE;
            if (!current_graphics_set || t >= current_graphics_set->texture_count) {
                internal_error("ecset::maszkokkitoltese kepindex >= Plgr->kepszam!");
            }
            const texture_picture& texture = current_graphics_set->textures[t];
            const int period = texture.xsize;
            if (period < 1) {
                internal_error("7ywijohg!");
            }
            const int stored = texture.image->get_xsize();
            const int texture_row = row % texture.image->get_ysize();
            int left = at(n).length;
            int column = at(n).x;
            int o = column % period;
            // The first piece stays in n, the further ones follow it.
            int piece = std::min(left, stored - o);
            at(n).length = piece;
            at(n).value = sources_->texture(t, texture_row, o);
            for (;;) {
                left -= piece;
                column += piece;
                o = (o + piece) % period;
                if (left <= 0) {
                    break;
                }
                piece = std::min(left, stored - o);
                const int m =
                    new_node(column, piece, at(n).depth, sources_->texture(t, texture_row, o));
                link_after(n, m);
                n = m;
            }
        }
        hint_[row] = -1;
    }
}

void level_image::compact() {
    if (blocks_.empty()) {
        internal_error("ecset::compact !elsotomb!");
    }
    long long total = 0;
    for (int row = 0; row < row_count_; ++row) {
        int count = 0;
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            ++count;
        }
        if (count <= 0) {
            internal_error("(ecset) megszamol-ban szam <= 0!");
        }
        total += count;
    }
    if (total > 400000000) {
        level_too_big();
    }
    delete[] compact_;
    compact_ = new (std::nothrow) image_run[total];
    if (!compact_) {
        level_too_big();
    }
    compact_count_ = static_cast<int>(total);
    row_first_.assign(row_count_ + 1, 0);
    int next_run = 0;
    for (int row = 0; row < row_count_; ++row) {
        row_first_[row] = next_run;
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            compact_[next_run++] = image_run{at(n).length, at(n).value.content, at(n).value.offset};
        }
    }
    row_first_[row_count_] = next_run;
    cursor1_.assign(row_count_, cursor{1, 0});
    cursor2_.assign(row_count_, cursor{1, 0});
}

void level_image::free_build_pool() {
    if (blocks_.empty()) {
        internal_error("ecset::deletemdarabok !elsotomb!");
    }
    for (node* block : blocks_) {
        ::operator delete[](block);
    }
    blocks_.clear();
    pool_used_ = 0;
    pool_capacity_ = 0;
    head_.assign(head_.size(), -1);
    tail_.clear();
    hint_.clear();
    marks_.clear();
    marks_.shrink_to_fit();
    scratch_.clear();
    scratch_.shrink_to_fit();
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
