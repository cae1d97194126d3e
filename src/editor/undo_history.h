#pragma once
// Undo and redo for the editor: whole copies of the level's editable content,
// one per step. A copy is only ever taken while no operation is under way, so
// every step returns the level to a state the editor itself left it in.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/vec2.h"
#include "level/level.h"

// Everything about a level the editor can change, slot by slot (slots are
// kept so that a restored level saves to the same bytes). Copies taken one
// after another share what did not change between them: a step costs about
// what it changed, even on a level with thousands of pictures.
struct level_snapshot {
    struct polygon_copy {
        int slot = 0;
        int grass = 0;
        std::shared_ptr<const std::vector<vec2>> points;
    };
    struct object_copy {
        int slot = 0;
        level_object object;
    };
    struct picture_copy {
        int slot = 0;
        level_picture picture;
    };
    // The pictures of PICTURE_BLOCK_SLOTS consecutive slots.
    using picture_block = std::vector<picture_copy>;
    static constexpr int PICTURE_BLOCK_SLOTS = 64;
    static constexpr int PICTURE_BLOCKS =
        (MAX_PICTURES + PICTURE_BLOCK_SLOTS - 1) / PICTURE_BLOCK_SLOTS;

    std::vector<polygon_copy> polygons;
    std::vector<object_copy> objects;
    std::vector<std::shared_ptr<const picture_block>> picture_blocks;
    std::string level_name;
    std::string graphics_set_name;
    std::string ground_name;
    std::string sky_name;
};

// A copy of the level; parts equal to those of previous are shared with it.
level_snapshot take_snapshot(const level& level, const level_snapshot* previous = nullptr);
// Replaces the level's polygons, objects, pictures and names by the copy's.
void restore_snapshot(level& level, const level_snapshot& copy);
bool same_content(const level_snapshot& a, const level_snapshot& b);

class undo_history {
  public:
    static constexpr std::size_t DEFAULT_STEPS = 500;
    explicit undo_history(std::size_t max_steps = DEFAULT_STEPS) : max_steps_(max_steps) {}

    // Forgets every step; the level as it is now is the starting point.
    void reset(const level& level);
    // Records a step when the level differs from the last state seen.
    // Returns true when a step was recorded.
    bool checkpoint(const level& level);
    // Takes the level as it is now as the last state seen without recording
    // a step (saving turns polygons; that is no edit).
    void accept(const level& level);

    // Puts the level back one step (true) or does nothing (false).
    bool undo(level& level);
    bool redo(level& level);

    std::size_t undo_steps() const { return undo_.size(); }
    std::size_t redo_steps() const { return redo_.size(); }

  private:
    std::size_t max_steps_;
    level_snapshot current_;
    std::deque<level_snapshot> undo_;
    std::vector<level_snapshot> redo_;
};
