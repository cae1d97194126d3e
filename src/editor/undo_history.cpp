/*
 * Turns a level into a snapshot and back, and keeps an undo and a redo stack around current_, the
 * last state seen. Each checkpoint builds its snapshot against current_, so unchanged vertex lists
 * and picture blocks are shared and compare equal by pointer. Undo and redo first checkpoint the
 * level, then pass snapshots from one stack to the other through current_ and rebuild the level
 * from it. reset has to come before the other calls that read the level, because it fills current_
 * with the picture blocks that later snapshots index.
 */
#include "editor/undo_history.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

using polygon_copy = level_snapshot::polygon_copy;
using object_copy = level_snapshot::object_copy;
using picture_copy = level_snapshot::picture_copy;
using picture_block = level_snapshot::picture_block;

// Exact comparison without tolerance, so even the smallest move of a point counts as a change.
bool same_point(const vec2& a, const vec2& b) {
    return a.x == b.x && a.y == b.y;
}

bool same_points(const std::vector<vec2>& a, const std::vector<vec2>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same_point(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// Shared vertices are recognised by their pointer; the points are walked only when the two copies
// own separate lists.
bool same_polygon(const polygon_copy& a, const polygon_copy& b) {
    return a.slot == b.slot && a.grass == b.grass &&
           (a.points == b.points || same_points(*a.points, *b.points));
}

// Only the fields listed here decide whether an object changed; a change to anything else would
// record no step.
bool same_object(const object_copy& a, const object_copy& b) {
    return a.slot == b.slot && same_point(a.object.pos, b.object.pos) &&
           a.object.type == b.object.type && a.object.gravity == b.object.gravity &&
           a.object.anim == b.object.anim;
}

bool same_picture(const picture_copy& a, const picture_copy& b) {
    const level_picture& p = a.picture;
    const level_picture& q = b.picture;
    return a.slot == b.slot && std::strcmp(p.picture, q.picture) == 0 &&
           std::strcmp(p.texture, q.texture) == 0 && std::strcmp(p.mask, q.mask) == 0 &&
           same_point(p.pos, q.pos) && same_point(p.size, q.size) && p.depth == q.depth &&
           p.clipping == q.clipping;
}

// Compares position by position. Snapshots are filled in ascending slot order, so equal content
// also means equal order.
template <typename T, typename Same>
bool same_list(const std::vector<T>& a, const std::vector<T>& b, Same same) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

bool same_block(const std::shared_ptr<const picture_block>& a,
                const std::shared_ptr<const picture_block>& b) {
    return a == b || same_list(*a, *b, same_picture);
}

template <std::size_t N>
void copy_name(char (&field)[N], const std::string& name) {
    // A name longer than the field is cut to N - 1 characters, and the terminator is written in
    // either case.
    std::snprintf(field, N, "%s", name.c_str());
}

template <typename T, std::size_t N>
void clear_slots(T* (&slots)[N]) {
    // The slots own what they point to. They are nulled because restoring fills only the slots the
    // copy knows, and the rest must read as empty.
    for (T*& slot : slots) {
        delete slot;
        slot = nullptr;
    }
}

// The polygon copies, each sharing its vertices with the previous copy's
// polygon in the same slot when they are the same.
void copy_polygons(const level& level, const level_snapshot* previous, level_snapshot& copy) {
    // Both lists ascend by slot, so one forward walk finds every match. With earlier slots 0, 2
    // and 5, slot 3 skips past 0 and 2, stops at 5 and keeps its own vertices.
    std::size_t earlier = 0;
    for (int i = 0; i < MAX_POLYGONS; ++i) {
        const polygon* g = level.polygons[i];
        if (!g) {
            continue;
        }
        auto points =
            std::make_shared<const std::vector<vec2>>(g->points, g->points + g->vertex_count);
        if (previous) {
            const auto& before = previous->polygons;
            while (earlier < before.size() && before[earlier].slot < i) {
                ++earlier;
            }
            if (earlier < before.size() && before[earlier].slot == i &&
                same_points(*before[earlier].points, *points)) {
                points = before[earlier].points;
            }
        }
        copy.polygons.push_back({i, g->grass, std::move(points)});
    }
}

// Pushes a block even when its slots are all empty, so index b stands for the same slots in every
// snapshot. Block 1, for instance, covers slots 64 to 127.
void copy_pictures(const level& level, const level_snapshot* previous, level_snapshot& copy) {
    constexpr int BLOCK = level_snapshot::PICTURE_BLOCK_SLOTS;
    for (int b = 0; b < level_snapshot::PICTURE_BLOCKS; ++b) {
        auto block = std::make_shared<picture_block>();
        for (int i = b * BLOCK; i < (b + 1) * BLOCK && i < MAX_PICTURES; ++i) {
            if (const level_picture* p = level.pictures[i]) {
                block->push_back({i, *p});
            }
        }
        std::shared_ptr<const picture_block> kept = std::move(block);
        if (previous && same_block(previous->picture_blocks[b], kept)) {
            kept = previous->picture_blocks[b];
        }
        copy.picture_blocks.push_back(std::move(kept));
    }
}

}  // namespace

level_snapshot take_snapshot(const level& level, const level_snapshot* previous) {
    level_snapshot copy;
    copy_polygons(level, previous, copy);
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (const level_object* k = level.objects[i]) {
            copy.objects.push_back({i, *k});
        }
    }
    copy_pictures(level, previous, copy);
    copy.level_name = level.level_name;
    copy.graphics_set_name = level.graphics_set_name;
    copy.ground_name = level.ground_name;
    copy.sky_name = level.sky_name;
    return copy;
}

