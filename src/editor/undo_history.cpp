#include "editor/undo_history.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

bool same_point(const vec2& a, const vec2& b) {
    return a.x == b.x && a.y == b.y;
}

bool same_polygon(const level_snapshot::polygon_copy& a, const level_snapshot::polygon_copy& b) {
    if (a.slot != b.slot || a.grass != b.grass || a.points.size() != b.points.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.points.size(); ++i) {
        if (!same_point(a.points[i], b.points[i])) {
            return false;
        }
    }
    return true;
}

bool same_object(const level_snapshot::object_copy& a, const level_snapshot::object_copy& b) {
    return a.slot == b.slot && same_point(a.object.pos, b.object.pos) &&
           a.object.type == b.object.type && a.object.gravity == b.object.gravity &&
           a.object.anim == b.object.anim;
}

bool same_picture(const level_snapshot::picture_copy& a, const level_snapshot::picture_copy& b) {
    const level_picture& p = a.picture;
    const level_picture& q = b.picture;
    return a.slot == b.slot && std::strcmp(p.picture, q.picture) == 0 &&
           std::strcmp(p.texture, q.texture) == 0 && std::strcmp(p.mask, q.mask) == 0 &&
           same_point(p.pos, q.pos) && same_point(p.size, q.size) && p.depth == q.depth &&
           p.clipping == q.clipping;
}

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

template <std::size_t N>
void copy_name(char (&field)[N], const std::string& name) {
    std::snprintf(field, N, "%s", name.c_str());
}

template <typename T, std::size_t N>
void clear_slots(T* (&slots)[N]) {
    for (T*& slot : slots) {
        delete slot;
        slot = nullptr;
    }
}

}  // namespace

level_snapshot take_snapshot(const level& level) {
    level_snapshot copy;
    for (int i = 0; i < MAX_POLYGONS; ++i) {
        if (const polygon* g = level.polygons[i]) {
            copy.polygons.push_back({i, g->grass, {g->points, g->points + g->vertex_count}});
        }
    }
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (const level_object* k = level.objects[i]) {
            copy.objects.push_back({i, *k});
        }
    }
    for (int i = 0; i < MAX_PICTURES; ++i) {
        if (const level_picture* p = level.pictures[i]) {
            copy.pictures.push_back({i, *p});
        }
    }
    copy.level_name = level.level_name;
    copy.graphics_set_name = level.graphics_set_name;
    copy.ground_name = level.ground_name;
    copy.sky_name = level.sky_name;
    return copy;
}

void restore_snapshot(level& level, const level_snapshot& copy) {
    clear_slots(level.polygons);
    clear_slots(level.objects);
    clear_slots(level.pictures);
    for (const auto& g : copy.polygons) {
        level.polygons[g.slot] =
            new polygon(g.points.data(), static_cast<int>(g.points.size()), g.grass);
    }
    for (const auto& k : copy.objects) {
        level.objects[k.slot] = new level_object(k.object);
    }
    for (const auto& p : copy.pictures) {
        level.pictures[p.slot] = new level_picture(p.picture);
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
           same_list(a.pictures, b.pictures, same_picture);
}

void undo_history::reset(const level& level) {
    undo_.clear();
    redo_.clear();
    current_ = take_snapshot(level);
}

bool undo_history::checkpoint(const level& level) {
    level_snapshot now = take_snapshot(level);
    if (same_content(now, current_)) {
        return false;
    }
    undo_.push_back(std::move(current_));
    if (undo_.size() > max_steps_) {
        undo_.pop_front();
    }
    redo_.clear();
    current_ = std::move(now);
    return true;
}

void undo_history::accept(const level& level) {
    current_ = take_snapshot(level);
}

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

bool undo_history::redo(level& level) {
    checkpoint(level);
    if (redo_.empty()) {
        return false;
    }
    undo_.push_back(std::move(current_));
    current_ = std::move(redo_.back());
    redo_.pop_back();
    restore_snapshot(level, current_);
    return true;
}
