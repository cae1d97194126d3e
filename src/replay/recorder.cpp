/*
 * Records a ride as evenly timed samples and events, plays it back by blending neighbouring
 * samples, and moves recordings to and from replay files. A recording starts with begin, grows
 * through store and add_event and is closed by finish; playback starts with rewind and goes on
 * through recall and next_due_event. The samples lie in parallel arrays, where one index means one
 * moment. Files hold one block for a single player and two in a row for two players, and the
 * reader must follow the writer's field order exactly.
 */
#include "replay/recorder.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "archive/archive.h"
#include "base/fatal.h"
#include "base/files.h"
#include "base/safe_file.h"
#include "sim/bike.h"
#include "sim/flag_tag.h"
#include "sim/rider_state.h"

namespace {

constexpr double PI = 3.141592;
// Encoding and decoding share this value, so a full-turn code comes back as the same angle.
// Changing it in one direction only would turn the wheels and chassis of replays.
constexpr double FULL_TURN = 2.0 * PI;

// Full turn and the jump that counts as passing through it, per angle kind.
constexpr int CHASSIS_TURN = 10000;
// Neighbouring codes more than this far apart are taken as a pass through the full turn, not as a
// real turn of that size.
constexpr int CHASSIS_JUMP = 9000;
constexpr int WHEEL_TURN = 250;
constexpr int WHEEL_JUMP = 220;

template <typename T>
T* allocate(int count) {
    // The trailing parentheses set the elements to zero. The nothrow form returns null on failure,
    // so that the program can end with its own message.
    T* p = new (std::nothrow) T[count]();
    if (!p) {
        fatal_error("memory recorder");
    }
    return p;
}

// Thousandths of a unit, truncated toward zero. Offsets of a sound bike are
// about one unit; anything beyond the field's range is clamped.
std::int16_t offset_code(double v) {
    const double t = std::trunc(v * 1000.0);
    // Written as a negated comparison so that a value that is not a number also ends here instead
    // of reaching the cast. An offset of 0.8506 becomes 850, and -0.8506 becomes -850.
    if (!(t > -32768.0)) {
        return -32768;
    }
    if (t > 32767.0) {
        return 32767;
    }
    return static_cast<std::int16_t>(t);
}

// The angle brought into (0, 2pi].
double normalised_angle(double a) {
    // An infinite angle would never leave the loops below, and one that is not a number would pass
    // straight through them.
    if (!std::isfinite(a)) {
        return FULL_TURN;
    }
    // Zero counts as a full turn: it is raised once and stored as the highest code, not as 0.
    while (a <= 0.0) {
        a += FULL_TURN;
    }
    while (a > FULL_TURN) {
        a -= FULL_TURN;
    }
    return a;
}

// A value >= 0 truncated into 0..limit.
int clamped_code(double v, int limit) {
    const double t = std::trunc(v);
    // The negated comparison sends negative values and values that are not numbers to 0.
    if (!(t > 0.0)) {
        return 0;
    }
    return t > limit ? limit : static_cast<int>(t);
}

// Interpolates an angle code between A (weight b) and B (weight a), through
// the full turn when the two lie on either side of it.
double angle_between(double A, double B, double a, double b, int turn, int jump) {
    double code;
    // Near neighbours are blended directly. Across the turn the larger code is first lowered by a
    // full turn: A = 9900, B = 100, a = 0.25 and b = 0.75 give 25 - 75 = -50, the same direction
    // as 9950. The result may thus be slightly negative.
    if (std::fabs(A - B) <= jump) {
        code = A * b + B * a;
    } else if (A > B) {
        code = B * a + (A - turn) * b;
    } else {
        code = A * b + (B - turn) * a;
    }
    return code * FULL_TURN / turn;
}

// Closes a file that this module opened, also when a check fails halfway.
class opened_file {
  public:
    // Takes over the file, which may be null. from_archive must tell how it was opened, because it
    // picks the matching close call.
    opened_file(std::FILE* file, bool from_archive) : file_(file), archive_(from_archive) {}
    ~opened_file() { close(); }
    // A copy would close the same file a second time.
    opened_file(const opened_file&) = delete;
    opened_file& operator=(const opened_file&) = delete;
    std::FILE* get() const { return file_; }
    // Clearing the pointer makes a second call, such as the destructor's, do nothing.
    void close() {
        if (file_) {
            if (archive_) {
                archive_close(file_);
            } else {
                std::fclose(file_);
            }
            file_ = nullptr;
        }
    }

