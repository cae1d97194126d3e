/*
 * Produces the game's sounds sample by sample: one engine voice per player, a suspension voice and
 * a pool of one-shot voices, summed to 16-bit stereo. Requests such as set_engine and play_event
 * only set targets or fill a free slot, and render does the rest. Engine settings glide towards
 * their targets at control steps, while the fades advance with each sample, so that changes do not
 * click. The per-voice sample functions move their voice's state forward, so each may be called
 * only once per voice and output frame.
 */
#include "sound/synthesiser.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float TWO_PI = 6.2831853f;

// Settings follow the game's calls every CONTROL_FRAMES samples.
constexpr int CONTROL_FRAMES = 32;
// Time constant of the glide: after this long about 63% of the way to a new target is covered.
constexpr double GLIDE_SECONDS = 0.02;
constexpr double ENGINE_FADE_SECONDS = 0.012;
constexpr double STOP_SECONDS = 0.015;
constexpr double ATTACK_SECONDS = 0.003;
constexpr double RELEASE_SECONDS = 0.015;

// The engine: its cycle rate at idle (engine value 1), rising as a power
// of the engine value; player B's engine runs a little higher, so that two
// bikes can be told apart as well as by side.
constexpr double ENGINE_IDLE_HZ = 52.0;
constexpr double ENGINE_PITCH_POWER = 1.6;
constexpr float PLAYER_B_PITCH = 1.12f;
constexpr float IDLE_LOUDNESS = 0.14f;
constexpr float THROTTLE_LOUDNESS = 0.30f;
constexpr float IDLE_ROUGHNESS = 0.15f;
constexpr float THROTTLE_ROUGHNESS = 1.0f;
constexpr double COMBUSTION_SECONDS = 0.004;
constexpr float PAN_CENTRE = 0.7853982f;  // equal power on both sides
constexpr float PAN_OFFSET = 0.3f;

// The suspension: filtered noise, a low thump with a little creak on top.
constexpr double THUMP_HZ = 140.0;
constexpr double CREAK_HZ = 1400.0;
constexpr double SUSPENSION_SCALE = 1.5;
constexpr double SUSPENSION_SLEW_SECONDS = 0.03;  // from nothing to full
constexpr float CREAK_WOBBLE_HZ = 9.0f;
// Filtered noise keeps nothing much above this.
constexpr double HISS_CUT_HZ = 3000.0;

// Above this the mix is bent down smoothly instead of clipping.
constexpr float LIMITER_KNEE = 0.7f;

// The usual tuning formula of a state-variable filter, 2 sin(pi f / rate). Capping the frequency
// at a sixth of the rate keeps the result at or below 2 sin(30 degrees) = 1.
float filter_coefficient(double hertz, int rate) {
    return static_cast<float>(2.0 * std::sin(3.14159265 * std::min(hertz, rate / 6.0) / rate));
}

// The correction that takes the corners off a sawtooth's jump.
float poly_blep(float t, float dt) {
    // t is the phase from 0 to 1 and dt its step per sample. The correction runs from -1 to 0 in
    // the sample after the jump and from 0 to 1 in the one before it, so the corrected wave passes
    // through 0 where it would have leapt from 1 to -1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

// Sizes up to the knee pass unchanged, and tanh fits everything above into the remaining 0.3. It
// starts with slope 1, so there is no corner at the knee. An input of 1.0 becomes about 0.93.
float limit(float x) {
    const float size = std::fabs(x);
    if (size <= LIMITER_KNEE) {
        return x;
    }
    const float room = 1.0f - LIMITER_KNEE;
    const float bent = LIMITER_KNEE + room * std::tanh((size - LIMITER_KNEE) / room);
    return x < 0.0f ? -bent : bent;
}

std::int16_t to_sample(float x) {
    const float scaled = limit(x) * 32767.0f;
    // Adding half away from zero makes the truncating cast round to nearest; even full scale,
    // 32767.5, still truncates to 32767.
    return static_cast<std::int16_t>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
}

// Engine value 1 gives 52 Hz and 2 gives about 158 Hz, before the player's scale.
float engine_frequency(double engine, float pitch_scale) {
    return static_cast<float>(ENGINE_IDLE_HZ * std::pow(engine, ENGINE_PITCH_POWER)) * pitch_scale;
}

}  // namespace

