#pragma once
// Flag Tag: in a two-player run a flag passes between the bikes whenever
// their wheels come close, and the time each player holds it is counted.

struct bike;

// One run's (or replay's) flag: drawn by the view, stored by the recorder.
struct flag_tag_state {
    int holder = 1;    // nonzero: player A holds the flag
    int touching = 0;  // the bikes have not separated since the last pass
    double time_a = 0.0;
    double time_b = 0.0;
    double last_accounting_time = 0.0;
};

// At the start of every run and replay: the flag goes to next_starting_holder,
// which then alternates (it outlives the runs; player A starts first).
void flag_tag_start(flag_tag_state& flag, int& next_starting_holder);

// Each frame of a two-player Flag Tag run at time s: a pass when a wheel pair
// comes closer than 0.8 while not touching; touching ends when every pair is
// at least 1.2 apart. Then the holder's time is counted up to s.
void flag_tag_update(flag_tag_state& flag, const bike& a, const bike& b, double s);

// Each frame of a two-player replay: only the counting (holder and touching
// come from the recording).
void flag_tag_replay_update(flag_tag_state& flag, double s);