  private:
    std::FILE* file_;
    bool archive_;
};

}  // namespace

// Allocates every array once at its full capacity, so store and read_block never have to grow them
// and need only check their counts against the limits. The recorder owns the arrays until its
// destructor.
recorder::recorder() {
    x_ = allocate<float>(MAX_SAMPLES);
    y_ = allocate<float>(MAX_SAMPLES);
    front_dx_ = allocate<std::int16_t>(MAX_SAMPLES);
    front_dy_ = allocate<std::int16_t>(MAX_SAMPLES);
    rear_dx_ = allocate<std::int16_t>(MAX_SAMPLES);
    rear_dy_ = allocate<std::int16_t>(MAX_SAMPLES);
    hip_dx_ = allocate<std::int16_t>(MAX_SAMPLES);
    hip_dy_ = allocate<std::int16_t>(MAX_SAMPLES);
    front_rotation_ = allocate<std::uint8_t>(MAX_SAMPLES);
    rear_rotation_ = allocate<std::uint8_t>(MAX_SAMPLES);
    angle_ = allocate<std::int16_t>(MAX_SAMPLES);
    pitch_ = allocate<std::uint8_t>(MAX_SAMPLES);
    bump_ = allocate<std::uint8_t>(MAX_SAMPLES);
    flags_ = allocate<std::uint8_t>(MAX_SAMPLES);
    events_ = allocate<recorded_event>(MAX_RECORDED_EVENTS);
}

recorder::~recorder() {
    delete[] x_;
    delete[] y_;
    delete[] front_dx_;
    delete[] front_dy_;
    delete[] rear_dx_;
    delete[] rear_dy_;
    delete[] hip_dx_;
    delete[] hip_dy_;
    delete[] front_rotation_;
    delete[] rear_rotation_;
    delete[] angle_;
    delete[] pitch_;
    delete[] bump_;
    delete[] flags_;
    delete[] events_;
}

// Starts an empty recording for a level. The old samples stay in memory but are out of reach,
// since both counts drop to zero.
void recorder::begin(const char* level_name) {
    if (std::strlen(level_name) > RECORDER_LEVEL_NAME_LENGTH) {
        internal_error("875h8uyf");
    }
    // The whole field goes into the file, so the bytes after the name must not keep the rest of a
    // longer, earlier name.
    std::memset(level_name_, 0, sizeof level_name_);
    std::strcpy(level_name_, level_name);
    sample_count_ = 0;
    event_count_ = 0;
    ended_ = 0;
    event_read_position_ = 0;
    recorded_ = 0;
}

// Returns to the start for playback and keeps the samples and events. recall refuses to go on
// after the end until this has been called. A store after it writes from sample 0 again.
void recorder::rewind() {
    ended_ = 0;
    event_read_position_ = 0;
    recorded_ = 0;
}

// Hides the sample count in the top bit of 32 consecutive flag bytes, with bit k of the count in
// byte STAMP_FIRST_SAMPLE + k. If the count's lowest bits are 101, the first and third bytes get
// the bit and the second loses it. recall reads only the four low bits, so playback does not
// change. Recordings shorter than STAMP_MINIMUM stay unstamped.
void recorder::finish() {
    if (sample_count_ < STAMP_MINIMUM) {
        return;
    }
    for (int k = 0; k < 32; k++) {
        std::uint8_t& f = flags_[STAMP_FIRST_SAMPLE + k];
        const unsigned bit = (static_cast<unsigned>(sample_count_) >> k) & 1u;
        f = static_cast<std::uint8_t>((f & 0x7f) | (bit << 7));
    }
}