// What depends only on the sample rate is worked out once here. A rate of zero or less becomes 1,
// so the divisions by it stay defined.
synthesiser::synthesiser(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 1) {
    // The share of the remaining distance covered at each control step, about 0.036 at 44100 Hz.
    glide_ = static_cast<float>(1.0 - std::exp(-CONTROL_FRAMES / (GLIDE_SECONDS * rate_)));
    thump_coefficient_ = filter_coefficient(THUMP_HZ, rate_);
    creak_coefficient_ = filter_coefficient(CREAK_HZ, rate_);
    suspension_.level.set_length(samples(SUSPENSION_SLEW_SECONDS));
    hiss_cut_ = static_cast<float>(1.0 - std::exp(-2.0 * 3.14159265 * HISS_CUT_HZ / rate_));
    for (int player = 0; player < SOUND_PLAYERS; ++player) {
        engine_voice& e = engines_[player];
        e.gain.set_length(samples(ENGINE_FADE_SECONDS));
        e.pitch_scale = player == 0 ? 1.0f : PLAYER_B_PITCH;
        // Cosine and sine of one angle keep the summed power of both sides at 1. Player 0 gets
        // about 0.88 left and 0.47 right, and player 1 the reverse.
        const float angle = PAN_CENTRE + (player == 0 ? -PAN_OFFSET : PAN_OFFSET);
        e.left = std::cos(angle);
        e.right = std::sin(angle);
    }
}

// Never less than 1, because the results serve as divisors and ramp lengths.
int synthesiser::samples(double seconds) const {
    return std::max(1, static_cast<int>(seconds * rate_ + 0.5));
}

void synthesiser::start_engine(int player) {
    if (player < 0 || player >= SOUND_PLAYERS) {
        return;
    }
    engine_voice& e = engines_[player];
    // Resetting the phase and the filter while the voice can still be heard would click.
    if (e.gain.silent()) {
        // A fresh start at idle; an engine still fading keeps its state.
        e.frequency = e.target_frequency = engine_frequency(1.0, e.pitch_scale);
        e.loudness = e.target_loudness = IDLE_LOUDNESS;
        e.roughness = e.target_roughness = IDLE_ROUGHNESS;
        e.cycle_phase = 0.0f;
        e.burst = 0.0f;
        e.filter = {};
    }
    e.running = true;
    e.gain.aim(1.0f);
}

// Changes only the targets, which update_controls then approaches. The gain is left alone, so this
// does not bring a stopped engine back.
void synthesiser::set_engine(int player, double engine, bool throttle) {
    if (player < 0 || player >= SOUND_PLAYERS) {
        return;
    }
    engine_voice& e = engines_[player];
    // Negated so that a NaN stops the engine too, just like the -1.0 that stands for a head death.
    if (!(engine > 0.0)) {
        // The rider is dead: the engine dies with him.
        stop_engine(player);
        return;
    }
    // The cap holds the pitch to about 225 Hz before the player's scale.
    e.target_frequency = engine_frequency(std::min(engine, 2.5), e.pitch_scale);
    e.target_loudness = throttle ? THROTTLE_LOUDNESS : IDLE_LOUDNESS;
    e.target_roughness = throttle ? THROTTLE_ROUGHNESS : IDLE_ROUGHNESS;
}

void synthesiser::stop_engine(int player) {
    if (player < 0 || player >= SOUND_PLAYERS) {
        return;
    }
    // The voice goes on sounding until its gain has run down to zero.
    engines_[player].running = false;
    engines_[player].gain.aim(0.0f);
}

void synthesiser::set_suspension(double value) {
    // With the scale of 1.5, a value of 2/3 already gives full level; negative values and NaN give
    // silence.
    const double v = value > 0.0 ? value * SUSPENSION_SCALE : 0.0;
    suspension_.level.aim(static_cast<float>(std::min(1.0, v)));
}

one_shot_voice synthesiser::tone(float frequency, float end_frequency, double seconds,
                                 float amplitude, float brightness, double delay) const {
    one_shot_voice v;
    v.kind = one_shot_kind::tone;
    v.start_frequency = frequency;
    v.end_frequency = end_frequency;
    v.duration = samples(seconds);
    v.samples_left_to_start = static_cast<int>(delay * rate_ + 0.5);
    v.amplitude = amplitude;
    v.brightness = brightness;
    // Multiplied in once per sample, this brings the level down to e^-2.5, about 8%, by the end of
    // the tone, whatever its length.
    v.decay = static_cast<float>(std::exp(-2.5 / v.duration));
    return v;
}

