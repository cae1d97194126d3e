#pragma once
// The game's sound, made from oscillators, noise, envelopes and filters:
// an engine per player, the suspension and short one-shot sounds. Pure and
// deterministic: the same calls and the same blocks give the same samples.
// render() neither allocates nor waits, so it may run in an audio callback.
//
// Every sound fades in and out over a few milliseconds, and the continuous
// ones glide to their new settings, so nothing clicks.

#include <array>
#include <cstdint>

constexpr int SOUND_PLAYERS = 2;
constexpr int MOST_ONE_SHOTS = 12;

// The one-shot sounds by the game's event types.
constexpr int SOUND_IMPACT = 1;
constexpr int SOUND_FAILED = 2;
constexpr int SOUND_FINISHED = 3;
constexpr int SOUND_FOOD = 4;
constexpr int SOUND_TURN = 5;
constexpr int SOUND_ROTATE_CLOCKWISE = 6;
constexpr int SOUND_ROTATE_ANTICLOCKWISE = 7;

// Linear fade of a continuous sound, in samples at the running rate.
class fade {
  public:
    void set_length(int samples) { step_ = 1.0f / static_cast<float>(samples > 0 ? samples : 1); }
    void aim(float target) { target_ = target; }
    void jump_to(float level) { level_ = target_ = level; }
    float next() {
        if (level_ < target_) {
            level_ = level_ + step_ < target_ ? level_ + step_ : target_;
        } else if (level_ > target_) {
            level_ = level_ - step_ > target_ ? level_ - step_ : target_;
        }
        return level_;
    }
    float level() const { return level_; }
    bool silent() const { return level_ == 0.0f && target_ == 0.0f; }

  private:
    float level_ = 0.0f;
    float target_ = 0.0f;
    float step_ = 1.0f;
};

// A two-pole state-variable filter (low-pass and band-pass outputs).
struct state_variable_filter {
    float low = 0.0f;
    float band = 0.0f;
    void process(float input, float coefficient, float damping) {
        low += coefficient * band;
        const float high = input - low - damping * band;
        band += coefficient * high;
    }
};

struct engine_voice {
    fade gain;
    bool running = false;
    // What the game asked for last, and where the sound stands now.
    float target_frequency = 0.0f;
    float target_loudness = 0.0f;
    float target_roughness = 0.0f;
    float frequency = 0.0f;
    float loudness = 0.0f;
    float roughness = 0.0f;
    float cycle_phase = 0.0f;  // 0..1 over one engine cycle
    bool odd_cycle = false;
    float burst = 0.0f;  // the combustion noise, high at each cycle's start
    state_variable_filter filter;
    float left = 0.0f;
    float right = 0.0f;
    float pitch_scale = 1.0f;
};

struct suspension_voice {
    fade level;
    state_variable_filter thump;
    state_variable_filter creak;
    float creak_smoothed = 0.0f;
    float wobble_phase = 0.0f;
};

enum class one_shot_kind { none, tone, thud, swish };

// A short sound: a tone (with its overtones and a glide), a thud or a swish
// of filtered noise. It may begin after a delay, so chords and little tunes
// are several of them.
struct one_shot_voice {
    one_shot_kind kind = one_shot_kind::none;
    int samples_left_to_start = 0;
    int age = 0;       // samples since it began
    int duration = 0;  // samples
    float amplitude = 0.0f;
    float start_frequency = 0.0f;
    float end_frequency = 0.0f;
    float brightness = 0.0f;  // overtones of a tone
    float decay = 0.0f;       // per sample, of the level after the attack
    float level = 1.0f;
    float phase = 0.0f;  // radians
    state_variable_filter filter;
    float smoothed = 0.0f;  // the filter's output, its hiss taken off
    fade stopping;          // 1, or fading to 0 when all sound stops
};

class synthesiser {
  public:
    explicit synthesiser(int sample_rate);

    int sample_rate() const { return rate_; }

    // A run begins for the player: its engine starts at idle.
    void start_engine(int player);
    // engine: about 1 (idle) to 2 (revving hard); 0 or less stops it.
    void set_engine(int player, double engine, bool throttle);
    void stop_engine(int player);
    // 0 silences the suspension; it grows with the value.
    void set_suspension(double value);
    // One of the SOUND_ types above; the value is an impact's strength
    // (0..1). Other types make no sound.
    void play_event(int type, double value);
    // Every sound fades out.
    void stop_all();

    // Mixes the next frames: left, right, left, ... of 16-bit samples.
    void render(std::int16_t* stereo, int frames);

    // Whether anything can still be heard (or soon will be).
    bool sounding() const;

  private:
    void update_controls();
    void mix_frame(float& left, float& right);
    float engine_sample(engine_voice& e);
    float suspension_sample();
    float one_shot_sample(one_shot_voice& v);
    void start_one_shot(const one_shot_voice& v);
    one_shot_voice tone(float frequency, float end_frequency, double seconds, float amplitude,
                        float brightness, double delay) const;
    float noise();
    int samples(double seconds) const;

    int rate_;
    std::array<engine_voice, SOUND_PLAYERS> engines_;
    suspension_voice suspension_;
    std::array<one_shot_voice, MOST_ONE_SHOTS> one_shots_;
    std::uint32_t noise_state_ = 0x2545f491u;
    int samples_to_next_control_ = 0;
    // Per control period: how far the smoothed settings move toward their
    // targets, and the filter coefficients of the engines.
    float glide_ = 0.0f;
    std::array<float, SOUND_PLAYERS> engine_filter_{};
    float thump_coefficient_ = 0.0f;
    float creak_coefficient_ = 0.0f;
    float hiss_cut_ = 0.0f;  // a one-pole low-pass for the noisy sounds
};
