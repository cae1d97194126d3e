#pragma once
// The run recorder: while a run is played, the bike's pose is sampled 30
// times a second of game time and every game event is logged with its time.
// Playback rebuilds the pose for any time by interpolating between the two
// nearest samples and hands the events back when their time has come.
//
// Recording: begin -> store / add_event every step -> finish -> save.
// Playback: load (or the run just recorded) -> rewind -> recall / next_due_event
// every frame until recall returns 0.

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/vec2.h"

struct bike;
struct flag_tag_state;
struct rider_state;

constexpr int MAX_SAMPLES = 8981;          // samples a recorder holds, almost 5 minutes
constexpr int MAX_RECORDED_EVENTS = 3900;  // events a recorder holds
constexpr std::int32_t REPLAY_BLOCK_END_MARKER = 4796277;  // ends every block of a replay file
constexpr std::int32_t RECORDER_VERSION = 131;

// Samples per time unit (30 a second) and the time between two samples.
constexpr double SAMPLES_PER_UNIT = 30.0 / 0.4368;
constexpr double SAMPLE_INTERVAL = 0.4368 / 30.0;

// Longest level name a recording carries.
constexpr int RECORDER_LEVEL_NAME_LENGTH = 12;

// One logged event, 16 bytes in memory and in the file.
struct recorded_event {
    double time;
    std::int16_t subject;  // object index, or -1
    std::uint8_t type;     // event type of the game tick's queue
    std::uint8_t padding;
    float value;
};
static_assert(sizeof(recorded_event) == 16);

class recorder {
  public:
    // Allocates every array once; failing that ends the program.
    recorder();
    ~recorder();
    recorder(const recorder&) = delete;
    recorder& operator=(const recorder&) = delete;

    // Starts a new recording of a run on the level file name.
    void begin(const char* level_name);
    // Starts playback from the beginning, keeping samples and events.
    void rewind();
    // Stamps the sample count into the samples (bit 7 of 32 flags bytes).
    void finish();

    int flag_tag_mode() const { return flag_tag_mode_; }
    void set_flag_tag_mode(int mode) { flag_tag_mode_ = mode; }

    // After every physics step: t is the time the bike's state belongs to;
    // engine, throttle and bump come from the player's record (an engine
    // below 1.0 is raised to 1.0 there too), holder and touching from the
    // run's flag.
    void store(double t, const bike& m, rider_state& v, const flag_tag_state& flag);

    // One event at time t; events must come in time order (1e-5 tolerance).
    void add_event(double t, int type, double value, int subject);

    // Sets the bike's pose, the player's engine, throttle and bump and the
    // flag's holder and touching for time t. Returns 0 once playback has
    // passed the last sample.
    int recall(double t, bike& m, rider_state& v, flag_tag_state& flag);

    // The next logged event if its time is not later than t.
    int next_due_event(double t, int* type, double* value, int* subject);

    // Writes one block: to "rec\" + name when file is null (replacing the
    // old file only when complete), else into file (name is for messages).
    // multiplayer: the file holds two blocks.
    void save(const char* name, std::FILE* file, int level_id, int flag_tag_mode, int multiplayer);

    // Reads one block and returns its level id: from the archive member name,
    // from "rec\" + name, or from file when it is not null.
    int load(const char* name, std::FILE* file, bool from_archive);

    const char* level_name() const { return level_name_; }
    int sample_count() const { return sample_count_; }
    int event_count() const { return event_count_; }
    bool ended() const { return ended_ != 0; }

    // Raw samples and events, for tools and tests (0 <= i < sample_count).
    float sample_x(int i) const { return x_[i]; }
    float sample_y(int i) const { return y_[i]; }
    std::int16_t sample_angle(int i) const { return angle_[i]; }
    std::uint8_t sample_front_rotation(int i) const { return front_rotation_[i]; }
    std::uint8_t sample_rear_rotation(int i) const { return rear_rotation_[i]; }
    std::uint8_t sample_flags(int i) const { return flags_[i]; }
    std::uint8_t sample_pitch(int i) const { return pitch_[i]; }
    std::uint8_t sample_bump(int i) const { return bump_[i]; }
    const recorded_event& event(int i) const { return events_[i]; }

  private:
    void write_block(std::FILE* file, const char* name, int level_id, int multiplayer) const;
    void read_block(std::FILE* file, const char* name, int* level_id);

    float* x_ = nullptr;
    float* y_ = nullptr;
    std::int16_t* front_dx_ = nullptr;
    std::int16_t* front_dy_ = nullptr;
    std::int16_t* rear_dx_ = nullptr;
    std::int16_t* rear_dy_ = nullptr;
    std::int16_t* hip_dx_ = nullptr;
    std::int16_t* hip_dy_ = nullptr;
    std::uint8_t* front_rotation_ = nullptr;
    std::uint8_t* rear_rotation_ = nullptr;
    std::int16_t* angle_ = nullptr;
    std::uint8_t* pitch_ = nullptr;
    std::uint8_t* bump_ = nullptr;
    std::uint8_t* flags_ = nullptr;
    int sample_count_ = 0;
    int ended_ = 0;
    recorded_event* events_ = nullptr;
    int event_count_ = 0;
    int event_read_position_ = 0;
    vec2 last_position_;
    double last_time_ = 0.0;
    double next_sample_time_ = 0.0;
    int recorded_ = 0;
    int flag_tag_mode_ = 0;
    char level_name_[16] = {};
};

// The stamp that finish writes: the sample count over bit 7 of the flags of
// samples STAMP_FIRST_SAMPLE ... +31, written only from STAMP_MINIMUM samples.
constexpr int STAMP_FIRST_SAMPLE = 12;
constexpr int STAMP_MINIMUM = 60;

// The program's two recorders, player A's and player B's, with the
// recording's two-player flag. They live as long as the program (start-up,
// or the tool or test that plays, owns them): the last run stays in them
// for its replay and for saving it.
struct recording {
    recorder a;
    recorder b;
    // Set by a run (from the play mode) and by replay_level (from the file);
    // replay_save writes both blocks when set.
    int multiplayer = 0;
};

// Reads a replay file ("rec\" + name, or an archive member for a demo) into
// recorder A, or A and B, sets the two-player flag and returns the replay's
// level id.
int replay_level(recording& recorders, const char* name, bool from_archive);

// Writes "rec\" + name: recorder A's block, or both when the two-player flag
// is set.
void replay_save(recording& recorders, const char* name, int level_id, int flag_tag_mode);

// The same to a path given by the user (tools); the file is replaced only
// when complete. Failures end the program with the messages above.
void replay_save_path(recording& recorders, const std::string& path, int level_id,
                      int flag_tag_mode);
// Reads a replay file by path (tools); like replay_level.
int replay_level_path(recording& recorders, const std::string& path);