void synthesiser::play_event(int type, double value) {
    switch (type) {
        case SOUND_IMPACT: {
            one_shot_voice v;
            v.kind = one_shot_kind::thud;
            v.duration = samples(0.3);
            const double strength = std::clamp(value, 0.0, 1.0);
            // Even the faintest impact is heard at 0.05 and the strongest reaches 0.6; a value of
            // 0.5 gives 0.325.
            v.amplitude = static_cast<float>(0.05 + 0.55 * strength);
            v.start_frequency = 110.0f;
            v.end_frequency = 45.0f;
            // A time constant of 0.07 s, so little more than 1% of the level is left after the 0.3
            // s.
            v.decay = static_cast<float>(std::exp(-1.0 / (0.07 * rate_)));
            start_one_shot(v);
            break;
        }
        case SOUND_FOOD:
            start_one_shot(tone(988.0f, 988.0f, 0.12, 0.2f, 0.3f, 0.0));
            // Starts 0.07 s in, while the first note is still sounding, so the two overlap in
            // separate slots.
            start_one_shot(tone(1319.0f, 1319.0f, 0.22, 0.2f, 0.3f, 0.07));
            break;
        case SOUND_TURN: {
            one_shot_voice v;
            v.kind = one_shot_kind::swish;
            v.duration = samples(0.16);
            v.amplitude = 0.4f;
            v.start_frequency = 450.0f;
            v.end_frequency = 1600.0f;
            start_one_shot(v);
            break;
        }
        case SOUND_ROTATE_CLOCKWISE:
        case SOUND_ROTATE_ANTICLOCKWISE: {
            one_shot_voice v;
            v.kind = one_shot_kind::swish;
            v.duration = samples(0.2);
            v.amplitude = 0.35f;
            // Both senses use the same sweep, run upwards for clockwise and downwards for the
            // other.
            const bool up = type == SOUND_ROTATE_CLOCKWISE;
            v.start_frequency = up ? 350.0f : 900.0f;
            v.end_frequency = up ? 900.0f : 350.0f;
            start_one_shot(v);
            break;
        }
        case SOUND_FINISHED:
            // A bright rising arpeggio ending on the octave.
            start_one_shot(tone(523.25f, 523.25f, 0.25, 0.16f, 0.9f, 0.0));
            // All four notes take their slots at once and wait out their delays there, the last
            // one sounding from 0.3 s to 0.9 s.
            start_one_shot(tone(659.26f, 659.26f, 0.25, 0.16f, 0.9f, 0.1));
            start_one_shot(tone(783.99f, 783.99f, 0.25, 0.16f, 0.9f, 0.2));
            start_one_shot(tone(1046.5f, 1046.5f, 0.6, 0.18f, 0.9f, 0.3));
            break;
        case SOUND_FAILED:
            // Two dull falling notes.
            start_one_shot(tone(233.0f, 175.0f, 0.45, 0.3f, 0.15f, 0.0));
            start_one_shot(tone(175.0f, 131.0f, 0.55, 0.3f, 0.15f, 0.3));
            break;
        default:
            break;
    }
}

void synthesiser::start_one_shot(const one_shot_voice& v) {
    for (one_shot_voice& slot : one_shots_) {
        if (slot.kind == one_shot_kind::none) {
            slot = v;
            slot.stopping.set_length(samples(STOP_SECONDS));
            // Full level from the first sample; the ramp stays there until stop_all aims it at
            // zero.
            slot.stopping.jump_to(1.0f);
            return;
        }
    }
    // Every voice busy: the new sound is dropped rather than cutting one off.
}

// Only begins the fades. The voices fall silent during later render calls, and one_shot_sample
// frees each slot once its ramp has run out.
void synthesiser::stop_all() {
    for (int player = 0; player < SOUND_PLAYERS; ++player) {
        stop_engine(player);
    }
    suspension_.level.aim(0.0f);
    for (one_shot_voice& v : one_shots_) {
        v.stopping.aim(0.0f);
    }
}

bool synthesiser::sounding() const {
    for (const engine_voice& e : engines_) {
        if (!e.gain.silent()) {
            return true;
        }
    }
    if (!suspension_.level.silent()) {
        return true;
    }
    // A one-shot still waiting for its start counts as sounding; otherwise render would skip it
    // and its delay would never run down.
    for (const one_shot_voice& v : one_shots_) {
        if (v.kind != one_shot_kind::none) {
            return true;
        }
    }
    return false;
}