// Called with the bike's state at each simulated time t, and writes a sample whenever t reaches
// the next point of a fixed time grid. Simulation steps may thus be of uneven length, while recall
// can find a sample from the time alone.
void recorder::store(double t, const bike& m, rider_state& v, const flag_tag_state& flag) {
    const vec2 position = m.chassis.pos;
    if (recorded_ == 0) {
        last_position_ = position;
        // A time just before zero keeps the first difference above zero when the run starts at t =
        // 0, so the division below holds.
        last_time_ = -1e-11;
        next_sample_time_ = 0.0;
    }
    // No sample is due yet; the state is only remembered as the left end of the next
    // interpolation.
    if (t < next_sample_time_) {
        last_position_ = position;
        last_time_ = t;
        return;
    }
    // A long step can pass several grid points, and each gets its own sample.
    while (t >= next_sample_time_) {
        if (t - last_time_ == 0.0) {
            internal_error("ido-ucsot == 0.0!");
        }
        // Only the chassis position is interpolated to the grid time. With the last call at 1.00,
        // this one at 1.03 and a sample due at 1.01, it lies a third of the way along.
        const vec2 p = last_position_ + (position - last_position_) *
                                            ((next_sample_time_ - last_time_) / (t - last_time_));
        // A full recording silently takes no more samples; the ride itself goes on.
        if (recorded_ >= MAX_SAMPLES) {
            return;
        }
        const int i = recorded_;
        x_[i] = static_cast<float>(p.x);
        y_[i] = static_cast<float>(p.y);
        // Offsets are taken from the current position, not from the interpolated p. Wheels, hip
        // and chassis then belong to the same moment and the bike keeps its shape.
        front_dx_[i] = offset_code(m.wheel_front.pos.x - position.x);
        front_dy_[i] = offset_code(m.wheel_front.pos.y - position.y);
        rear_dx_[i] = offset_code(m.wheel_rear.pos.x - position.x);
        rear_dy_[i] = offset_code(m.wheel_rear.pos.y - position.y);
        hip_dx_[i] = offset_code(m.hip.x - position.x);
        hip_dy_[i] = offset_code(m.hip.y - position.y);
        angle_[i] = static_cast<std::int16_t>(clamped_code(
            normalised_angle(m.chassis.angle) * CHASSIS_TURN / FULL_TURN, CHASSIS_TURN));
        // A held brake keeps a wheel's angle unwrapped, so it may lie beyond
        // a full turn: bring it back the same way as the chassis angle.
        front_rotation_[i] = static_cast<std::uint8_t>(clamped_code(
            normalised_angle(m.wheel_front.angle) * WHEEL_TURN / FULL_TURN, WHEEL_TURN));
        rear_rotation_[i] = static_cast<std::uint8_t>(clamped_code(
            normalised_angle(m.wheel_rear.angle) * WHEEL_TURN / FULL_TURN, WHEEL_TURN));
        // Bits 0 to 3 hold throttle, direction, flag holder and touching. The top bit must stay
        // free for the stamp of finish.
        flags_[i] = static_cast<std::uint8_t>((v.throttle ? 1 : 0) | (m.direction ? 2 : 0) |
                                              (flag.holder ? 4 : 0) | (flag.touching ? 8 : 0));
        // This raises the caller's own value too, not just the recorded one.
        if (v.engine < 1.0) {
            v.engine = 1.0;
        }
        // An engine value of 1.5 is stored as 125 and comes back as 1.5; the byte is full at 2.02.
        // The bump has a scale of 125 and is full at 2.04.
        pitch_[i] = static_cast<std::uint8_t>(clamped_code((v.engine - 1.0) * 250.0, 255));
        bump_[i] = static_cast<std::uint8_t>(clamped_code(125.0 * v.bump, 255));
        recorded_++;
        next_sample_time_ += SAMPLE_INTERVAL;
    }
    last_position_ = position;
    last_time_ = t;
    sample_count_ = recorded_;
}

// Appends an event, or drops it without notice when the list is full.
void recorder::add_event(double t, int type, double value, int subject) {
    if (event_count_ >= MAX_RECORDED_EVENTS) {
        return;
    }
    // Events must come in order of time, because next_due_event looks only at the next one and a
    // late entry would hold back those behind it. Steps back of up to 1e-5 are accepted as
    // rounding.
    if (event_count_ > 0 && t + 1e-5 < events_[event_count_ - 1].time) {
        char text[64];
        std::snprintf(text, sizeof text, "t1: kulonbseg: %f\n", t - events_[event_count_ - 1].time);
        internal_error(text);
    }
    recorded_event& e = events_[event_count_];
    e.time = t;
    e.subject = static_cast<std::int16_t>(subject);
    e.type = static_cast<std::uint8_t>(type);
    // The struct is written to the file as it lies in memory, so this field needs a fixed value.
    e.padding = 0;
    e.value = static_cast<float>(value);
    event_count_++;
}

