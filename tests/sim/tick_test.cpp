/*
 * Tests single ticks of a run and the rules behind them, without a window or a clock. A play_level
 * builds a small track, a hand_run starts a run on it, and tick_a or tick_b then moves one player
 * on to a time that the test picks. What a touch does comes back as 0 for death, 1 for a finish
 * and 2 for carrying on. The results are read from the tick's outcome, the bike and the recorder.
 * The Flag Tag and turn animation tests call their functions directly with chosen times. Held keys
 * are shared by the whole program, so the fixture resets them.
 */
#include "play/game_tick.h"
#include "sim/run_start.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "sim/flag_tag.h"
#include "sim/rider_state.h"
#include "support/fatal_test.h"
#include "tick_fixtures.h"

namespace {

using tick_test::hand_run;
using tick_test::object_index;
using tick_test::play_level;
using tick_test::room;
using tick_test::tick_outcome;

// Counts of each event type the recorder logged.
std::map<int, int> logged_types(const recorder& r) {
    // A type that was never logged reads as 0, because the map's operator[] adds a missing entry
    // with that value. Tests can therefore check for absent events in the same way.
    std::map<int, int> counts;
    for (int i = 0; i < r.event_count(); i++) {
        counts[r.event(i).type]++;
    }
    return counts;
}

class Tick : public ::testing::Test {
  protected:
    void SetUp() override { keyboard_init(); }
    // Some tests press keys and leave them held. Without this they would stay down for whatever
    // runs next.
    void TearDown() override { keyboard_release_all(); }
};

TEST(EventQueue, KeepsOrderAndLosesThe201st) {
    event_queue events;
    // One push more than fits. The newest event is the one dropped: the pops below must give every
    // earlier value from 0 on, in order. The object runs through -1, 0, 1, which shows that it
    // stays with its value.
    for (int i = 0; i < MAX_EVENTS + 1; i++) {
        events.push(EVENT_IMPACT, i * 0.001, i % 3 - 1);
    }
    EXPECT_EQ(events.waiting(), MAX_EVENTS);
    game_event e;
    for (int i = 0; i < MAX_EVENTS; i++) {
        ASSERT_TRUE(events.pop(&e));
        ASSERT_DOUBLE_EQ(e.value, i * 0.001);
        ASSERT_EQ(e.object, i % 3 - 1);
    }
    EXPECT_FALSE(events.pop(&e));
    events.push(EVENT_TURNED, 0.99, -1);
    events.clear();
    EXPECT_FALSE(events.pop(&e));
}

// A finish time is in hundredths of a second, and one second is 0.4368 time units. 100 units give
// 100 * 100 / 0.4368 = 22893.77, which is cut, not rounded, to 22893.
TEST_F(Tick, ExitReachedAt100UnitsGives22893) {
    play_level level({level_object(vec2(0.0, 0.5), OBJECT_EXIT)});
    hand_run r(level);
    rider_state v;
    const tick_outcome out = r.tick_a(v, 100.0);
    EXPECT_EQ(out.finished, 1);
    EXPECT_EQ(out.finish_time, 22893);
    EXPECT_EQ(out.dead, 0);
    ASSERT_GE(r.recorder_a().event_count(), 1);
    // The touch is logged at the start time of the step.
    EXPECT_EQ(r.recorder_a().event(r.recorder_a().event_count() - 1).type, EVENT_OBJECT_TOUCHED);
    EXPECT_EQ(r.recorder_a().event(r.recorder_a().event_count() - 1).time, 100.0);
}

TEST_F(Tick, TwoFoodTouchedInOneStepAreBothEaten) {
    // One food under each wheel of the bike at the start.
    play_level level({level_object(vec2(0.0, 0.5), OBJECT_FOOD),
                      level_object(vec2(1.7, 0.5), OBJECT_FOOD),
                      level_object(vec2(-20, 1.5), OBJECT_EXIT)});
    hand_run r(level);
    ASSERT_EQ(r.run.rules.mode.total_food, 2);
    rider_state v;
    // Each wheel touches a food of its own, and one tick must handle both touches instead of
    // stopping at the first.
    r.tick_a(v, 0.0);
    EXPECT_EQ(r.bike_a().food_eaten, 2);
    EXPECT_EQ(level.level().objects[object_index(level.level(), OBJECT_FOOD, 0)]->active, 0);
    EXPECT_EQ(level.level().objects[object_index(level.level(), OBJECT_FOOD, 1)]->active, 0);
    std::map<int, int> types = logged_types(r.recorder_a());
    EXPECT_EQ(types[EVENT_OBJECT_TOUCHED], 2);
    EXPECT_EQ(types[EVENT_FOOD_EATEN], 2);
    // Eaten food is not found again.
    r.tick_a(v, 0.0055);
    EXPECT_EQ(r.bike_a().food_eaten, 2);
    EXPECT_EQ(logged_types(r.recorder_a())[EVENT_OBJECT_TOUCHED], 2);
}

TEST_F(Tick, ExitBeforeAllFoodDoesNothing) {
    play_level level(
        {level_object(vec2(0.0, 0.5), OBJECT_EXIT), level_object(vec2(-20, 1.5), OBJECT_FOOD)});
    hand_run r(level);
    rider_state v;
    EXPECT_EQ(r.tick_a(v, 0.0).finished, 0);
    EXPECT_EQ(r.tick_a(v, 0.0055).finished, 0);
    // Two ticks on the exit did nothing while food was left. Touching the food by hand, without
    // moving the bike, completes the count, so the next tick on the same exit finishes.
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes,
                                  object_index(level.level(), OBJECT_FOOD), r.bike_a().food_eaten,
                                  r.bike_a()),
              2);
    const tick_outcome out = r.tick_a(v, 0.011);
    EXPECT_EQ(out.finished, 1);
    // 0.011 * 100 / 0.4368 is 2.52, cut to 2.
    EXPECT_EQ(out.finish_time, static_cast<int>(0.011 * 100 / 0.4368));
}

