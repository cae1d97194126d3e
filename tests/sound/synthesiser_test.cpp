// The synthesiser on its own: what each request sounds like, measured.

#include "sound/synthesiser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sound/sound_commands.h"
#include "support/sound_analysis.h"

namespace {

using torv_test::first_above;
using torv_test::fundamental;
using torv_test::largest_step;
using torv_test::rms;
using torv_test::stereo_sound;

constexpr int RATE = 48000;

// Each frame is a left and a right sample, so the buffer holds twice as many values as the frame
// count passed to render. 0.2 s at 48000 is 9600 frames and 19200 values. Rendering moves the
// synthesiser on, so a second call carries on where the first stopped.
stereo_sound render(synthesiser& synth, double seconds) {
    std::vector<std::int16_t> frames(2 * static_cast<std::size_t>(seconds * synth.sample_rate()));
    synth.render(frames.data(), static_cast<int>(frames.size() / 2));
    return torv_test::from_frames(frames, synth.sample_rate());
}

// The engine of a player, settled at the given engine value.
stereo_sound settled_engine(int player, double engine, bool throttle, int rate = RATE) {
    synthesiser synth(rate);
    synth.start_engine(player);
    synth.set_engine(player, engine, throttle);
    // The first 0.3 s are thrown away, so that fading in and gliding to the engine value don't
    // disturb the measurement.
    render(synth, 0.3);
    return render(synth, 0.3);
}

double engine_pitch(double engine, bool throttle, int player = 0) {
    const stereo_sound s = settled_engine(player, engine, throttle);
    return fundamental(s.mono(), 0, s.frames(), RATE);
}

TEST(Synthesiser, IsSilentUntilAskedAndAfterEverythingStopped) {
    synthesiser synth(RATE);
    EXPECT_TRUE(torv_test::all_silent(render(synth, 0.2).mono()));
    synth.start_engine(0);
    synth.set_engine(0, 1.4, true);
    synth.set_suspension(0.3);
    synth.play_event(SOUND_FINISHED, 0.999);
    EXPECT_GT(rms(render(synth, 0.2).mono(), 0, RATE), 0.01);
    synth.stop_all();
    // Stopping fades the sounds out instead of cutting them, and the fade moves on only while
    // rendering. Without this step the checks below would still meet the tail.
    render(synth, 0.1);
    EXPECT_FALSE(synth.sounding());
    EXPECT_TRUE(torv_test::all_silent(render(synth, 0.2).mono()));
}

TEST(Synthesiser, EnginePitchRisesWithTheEngineValue) {
    // Starting from 0, the first value just has to have a pitch at all. Each later one must be at
    // least 5% above the one before.
    double previous = 0.0;
    for (double engine : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        const double pitch = engine_pitch(engine, false);
        EXPECT_GT(pitch, previous * 1.05) << "engine " << engine;
        previous = pitch;
    }
    EXPECT_GT(engine_pitch(2.0, true) / engine_pitch(1.0, false), 2.0)
        << "revving hard is more than an octave above idle";
}

TEST(Synthesiser, ThrottleMakesTheEngineLouderAndRougher) {
    const std::vector<float> idle = settled_engine(0, 1.3, false).mono();
    const std::vector<float> revving = settled_engine(0, 1.3, true).mono();
    const double idle_rms = rms(idle, 0, idle.size());
    const double revving_rms = rms(revving, 0, revving.size());
    EXPECT_GT(revving_rms, 1.5 * idle_rms);
    // Roughness: more of the sound in its fast changes.
    auto changes = [](const std::vector<float>& x) {
        // The differences between neighbouring samples are measured against the loudness of the
        // sound itself. Turning up the volume alone leaves this ratio as it is, so the check is
        // independent of the loudness check above.
        std::vector<float> d(x.size() - 1);
        for (std::size_t i = 1; i < x.size(); ++i) {
            d[i - 1] = x[i] - x[i - 1];
        }
        return rms(d, 0, d.size()) / rms(x, 0, x.size());
    };
    EXPECT_GT(changes(revving), 1.5 * changes(idle));
}

TEST(Synthesiser, TwoPlayersAreTwoEnginesOnTwoSides) {
    const stereo_sound a = settled_engine(0, 1.5, false);
    const stereo_sound b = settled_engine(1, 1.5, false);
    // Each engine leans to its own side, player 0 to the left and player 1 to the right. Only the
    // balance is checked, so the quieter side need not be silent.
    EXPECT_GT(rms(a.left, 0, a.frames()), 1.3 * rms(a.right, 0, a.frames()));
    EXPECT_GT(rms(b.right, 0, b.frames()), 1.3 * rms(b.left, 0, b.frames()));
    const double pitch_a = fundamental(a.mono(), 0, a.frames(), RATE);
    const double pitch_b = fundamental(b.mono(), 0, b.frames(), RATE);
    // Stops here if no pitch was found, before it is used as a divisor.
    ASSERT_GT(pitch_a, 0.0);
    EXPECT_GT(std::fabs(pitch_b / pitch_a - 1.0), 0.05) << "the same engine value, told apart";
}

TEST(Synthesiser, ADeadRiderOrAStoppedPlayerFallsSilent) {
    // There are two ways for an engine to end: a stop request, or the engine value -1 that stands
    // for a dead rider. Both must leave it off when an ordinary engine value arrives later.
    for (const bool by_stop : {false, true}) {
        synthesiser synth(RATE);
        synth.start_engine(1);
        synth.set_engine(1, 1.5, true);
        render(synth, 0.2);
        if (by_stop) {
            synth.stop_engine(1);
        } else {
            synth.set_engine(1, -1.0, false);
        }
        render(synth, 0.05);
        // The game keeps sending the end-of-run idle: it does not revive it.
        synth.set_engine(1, 1.0, false);
        EXPECT_TRUE(torv_test::all_silent(render(synth, 0.2).mono())) << by_stop;
    }
}

struct event_case {
    int type;
    const char* name;
};

// The order matters: a later test takes the failure and the finish by their places, 1 and 2. Add
// new events at the end.
const std::vector<event_case> EVENTS = {
    {SOUND_IMPACT, "impact"},
    {SOUND_FAILED, "failed"},
    {SOUND_FINISHED, "finished"},
    {SOUND_FOOD, "food"},
    {SOUND_TURN, "turn"},
    {SOUND_ROTATE_CLOCKWISE, "rotate clockwise"},
    {SOUND_ROTATE_ANTICLOCKWISE, "rotate anticlockwise"},
};

std::vector<float> event_sound(int type, double value = 0.99) {
    // Each event gets a new synthesiser, so nothing else is mixed in. The 1.5 s leave room for
    // silence after the longest sound, which the length test needs.
    synthesiser synth(RATE);
    synth.play_event(type, value);
    return render(synth, 1.5).mono();
}

// Where the sound lasts: first and last sample above a whisper.
std::pair<std::size_t, std::size_t> heard(const std::vector<float>& x) {
    constexpr float WHISPER = 0.002f;
    // In a sound that never reaches the whisper, last stays 0 and first is the length of the
    // sound. Callers can recognise silence by that.
    std::size_t last = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (std::fabs(x[i]) >= WHISPER) {
            last = i;
        }
    }
    return {first_above(x, WHISPER), last};
}