// Sets the bike, rider and flag state to the recorded moment t and returns 1, or returns 0 once
// the recording is over. The first call that reaches the last sample still shows it and returns 1;
// later calls return 0, whatever their t, until rewind.
int recorder::recall(double t, bike& m, rider_state& v, flag_tag_state& flag) {
    if (sample_count_ < 1) {
        internal_error("recall-ban betoltve <= 0!");
    }
    // The whole part of f picks sample i and the fraction a is the weight of the next one, j: f =
    // 98.5 blends samples 98 and 99 half and half. Times at or before zero use sample 0 alone for
    // the positions.
    const double f = t * SAMPLES_PER_UNIT;
    int i = 0;
    double a = 0.0;
    if (f > 0.0) {
        const double whole = std::trunc(f);
        // The comparison comes before the cast, because a very large time would not fit an int.
        i = whole >= sample_count_ ? sample_count_ : static_cast<int>(whole);
        a = f - whole;
        if (a > 1.0) {
            a = 1.0;
        }
    }
    const double b = 1.0 - a;
    int j = i + 1;
    // After the end the engine falls to its resting value and throttle and bump to zero, while the
    // bike keeps the pose it had.
    if (ended_) {
        v.engine = 1.0;
        v.throttle = 0;
        v.bump = 0.0;
        return 0;
    }
    // With 100 samples, f = 99.3 makes both i and j 99, so the last pose is held instead of
    // reading beyond the recording.
    if (i >= sample_count_ - 1) {
        i = sample_count_ - 1;
        ended_ = 1;
    }
    if (j >= sample_count_ - 1) {
        j = sample_count_ - 1;
    }

    const vec2 c(x_[i] * b + x_[j] * a, y_[i] * b + y_[j] * a);
    m.chassis.pos = c;
    // Dividing by 1000 undoes offset_code. The parts hang on the blended chassis position, so they
    // move along with it.
    m.wheel_front.pos = c + vec2((front_dx_[i] * b + front_dx_[j] * a) / 1000.0,
                                 (front_dy_[i] * b + front_dy_[j] * a) / 1000.0);
    m.wheel_rear.pos = c + vec2((rear_dx_[i] * b + rear_dx_[j] * a) / 1000.0,
                                (rear_dy_[i] * b + rear_dy_[j] * a) / 1000.0);
    m.hip = c + vec2((hip_dx_[i] * b + hip_dx_[j] * a) / 1000.0,
                     (hip_dy_[i] * b + hip_dy_[j] * a) / 1000.0);

    // For the first two samples the angles are taken unblended from the later sample j.
    if (i < 2) {
        m.chassis.angle = angle_[j] * FULL_TURN / CHASSIS_TURN;
        m.wheel_front.angle = front_rotation_[j] * FULL_TURN / WHEEL_TURN;
        m.wheel_rear.angle = rear_rotation_[j] * FULL_TURN / WHEEL_TURN;
    } else {
        m.chassis.angle = angle_between(angle_[i], angle_[j], a, b, CHASSIS_TURN, CHASSIS_JUMP);
        m.wheel_front.angle =
            angle_between(front_rotation_[i], front_rotation_[j], a, b, WHEEL_TURN, WHEEL_JUMP);
        m.wheel_rear.angle =
            angle_between(rear_rotation_[i], rear_rotation_[j], a, b, WHEEL_TURN, WHEEL_JUMP);
    }

    // Flags, pitch and bump come from sample i without blending; a mix of two flag bytes would
    // have no meaning.
    const std::uint8_t flags = flags_[i];
    v.throttle = flags & 1;
    m.direction = (flags >> 1) & 1;
    flag.holder = (flags >> 2) & 1;
    flag.touching = (flags >> 3) & 1;
    v.engine = pitch_[i] / 250.0 + 1.0;
    v.bump = bump_[i] / 125.0;
    return 1;
}