TEST_F(Tick, TwoPlayersCountTheirFoodTogether) {
    play_level level({level_object(vec2(5, 0.5), OBJECT_FOOD),
                      level_object(vec2(-5, 0.5), OBJECT_FOOD),
                      level_object(vec2(-20, 1.5), OBJECT_EXIT)});
    // The 0 makes this a two-player run.
    hand_run r(level, 0);
    const int exit = object_index(level.level(), OBJECT_EXIT);
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes,
                                  object_index(level.level(), OBJECT_FOOD, 0),
                                  r.bike_a().food_eaten, r.bike_a()),
              2);
    // One of the two foods is eaten so far, so the exit still answers 2, which means carry on.
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes, exit,
                                  r.bike_b().food_eaten, r.bike_b()),
              2);
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes,
                                  object_index(level.level(), OBJECT_FOOD, 1),
                                  r.bike_b().food_eaten, r.bike_b()),
              2);
    EXPECT_EQ(r.bike_a().food_eaten, 1);
    EXPECT_EQ(r.bike_b().food_eaten, 1);
    // Each bike has eaten one food, fewer than the level's two, but the sum of both counts is what
    // opens the exit. It then answers 1 to either player.
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes, exit,
                                  r.bike_b().food_eaten, r.bike_b()),
              1);
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes, exit,
                                  r.bike_a().food_eaten, r.bike_a()),
              1);
}