TEST(Synthesiser, EveryEventSoundsShortlyAndEndsInSilence) {
    for (const event_case& e : EVENTS) {
        const std::vector<float> x = event_sound(e.type);
        const auto [first, last] = heard(x);
        ASSERT_LT(first, x.size()) << e.name << " makes no sound";
        // At 48000 samples a second the limits are 480 samples or 10 ms for the start, 50400 or
        // 1.05 s for the end, and at least 2400 or 50 ms between them. From 1.1 s on there must be
        // complete silence.
        EXPECT_LT(first, RATE / 100) << e.name << " starts at once";
        EXPECT_LT(last, RATE * 1.05) << e.name << " is over in about a second";
        EXPECT_GT(last - first, RATE / 20) << e.name << " is long enough to be heard";
        EXPECT_TRUE(torv_test::all_silent({x.begin() + RATE * 11 / 10, x.end()})) << e.name;
    }
}

TEST(Synthesiser, EventsOfOtherTypesMakeNoSound) {
    // An unknown type, even a negative one, is ignored and does not fall back to some other sound.
    for (int type : {0, 8, -1, 100}) {
        EXPECT_TRUE(torv_test::all_silent(event_sound(type))) << type;
    }
}

// A few plain features of a sound: its length, loudness and how often it
// crosses zero (high sounds often, low ones seldom).
struct features {
    double seconds;
    double loudness;
    double crossings_per_second;
    bool rising;  // crosses zero more often in its second half
};

