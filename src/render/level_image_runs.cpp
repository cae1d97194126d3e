// The run lists of a level image being built: the node pool they live in,
// merging a run into a row by distance, and the finishing passes that end in
// the compact array of finished runs.

#include <algorithm>
#include <new>
#include <vector>

#include "base/fatal.h"
#include "image/picture.h"
#include "lgr/graphics_set.h"
#include "render/level_image.h"

namespace {

// Ground runs shorter than this get texture addresses at load.
constexpr int SHORT_GROUND_RUN = 640;

[[noreturn]] void level_too_big() {
    fatal_error("You do not have enough memory to load this level!",
                "Try to set the graphich detail to low at the options.");
}

}  // namespace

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
    const graphics_set* set = graphics();
    for (int row = 0; row < row_count_; ++row) {
        for (int n = head_[row]; n >= 0; n = at(n).next) {
            const int code = at(n).value.content;
            if (code < PX_TEXTURE || code >= PX_SOURCE) {
                continue;
            }
            const int t = code - PX_TEXTURE;
            if (!set || t >= set->texture_count) {
                internal_error("ecset::maszkokkitoltese kepindex >= Plgr->kepszam!");
            }
            const texture_picture& texture = set->textures[t];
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