TEST_F(Tick, ObjectRules) {
    play_level level({level_object(vec2(5, 0.5), OBJECT_KILLER),
                      level_object(vec2(6, 0.5), OBJECT_FOOD, FOOD_GRAVITY_UP),
                      level_object(vec2(7, 0.5), OBJECT_FOOD, FOOD_GRAVITY_DOWN),
                      level_object(vec2(8, 0.5), OBJECT_FOOD, FOOD_GRAVITY_LEFT),
                      level_object(vec2(9, 0.5), OBJECT_FOOD, FOOD_GRAVITY_RIGHT),
                      level_object(vec2(10, 0.5), OBJECT_FOOD, FOOD_GRAVITY_NONE),
                      level_object(vec2(-20, 1.5), OBJECT_EXIT)});
    hand_run r(level);
    // A killer answers 0, which is death.
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes,
                                  object_index(level.level(), OBJECT_KILLER), r.bike_a().food_eaten,
                                  r.bike_a()),
              0);
    // Gravity up, down, left and right are 0, 1, 2 and 3. The last food has no gravity of its own,
    // so the bike keeps the 3 from the food before it; the order of the foods in the level matters
    // here.
    const int expected_gravity[5] = {0, 1, 2, 3, 3};
    for (int k = 0; k < 5; k++) {
        // Emptied each time round, so that the event popped below belongs to this food.
        r.run.rules.events.clear();
        EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes,
                                      object_index(level.level(), OBJECT_FOOD, k),
                                      r.bike_a().food_eaten, r.bike_a()),
                  2);
        EXPECT_EQ(r.bike_a().gravity, expected_gravity[k]) << k;
        game_event e;
        ASSERT_TRUE(r.run.rules.events.pop(&e));
        EXPECT_EQ(e.type, EVENT_FOOD_EATEN);
        EXPECT_DOUBLE_EQ(e.value, 0.99);
    }
    EXPECT_EQ(r.bike_a().food_eaten, 5);
    // The start is an object too, and touching it does nothing.
    EXPECT_EQ(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes,
                                  object_index(level.level(), OBJECT_START), r.bike_a().food_eaten,
                                  r.bike_a()),
              2);
    // Three indexes must stop the program: one below the range, one just past its end, and 20,
    // which is in range but names an empty slot.
    EXPECT_FATAL(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes, -1,
                                     r.bike_a().food_eaten, r.bike_a()),
                 "spritefeldolgoz-ban sorszam < 0 || sorszam >= MAXKEREK!");
    EXPECT_FATAL(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes, MAX_OBJECTS,
                                     r.bike_a().food_eaten, r.bike_a()),
                 "spritefeldolgoz-ban sorszam < 0 || sorszam >= MAXKEREK!");
    EXPECT_FATAL(handle_object_touch(r.run.rules, r.run.played.level, r.play.bikes, 20,
                                     r.bike_a().food_eaten, r.bike_a()),
                 "spritefeldolgoz-ban !Ptop->kerektomb[sorszam]!");
}

TEST_F(Tick, TouchedObject) {
    play_level level(
        {level_object(vec2(5, 0.5), OBJECT_FOOD), level_object(vec2(-5, 0.5), OBJECT_EXIT)});
    // A run whose objects were not placed yet.
    const run_rules unplaced;
    EXPECT_FATAL(touched_object(unplaced, level.level(), vec2(5, -0.5), 0.4), "uovruor");
    hand_run r(level, 0, 1);
    const int food = object_index(level.level(), OBJECT_FOOD);
    // Objects are in play coordinates now: (5, -0.5). Touching is strict.
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(5, -0.5 + 0.7999), 0.4), food);
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(5 + 0.8001, -0.5), 0.4), -1);
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(5, -0.5 - 0.6), 0.238), food);
    // An inactive object stays in its slot but can't be touched, which is how eaten food
    // disappears from play.
    level.level().objects[food]->active = 0;
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(5, -0.5), 0.4), -1);
    // The exit is not there in a two-player Flag Tag run.
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(-5, -0.5), 0.4), -1);
    // The exit is hidden only when both conditions hold. Taking away Flag Tag brings it back, and
    // so does making the run single while Flag Tag stays on.
    r.run.rules.mode.flag_tag = 0;
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(-5, -0.5), 0.4),
              object_index(level.level(), OBJECT_EXIT));
    r.run.rules.mode.single = 1;
    r.run.rules.mode.flag_tag = 1;
    EXPECT_EQ(touched_object(r.run.rules, r.run.played.level, vec2(-5, -0.5), 0.4),
              object_index(level.level(), OBJECT_EXIT));
}