features measure(const std::vector<float>& x) {
    const auto [first, last] = heard(x);
    // The middle is halfway through the heard part, not through the buffer, so the silence after a
    // short sound does not distort the comparison of the halves.
    const std::size_t middle = (first + last) / 2;
    int early_crossings = 0;
    int late_crossings = 0;
    // Starts one after the first heard sample because each step looks back at the sample before. A
    // crossing is a change of sign, with zero counted as positive.
    for (std::size_t i = first + 1; i <= last; ++i) {
        const bool crossing = (x[i - 1] < 0.0f) != (x[i] < 0.0f);
        (i < middle ? early_crossings : late_crossings) += crossing ? 1 : 0;
    }
    const double seconds = static_cast<double>(last - first) / RATE;
    return {seconds, rms(x, first, last), (early_crossings + late_crossings) / seconds,
            late_crossings > early_crossings};
}

bool near(double a, double b) {
    // The difference is measured against the larger of the two, so the order of the arguments
    // makes no difference. 1.0 and 0.85 are near, since 0.15 is within 0.2; 1.0 and 0.75 are not.
    return std::fabs(a - b) <= 0.2 * std::max(std::fabs(a), std::fabs(b));
}

TEST(Synthesiser, EventSoundsAreEachDistinct) {
    std::vector<features> measured;
    for (const event_case& e : EVENTS) {
        measured.push_back(measure(event_sound(e.type)));
    }
    for (std::size_t i = 0; i < EVENTS.size(); ++i) {
        for (std::size_t j = i + 1; j < EVENTS.size(); ++j) {
            const features& a = measured[i];
            const features& b = measured[j];
            // Two sounds count as alike only if all four features agree, so one clear difference
            // is enough to tell them apart. A new event sound must differ from every other in at
            // least one.
            const bool alike = near(a.seconds, b.seconds) && near(a.loudness, b.loudness) &&
                               near(a.crossings_per_second, b.crossings_per_second) &&
                               a.rising == b.rising;
            EXPECT_FALSE(alike) << EVENTS[i].name << " and " << EVENTS[j].name;
        }
    }
    // The finish is the bright one, the failure the dull one.
    EXPECT_GT(measured[2].crossings_per_second, 2.0 * measured[1].crossings_per_second);
}

TEST(Synthesiser, ImpactLoudnessFollowsItsStrength) {
    double previous = 0.0;
    for (double value : {0.05, 0.3, 0.6, 0.99}) {
        const std::vector<float> x = event_sound(SOUND_IMPACT, value);
        // The same first 0.2 s are measured for every strength, so a longer sound gains nothing by
        // its length.
        const double loudness = rms(x, 0, RATE / 5);
        EXPECT_GT(loudness, previous * 1.3) << value;
        previous = loudness;
    }
}