// Hands out at most one event per call, so a caller repeats it until it returns 0 to get all that
// are due at t. The outputs are written only when it returns 1.
int recorder::next_due_event(double t, int* type, double* value, int* subject) {
    if (event_read_position_ >= event_count_) {
        return 0;
    }
    const recorded_event& e = events_[event_read_position_];
    if (!(e.time <= t)) {
        return 0;
    }
    *type = e.type;
    *value = e.value;
    *subject = e.subject;
    event_read_position_++;
    return 1;
}

// --- Files ---

namespace {

const char* const READ_FAILED = "Nem sikerult olvasni recorded file-bol!: ";
const char* const WRITE_FAILED = "Nem sikerult irni recorded file-ba!: ";

void read_or_fail(std::FILE* file, void* data, std::size_t size, const char* name) {
    // fread reports 0 items for a size of 0, which would look like a failure; a recording without
    // events needs this case.
    if (size > 0 && std::fread(data, size, 1, file) != 1) {
        internal_error(READ_FAILED, name);
    }
}

std::int32_t read_word(std::FILE* file, const char* name) {
    unsigned char b[4];
    read_or_fail(file, b, 4, name);
    // Puts the bytes together lowest first, whatever the machine's order: 01 02 00 00 is 513. The
    // casts to unsigned keep the shift by 24 from overflowing an int.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

// Accepts exactly RECORDER_VERSION; the two messages only tell on which side the file's version
// lies.
void check_version(std::int32_t version, const char* name) {
    if (version <= RECORDER_VERSION - 1) {
        fatal_error("Recorded file version is too old!", name);
    }
    if (version >= RECORDER_VERSION + 1) {
        fatal_error("Recorded file version is too new!", name);
    }
}

void write_or_fail(std::FILE* file, const void* data, std::size_t size, const char* name) {
    if (size > 0 && std::fwrite(data, size, 1, file) != 1) {
        internal_error(WRITE_FAILED, name);
    }
}

void write_word(std::FILE* file, std::int32_t value, const char* name) {
    const std::uint32_t u = static_cast<std::uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16),
                                static_cast<unsigned char>(u >> 24)};
    write_or_fail(file, b, 4, name);
}

std::string replay_file_name(const char* name) {
    return std::string("rec\\") + name;
}

}  // namespace

static_assert(std::endian::native == std::endian::little,
              "the sample arrays are written as they lie in memory");

// Writes one player's block. Order and widths are the file format, so a change here needs the same
// change in read_block. The samples take 27 bytes each: two floats, seven 16-bit codes and five
// bytes.
void recorder::write_block(std::FILE* file, const char* name, int level_id, int multiplayer) const {
    const int n = sample_count_;
    write_word(file, n, name);
    write_word(file, RECORDER_VERSION, name);
    write_word(file, multiplayer ? 1 : 0, name);
    write_word(file, flag_tag_mode_, name);
    write_word(file, level_id, name);
    write_or_fail(file, level_name_, sizeof level_name_, name);
    write_or_fail(file, x_, 4u * n, name);
    write_or_fail(file, y_, 4u * n, name);
    for (const std::int16_t* a :
         {front_dx_, front_dy_, rear_dx_, rear_dy_, hip_dx_, hip_dy_, angle_}) {
        write_or_fail(file, a, 2u * n, name);
    }
    for (const std::uint8_t* a : {front_rotation_, rear_rotation_, flags_, pitch_, bump_}) {
        write_or_fail(file, a, n, name);
    }
    write_word(file, event_count_, name);
    write_or_fail(file, events_, sizeof(recorded_event) * event_count_, name);
    write_word(file, REPLAY_BLOCK_END_MARKER, name);
}

// Writes the recording either to an open file or to a new one of its own. Given a file, it only
// adds its block and leaves commit and closing to the caller, which is how two blocks come to
// share one file.
void recorder::save(const char* name, std::FILE* file, int level_id, int flag_tag_mode,
                    int multiplayer) {
    flag_tag_mode_ = flag_tag_mode;
    if (sample_count_ == 0) {
        internal_error("save-ben betoltve == 0!");
    }
    if (file) {
        write_block(file, name, level_id, multiplayer);
        return;
    }
    const std::string path = resolve_path(replay_file_name(name));
    // The path is built before the check only so that the message can show it; nothing is opened
    // under a refused name.
    if (!is_plain_83_name(name)) {
        fatal_error("Could not open for writing record file!: ", path.c_str());
    }
    safe_file out(path);
    if (!out.file()) {
        fatal_error("Could not open for writing record file!: ", path.c_str());
    }
    write_block(out.file(), name, level_id, multiplayer);
    if (!out.commit()) {
        internal_error(WRITE_FAILED, name);
    }
}