TEST_F(Tick, PlayImagePositionsOfObjects) {
    play_level level({level_object(vec2(5.5, 0.25), OBJECT_FOOD)});
    const object_placement placement =
        prepare_play_image_positions(track{level.level(), level.grid()});
    // The lines reach from x -30 to 30 and from simulation y -2 to 10.
    const double ox = (std::trunc((-30 - 10000.0 / 48) * 48) + 0.5) / 48;
    const double oy = (std::trunc((-2 - 1000.0 / 48) * 48) + 0.5) / 48;
    EXPECT_TRUE(placement.ready);
    EXPECT_DOUBLE_EQ(placement.origin.x, ox);
    EXPECT_DOUBLE_EQ(placement.origin.y, oy);
    const level_object* food = level.level().objects[1];
    // The image has 48 pixels to a unit, and the added 0.5 puts the origin in the middle of a
    // pixel, well away from a rounding edge. Here x is 264 + 11439.5 - 20 = 11683.5, cut to 11683.
    // Level y is negated first, so 0.25 becomes -0.25 and y gives 1063.
    EXPECT_EQ(food->image_x, static_cast<int>((5.5 - ox) * 48 - 20));
    EXPECT_EQ(food->image_y, static_cast<int>((-0.25 - oy) * 48 - 20));
    // The navigator uses a tenth of that scale, 4.8 to a unit, and an origin without the half
    // pixel: (5.5 + 238.33) * 4.8 = 1170.4, cut to 1170.
    EXPECT_EQ(food->navigator_x, static_cast<int>((5.5 - (-30 - 10000.0 / 48)) * 4.8));
    EXPECT_EQ(food->navigator_y, static_cast<int>((-0.25 - (-2 - 4000.0 / 48)) * 4.8));
}

TEST_F(Tick, HeadTouchInSinglePlayKillsAfterOneLastFrame) {
    // A ceiling just above the rider's head (the hip sits 0.22 above the chassis).
    play_level level({level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-1.1});
    hand_run r(level);
    rider_state v;
    // The throttle is held on purpose. The last frame must still be recorded without it, which
    // shows that death overrides the keys.
    keyboard_press(DEFAULT_CONTROLS_A.throttle);
    const tick_outcome out = r.tick_a(v, 0.0);
    EXPECT_EQ(out.dead, 1);
    EXPECT_EQ(r.recorder_a().sample_count(), 1);
    // The engine of -1 is stored as the lowest pitch, without throttle or bump.
    EXPECT_EQ(r.recorder_a().sample_pitch(0), 0);
    EXPECT_EQ(r.recorder_a().sample_flags(0) & 1, 0);
    EXPECT_EQ(r.recorder_a().sample_bump(0), 0);
    EXPECT_EQ(v.throttle, 0);
}