// A xorshift generator, scaled from the 32-bit range to -1 ... 1. Its state must not be zero, as
// zero would stay zero for good. All voices draw from the one sequence.
float synthesiser::noise() {
    noise_state_ ^= noise_state_ << 13;
    noise_state_ ^= noise_state_ >> 17;
    noise_state_ ^= noise_state_ << 5;
    return static_cast<float>(noise_state_) * (2.0f / 4294967296.0f) - 1.0f;
}

void synthesiser::update_controls() {
    for (int player = 0; player < SOUND_PLAYERS; ++player) {
        engine_voice& e = engines_[player];
        e.frequency += (e.target_frequency - e.frequency) * glide_;
        e.loudness += (e.target_loudness - e.loudness) * glide_;
        e.roughness += (e.target_roughness - e.roughness) * glide_;
        // The filter opens with pitch and roughness: idling at 52 Hz gives 260 + 210 = 470 Hz,
        // while engine value 2 at full throttle gives about 2190 Hz.
        const double cutoff = 5.0 * e.frequency + 1400.0 * e.roughness;
        // The coefficient costs a sine, so it is refreshed here and not for every sample.
        engine_filter_[player] = filter_coefficient(cutoff, rate_);
    }
}

float synthesiser::engine_sample(engine_voice& e) {
    const float gain = e.gain.next();
    // A silent engine stands still: its phase does not move and it draws no noise.
    if (gain == 0.0f) {
        return 0.0f;
    }
    const float dt = e.frequency / static_cast<float>(rate_);
    e.cycle_phase += dt;
    // Each completed cycle fires a fresh burst of noise, the combustion, and flips the flag behind
    // the lope.
    if (e.cycle_phase >= 1.0f) {
        e.cycle_phase -= 1.0f;
        e.odd_cycle = !e.odd_cycle;
        e.burst = 1.0f;
    }
    const float saw = 2.0f * e.cycle_phase - 1.0f - poly_blep(e.cycle_phase, dt);
    // The burst dies away with a time constant of about 4 ms, well within a cycle at idle, which
    // lasts some 19 ms.
    e.burst *= static_cast<float>(1.0 - 1.0 / (COMBUSTION_SECONDS * rate_));
    const float combustion = noise() * e.burst * e.roughness;
    // Every other cycle a little weaker: the lope of a single cylinder.
    const float lope = e.odd_cycle ? 1.0f : 0.85f;
    // Roughness trades a tenth of the sawtooth for up to 0.6 of noise.
    const float input = (saw * (1.0f - 0.1f * e.roughness) + 0.6f * combustion) * lope;
    // The index comes from the voice's address, so e has to be an element of engines_ and not a
    // copy.
    const int index = static_cast<int>(&e - engines_.data());
    e.filter.process(input, engine_filter_[index], 0.9f);
    return e.filter.low * e.loudness * gain;
}

float synthesiser::suspension_sample() {
    suspension_voice& s = suspension_;
    const float level = s.level.next();
    if (level == 0.0f) {
        return 0.0f;
    }
    const float n = noise();
    // Both filters are fed the same noise value, so thump and creak come from one source.
    s.thump.process(n, thump_coefficient_, 0.5f);
    s.creak.process(n, creak_coefficient_, 0.2f);
    s.wobble_phase += CREAK_WOBBLE_HZ / static_cast<float>(rate_);
    if (s.wobble_phase >= 1.0f) {
        s.wobble_phase -= 1.0f;
    }
    // A triangle between 0 and 1.
    const float wobble =
        s.wobble_phase < 0.5f ? 2.0f * s.wobble_phase : 2.0f - 2.0f * s.wobble_phase;
    // A one-pole low-pass that takes the hiss off the creak.
    s.creak_smoothed += hiss_cut_ * (s.creak.band - s.creak_smoothed);
    return level * (1.6f * s.thump.low + 0.3f * wobble * s.creak_smoothed);
}