// Reads one block from the file's current position and leaves the file just behind it. Playback
// state is not reset here, so rewind belongs between loading and playing.
void recorder::read_block(std::FILE* file, const char* name, int* level_id) {
    const std::int32_t n = read_word(file, name);
    if (n <= 0) {
        internal_error("Nem stimmel betoltve recorded file-ban!: ", name);
    }
    // The count must be checked before the arrays are read, since it sets how many bytes go into
    // buffers of fixed size.
    if (n > MAX_SAMPLES) {
        internal_error("recorder load-ban betoltve > Darabszam!");
    }
    check_version(read_word(file, name), name);
    read_word(file, name);  // the multiplayer word: replay_level reads it
    const std::int32_t flag_tag_mode = read_word(file, name);
    *level_id = read_word(file, name);

    char level_name[16];
    read_or_fail(file, level_name, sizeof level_name, name);
    // The name goes into a path ("lev\" + name) when the replay is shown.
    if (std::memchr(level_name, 0, sizeof level_name) == nullptr ||
        std::strlen(level_name) > RECORDER_LEVEL_NAME_LENGTH || !is_plain_83_name(level_name)) {
        internal_error("Nem stimmel palyanev recorded file-ban!: ", name);
    }

    read_or_fail(file, x_, 4u * n, name);
    read_or_fail(file, y_, 4u * n, name);
    for (std::int16_t* a : {front_dx_, front_dy_, rear_dx_, rear_dy_, hip_dx_, hip_dy_, angle_}) {
        read_or_fail(file, a, 2u * n, name);
    }
    for (std::uint8_t* a : {front_rotation_, rear_rotation_, flags_, pitch_, bump_}) {
        read_or_fail(file, a, n, name);
    }
    // A position that is not a number would reach the view's camera.
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(x_[i]) || !std::isfinite(y_[i])) {
            internal_error("Nem stimmel koordinata recorded file-ban!: ", name);
        }
    }

    const std::int32_t m = read_word(file, name);
    if (m < 0) {
        internal_error("hangbetoltve nem stimmel loadban!");
    }
    // The event array has a fixed size as well, so its count is checked before the read.
    if (m > MAX_RECORDED_EVENTS) {
        internal_error("rec load-ban hangbetoltve > Hangdarabszam!");
    }
    read_or_fail(file, events_, sizeof(recorded_event) * m, name);
    // The marker shows that the reader is still in step with the writer's layout; with two players
    // the next block starts right after it.
    if (read_word(file, name) != REPLAY_BLOCK_END_MARKER) {
        internal_error("magic != MAGICNUMBER");
    }

    // Name, mode and counts are taken over only after every check has passed. The sample arrays
    // have been overwritten by then.
    flag_tag_mode_ = flag_tag_mode;
    std::memcpy(level_name_, level_name, sizeof level_name_);
    sample_count_ = n;
    event_count_ = m;
}

// Fills this recorder and returns the level id stored in the block. A given file is read from
// where it stands and left open, so a second recorder can go on with the next block. Otherwise the
// archive member or the file under "rec\" is opened and closed here.
int recorder::load(const char* name, std::FILE* file, bool from_archive) {
    int level_id = 0;
    if (file) {
        read_block(file, name, &level_id);
        return level_id;
    }
    if (from_archive) {
        opened_file in(archive_open(name, "rb"), true);
        if (!in.get()) {
            internal_error("Nem sikerult megnyitni recorded file-t!: ", name);
        }
        read_block(in.get(), name, &level_id);
        return level_id;
    }
    const std::string path = resolve_path(replay_file_name(name));
    // A name that fails the check counts as a file that could not be opened and gets the same
    // message.
    opened_file in(is_plain_83_name(name) ? std::fopen(path.c_str(), "rb") : nullptr, false);
    if (!in.get()) {
        fatal_error("Could not open for reading record file!:", path.c_str());
    }
    read_block(in.get(), name, &level_id);
    return level_id;
}

