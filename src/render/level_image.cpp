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
constexpr int MAXECSETOSZLOP = 1000000000;

// Ground runs shorter than this get texture addresses at load.
constexpr int SHORT_GROUND_RUN = 640;

[[noreturn]] void level_too_big() {
    hibamem("You do not have enough memory to load this level!",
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

ecset_sources::ecset_sources(const lgrfile* set) : set_(set) {
    if (set_) {
        picture_base_.assign(MAXLGRKEP, -1);
        texture_base_.assign(MAXLGRTEXTURA, -1);
        grass_base_.assign(MAXLGRGRASS, -1);
        ground_base_.assign(1, -1);
    }
}

int ecset_sources::add(const unsigned char* row) {
    rows_.push_back(row);
    return static_cast<int>(rows_.size()) - 1;
}

int ecset_sources::rows_of(pic8* picture, std::vector<int>& bases, int i) {
    if (bases[i] < 0) {
        bases[i] = count();
        for (int y = 0; y < picture->getysize(); ++y) {
            add(picture->getptr(y));
        }
    }
    return bases[i];
}

run_value ecset_sources::picture(int i, int offset) {
    if (picture_base_[i] < 0) {
        picture_base_[i] = add(set_->kepek[i].data);
    }
    return value(picture_base_[i], offset);
}

run_value ecset_sources::texture(int t, int row, int column) {
    return value(rows_of(set_->texturak[t].kep, texture_base_, t) + row, column);
}

run_value ecset_sources::grass(int g, int row, int column) {
    return value(rows_of(set_->grass[g], grass_base_, g) + row, column);
}

run_value ecset_sources::ground(int row, int column) {
    return value(rows_of(set_->ground_tiled, ground_base_, 0) + row, column);
}

// ---------------------------------------------------------------- the pool

// Raw storage: new_node writes every node before it is used.
ecset::node* ecset::allocate_block() {
    return static_cast<node*>(::operator new[](sizeof(node) * POOL_BLOCK_NODES, std::nothrow));
}

void ecset::grow_pool() {
    node* block = allocate_block();
    if (!block) {
        if (blocks_.empty()) {
            hiba("Nincs eleg memoria ecset::ecset!");
        }
        level_too_big();
    }
    blocks_.push_back(block);
    pool_capacity_ += POOL_BLOCK_NODES;
}

int ecset::new_node(int x, int hossz, int tavolsag, run_value value) {
    if (pool_used_ == pool_capacity_) {
        grow_pool();
    }
    const int n = pool_used_++;
    new (&at(n)) node{-1, -1, x, hossz, tavolsag, value};
    return n;
}

void ecset::link_after(int after, int n) {
    const int next = at(after).next;
    at(n).prev = after;
    at(n).next = next;
    at(after).next = n;
    if (next >= 0) {
        at(next).prev = n;
    }
}

void ecset::unlink(int n) {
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
void ecset::gather_rows() {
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
    for (int row = 0; row < sorszam_; ++row) {
        int previous = -1;
        for (int n = head_[row]; n >= 0; n = old_at(n).next) {
            const node& old = old_at(n);
            const int m = new_node(old.x, old.hossz, old.tavolsag, old.value);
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

ecset::ecset(int mode, bool details) : mode_(mode) {
    if (!Ptop || !Pszak) {
        hiba("ecset::ecset !Ptop || !Pszak!");
    }
    grow_pool();
    frame_from_segments();
    init_rows(PX_FOLD);
    enter_segments();
    for (int row = 0; row < sorszam_; ++row) {
        rendez(row);
    }
    if (Plgr) {
        sources_ = std::make_shared<ecset_sources>(Plgr);
        ground_ = Plgr->ground_tiled;
        ground_period_ = Plgr->ground_period;
        sky_ = Plgr->sky_tiled;
        sky_period_ = Plgr->sky_period;
    }
    if (mode_ == ECSET_PLAY && details) {
        if (!Plgr) {
            hiba("ecset::ecset !Plgr!");
        }
        add_pictures(CLIPPING_GROUND, FAZIS_FOLDRE);
        add_grass();
        add_pictures(CLIPPING_SKY, FAZIS_EGRE);
        lower_sky_distances();
        add_pictures(CLIPPING_UNCLIPPED, FAZIS_MINDENRE);
        gather_rows();
    }
    if (mode_ == ECSET_NAVIGATOR && Plgr) {
        add_killer_marks();
    }
}

ecset::ecset(const ecset& like, int fill)
    : mode_(like.mode_),
      origin_(like.origin_),
      width_(like.width_),
      height_(like.height_),
      maxx_(like.maxx_),
      sorszam_(like.sorszam_),
      sources_(like.sources_),
      ground_(like.ground_),
      ground_period_(like.ground_period_),
      sky_(like.sky_),
      sky_period_(like.sky_period_) {
    grow_pool();
    init_rows(fill);
}

ecset::ecset(int maxx, int sorszam, int fill) : maxx_(maxx), sorszam_(sorszam) {
    if (sorszam_ > MAXECSETSOR || sorszam_ < 1 || maxx_ < 1 || maxx_ > MAXECSETOSZLOP) {
        hiba("ecset::ecset sorszam-10 > MAXECSETSOR!");
    }
    grow_pool();
    init_rows(fill);
}

ecset::~ecset() noexcept(false) {
    if (!blocks_.empty()) {
        hiba("ecset::~ecset elsotomb");
    }
    if (!compact_) {
        hiba("ecset::~ecset !nagydarabtomb!");
    }
    delete[] compact_;
}

double ecset::scale() const {
    return mode_ == ECSET_NAVIGATOR ? pixels_per_unit / nav_divisor : pixels_per_unit;
}

void ecset::set_sources(std::shared_ptr<ecset_sources> sources) {
    sources_ = std::move(sources);
}

void ecset::set_tiles(pic8* ground, int ground_period, pic8* sky, int sky_period) {
    ground_ = ground;
    ground_period_ = ground_period;
    sky_ = sky;
    sky_period_ = sky_period;
}

void ecset::frame_from_segments() {
    const image_frame frame = mode_ == ECSET_PLAY ? play_image_frame() : navigator_image_frame();
    origin_ = frame.origin;
    width_ = frame.width;
    height_ = frame.height;
    const double s = frame.scale;
    maxx_ = trunc_int(width_ * s);
    sorszam_ = trunc_int(height_ * s);
    if (sorszam_ > MAXECSETSOR) {
        hiba("ecset::ecset sorszam-10 > MAXECSETSOR!");
    }
    // Width costs nothing in runs, but the column arithmetic must not overflow.
    if (maxx_ > MAXECSETOSZLOP || maxx_ < 1 || sorszam_ < 1) {
        hiba("ecset::ecset maxx > MAXECSETOSZLOP!");
    }
}

void ecset::init_rows(int fill) {
    head_.assign(sorszam_, -1);
    tail_.assign(sorszam_, -1);
    hint_.assign(sorszam_, -1);
    mark_shift_ = MIN_MARK_SHIFT;
    while ((maxx_ >> mark_shift_) >= MAX_MARKS_PER_ROW) {
        ++mark_shift_;
    }
    marks_per_row_ = (maxx_ >> mark_shift_) + 1;
    marks_.assign(static_cast<size_t>(sorszam_) * marks_per_row_, -1);
    // The last run must reach beyond every column of the image.
    const int last = std::max(ECSET_LAST_RUN, maxx_ + 10);
    for (int row = 0; row < sorszam_; ++row) {
        const int n = new_node(1, last, 0, code_value(fill));
        head_[row] = n;
        tail_[row] = n;
    }
}

// ---------------------------------------------------------------- segments

void ecset::enter_segments() {
    Pszak->reset_cursor();
    const vonal* segment = Pszak->next_segment();
    if (!segment) {
        hiba("Nincs egyetlen szakasz sem definialva!");
    }
    for (; segment; segment = Pszak->next_segment()) {
        addszakasz(*segment);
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

void ecset::addszakasz(const vonal& segment) {
    vekt2 p = (segment.start - origin_) * pixels_per_unit;
    vekt2 d = segment.vector * pixels_per_unit;
    if (mode_ == ECSET_NAVIGATOR) {
        p = vekt2(p.x / nav_divisor, p.y / nav_divisor);
        d = vekt2(d.x / nav_divisor, d.y / nav_divisor);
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
        if (y < 10 || y >= sorszam_) {
            hiba("ecset::addszakasz y < 10 || y >= sorszam!");
        }
        const int x = trunc_int(y * slope + c + 1);
        if (x < 10 || x > maxx_) {
            hiba("ecset::addszakasz x < 10 || x > maxx!");
        }
        const int n = new_node(x, 0, 0, code_value(up ? PX_FOLD : PX_EG));
        link_after(tail_[y], n);
        tail_[y] = n;
    }
}

void ecset::rendez(int row) {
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
        at(previous).hossz = at(n).x - at(previous).x;
        previous = n;
    }
    at(previous).hossz = std::max(ECSET_LAST_RUN, maxx_ + 10);
    tail_[row] = previous;
}

// ---------------------------------------------------------------- merging

// From node n of a row, the node of that row that holds column x.
int ecset::walk_to(int n, int x) const {
    while (at(n).x > x && at(n).prev >= 0) {
        n = at(n).prev;
    }
    while (at(n).x + at(n).hossz <= x) {
        n = at(n).next;
        if (n < 0) {
            hiba("ecset::addbytesor !pmd (1)!");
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
int ecset::find_node(int row, int x) {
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

void ecset::addbytesor(run_value value, int tavolsag, int x1, int x2, int row, int fazis) {
    if (row < 0 || row >= sorszam_ || blocks_.empty()) {
        hiba("ecset::addbytesor sor kint van!");
    }
    int n = find_node(row, x1);
    int previous = at(n).prev;
    bool merge = false;
    for (;;) {
        const int s = at(n).x;
        const int e = s + at(n).hossz - 1;
        if (x2 < s) {
            hiba("ecset::addbytesor ujx2 < x1!");
        }
        const int successor = at(n).next;
        const run_value next_value = value.advanced(e + 1 - std::max(s, x1));
        previous = beepitegymadarabnyit(n, value, x1, x2, tavolsag, previous, merge, fazis);
        if (x2 <= e) {
            break;
        }
        n = successor;
        if (n < 0) {
            hiba("ecset::addbytesor !pmd (2)!");
        }
        value = next_value;
    }
    hint_[row] = previous;
}

int ecset::beepitegymadarabnyit(int n, run_value value, int x1, int x2, int tavolsag, int prev,
                                bool& merge, int fazis) {
    if (value.pixelek == PX_URES) {
        hiba("ecset::beepitegymadarabnyit-ban nem lehet ureset rarakni!");
    }
    const int here = at(n).value.pixelek;
    if (here == PX_URES && fazis != FAZIS_LYUKRA) {
        hiba("ecset::beepitegymadarabnyit-ban",
             "(int)ujpixelek == PX_URES && fazis != FAZIS_URESRE!");
    }
    const int f = at(n).tavolsag;
    bool replace = false;
    switch (fazis) {
        case FAZIS_FOLDRE:
            replace = here == PX_FOLD || (here != PX_EG && tavolsag < f);
            break;
        case FAZIS_EGRE:
            tavolsag += 10000;
            replace = here == PX_EG || (here != PX_FOLD && tavolsag < f);
            break;
        case FAZIS_MINDENRE:
            replace = here == PX_EG || here == PX_FOLD || tavolsag < f;
            break;
        case FAZIS_LYUKRA:
            if (here == PX_EG || here == PX_FOLD) {
                hiba("ecset::beepitegymadarabnyit fazis == FAZIS_LYUKRA, megis fold vagy eg!");
            }
            replace = here == PX_URES || tavolsag < f;
            break;
        default:
            hiba("ecset::beepitegymadarabnyit nem talalta meg esetet!");
    }
    if (!replace) {
        merge = false;
        return n;
    }
    const int s = at(n).x;
    const int g = s + at(n).hossz - 1;
    x1 = std::max(x1, s);
    x2 = std::min(x2, g);
    if (x2 < s || x1 > g) {
        hiba("ecset::beepitegymadarabnyit ujx2 < x1 || ujx1 > x2!");
    }
    const int h = x2 - x1 + 1;
    // Joins the previous node when it shows the same code at the same distance.
    auto joins_previous = [&]() {
        const node& p = at(prev);
        return p.tavolsag == tavolsag && p.value.pixelek < PX_SOURCE && p.value == value;
    };

    if (x1 > s && x2 == g) {  // the tail of n
        const int m = new_node(x1, h, tavolsag, value);
        link_after(n, m);
        at(n).hossz -= h;
        merge = true;
        return m;
    }
    if (x1 == s && x2 == g) {  // all of n
        if (prev < 0) {
            hiba("6fg67r57fu6t");
        }
        if (!merge && joins_previous()) {
            merge = true;
        }
        if (merge) {
            at(prev).hossz += at(n).hossz;
            unlink(n);
            return prev;
        }
        at(n).value = value;
        at(n).tavolsag = tavolsag;
        merge = true;
        return n;
    }
    if (x1 == s && x2 < g) {  // the head of n
        if (prev < 0) {
            hiba("8796kuyg76");
        }
        if (!merge && joins_previous()) {
            merge = true;
        }
        if (merge) {
            at(prev).hossz += h;
        } else {
            const int m = new_node(s, h, tavolsag, value);
            link_after(prev, m);
        }
        at(n).hossz -= h;
        at(n).x += h;
        at(n).value = at(n).value.advanced(h);
        merge = false;
        return n;
    }
    if (x1 > s && x2 < g) {  // strictly inside n
        const int m = new_node(x1, h, tavolsag, value);
        const int t = new_node(x2 + 1, g - x2, at(n).tavolsag, at(n).value.advanced(x2 + 1 - s));
        link_after(n, m);
        link_after(m, t);
        at(n).hossz = x1 - s;
        merge = false;
        return t;
    }
    hiba("ecset::beepitegymadarabnyit nem talalta meg esetet!");
}

// ---------------------------------------------------------------- finishing

void ecset::foldmutatocsere() {
    if (!ground_ || ground_period_ < 1) {
        hiba("ecset::foldmutatocsere !ground!");
    }
    const int height = ground_->getysize();
    for (int row = 0; row < sorszam_; ++row) {
        const int texture_row = row % height;
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            node& run = at(n);
            if (run.value.pixelek == PX_FOLD && run.hossz < SHORT_GROUND_RUN) {
                run.value = sources_->ground(texture_row, run.x % ground_period_);
            }
        }
    }
}

void ecset::merge_codes() {
    for (int row = 0; row < sorszam_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            if (at(n).value.pixelek >= PX_SOURCE) {
                continue;
            }
            int next = at(n).next;
            while (next >= 0 && at(next).value.pixelek == at(n).value.pixelek) {
                at(n).hossz += at(next).hossz;
                unlink(next);
                next = at(n).next;
            }
        }
        hint_[row] = -1;
    }
}

void ecset::maszkokkitoltese() {
    for (int row = 0; row < sorszam_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            const int code = at(n).value.pixelek;
            if (code < PX_TEXTURE || code >= PX_SOURCE) {
                continue;
            }
            const int t = code - PX_TEXTURE;
            if (!Plgr || t >= Plgr->texturaszam) {
                hiba("ecset::maszkokkitoltese kepindex >= Plgr->kepszam!");
            }
            const lgr_texture& texture = Plgr->texturak[t];
            const int period = texture.xsize;
            if (period < 1) {
                hiba("7ywijohg!");
            }
            const int stored = texture.kep->getxsize();
            const int texture_row = row % texture.kep->getysize();
            int left = at(n).hossz;
            int column = at(n).x;
            int o = column % period;
            // The first piece stays in n, the further ones follow it.
            int piece = std::min(left, stored - o);
            at(n).hossz = piece;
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
                    new_node(column, piece, at(n).tavolsag, sources_->texture(t, texture_row, o));
                link_after(n, m);
                n = m;
            }
        }
        hint_[row] = -1;
    }
}

void ecset::compact() {
    if (blocks_.empty()) {
        hiba("ecset::compact !elsotomb!");
    }
    long long total = 0;
    for (int row = 0; row < sorszam_; ++row) {
        int count = 0;
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            ++count;
        }
        if (count <= 0) {
            hiba("(ecset) megszamol-ban szam <= 0!");
        }
        total += count;
    }
    if (total > 400000000) {
        level_too_big();
    }
    delete[] compact_;
    compact_ = new (std::nothrow) ecset_run[total];
    if (!compact_) {
        level_too_big();
    }
    compact_count_ = static_cast<int>(total);
    row_first_.assign(sorszam_ + 1, 0);
    int next_run = 0;
    for (int row = 0; row < sorszam_; ++row) {
        row_first_[row] = next_run;
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            compact_[next_run++] = ecset_run{at(n).hossz, at(n).value.pixelek, at(n).value.offset};
        }
    }
    row_first_[sorszam_] = next_run;
    cursor1_.assign(sorszam_, cursor{1, 0});
    cursor2_.assign(sorszam_, cursor{1, 0});
}

void ecset::deletemdarabok() {
    if (blocks_.empty()) {
        hiba("ecset::deletemdarabok !elsotomb!");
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

std::vector<ecset_building_run> ecset::building_row(int row) const {
    std::vector<ecset_building_run> out;
    if (blocks_.empty() || row < 0 || row >= sorszam_) {
        return out;
    }
    for (int n = head_[row]; n >= 0; n = at(n).next) {
        out.push_back({at(n).x, at(n).hossz, at(n).tavolsag, at(n).value});
    }
    return out;
}

const ecset_run* ecset::row_runs(int row, int* count) const {
    if (!compact_ || row < 0 || row >= sorszam_) {
        *count = 0;
        return nullptr;
    }
    *count = row_first_[row + 1] - row_first_[row];
    return compact_ + row_first_[row];
}

pixel_pos pixel_position(const ecset& image, vekt2 p) {
    const double s = image.scale();
    return pixel_pos{trunc_int((p.x - image.origin().x) * s),
                     trunc_int((p.y - image.origin().y) * s)};
}
