// Writing level files: round trips, the winding rule, best times, level_id.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/scramble.h"
#include "level/level.h"
#include "level/level_file_format.h"
#include "level_fixtures.h"
#include "support/fatal_test.h"

namespace {

using namespace level_test;

// Compares everything a level file holds.
void expect_same_level(const level& a, const level& b) {
    // Best times and their offset are left out, so a level whose trailer was lost can still be
    // compared with its source, as DamagedTrailerLoadsWithEmptyTimes does.
    EXPECT_EQ(a.level_id, b.level_id);
    EXPECT_EQ(a.topology_errors, b.topology_errors);
    EXPECT_EQ(a.locked, b.locked);
    EXPECT_STREQ(a.level_name, b.level_name);
    EXPECT_STREQ(a.graphics_set_name, b.graphics_set_name);
    EXPECT_STREQ(a.ground_name, b.ground_name);
    EXPECT_STREQ(a.sky_name, b.sky_name);
    // b is compacted: slots in order without holes.
    int j = 0;
    // j moves on only for filled slots of a: with slots 0 and 3 filled, a's slot 3 is compared
    // with b's slot 1.
    for (const polygon* p : a.polygons) {
        if (!p) {
            continue;
        }
        const polygon* q = b.polygons[j++];
        // An ASSERT returns from this helper only, and the calling test goes on. It is needed here
        // because q is dereferenced next.
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(p->grass, q->grass);
        ASSERT_EQ(p->vertex_count, q->vertex_count);
        for (int i = 0; i < p->vertex_count; i++) {
            EXPECT_EQ(p->points[i], q->points[i]);
        }
    }
    // Nothing may follow the last polygon. This reads one slot further, so a must hold fewer than
    // MAX_POLYGONS polygons.
    EXPECT_EQ(b.polygons[j], nullptr);
    j = 0;
    for (const level_object* k : a.objects) {
        if (!k) {
            continue;
        }
        const level_object* l = b.objects[j++];
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(k->pos, l->pos);
        EXPECT_EQ(k->type, l->type);
        EXPECT_EQ(k->gravity, l->gravity);
        EXPECT_EQ(k->anim, l->anim);
    }
    j = 0;
    for (const level_picture* s : a.pictures) {
        if (!s) {
            continue;
        }
        const level_picture* t = b.pictures[j++];
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(s->picture, t->picture);
        EXPECT_STREQ(s->texture, t->texture);
        EXPECT_STREQ(s->mask, t->mask);
        EXPECT_EQ(s->pos, t->pos);
        EXPECT_EQ(s->depth, t->depth);
        EXPECT_EQ(s->clipping, t->clipping);
    }
}

TEST(LevelSave, RoundTripKeepsEveryField) {
    auto level = full_level();
    make_lev_dir();
    // save also updates the level in memory, giving it its level_id and turning polygons where
    // needed, so the comparison below is with what was written.
    level->save("full.lev");
    ::level loaded("full.lev");
    expect_same_level(*level, loaded);
    EXPECT_EQ(loaded.topology_errors, 1);
    EXPECT_EQ(loaded.locked, 1);
    EXPECT_NE(loaded.level_id, 0);
    // A freshly saved level carries no times, so the place where the trailer will go is the end of
    // the file.
    EXPECT_EQ(loaded.best_times_offset,
              static_cast<int>(std::filesystem::file_size("lev/full.lev")));
    EXPECT_EQ(loaded.best_times_tables.single.count, 0);

    // Each flag on its own.
    for (int errors = 0; errors < 2; errors++) {
        for (int locked = 0; locked < 2; locked++) {
            loaded.topology_errors = errors;
            loaded.locked = locked;
            // The four combinations are saved from the same object, which would show one flag
            // leaking into the other.
            loaded.save("flags.lev");
            ::level again("flags.lev");
            EXPECT_EQ(again.topology_errors, errors);
            EXPECT_EQ(again.locked, locked);
        }
    }
}

TEST(LevelSave, NewLevelIsAsDefined) {
    level level;
    EXPECT_STREQ(level.level_name, "Unnamed");
    EXPECT_STREQ(level.graphics_set_name, "DEFAULT");
    EXPECT_STREQ(level.ground_name, "ground");
    EXPECT_STREQ(level.sky_name, "sky");
    ASSERT_NE(level.polygons[0], nullptr);
    EXPECT_EQ(level.polygons[0]->capacity, 14);
    EXPECT_EQ(level.polygons[0]->points[2], vec2(24, 2));
    // Other tests count on this layout: exit in slot 0, start in slot 1, slot 2 empty.
    EXPECT_EQ(level.objects[0]->type, OBJECT_EXIT);
    EXPECT_EQ(level.objects[1]->type, OBJECT_START);
    EXPECT_EQ(level.objects[1]->pos, vec2(2, 0.5));
    EXPECT_EQ(level.objects[2], nullptr);
    EXPECT_EQ(level.level_id, 0);
    EXPECT_EQ(level.best_times_offset, 0);
}

TEST(LevelSave, WindingFollowsNesting) {
    auto level = full_level();
    // Outer box turned the wrong way for a polygon inside nothing.
    level->polygons[0]->reverse();
    const vec2 first_inner = level->polygons[1]->points[0];
    EXPECT_EQ(level->polygons[0]->orientation(), 0);
    EXPECT_EQ(level->polygons[1]->orientation(), 1);
    EXPECT_EQ(level->polygons[4]->orientation(), 1);
    // Saving turns each polygon to fit the number of polygons around it: an even number gives
    // orientation 1, an odd one 0. The three checked here start as 0, 1 and 1, so the first two
    // are turned and the last stays.
    const std::string first = saved_bytes(*level, "wind.lev");
    EXPECT_EQ(level->polygons[0]->orientation(), 1);  // inside none: 1
    EXPECT_EQ(level->polygons[1]->orientation(), 0);  // inside one: 0
    EXPECT_EQ(level->polygons[4]->orientation(), 1);  // inside two: 1
    EXPECT_EQ(level->polygons[1]->points[3], first_inner);
    // Saving again writes the same bytes.
    EXPECT_EQ(saved_bytes(*level, "wind.lev"), first);
    ::level loaded("wind.lev");
    EXPECT_EQ(loaded.polygons[1]->orientation(), 0);
}

TEST(LevelSave, InTheAir) {
    auto level = full_level();
    // The result is the parity of the enclosing polygons: inside none 0, inside the box 1, inside
    // two 0. The caller gives either a polygon or a point, and passing both or neither is fatal.
    EXPECT_EQ(level->is_in_air(level->polygons[0], nullptr), 0);
    EXPECT_EQ(level->is_in_air(level->polygons[1], nullptr), 1);
    EXPECT_EQ(level->is_in_air(level->polygons[4], nullptr), 0);
    const vec2 in_box(20, 0);
    const vec2 outside(100, 100);
    EXPECT_EQ(level->is_in_air(nullptr, &in_box), 1);
    EXPECT_EQ(level->is_in_air(nullptr, &outside), 0);
    // The grass polygon never counts: a point inside it and the box is 1.
    const vec2 in_grass(0, 5.5);
    EXPECT_EQ(level->is_in_air(nullptr, &in_grass), 1);
    EXPECT_FATAL(level->is_in_air(nullptr, nullptr),
                 "topol::levegoben-ben paramok nem stimmelnek!");
    EXPECT_FATAL(level->is_in_air(level->polygons[0], &in_box),
                 "topol::levegoben-ben paramok nem stimmelnek!");
    // Polygon 2 is the grass one. It has no part in the winding rule, so asking for its
    // orientation or crossings is fatal.
    EXPECT_FATAL(level->polygons[2]->orientation(), "d6f65");
    EXPECT_FATAL(level->polygons[2]->crossings(in_box, outside), "89yy");
}

TEST(LevelSave, LeftAngleOfFoldedAndDoubledPoints) {
    // a folded back onto c: nudged off the line, the angle is tiny but positive.
    const double folded = angle_at(vec2(2, 0), vec2(0, 0), vec2(1, 0));
    EXPECT_GT(folded, 0);
    EXPECT_LT(folded, 0.001);
    EXPECT_NEAR(angle_at(vec2(0, 1), vec2(0, 0), vec2(1, 0)), 3.141592 / 2, 1e-6);
    // Far from the origin the usual nudge is below the spacing of doubles;
    // the angle must still come out instead of the loop running forever.
    const double far = angle_at(vec2(3e7, 1e7), vec2(1e7, 1e7), vec2(2e7, 1e7));
    EXPECT_GT(far, 0);
    EXPECT_LT(far, 0.001);
    // At the edge of the double range no step helps; the answer still comes.
    const double edge = angle_at(vec2(1e308, 0), vec2(-1e308, 0), vec2(0, 0));
    EXPECT_LT(edge, 0.001);
    EXPECT_FATAL(angle_at(vec2(1, 1), vec2(1, 1), vec2(0, 0)), "balszog-ben ket pont egybe esik!");
    EXPECT_FATAL(angle_at(vec2(1, 2), vec2(1, 1), vec2(1, 1)), "balszog-ben ket pont egybe esik!");
}

TEST(LevelSave, FailedSaveKeepsTheOldFile) {
    auto level = small_level();
    const std::string before = saved_bytes(*level, "keep.lev");
    // Two equal vertices in a row: the winding rule stops the save midway.
    level->polygons[1] = make_polygon({{-2, -2}, {2, -2}, {2, -2}, {0, 1}});
    EXPECT_FATAL(level->save("keep.lev"), "balszog-ben ket pont egybe esik!");
    // The old bytes must survive a save that stops halfway, so the new content may not go straight
    // into this file. Temporary files are recognised by a leading dot, and a failure has to remove
    // them too.
    EXPECT_EQ(torv_test::read_file("lev/keep.lev"), before);
    for (const auto& entry : std::filesystem::directory_iterator("lev")) {
        EXPECT_NE(entry.path().filename().string()[0], '.') << "a temporary file was left behind";
    }
    EXPECT_FATAL(level->save_path("no/such/dir/x.lev"), "Could not open file!");
}

TEST(LevelSave, FlippedObjectsAreSavedInFileConvention) {
    auto level = full_level();
    const std::string plain = saved_bytes(*level, "a.lev");
    // Flipping changes the sign of y. Saving writes unflipped coordinates yet leaves the level in
    // play coordinates, as the flag still being 1 shows.
    level->flip_objects();
    EXPECT_EQ(level->objects[2]->pos.y, 1);
    EXPECT_EQ(saved_bytes(*level, "a.lev"), plain);
    EXPECT_EQ(level->objects_flipped, 1);
    level->unflip_objects();
    EXPECT_EQ(level->objects[2]->pos.y, -1);
    // A second unflip does nothing; if it changed the sign regardless of the state, y would go
    // from -1 back to 1.
    level->unflip_objects();
    EXPECT_EQ(level->objects[2]->pos.y, -1);
}

TEST(LevelBestTimes, SaveBestTimesAppendsAndRewrites) {
    auto level = small_level();
    const std::string plain = saved_bytes(*level, "bt.lev");
    ::level loaded("bt.lev");
    EXPECT_EQ(loaded.best_times_offset, static_cast<int>(plain.size()));
    fill_toplist(loaded.best_times_tables.single, 10, 1234, "Ann");
    fill_toplist(loaded.best_times_tables.multi, 3, 999, "Bob");
    // The block is scrambled for the file, so a copy is taken beforehand to check that the tables
    // in memory stay readable.
    const ::best_times_tables kept = loaded.best_times_tables;
    loaded.save_best_times("bt.lev");
    EXPECT_EQ(std::memcmp(&loaded.best_times_tables, &kept, sizeof kept), 0)
        << "memory copy changed";
    const std::string with_trailer = torv_test::read_file("lev/bt.lev");
    ASSERT_EQ(with_trailer.size(), plain.size() + BEST_TIMES_TRAILER_SIZE);
    EXPECT_EQ(with_trailer.substr(0, plain.size()), plain);
    EXPECT_EQ(get_i32(with_trailer, plain.size()), BEST_TIMES_START_MARKER);
    EXPECT_EQ(get_i32(with_trailer, with_trailer.size() - 4), BEST_TIMES_END_MARKER);
    // Stored scrambled with the level key.
    ::best_times_tables stored;
    // The trailer is a 4-byte start marker, the block and a 4-byte end marker, hence the skip of
    // 4.
    std::memcpy(&stored, with_trailer.data() + plain.size() + 4, sizeof stored);
    EXPECT_NE(std::memcmp(&stored, &kept, sizeof kept), 0);
    // scramble undoes itself: a second pass with the same key restores the block.
    scramble(&stored, sizeof stored, level_file_key);
    EXPECT_EQ(std::memcmp(&stored, &kept, sizeof kept), 0);

    ::level again("bt.lev");
    EXPECT_EQ(std::memcmp(&again.best_times_tables, &kept, sizeof kept), 0);
    // Rewriting replaces the trailer in place.
    again.best_times_tables.single.time[0] = 5;
    again.save_best_times("bt.lev");
    EXPECT_EQ(torv_test::read_file("lev/bt.lev").size(), with_trailer.size());
    EXPECT_EQ(::level("bt.lev").best_times_tables.single.time[0], 5);

    ::level fresh;
    // A level neither loaded nor saved has offset 0, so it has no place for a trailer.
    EXPECT_FATAL(fresh.save_best_times("bt.lev"), "hjdvgyj");
    // Gets past the check that stopped the fresh level, so the missing file itself is what fails.
    again.best_times_offset = 6;
    EXPECT_FATAL(again.save_best_times("gone.lev"), "Could not open file!");
    // An offset that does not fit the file is refused, and the 5 read back below shows that the
    // stored times survive.
    again.best_times_offset = 100000;
    EXPECT_FATAL(again.save_best_times("bt.lev"), "Could not write to file:");
    EXPECT_EQ(::level("bt.lev").best_times_tables.single.time[0], 5)
        << "failed write damaged the file";
}

TEST(LevelBestTimes, DamagedTrailerLoadsWithEmptyTimes) {
    auto level = small_level();
    const std::string plain = saved_bytes(*level, "d.lev");
    ::level loaded("d.lev");
    fill_toplist(loaded.best_times_tables.single, 4, 700, "Cy");
    loaded.save_best_times("d.lev");
    const std::string sound = torv_test::read_file("lev/d.lev");

    std::string bad_count = sound;
    {
        ::best_times_tables block;
        std::memcpy(&block, sound.data() + plain.size() + 4, sizeof block);
        // The block is unscrambled, changed and scrambled again so that the count is its only
        // defect. Ten entries are accepted in the test above, 11 are too many.
        scramble(&block, sizeof block, level_file_key);
        block.multi.count = 11;
        scramble(&block, sizeof block, level_file_key);
        std::memcpy(&bad_count[plain.size() + 4], &block, sizeof block);
    }
    std::string wrong_end = sound;
    put_i32(wrong_end, sound.size() - 4, 1);
    const std::string damaged[] = {
        sound.substr(0, plain.size() + 2),        // start marker cut
        sound.substr(0, plain.size() + 4 + 300),  // block cut
        sound.substr(0, sound.size() - 1),        // end marker cut
        wrong_end,
        bad_count,
        plain + "junk that is no trailer at all",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        torv_test::write_file("lev/d.lev", bytes);
        ::level read("d.lev");
        // Both tables come back empty even when one is bad, as in bad_count, where only multi was
        // changed.
        EXPECT_EQ(read.best_times_tables.single.count, 0);
        EXPECT_EQ(read.best_times_tables.multi.count, 0);
        // The offset is the end of the records, not of the file, so the next save of the times
        // overwrites the damaged rest.
        EXPECT_EQ(read.best_times_offset, static_cast<int>(plain.size()));
        expect_same_level(loaded, read);
        // The next save of the times mends the file.
        fill_toplist(read.best_times_tables.single, 2, 300, "Di");
        read.save_best_times("d.lev");
        EXPECT_EQ(torv_test::read_file("lev/d.lev").size(), plain.size() + BEST_TIMES_TRAILER_SIZE);
        ::level mended("d.lev");
        EXPECT_EQ(mended.best_times_tables.single.count, 2);
        // fill_toplist steps the time by 37 per entry and numbers the names: entry 1 has 300 + 37
        // = 337 and "Di1".
        EXPECT_EQ(mended.best_times_tables.single.time[1], 337);
        EXPECT_STREQ(mended.best_times_tables.single.name1[1], "Di1");
    }
}

TEST(LevelBestTimes, SavingALevelDropsItsTimesAndMovesTheTrailer) {
    auto level = small_level();
    saved_bytes(*level, "m.lev");
    ::level loaded("m.lev");
    fill_toplist(loaded.best_times_tables.single, 1, 100, "E");
    loaded.save_best_times("m.lev");
    // Edited and saved larger: the times are gone, and new times go after
    // the new records, not over them.
    ::level edited("m.lev");
    // A triangle adds 56 bytes to the file: two 4-byte numbers and three 16-byte vertices. Had
    // best_times_offset stayed where it was, the trailer would overwrite the last 56 bytes of the
    // records.
    edited.polygons[1] = make_polygon({{-2, -2}, {2, -2}, {0, 1}});
    edited.save("m.lev");
    EXPECT_EQ(edited.best_times_tables.single.count, 0);
    fill_toplist(edited.best_times_tables.single, 1, 200, "F");
    edited.save_best_times("m.lev");
    ::level read("m.lev");
    ASSERT_NE(read.polygons[1], nullptr);
    EXPECT_EQ(read.best_times_tables.single.time[0], 200);
}

TEST(LevelId, StableOnResaveAndSensitiveToContent) {
    auto level = full_level();
    saved_bytes(*level, "id.lev");
    const int id = level->level_id;
    EXPECT_NE(id, 0);
    ::level loaded("id.lev");
    EXPECT_EQ(loaded.level_id, id);
    loaded.save("id2.lev");
    EXPECT_EQ(loaded.level_id, id);
    // Play order does not matter: a run reorders the objects.
    loaded.sort_objects_for_play();
    EXPECT_EQ(loaded.content_level_id(), id);
    // Names and pictures do not change how a run goes.
    set_name(loaded.level_name, sizeof loaded.level_name, "Other");
    loaded.pictures[0]->pos.x += 1;
    EXPECT_EQ(loaded.content_level_id(), id);

    struct change {
        const char* what;
        // Captureless lambdas convert to this plain function pointer.
        void (*apply)(::level&);
    };
    const change changes[] = {
        {"vertex", [](::level& t) { t.polygons[0]->points[1].x += 1e-9; }},
        {"grass flag", [](::level& t) { t.polygons[2]->grass = 0; }},
        {"object moved", [](::level& t) { t.objects[0]->pos.y += 0.5; }},
        {"object type", [](::level& t) { t.objects[3]->type = OBJECT_FOOD; }},
        {"gravity", [](::level& t) { t.objects[2]->gravity = FOOD_GRAVITY_DOWN; }},
        {"food order", [](::level& t) { std::swap(t.objects[2], t.objects[4]); }},
        {"polygon added",
         [](::level& t) {
             t.polygons[7] = make_polygon({{0, 0}, {1, 0}, {0, 1}});
         }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        // A fresh level per case keeps the changes from adding up.
        auto changed = full_level();
        c.apply(*changed);
        EXPECT_NE(changed->content_level_id(), id);
    }
}

}  // namespace