TEST_F(Tick, FlagTagHeadTouchRestartsAndPassesTheFlag) {
    play_level level({level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-1.1});
    hand_run r(level, 0, 1);
    flag_tag_start(r.run.flag_tag, r.play.next_flag_holder);
    // flag_tag_start gives the flag to whoever is next in turn, so the holder is set by hand to be
    // sure that A has it. 1 stands for A and 0 for B.
    r.run.flag_tag.holder = 1;
    const vec2 start_chassis = r.bike_a().chassis.pos;
    rider_state v;
    // These values are all unlike a fresh start, so the checks below can tell a real reset from
    // fields that were never touched. The shown flag is the exception: it must survive the
    // restart.
    v.shown = 0;
    v.last_rotation_time = 5.0;
    v.previous_toggle_time = 1;
    r.bike_a().direction = 1;
    const tick_outcome out = r.tick_a(v, 0.0);
    EXPECT_EQ(out.dead, 0);
    // Dying with the flag gives it to the other player, and the run goes on: the outcome does not
    // report A as dead.
    EXPECT_EQ(r.run.flag_tag.holder, 0);
    // Back at the start in the start configuration.
    EXPECT_EQ(r.bike_a().chassis.pos, start_chassis);
    EXPECT_EQ(r.bike_a().chassis.pos, vec2(2.75, 3.6) + r.run.start_offset);
    EXPECT_EQ(r.bike_a().hip, vec2(2.75, 4.04) + r.run.start_offset);
    EXPECT_EQ(r.bike_a().direction, 0);
    EXPECT_EQ(v.shown, 0);
    EXPECT_EQ(v.last_rotation_time, -100.0);
    EXPECT_EQ(v.previous_toggle_time, 0);
    EXPECT_EQ(v.direction_animation.change_time, -1000.0);
    // Two frames were recorded in that tick (the death and the restart); the
    // second lies at the same time and adds no sample.
    EXPECT_EQ(r.recorder_a().sample_count(), 1);

    // Player B dying with the flag hands it back to A.
    rider_state vb;
    const tick_outcome out_b = r.tick_b(vb, 0.0);
    EXPECT_EQ(out_b.dead, 0);
    EXPECT_EQ(r.run.flag_tag.holder, 1);
    // A, holding it again, loses it; without it, a head touch changes nothing.
    r.tick_a(v, 0.0055);
    EXPECT_EQ(r.run.flag_tag.holder, 0);
    r.tick_a(v, 0.011);
    EXPECT_EQ(r.run.flag_tag.holder, 0);
}

TEST_F(Tick, FlagTagKillerEndsThePlayerForGood) {
    play_level level(
        {level_object(vec2(0.0, 0.5), OBJECT_KILLER), level_object(vec2(-20, 1.5), OBJECT_EXIT)});
    hand_run r(level, 0, 1);
    r.run.flag_tag.holder = 1;
    rider_state v;
    EXPECT_EQ(r.tick_a(v, 0.0).dead, 1);
    // Unlike a head touch, a killer gives no restart and does not pass the flag on.
    EXPECT_EQ(r.run.flag_tag.holder, 1);
}

TEST(FlagTag, PassesOnlyAfterTheBikesSeparated) {
    bike a, b;
    reset_bike(a);
    reset_bike(b);
    // b's wheels to the right of a's rear wheel, the nearest pair d apart.
    auto place_b = [&](double d) {
        b.wheel_front.pos = a.wheel_rear.pos + vec2(d, 0);
        b.wheel_rear.pos = b.wheel_front.pos + vec2(1.7, 0);
    };
    flag_tag_state flag;
    int next_starting_holder = 1;
    flag_tag_start(flag, next_starting_holder);
    EXPECT_EQ(flag.holder, 1);
    // A run starts as if the bikes were touching, because they start close together and the flag
    // would otherwise change hands at once. The start also switches who begins the next run.
    EXPECT_EQ(flag.touching, 1);
    EXPECT_EQ(next_starting_holder, 0);

    const struct {
        double distance;
        int touching;
        int holder;
    } steps[] = {
        {1.0, 1, 1},                              // still touching from the start: no pass
        {1.19, 1, 1},                             // not yet separated
        {1.21, 0, 1},                             // separated
        {1.0, 0, 1},                              // close again but not close enough
        {0.81, 0, 1}, {0.79, 1, 0},               // the pass
        {0.5, 1, 0},                              // no second pass while touching
        {1.0, 1, 0},  {1.3, 0, 0},  {0.7, 1, 1},  // passes back
    };
    double s = 0.0;
    for (const auto& step : steps) {
        place_b(step.distance);
        s += 0.1;
        flag_tag_update(flag, a, b, s);
        EXPECT_EQ(flag.touching, step.touching) << step.distance;
        EXPECT_EQ(flag.holder, step.holder) << step.distance;
    }
    // A held the flag in the first five frames and the last, B in between.
    EXPECT_NEAR(flag.time_a, 0.6, 1e-9);
    // Each step adds its 0.1 to the holder after the update, so the step in which the flag passes
    // counts for the new holder. The ten steps add up to 1.0.
    EXPECT_NEAR(flag.time_b, 0.4, 1e-9);

    // The next run starts with B holding it; replays only count.
    flag_tag_start(flag, next_starting_holder);
    EXPECT_EQ(flag.holder, 0);
    EXPECT_EQ(flag.time_a, 0.0);
    EXPECT_EQ(next_starting_holder, 1);
    // A replay has no bikes to compare, so this only adds the time to the current holder, here B.
    flag_tag_replay_update(flag, 0.25);
    EXPECT_EQ(flag.time_b, 0.25);
    EXPECT_EQ(flag.holder, 0);
}

