// The undo history on its own: random editing against a model of the level
// that keeps its own list of states, the step limit, and copies that bring
// back every slot and field the editor can change.

#include "editor/undo_history.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "level/level.h"

namespace {

// The model: what each slot holds, written down independently of the
// history's own copies.
struct model_object {
    // Plain values with no pointers into the level, so a recorded state stays as it was while
    // later edits change or delete the level's own objects.
    vec2 pos;
    int type = 0;
    int gravity = 0;
};
struct model_picture {
    vec2 pos;
    std::string name;
    int depth = 0;
};
struct model_level {
    std::map<int, std::vector<vec2>> polygons;
    std::map<int, int> grass;
    std::map<int, model_object> objects;
    std::map<int, model_picture> pictures;
    std::string name;
};

// Writes no entry for an empty slot, so the keys of each map also record which slots are in use.
// Fields left out here, such as anim, texture and clipping, are checked in
// RestoreBringsBackEveryFieldInItsSlot instead.
model_level describe(const level& l) {
    model_level m;
    for (int i = 0; i < MAX_POLYGONS; ++i) {
        if (const polygon* g = l.polygons[i]) {
            // The vertices are copied out by range, because the polygon may be deleted or changed
            // in place by the next edit.
            m.polygons[i] = std::vector<vec2>(g->points, g->points + g->vertex_count);
            m.grass[i] = g->grass;
        }
    }
    for (int i = 0; i < MAX_OBJECTS; ++i) {
        if (const level_object* k = l.objects[i]) {
            m.objects[i] = {k->pos, k->type, k->gravity};
        }
    }
    for (int i = 0; i < MAX_PICTURES; ++i) {
        if (const level_picture* p = l.pictures[i]) {
            m.pictures[i] = {p->pos, p->picture, p->depth};
        }
    }
    m.name = l.level_name;
    return m;
}

// Compares exactly, with no tolerance: undo has to bring back the very same coordinates, not ones
// close to them.
bool same_points(const std::vector<vec2>& a, const std::vector<vec2>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

// Empty when equal, else what differs first.
std::string difference(const model_level& want, const model_level& got) {
    if (want.name != got.name) {
        return "name " + want.name + " / " + got.name;
    }
    // Equal counts, together with the loop that finds each wanted slot in the other map, also rule
    // out extra slots in got. The loop alone would miss them.
    if (want.polygons.size() != got.polygons.size()) {
        return "polygon count";
    }
    for (const auto& [slot, points] : want.polygons) {
        // The count test has to come first, since at() throws for a missing slot. Looking up grass
        // by the same slot works because describe fills both maps together.
        if (!got.polygons.count(slot) || !same_points(points, got.polygons.at(slot)) ||
            want.grass.at(slot) != got.grass.at(slot)) {
            return "polygon in slot " + std::to_string(slot);
        }
    }
    if (want.objects.size() != got.objects.size()) {
        return "object count";
    }
    for (const auto& [slot, k] : want.objects) {
        if (!got.objects.count(slot)) {
            return "object slot " + std::to_string(slot);
        }
        const model_object& o = got.objects.at(slot);
        if (o.pos.x != k.pos.x || o.pos.y != k.pos.y || o.type != k.type ||
            o.gravity != k.gravity) {
            return "object in slot " + std::to_string(slot);
        }
    }
    if (want.pictures.size() != got.pictures.size()) {
        return "picture count";
    }
    for (const auto& [slot, p] : want.pictures) {
        if (!got.pictures.count(slot)) {
            return "picture slot " + std::to_string(slot);
        }
        const model_picture& q = got.pictures.at(slot);
        if (q.pos.x != p.pos.x || q.pos.y != p.pos.y || q.name != p.name || q.depth != p.depth) {
            return "picture in slot " + std::to_string(slot);
        }
    }
    return "";
}

// The model's list of states and where the editor stands in it.
struct model_history {
    // Holds the starting state at index 0 before the first call of edited; position is the index
    // of the state the level should now show.
    std::vector<model_level> states;
    std::size_t position = 0;

    void edited(const model_level& now) {
        // Cuts off the states that could have been redone. With 5 states and position 2, three
        // remain, the new one goes to index 3 and position becomes 3, so redo has nothing left.
        states.resize(position + 1);
        states.push_back(now);
        ++position;
    }
    bool undo() {
        if (position == 0) {
            return false;
        }
        --position;
        return true;
    }
    bool redo() {
        // Written as position + 1 rather than size() - 1, because the unsigned size would wrap
        // round for an empty list.
        if (position + 1 >= states.size()) {
            return false;
        }
        ++position;
        return true;
    }
};

// Takes the array by reference so that its length is deduced and cannot disagree with the real
// one. Gives the lowest empty slot, or -1 when all are taken.
template <typename T, std::size_t N>
int free_slot(T* (&slots)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (!slots[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Slots come in ascending order, so the same random number picks the same slot again when a seed
// is repeated.
template <typename T, std::size_t N>
std::vector<int> used_slots(T* (&slots)[N]) {
    std::vector<int> used;
    for (std::size_t i = 0; i < N; ++i) {
        if (slots[i]) {
            used.push_back(static_cast<int>(i));
        }
    }
    return used;
}

// One edit as the editor's tools make them; some are refused (the level
// stays as it was), as the tools refuse them.
class random_editor {
  public:
    // One seed fixes the whole run, so a failure that names its seed and step can be repeated with
    // the same standard library.
    explicit random_editor(unsigned seed) : random_(seed) {}

    void edit(level& l) {
        // Each case has one chance in ten. The edits work straight on the level and tell the
        // history nothing; the caller records them with checkpoint.
        switch (pick(10)) {
            case 0:
                move_vertex(l);
                break;
            case 1:
                insert_vertex(l);
                break;
            case 2:
                delete_vertex(l);
                break;
            case 3:
                add_polygon(l);
                break;
            case 4:
                delete_polygon(l);
                break;
            case 5:
                toggle_grass(l);
                break;
            case 6:
                add_object(l);
                break;
            case 7:
                change_object(l);
                break;
            case 8:
                add_or_delete_picture(l);
                break;
            default:
                std::snprintf(l.level_name, sizeof l.level_name, "Level %d", pick(1000));
                break;
        }
    }

    // Gives 0 to n - 1, as both ends of the distribution are included; n must be at least 1. The
    // test draws its choice of undo, redo or edit from here too, so that one generator drives
    // everything.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  private:
    // Steps of 1/8 are exact in binary, so the sums add no rounding. x runs from -25 to 24.875 and
    // y from -10 to 9.875.
    vec2 point() { return vec2(pick(400) / 8.0 - 25, pick(160) / 8.0 - 10); }

    // Needs at least one polygon, as pick cannot choose from none. delete_polygon keeps this true
    // by leaving the last one alone.
    polygon* some_polygon(level& l) {
        const std::vector<int> used = used_slots(l.polygons);
        return l.polygons[used[pick(static_cast<int>(used.size()))]];
    }

    void move_vertex(level& l) {
        polygon* g = some_polygon(l);
        g->set_vertex(pick(g->vertex_count), point());
    }
    void insert_vertex(level& l) {
        polygon* g = some_polygon(l);
        const int k = pick(g->vertex_count);
        // Vertex k + 1 is set only after the duplication succeeded: for k = 2 in a triangle, index
        // 3 exists only once there are four vertices. A refusal leaves the polygon untouched.
        if (g->duplicate_vertex(k)) {
            g->set_vertex(k + 1, point());
        }
    }
    void delete_vertex(level& l) {
        polygon* g = some_polygon(l);
        // A triangle is the smallest polygon kept, so the deletion is refused at three vertices.
        if (g->vertex_count > 3) {
            g->delete_vertex(pick(g->vertex_count));
        }
    }
    void add_polygon(level& l) {
        const int slot = free_slot(l.polygons);
        const vec2 p = point();
        const vec2 triangle[3] = {p, p + vec2(1, 0), p + vec2(0, 1)};
        l.polygons[slot] = new polygon(triangle, 3, pick(2));
    }
    void delete_polygon(level& l) {
        const std::vector<int> used = used_slots(l.polygons);
        // Refuses to remove the last polygon, which some_polygon relies on.
        if (used.size() <= 1) {
            return;
        }
        const int slot = used[pick(static_cast<int>(used.size()))];
        delete l.polygons[slot];
        // The slot must be cleared after the delete, because used_slots, free_slot and describe
        // take any non-null pointer for a live polygon.
        l.polygons[slot] = nullptr;
    }
    void toggle_grass(level& l) {
        polygon* g = some_polygon(l);
        g->grass = !g->grass;
    }
    void add_object(level& l) {
        const int slot = free_slot(l.objects);
        if (slot >= 0) {
            l.objects[slot] = new level_object(point(), pick(2) ? OBJECT_FOOD : OBJECT_KILLER);
        }
    }
    void change_object(level& l) {
        const std::vector<int> used = used_slots(l.objects);
        // A reference to the slot itself, so that setting k to null below empties the slot in the
        // level; a copy of the pointer would leave the slot pointing at a deleted object. The list
        // is not empty, since exit and start stay.
        level_object*& k = l.objects[used[pick(static_cast<int>(used.size()))]];
        if (pick(2)) {
            k->pos = point();
        } else if (k->type == OBJECT_FOOD) {
            // Cycles through 0 to 4, with 4 going back to 0.
            k->gravity = (k->gravity + 1) % 5;
        } else if (k->type == OBJECT_KILLER) {
            delete k;
            k = nullptr;
        }
        // Exit and start cannot be deleted: the edit is refused.
    }
    void add_or_delete_picture(level& l) {
        const std::vector<int> used = used_slots(l.pictures);
        // With no pictures the second test is skipped and one is added; otherwise adding and
        // deleting are equally likely.
        if (!used.empty() && pick(2)) {
            const int slot = used[pick(static_cast<int>(used.size()))];
            delete l.pictures[slot];
            l.pictures[slot] = nullptr;
            return;
        }
        auto* p = new level_picture();
        std::snprintf(p->picture, sizeof p->picture, "pic%d", pick(10));
        p->pos = point();
        p->depth = 1 + pick(999);
        l.pictures[free_slot(l.pictures)] = p;
    }

    std::mt19937 random_;
};

TEST(UndoHistory, RandomEditsUndosAndRedosFollowTheModel) {
    // Each seed gets its own level, history and model, so nothing carries over from one run to the
    // next.
    for (unsigned seed : {1u, 2u, 3u}) {
        level l;
        undo_history history;
        history.reset(l);
        model_history model;
        // The model needs the same starting state that reset gave the history, or the two would be
        // one step apart from the beginning. The model has no step limit; about 150 of the 300
        // steps are edits, which stays under the history's default of at least 200.
        model.states.push_back(describe(l));
        random_editor editor(seed);
        int undos = 0, redos = 0;
        for (int step = 0; step < 300; ++step) {
            const int what = editor.pick(10);
            // Of ten values, three undo, two redo and five edit, so the history tends to grow
            // while still being walked in both directions.
            if (what < 3) {
                const bool stepped = history.undo(l);
                // model.undo() moves the model as well as giving the expected answer; the
                // assertion evaluates it once, so both sides take one step.
                ASSERT_EQ(stepped, model.undo()) << "seed " << seed << " step " << step;
                undos += stepped;
            } else if (what < 5) {
                const bool stepped = history.redo(l);
                ASSERT_EQ(stepped, model.redo()) << "seed " << seed << " step " << step;
                redos += stepped;
            } else {
                // Sometimes two edits make one step (one command changing
                // several things).
                editor.edit(l);
                if (what == 9) {
                    editor.edit(l);
                }
                const model_level now = describe(l);
                // Whether anything changed is judged from the states, not from the edit called: an
                // edit may be refused, and two may cancel out, as when the same grass flag is
                // toggled twice. checkpoint must then return false.
                const bool changed = !difference(model.states[model.position], now).empty();
                ASSERT_EQ(history.checkpoint(l), changed) << "seed " << seed << " step " << step;
                // Without a change the model keeps its redo states, so the history must not drop
                // its own either.
                if (changed) {
                    model.edited(now);
                }
            }
            // The whole level is compared after every step, so a failure shows at the step that
            // caused it and not many steps later.
            ASSERT_EQ(difference(model.states[model.position], describe(l)), "")
                << "seed " << seed << " step " << step;
            ASSERT_EQ(history.undo_steps(), model.position);
            // With 5 states and position 2, two undo steps and two redo steps are expected.
            ASSERT_EQ(history.redo_steps(), model.states.size() - 1 - model.position);
        }
        // Guards against a run that passes because nearly all undos and redos were refused. About
        // 90 undos and 60 redos are tried, so the bounds leave ample room.
        EXPECT_GT(undos, 30);
        EXPECT_GT(redos, 10);
    }
}

// An edit made after undoing drops the steps that could have been redone.
TEST(UndoHistory, AnEditAfterUndoDropsTheRedoSteps) {
    level l;
    undo_history history;
    history.reset(l);
    std::strcpy(l.level_name, "one");
    history.checkpoint(l);
    std::strcpy(l.level_name, "two");
    history.checkpoint(l);
    ASSERT_TRUE(history.undo(l));
    EXPECT_STREQ(l.level_name, "one");
    std::strcpy(l.level_name, "three");
    // Not yet recorded: redo records it first, then has nothing to redo.
    EXPECT_FALSE(history.redo(l));
    EXPECT_STREQ(l.level_name, "three");
    // Lands on "one" and not "two": recording "three" after the undo replaced "two" in the list.
    ASSERT_TRUE(history.undo(l));
    EXPECT_STREQ(l.level_name, "one");
    ASSERT_TRUE(history.undo(l));
    // A freshly made level supplies the default name, so the test does not depend on its text.
    EXPECT_STREQ(l.level_name, level().level_name);
    EXPECT_FALSE(history.undo(l));
}

TEST(UndoHistory, KeepsTheNewestStepsUpToItsLimit) {
    struct limit_case {
        std::size_t limit;
        int edits;
    };
    for (const limit_case c : {limit_case{5, 8}, limit_case{undo_history::DEFAULT_STEPS, 260}}) {
        level l;
        // Starting at x = 0 and setting x to i makes x equal to the number of edits still in
        // effect, which is what the last check reads.
        l.objects[0]->pos = vec2(0, 0);
        undo_history history(c.limit);
        history.reset(l);
        for (int i = 1; i <= c.edits; ++i) {
            l.objects[0]->pos = vec2(i, 0);
            ASSERT_TRUE(history.checkpoint(l));
        }
        // For limit 5 and 8 edits, five steps are kept and undoing them all ends at x = 3; edits 1
        // to 3 can no longer be undone.
        const int kept = std::min<int>(c.edits, static_cast<int>(c.limit));
        for (int i = 0; i < kept; ++i) {
            ASSERT_TRUE(history.undo(l)) << i;
        }
        EXPECT_FALSE(history.undo(l));
        EXPECT_EQ(l.objects[0]->pos.x, c.edits - kept);
    }
    EXPECT_GE(undo_history::DEFAULT_STEPS, 200u);
}

// What saving does to the level in memory (turning polygons) is taken as it
// is, not recorded as a step.
TEST(UndoHistory, AcceptedChangesAreNoStep) {
    level l;
    undo_history history;
    history.reset(l);
    l.polygons[0]->reverse();
    // Makes the reversed polygon part of the state that later checkpoints compare with. The checks
    // below expect both that no change is left to record and that no step was added.
    history.accept(l);
    EXPECT_FALSE(history.checkpoint(l));
    EXPECT_FALSE(history.undo(l));
}

TEST(UndoHistory, RestoreBringsBackEveryFieldInItsSlot) {
    level l;
    const vec2 box[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    // Slots 7, 9 and 4000 leave gaps before them, so a restore that packed its items together
    // would be noticed.
    l.polygons[7] = new polygon(box, 4, 1);
    l.objects[9] = new level_object(vec2(1, 2), OBJECT_FOOD, FOOD_GRAVITY_LEFT, 5);
    auto* p = new level_picture();
    std::strcpy(p->picture, "bush");
    std::strcpy(p->texture, "stone");
    std::strcpy(p->mask, "maskb");
    p->pos = vec2(2, 1);
    p->size = vec2(0.5, 0.25);
    p->depth = 321;
    p->clipping = CLIPPING_GROUND;
    l.pictures[4000] = p;
    std::strcpy(l.level_name, "Name");
    std::strcpy(l.graphics_set_name, "desert");
    std::strcpy(l.ground_name, "sand");
    std::strcpy(l.sky_name, "clouds");
    const level_snapshot copy = take_snapshot(l);

    level other;
    restore_snapshot(other, copy);
    // Compares whole snapshots first. The single checks after it read the level directly, and so
    // would catch a field that both the snapshot and the comparison had left out.
    EXPECT_TRUE(same_content(take_snapshot(other), copy));
    ASSERT_NE(other.polygons[7], nullptr);
    EXPECT_EQ(other.polygons[7]->grass, 1);
    EXPECT_EQ(other.polygons[7]->vertex_count, 4);
    EXPECT_EQ(other.polygons[7]->points[2].x, 4);
    ASSERT_NE(other.objects[9], nullptr);
    EXPECT_EQ(other.objects[9]->gravity, FOOD_GRAVITY_LEFT);
    EXPECT_EQ(other.objects[9]->anim, 5);
    ASSERT_NE(other.pictures[4000], nullptr);
    EXPECT_STREQ(other.pictures[4000]->mask, "maskb");
    EXPECT_EQ(other.pictures[4000]->size.y, 0.25);
    EXPECT_EQ(other.pictures[4000]->clipping, CLIPPING_GROUND);
    EXPECT_STREQ(other.sky_name, "clouds");
    EXPECT_STREQ(other.graphics_set_name, "desert");

    // Each field on its own makes a difference.
    const auto differs = [&](auto change) {
        // Every call starts from a fresh restore, so changes do not add up and a difference comes
        // from the one change passed in.
        level changed;
        restore_snapshot(changed, copy);
        change(changed);
        return !same_content(take_snapshot(changed), copy);
    };
    EXPECT_TRUE(differs([](level& c) { c.polygons[7]->grass = 0; }));
    // Vertex 1 was at (4, 0); moving it by only 0.001 shows that the comparison has no tolerance.
    EXPECT_TRUE(differs([](level& c) { c.polygons[7]->set_vertex(1, vec2(4, 0.001)); }));
    EXPECT_TRUE(differs([](level& c) { c.objects[9]->anim = 4; }));
    EXPECT_TRUE(differs([](level& c) { c.objects[9]->gravity = 0; }));
    EXPECT_TRUE(differs([](level& c) { c.pictures[4000]->clipping = CLIPPING_SKY; }));
    EXPECT_TRUE(differs([](level& c) { c.pictures[4000]->depth = 320; }));
    EXPECT_TRUE(differs([](level& c) { std::strcpy(c.pictures[4000]->texture, "x"); }));
    EXPECT_TRUE(differs([](level& c) { std::strcpy(c.ground_name, "x"); }));
    EXPECT_TRUE(differs([](level& c) {
        // The same object with the same fields moves to slot 20, so only the slot differs. Slot 9
        // is cleared so that a single slot holds the pointer.
        c.objects[20] = c.objects[9];
        c.objects[9] = nullptr;
    }));
}

}  // namespace

namespace {

// A step on a level full of pictures keeps only what changed: the other
// polygons' vertices and the other blocks of pictures are shared with the
// copy before.
TEST(UndoHistory, ACopyHoldsOnlyWhatChangedSinceTheOneBefore) {
    level l;
    const vec2 box[4] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    l.polygons[5] = new polygon(box, 4, 0);
    // Every picture slot is filled, so each block has content and none is equal merely for being
    // empty.
    for (int i = 0; i < MAX_PICTURES; ++i) {
        auto* p = new level_picture();
        std::snprintf(p->picture, sizeof p->picture, "p%d", i % 100);
        // Lays the pictures out 70 to a row in whole numbers: picture 1000 stands at x = 20, y =
        // 14.
        p->pos = vec2(i % 70, i / 70);
        l.pictures[i] = p;
    }
    const level_snapshot before = take_snapshot(l);
    l.pictures[1000]->pos = vec2(-1, -1);
    l.polygons[5]->set_vertex(2, vec2(5, 3));
    // Passing the earlier snapshot is what lets this one share its unchanged parts; the first was
    // taken with nothing to share from.
    const level_snapshot after = take_snapshot(l, &before);

    EXPECT_FALSE(same_content(before, after));
    // Whole-number division gives the block that holds slot 1000, the only one expected to be
    // replaced.
    const int changed_block = 1000 / level_snapshot::PICTURE_BLOCK_SLOTS;
    int shared = 0;
    for (int b = 0; b < level_snapshot::PICTURE_BLOCKS; ++b) {
        if (b == changed_block) {
            EXPECT_NE(after.picture_blocks[b], before.picture_blocks[b]);
        } else {
            shared += after.picture_blocks[b] == before.picture_blocks[b];
        }
    }
    EXPECT_EQ(shared, level_snapshot::PICTURE_BLOCKS - 1);
    // The snapshot lists only polygons that exist, so index 1 here is the one from slot 5.
    ASSERT_EQ(after.polygons.size(), 2u);
    EXPECT_EQ(after.polygons[0].points, before.polygons[0].points) << "slot 0 unchanged";
    EXPECT_NE(after.polygons[1].points, before.polygons[1].points) << "slot 5 changed";

    // Shared or not, each copy restores its own level.
    level back;
    restore_snapshot(back, before);
    EXPECT_EQ(back.pictures[1000]->pos.x, 1000 % 70);
    EXPECT_EQ(back.polygons[5]->points[2].x, 4);
    // Restores over the level that already holds the earlier copy, so the new values must replace
    // the old ones, while a picture in an unchanged block must still come out right.
    restore_snapshot(back, after);
    EXPECT_EQ(back.pictures[1000]->pos.x, -1);
    EXPECT_EQ(back.pictures[4999]->pos.y, 4999 / 70);
    EXPECT_EQ(back.polygons[5]->points[2].x, 5);
}

}  // namespace