// Deletes and reallocates everything in the slots, so pointers to the level's polygons, objects or
// pictures taken before the call are invalid after it.
void restore_snapshot(level& level, const level_snapshot& copy) {
    clear_slots(level.polygons);
    clear_slots(level.objects);
    clear_slots(level.pictures);
    for (const auto& g : copy.polygons) {
        level.polygons[g.slot] =
            new polygon(g.points->data(), static_cast<int>(g.points->size()), g.grass);
    }
    for (const auto& k : copy.objects) {
        level.objects[k.slot] = new level_object(k.object);
    }
    for (const auto& block : copy.picture_blocks) {
        for (const auto& p : *block) {
            level.pictures[p.slot] = new level_picture(p.picture);
        }
    }
    copy_name(level.level_name, copy.level_name);
    copy_name(level.graphics_set_name, copy.graphics_set_name);
    copy_name(level.ground_name, copy.ground_name);
    copy_name(level.sky_name, copy.sky_name);
}

bool same_content(const level_snapshot& a, const level_snapshot& b) {
    return a.level_name == b.level_name && a.graphics_set_name == b.graphics_set_name &&
           a.ground_name == b.ground_name && a.sky_name == b.sky_name &&
           same_list(a.polygons, b.polygons, same_polygon) &&
           same_list(a.objects, b.objects, same_object) &&
           same_list(a.picture_blocks, b.picture_blocks, same_block);
}

void undo_history::reset(const level& level) {
    undo_.clear();
    redo_.clear();
    current_ = take_snapshot(level);
}

// The new snapshot must be complete before current_ is moved onto the stack, since it is both
// built from current_ and compared with it.
bool undo_history::checkpoint(const level& level) {
    level_snapshot now = take_snapshot(level, &current_);
    if (same_content(now, current_)) {
        return false;
    }
    undo_.push_back(std::move(current_));
    // Over the limit the oldest step goes, which then can no longer be undone.
    if (undo_.size() > max_steps_) {
        undo_.pop_front();
    }
    // The redo states followed from the content just replaced, so a new change discards them.
    redo_.clear();
    current_ = std::move(now);
    return true;
}

// Leaves both stacks alone. An edit not yet checkpointed is absorbed too and gets no step of its
// own.
void undo_history::accept(const level& level) {
    current_ = take_snapshot(level, &current_);
}

// The checkpoint turns unrecorded edits into a step first, so that redo can bring them back. With
// A on the stack, B current and the level edited to C, B is pushed, then C moves to redo_ and the
// level returns to B.
bool undo_history::undo(level& level) {
    checkpoint(level);
    if (undo_.empty()) {
        return false;
    }
    redo_.push_back(std::move(current_));
    current_ = std::move(undo_.back());
    undo_.pop_back();
    restore_snapshot(level, current_);
    return true;
}

// If the level was edited since the last state seen, the checkpoint empties redo_ and there is
// nothing to redo.
bool undo_history::redo(level& level) {
    checkpoint(level);
    if (redo_.empty()) {
        return false;
    }
    // Needs no trimming: this step came off undo_ earlier, and a checkpoint that pushes there
    // empties redo_, so the two stacks together stay within max_steps_.
    undo_.push_back(std::move(current_));
    current_ = std::move(redo_.back());
    redo_.pop_back();
    restore_snapshot(level, current_);
    return true;
}