// Counts down the delay first, then shapes one sample according to the voice's kind and frees the
// slot after the last one.
float synthesiser::one_shot_sample(one_shot_voice& v) {
    if (v.samples_left_to_start > 0) {
        --v.samples_left_to_start;
        // The stop ramp runs during the delay as well, so stop_all also cancels the notes of a
        // tune that are yet to come.
        if (v.stopping.next() == 0.0f) {
            // Stopped before it began: it never will.
            v.kind = one_shot_kind::none;
        }
        return 0.0f;
    }
    const float t = static_cast<float>(v.age) / static_cast<float>(v.duration);
    const int attack = samples(ATTACK_SECONDS);
    const int release = samples(RELEASE_SECONDS);
    float envelope = 1.0f;
    // Straight ramps at both ends avoid clicks: at 44100 Hz a 0.12 s tone of 5292 samples rises
    // over the first 132 and falls over roughly the last 660.
    if (v.age < attack) {
        envelope = static_cast<float>(v.age) / static_cast<float>(attack);
    }
    if (v.duration - v.age < release) {
        envelope *= static_cast<float>(v.duration - v.age) / static_cast<float>(release);
    }
    const float rate = static_cast<float>(rate_);
    float signal = 0.0f;
    switch (v.kind) {
        case one_shot_kind::tone: {
            // Interpolating by ratio makes the pitch glide evenly to the ear: halfway from 233 to
            // 175 Hz it stands at about 202 Hz.
            const float f = v.start_frequency * std::pow(v.end_frequency / v.start_frequency, t);
            v.phase += TWO_PI * f / rate;
            if (v.phase >= TWO_PI) {
                v.phase -= TWO_PI;
            }
            // Second and third harmonics, weighted by brightness. Taking a whole turn off the
            // phase does not disturb them, as they are whole multiples of it.
            signal = std::sin(v.phase) + v.brightness * 0.5f * std::sin(2.0f * v.phase) +
                     v.brightness * 0.25f * std::sin(3.0f * v.phase);
            envelope *= v.level;
            v.level *= v.decay;
            break;
        }
        case one_shot_kind::thud: {
            // The pitch drops quickly at first: from 110 Hz it is down to about 69 Hz after 0.04
            // s, and then nears 45 Hz.
            const float sweep = std::exp(-static_cast<float>(v.age) / (0.04f * rate));
            const float f = v.end_frequency + (v.start_frequency - v.end_frequency) * sweep;
            v.phase += TWO_PI * f / rate;
            if (v.phase >= TWO_PI) {
                v.phase -= TWO_PI;
            }
            v.filter.process(noise(), filter_coefficient(500.0, rate_), 1.0f);
            signal = 0.8f * std::sin(v.phase) + 2.0f * v.filter.low;
            envelope *= v.level;
            v.level *= v.decay;
            break;
        }
        case one_shot_kind::swish: {
            const float f = v.start_frequency + (v.end_frequency - v.start_frequency) * t;
            // For low frequencies 2 pi f / rate is nearly what filter_coefficient gives, without a
            // sine per sample: at 1600 Hz and a rate of 44100 both are about 0.228.
            v.filter.process(noise(), TWO_PI * f / rate, 0.5f);
            v.smoothed += hiss_cut_ * (v.filter.band - v.smoothed);
            signal = 1.5f * v.smoothed;
            // A half sine: it rises and falls without corners.
            envelope = std::sin(3.14159265f * t);
            break;
        }
        case one_shot_kind::none:
            return 0.0f;
    }
    const float out = v.amplitude * envelope * v.stopping.next() * signal;
    ++v.age;
    // Once marked none, the slot can be taken by start_one_shot again.
    if (v.age >= v.duration || v.stopping.silent()) {
        v.kind = one_shot_kind::none;
    }
    return out;
}

void synthesiser::mix_frame(float& left, float& right) {
    left = 0.0f;
    right = 0.0f;
    for (engine_voice& e : engines_) {
        const float s = engine_sample(e);
        left += s * e.left;
        right += s * e.right;
    }
    // The suspension and the one-shots go equally to both sides; only the engines are panned.
    const float middle = suspension_sample();
    left += middle;
    right += middle;
    for (one_shot_voice& v : one_shots_) {
        if (v.kind != one_shot_kind::none) {
            const float s = one_shot_sample(v);
            left += s;
            right += s;
        }
    }
}

void synthesiser::render(std::int16_t* stereo, int frames) {
    // The buffer has to be filled even in silence, or the caller would play whatever it held
    // before.
    if (!sounding()) {
        std::memset(stereo, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
        return;
    }
    for (int i = 0; i < frames; ++i) {
        // The counter carries over between calls, so control steps stay 32 samples apart whatever
        // the buffer size.
        if (samples_to_next_control_ == 0) {
            update_controls();
            samples_to_next_control_ = CONTROL_FRAMES;
        }
        --samples_to_next_control_;
        float left = 0.0f;
        float right = 0.0f;
        mix_frame(left, right);
        // Left and right samples alternate, so the buffer needs room for 2 * frames values.
        stereo[2 * i] = to_sample(left);
        stereo[2 * i + 1] = to_sample(right);
    }
}