// Rotation events the recorder logged while one player ticks for `length`
// time units in free fall with the given keys held.
// normal_rotation as read from the marker file.
std::map<int, int> rotations_while_holding(std::initializer_list<int> keys, double length,
                                           int normal_rotation = 1) {
    // The room is so tall that the bike touches nothing for the whole time, which leaves the keys
    // as the only cause of rotation.
    play_level level({level_object(vec2(-20, 1.5), OBJECT_EXIT)}, room{-10.0, 30.0});
    hand_run r(level);
    r.run.normal_rotation = normal_rotation;
    for (int k : keys) {
        keyboard_press(k);
    }
    rider_state v;
    for (double s = 0.0; s < length; s += 0.0055) {
        r.tick_a(v, s);
    }
    // A test may call this twice, and the keys of the first call must not last into the second.
    // The fixture's own release comes only at the end of the test.
    keyboard_release_all();
    return logged_types(r.recorder_a());
}

TEST_F(Tick, HeldRotationRepeatsEvery04Units) {
    std::map<int, int> types = rotations_while_holding({DEFAULT_CONTROLS_A.rotate_right}, 1.0);
    EXPECT_EQ(types[EVENT_ROTATE_CW], 3);  // at 0, just after 0.4 and just after 0.8
    EXPECT_EQ(types[EVENT_ROTATE_CCW], 0);
    // With both keys held, each direction has its own turn: one does not block or delay the other.
    types = rotations_while_holding(
        {DEFAULT_CONTROLS_A.rotate_right, DEFAULT_CONTROLS_A.rotate_left}, 0.1);
    EXPECT_EQ(types[EVENT_ROTATE_CW], 1);
    EXPECT_EQ(types[EVENT_ROTATE_CCW], 1);
}

TEST_F(Tick, RotationMarkerSwapsTheRotationKeys) {
    // The file is empty because only its presence counts. With it the reading is 0 and the right
    // key rotates anticlockwise; without it the reading is 1.
    torv_test::write_file("fordit.inf", "");
    const int swapped = read_rotation_marker();
    EXPECT_EQ(swapped, 0);
    std::map<int, int> types =
        rotations_while_holding({DEFAULT_CONTROLS_A.rotate_right}, 0.1, swapped);
    EXPECT_EQ(types[EVENT_ROTATE_CW], 0);
    EXPECT_EQ(types[EVENT_ROTATE_CCW], 1);
    // Removed so that later readings, here and in other tests, don't find the keys swapped.
    std::filesystem::remove("fordit.inf");
    EXPECT_EQ(read_rotation_marker(), 1);
}