namespace {

// Opens a replay for reading: an archive member, "rec\" + name, or a path
// given by a tool (path not empty). Failures end the program with the
// message of the caller's situation.
std::FILE* open_replay(const char* name, bool from_archive, const std::string& tool_path,
                       const char* archive_failure) {
    // A tool's path takes precedence over the archive and skips the name check, which applies only
    // to names under "rec\".
    if (!tool_path.empty()) {
        std::FILE* f = std::fopen(tool_path.c_str(), "rb");
        if (!f) {
            fatal_error("Could not open for reading record file!:", tool_path.c_str());
        }
        return f;
    }
    if (from_archive) {
        std::FILE* f = archive_open(name, "rb");
        if (!f) {
            fatal_error(archive_failure, name);
        }
        return f;
    }
    const std::string path = resolve_path(replay_file_name(name));
    std::FILE* f = is_plain_83_name(name) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!f) {
        fatal_error("Could not open for reading record file!:", path.c_str());
    }
    return f;
}

// Opens the replay twice: first to read the multiplayer word, then from the beginning again,
// because read_block expects to read the header itself. Returns the level id of the first block.
int read_replay(recording& recorders, const char* name, bool from_archive,
                const std::string& tool_path) {
    {
        // The archive flag must follow open_replay's own choice: a tool path is opened with fopen
        // even when from_archive is set, and so needs fclose.
        opened_file in(open_replay(name, from_archive, tool_path,
                                   "Could not open for reading record file!: !: "),
                       from_archive && tool_path.empty());
        read_word(in.get(), name);
        check_version(read_word(in.get(), name), name);
        recorders.multiplayer = read_word(in.get(), name) != 0 ? 1 : 0;
    }
    // A single recording can be opened by load itself, but load knows only names; a tool's path
    // has to go on as an open file.
    if (!recorders.multiplayer && tool_path.empty()) {
        return recorders.a.load(name, nullptr, from_archive);
    }
    opened_file in(
        open_replay(name, from_archive, tool_path, "Could not open for reading demo record file!:"),
        from_archive && tool_path.empty());
    const int level_id = recorders.a.load(name, in.get(), from_archive);
    // The second block follows the first in the same open file, so the order a, then b, must match
    // write_replay.
    if (recorders.multiplayer) {
        recorders.b.load(name, in.get(), from_archive);
    }
    return level_id;
}

// Writes one or two blocks into a single file and commits once, after the last block. Both blocks
// carry the same level id, mode and multiplayer word.
void write_replay(recording& recorders, const char* name, const std::string& path, int level_id,
                  int flag_tag_mode, const char* open_failure) {
    safe_file out(path);
    if (!out.file()) {
        fatal_error(open_failure, path.c_str());
    }
    const int multiplayer = recorders.multiplayer;
    recorders.a.save(name, out.file(), level_id, flag_tag_mode, multiplayer);
    if (multiplayer) {
        recorders.b.save(name, out.file(), level_id, flag_tag_mode, multiplayer);
    }
    if (!out.commit()) {
        internal_error(WRITE_FAILED, name);
    }
}

}  // namespace

int replay_level(recording& recorders, const char* name, bool from_archive) {
    return read_replay(recorders, name, from_archive, std::string());
}

int replay_level_path(recording& recorders, const std::string& path) {
    // The path also serves as the name, so that read errors can show it.
    return read_replay(recorders, path.c_str(), false, path);
}

void replay_save(recording& recorders, const char* name, int level_id, int flag_tag_mode) {
    // A single recording leaves the opening and the name check to recorder::save. For two players
    // the check is made here, because write_replay takes a finished path and does not look at the
    // name.
    if (!recorders.multiplayer) {
        recorders.a.save(name, nullptr, level_id, flag_tag_mode, 0);
        return;
    }
    const std::string path = resolve_path(replay_file_name(name));
    if (!is_plain_83_name(name)) {
        fatal_error("Could not open for writing record file!: !: ", path.c_str());
    }
    write_replay(recorders, name, path, level_id, flag_tag_mode,
                 "Could not open for writing record file!: !: ");
}

// Writes to the path as given, without the "rec\" folder or the name check, for one player or two.
void replay_save_path(recording& recorders, const std::string& path, int level_id,
                      int flag_tag_mode) {
    write_replay(recorders, path.c_str(), path, level_id, flag_tag_mode,
                 "Could not open for writing record file!: ");
}