TEST(Synthesiser, SuspensionGrowsWithTheBumpAndZeroSilencesIt) {
    double previous = 0.0;
    for (double value : {0.05, 0.15, 0.3}) {
        synthesiser synth(RATE);
        synth.set_suspension(value);
        const std::vector<float> x = render(synth, 0.3).mono();
        // The first 0.1 s are left out, so that the swelling at the start does not lower the
        // loudness.
        const double loudness = rms(x, RATE / 10, x.size());
        EXPECT_GT(loudness, previous * 1.3) << value;
        previous = loudness;
        synth.set_suspension(0.0);
        // Gives the suspension sound time to fade before silence is expected.
        render(synth, 0.2);
        EXPECT_TRUE(torv_test::all_silent(render(synth, 0.1).mono())) << value;
    }
    // A value of 0 on a fresh synthesiser must not start the sound either.
    synthesiser synth(RATE);
    synth.set_suspension(0.0);
    EXPECT_TRUE(torv_test::all_silent(render(synth, 0.2).mono()));
}

// The largest step of a sound right where it starts or stops, against the
// largest step of the same sound while it plays on: a click is a step far
// above what the sound makes by itself.
struct click_case {
    const char* name;
    std::function<void(synthesiser&)> begin;
    std::function<void(synthesiser&)> end;
};

// Each case pairs a way to start a sound with a way to end it. The events are cut off while they
// still sound, since that is where a hard stop would be heard most.
const std::vector<click_case> CLICK_CASES = {
    {"engine idle", [](synthesiser& s) { s.start_engine(0); },
     [](synthesiser& s) { s.stop_all(); }},
    {"engine revving",
     [](synthesiser& s) {
         s.start_engine(0);
         s.set_engine(0, 1.9, true);
     },
     [](synthesiser& s) { s.stop_engine(0); }},
    {"engine of a dead rider",
     [](synthesiser& s) {
         s.start_engine(1);
         s.set_engine(1, 1.5, false);
     },
     [](synthesiser& s) { s.set_engine(1, -1.0, false); }},
    {"suspension", [](synthesiser& s) { s.set_suspension(0.4); },
     [](synthesiser& s) { s.set_suspension(0.0); }},
    {"finish cut short", [](synthesiser& s) { s.play_event(SOUND_FINISHED, 0.999); },
     [](synthesiser& s) { s.stop_all(); }},
    {"failure cut short", [](synthesiser& s) { s.play_event(SOUND_FAILED, 0.999); },
     [](synthesiser& s) { s.stop_all(); }},
    {"impact cut short", [](synthesiser& s) { s.play_event(SOUND_IMPACT, 0.99); },
     [](synthesiser& s) { s.stop_all(); }},
};

TEST(Synthesiser, NothingClicksWhereASoundStartsOrStops) {
    constexpr double ONSET = 0.005;  // seconds around a start or stop
    for (const click_case& c : CLICK_CASES) {
        synthesiser synth(RATE);
        c.begin(synth);
        const stereo_sound start = render(synth, 0.25);
        c.end(synth);
        const stereo_sound stop = render(synth, 0.2);
        const std::vector<float> playing = start.mono();
        // The sound's own largest step, taken after the first 5 ms, or 240 frames, is the measure
        // for the rest. A bright sound makes large steps by itself, so a fixed limit would be too
        // strict for it or too loose for a dull one.
        const double own = largest_step(playing, start.at(ONSET), playing.size());
        ASSERT_GT(own, 0.0) << c.name << " makes no sound";
        const double at_start = largest_step(playing, 0, start.at(ONSET));
        const double at_stop = largest_step(stop.mono(), 0, stop.at(ONSET));
        EXPECT_LE(at_start, 1.2 * own) << c.name << " starts with a click";
        EXPECT_LE(at_stop, 1.2 * own) << c.name << " stops with a click";
        // From the last sample before the stop to the first after it.
        const double across = std::fabs(stop.mono().front() - playing.back());
        EXPECT_LE(across, 1.2 * own) << c.name;
        // From 0.15 s after the stop nothing may reach the whisper; the search then returns the
        // length of the buffer.
        EXPECT_EQ(first_above(stop.mono(), 0.002f, stop.at(0.15)), stop.frames())
            << c.name << " has not stopped";
    }
}