TEST(TurnAnimation, SlideAndTurn) {
    // The slide moves by 2 per time unit, down to 0 for direction 1 and up to 1 for direction 0.
    // After 0.25 units it is 1 - 0.5 = 0.5 for direction 1, and after 0.1 units it is 0.2 for
    // direction 0. A negative elapsed time is fatal.
    EXPECT_DOUBLE_EQ(slide_after_turn(0.25, 1), 0.5);
    EXPECT_DOUBLE_EQ(slide_after_turn(0.5, 1), 0.0);
    EXPECT_DOUBLE_EQ(slide_after_turn(0.6, 1), 0.0);
    EXPECT_DOUBLE_EQ(slide_after_turn(0.1, 0), 0.2);
    EXPECT_DOUBLE_EQ(slide_after_turn(0.6, 0), 1.0);
    EXPECT_FATAL(slide_after_turn(-0.01, 0), "baljobbszamol-ban eltelt < 0!");

    recorder r;
    r.begin("a.lev");
    turn_animation a;
    turn_animation_update(a, &r, 1.0, 0);
    // The first update has the direction the animation already holds, so it logs no turn.
    EXPECT_EQ(r.event_count(), 0);
    EXPECT_DOUBLE_EQ(a.slide, 1.0);  // long settled at direction 0
    turn_animation_update(a, &r, 2.0, 1);
    EXPECT_EQ(a.slide_start, 2.0);
    EXPECT_DOUBLE_EQ(a.slide, 1.0);
    ASSERT_EQ(r.event_count(), 1);
    EXPECT_EQ(r.event(0).type, EVENT_TURNED);
    EXPECT_EQ(r.event(0).time, 2.0);
    turn_animation_update(a, &r, 2.175, 1);
    // The turn takes 0.35 units and the slide 0.5. After 0.175 units the turn is half done, while
    // the slide stands at 1 - 2 * 0.175 = 0.65.
    EXPECT_NEAR(a.turn_progress, 0.5, 1e-12);
    EXPECT_NEAR(a.slide, 0.65, 1e-12);
    // Turning back mid-slide continues from where the slide stands.
    turn_animation_update(a, nullptr, 2.2, 0);
    // At 2.2 the slide stands at 0.6. Rising from 0 it would need 0.3 units to get there, so its
    // start is moved back to 2.2 - 0.3 = 1.9 and the picture does not jump. The turn itself starts
    // again from 0.
    EXPECT_NEAR(a.slide_start, 1.9, 1e-12);
    EXPECT_NEAR(a.slide, 0.6, 1e-12);
    EXPECT_DOUBLE_EQ(a.turn_progress, 0.0);
    // The turn back was given no recorder, so the number of events stays at 1.
    EXPECT_EQ(r.event_count(), 1);
    turn_animation_update(a, nullptr, 3.0, 0);
    EXPECT_DOUBLE_EQ(a.turn_progress, 1.0);
    // 2.0 lies before the last turn at 2.2. Time may not run back within one animation.
    EXPECT_FATAL(turn_animation_update(a, nullptr, 2.0, 0), "lejatszo-ban forgas < 0.0!");
}

TEST(TurnAnimation, RotationEffectStrength) {
    bike m;
    reset_bike(m);
    rider_state v;
    v.last_rotation_time = 1.0;
    player_animations(m, v, nullptr, 1.0);
    EXPECT_DOUBLE_EQ(v.rotation_effect, 1.0);
    player_animations(m, v, nullptr, 1.1);
    // The effect fades by 2.5 per time unit: after 0.1 units 0.75 is left, and after 0.4 nothing.
    // At 1.5 the formula would give -0.25, which is held at 0.
    EXPECT_NEAR(v.rotation_effect, 0.75, 1e-12);
    player_animations(m, v, nullptr, 1.5);
    EXPECT_EQ(v.rotation_effect, 0.0);
    // Gravity up shows the bike the other way round.
    m.gravity = 0;
    player_animations(m, v, nullptr, 1.6);
    EXPECT_EQ(m.shown_direction, 1);
    v.last_rotation_time = 1.7;
    // A rotation that lies 0.1 ahead of the time shown would give 1 + 0.25 = 1.25, above the
    // allowed strength of 1.
    EXPECT_FATAL(player_animations(m, v, nullptr, 1.6), "pvalt->ugrasnagysag > 1.00001!");
}

}  // namespace
