// Replay files, one bike or two: read from rec\ as the replay menu does,
// played back to the end, then written by the program's own writer and read
// back.

#include <cstring>
#include <vector>

#include "entries.h"
#include "harness.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"

namespace torv_fuzz {

namespace {

// What a recorder holds, to compare two readings.
struct recorder_contents {
    int samples = 0;
    int events = 0;
    std::vector<float> xy;
    std::vector<int> pose;
    std::vector<recorded_event> log;
    std::string level_name;
    int flag_tag_mode = 0;

    explicit recorder_contents(const recorder& r)
        : samples(r.sample_count()),
          events(r.event_count()),
          level_name(r.level_name()),
          flag_tag_mode(r.flag_tag_mode()) {
        for (int i = 0; i < samples; ++i) {
            xy.push_back(r.sample_x(i));
            xy.push_back(r.sample_y(i));
            pose.push_back(r.sample_angle(i));
            pose.push_back(r.sample_front_rotation(i) | r.sample_rear_rotation(i) << 8);
            pose.push_back(r.sample_flags(i) | r.sample_pitch(i) << 8 | r.sample_bump(i) << 16);
        }
        for (int i = 0; i < events; ++i) {
            log.push_back(r.event(i));
        }
    }

    // An empty vector's data may be null, which memcmp must not be given.
    static bool same_bytes(const void* a, const void* b, std::size_t n) {
        return n == 0 || std::memcmp(a, b, n) == 0;
    }

    // The writer gives both blocks player A's flag-tag mode (the replay
    // plays by that one), so B's is compared only when asked.
    bool same_as(const recorder_contents& o, bool with_flag_tag_mode) const {
        return samples == o.samples && events == o.events && level_name == o.level_name &&
               (!with_flag_tag_mode || flag_tag_mode == o.flag_tag_mode) &&
               same_bytes(xy.data(), o.xy.data(), xy.size() * sizeof(float)) && pose == o.pose &&
               same_bytes(log.data(), o.log.data(), log.size() * sizeof(recorded_event));
    }
};

void check_loaded(const recorder& r) {
    check(r.sample_count() >= 1 && r.sample_count() <= MAX_SAMPLES,
          "replay: sample count out of range");
    check(r.event_count() >= 0 && r.event_count() <= MAX_RECORDED_EVENTS,
          "replay: event count out of range");
    check(std::strlen(r.level_name()) <= RECORDER_LEVEL_NAME_LENGTH,
          "replay: level name longer than a file name");
}

// Plays the recording back to its end, as the replay view does frame by frame.
void play_back(recorder& r) {
    bike m{};
    rider_state v{};
    flag_tag_state flag{};
    r.rewind();
    double t = 0.0;
    int type = 0;
    double value = 0.0;
    int subject = 0;
    for (int frame = 0; frame < MAX_SAMPLES * 2 + 10; ++frame) {
        while (r.next_due_event(t, &type, &value, &subject)) {
        }
        if (!r.recall(t, m, v, flag)) {
            return;
        }
        t += SAMPLE_INTERVAL * 0.75;
    }
    report("replay: playback did not end");
}

void run_replay(const std::uint8_t* data, std::size_t size) {
    write_file("rec/fuzz.rec", data, size);
    recording recorders;
    const int level_id = replay_level(recorders, "fuzz.rec", false);
    const int two_bikes = recorders.multiplayer;
    check_loaded(recorders.a);
    if (two_bikes) {
        check_loaded(recorders.b);
    }
    const recorder_contents first_a(recorders.a);
    const recorder_contents first_b(recorders.b);
    play_back(recorders.a);
    if (two_bikes) {
        play_back(recorders.b);
    }

    replay_save(recorders, "again.rec", level_id, recorders.a.flag_tag_mode());
    int level_id_again = 0;
    if (!completes([&] { level_id_again = replay_level(recorders, "again.rec", false); })) {
        report(std::string("replay: a saved replay does not load: ") + last_message());
    }
    check(level_id_again == level_id && recorders.multiplayer == two_bikes,
          "replay: written and read back, the level id or the bike count differs");
    check(recorder_contents(recorders.a).same_as(first_a, true) &&
              (!two_bikes || recorder_contents(recorders.b).same_as(first_b, false)),
          "replay: written and read back, the recording differs");
}

}  // namespace

const target replay_target = {"replay", run_replay, nullptr};

}  // namespace torv_fuzz