// The block size must divide 4800, or the requests would fall on other frames and the outputs
// could not be compared. With 480 there are 10, 20 and 10 blocks, with 96 there are 50, 100 and
// 50, and with 4800 there are 1, 2 and 1: 19200 frames each time.
std::vector<std::int16_t> busy_run(int block_frames) {
    synthesiser synth(RATE);
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> block(2 * static_cast<std::size_t>(block_frames));
    auto play = [&](int blocks) {
        for (int i = 0; i < blocks; ++i) {
            synth.render(block.data(), block_frames);
            // The whole block is copied, both channels, because the next render writes over it.
            out.insert(out.end(), block.begin(), block.end());
        }
    };
    synth.start_engine(0);
    synth.start_engine(1);
    synth.set_suspension(0.2);
    play(4800 / block_frames);
    synth.set_engine(0, 1.8, true);
    synth.play_event(SOUND_IMPACT, 0.5);
    synth.play_event(SOUND_FOOD, 0.99);
    play(9600 / block_frames);
    synth.stop_all();
    play(4800 / block_frames);
    return out;
}

TEST(Synthesiser, TheSameRequestsGiveTheSameSamples) {
    const std::vector<std::int16_t> first = busy_run(480);
    // A second synthesiser must give identical samples, so any noise in the sounds has to start
    // from the same state each time.
    EXPECT_EQ(busy_run(480), first);
    // However the device slices its blocks, between the requests.
    EXPECT_EQ(busy_run(96), first);
    EXPECT_EQ(busy_run(4800), first);
}

TEST(Synthesiser, CompatibilityRateSoundsAtTheSamePitch) {
    // Each pitch is worked out with the rate it was rendered at. A synthesiser that counted in
    // samples and not in seconds would sound more than an octave too low here.
    const stereo_sound low = settled_engine(0, 1.6, false, 22050);
    const double pitch_low = fundamental(low.mono(), 0, low.frames(), 22050);
    const double pitch_high = engine_pitch(1.6, false);
    EXPECT_NEAR(pitch_low, pitch_high, 0.03 * pitch_high);
}

TEST(SoundCommandQueue, CarriesRequestsInOrderAndDropsWhenFull) {
    sound_command_queue queue;
    synthesiser synth(RATE);
    EXPECT_TRUE(queue.push({sound_request::start_engine, 0, 0.0, false}));
    EXPECT_TRUE(queue.push({sound_request::stop_engine, 0, 0.0, false}));
    // Requests wait in the queue and reach the synthesiser only when they are applied, in the
    // order they were pushed. The same two requests therefore leave it silent or running depending
    // on which came last.
    queue.apply_all(synth);
    // Start then stop: fading out, then nothing.
    render(synth, 0.1);
    EXPECT_FALSE(synth.sounding());
    queue.push({sound_request::stop_engine, 0, 0.0, false});
    queue.push({sound_request::start_engine, 0, 0.0, false});
    queue.apply_all(synth);
    EXPECT_TRUE(synth.sounding()) << "stop then start: running";

    std::size_t taken = 0;
    while (queue.push({sound_request::suspension, 0, 0.1, false})) {
        ++taken;
    }
    // The queue was just emptied, so this is its full capacity: one less than its size. A push
    // that finds no room returns false and its request is lost, leaving the waiting ones as they
    // were.
    EXPECT_EQ(taken, SOUND_QUEUE_SIZE - 1);
    // Applying takes all waiting requests out, which makes room for the next push.
    queue.apply_all(synth);
    EXPECT_TRUE(queue.push({sound_request::suspension, 0, 0.0, false}));
}

}  // namespace
