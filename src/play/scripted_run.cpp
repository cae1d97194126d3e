#include "play/scripted_run.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/keyboard.h"
#include "platform/timer.h"
#include "play/run_loop.h"
#include "replay/recorder.h"
#include "sim/bike.h"
#include "sim/object_rules.h"
#include "sim/view_hooks.h"

namespace {

constexpr double UNITS_PER_SECOND = 0.4368;

std::vector<std::string> words_of(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

bool parse_seconds(const std::string& word, double& out) {
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end && *end == 0 && end != word.c_str() && std::isfinite(out) && out >= 0.0;
}

// One line's keys into c; false with a reason on an unknown word.
bool parse_keys(const std::vector<std::string>& words, std::size_t first, control_change& c,
                std::string& why) {
    if (first >= words.size()) {
        why = "no keys (\"-\" for none)";
        return false;
    }
    if (words[first] == "-") {
        if (words.size() > first + 1) {
            why = "\"-\" stands alone";
            return false;
        }
        return true;
    }
    for (std::size_t i = first; i < words.size(); i++) {
        const std::string& w = words[i];
        bool* flag = w == "throttle" ? &c.throttle
                     : w == "brake"  ? &c.brake
                     : w == "left"   ? &c.left
                     : w == "right"  ? &c.right
                     : w == "turn"   ? &c.turn
                                     : nullptr;
        if (!flag) {
            why = "unknown key \"" + w + "\"";
            return false;
        }
        *flag = true;
    }
    return true;
}

}  // namespace

bool parse_control_script(std::string_view text, const std::string& origin, control_script& out,
                          std::string& error) {
    out = control_script{};
    int line_number = 0;
    double last = 0.0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        line_number++;
        const std::size_t hash = line.find('#');
        if (hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const std::vector<std::string> words = words_of(line);
        if (words.empty()) {
            continue;
        }
        auto fail = [&](const std::string& why) {
            error = origin + ":" + std::to_string(line_number) + ": " + why;
            return false;
        };
        control_change c;
        c.line = line_number;
        if (!parse_seconds(words[0], c.seconds)) {
            return fail("\"" + words[0] + "\" is not a time in seconds");
        }
        if (c.seconds < last) {
            return fail("the time goes back");
        }
        last = c.seconds;
        std::size_t first_key = 1;
        if (words.size() > 1 && (words[1] == "A:" || words[1] == "B:")) {
            c.player = words[1] == "B:" ? 1 : 0;
            first_key = 2;
        }
        std::string why;
        if (!parse_keys(words, first_key, c, why)) {
            return fail(why);
        }
        if (c.player == 1) {
            out.two_players = true;
        }
        out.changes.push_back(c);
    }
    return true;
}

bool load_control_script(const std::string& path, control_script& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_control_script(text.str(), path, out, error);
}

namespace {

// What the frame hook feeds into the keyboard during a scripted run.
struct player_feed {
    player_controls controls{};
    bool turn_down = false;
    int turns_waiting = 0;
};

struct run_feed {
    const control_script* script = nullptr;
    std::size_t next = 0;
    player_feed players[2];
    double limit = 0.0;  // simulation time
    bool left_with_esc = false;
};

run_feed* feed = nullptr;
double virtual_seconds = 0.0;
double clock_origin = 0.0;

// 0 + t is t itself: with origin 0 the readings are exactly 0, 1/60, ...
double read_virtual_clock() {
    const double t = virtual_seconds;
    virtual_seconds += SCRIPTED_FRAME_SECONDS;
    return clock_origin + t;
}

void set_key(int code, bool down) {
    if (down) {
        keyboard_press(code);
    } else {
        keyboard_release(code);
    }
}

// The keys for the frames that start at simulation time s.
void feed_keys(double s) {
    const std::vector<control_change>& changes = feed->script->changes;
    while (feed->next < changes.size() &&
           changes[feed->next].seconds * UNITS_PER_SECOND <= s + 1e-9) {
        const control_change& c = changes[feed->next++];
        player_feed& p = feed->players[c.player];
        set_key(p.controls.throttle, c.throttle);
        set_key(p.controls.brake, c.brake);
        set_key(p.controls.rotate_left, c.left);
        set_key(p.controls.rotate_right, c.right);
        if (c.turn) {
            p.turns_waiting++;
        }
    }
    // A turn is one frame down and one frame up, so that the game sees each.
    for (player_feed& p : feed->players) {
        if (p.turn_down) {
            keyboard_release(p.controls.change_direction);
            p.turn_down = false;
        } else if (p.turns_waiting > 0) {
            keyboard_press(p.controls.change_direction);
            p.turn_down = true;
            p.turns_waiting--;
        }
    }
    if (s >= feed->limit && !feed->left_with_esc) {
        keyboard_press(KEY_ESC);
        feed->left_with_esc = true;
    }
}

void scripted_frame(const frame_view& frame) {
    feed_keys(frame.time);
}

// Installs the virtual clock, the frame hook and the run's settings, and
// puts back what was there when the run ends (also through a fatal error).
class run_setup {
  public:
    run_setup(run_feed& f, bool two_players, double origin)
        : saved_view_(view_hooks), saved_(current_play_settings) {
        feed = &f;
        view_hooks = play_view_hooks{};
        view_hooks.draw_frame = scripted_frame;
        current_play_settings = play_settings{};
        current_play_settings.single = two_players ? 0 : 1;
        current_play_settings.flag_tag = 0;
        virtual_seconds = 0.0;
        clock_origin = origin;
        set_timer_source(read_virtual_clock);
        keyboard_release_all();
    }
    ~run_setup() {
        keyboard_release_all();
        clear_waiting_keys();
        set_timer_source(nullptr);
        clock_origin = 0.0;
        current_play_settings = saved_;
        view_hooks = saved_view_;
        feed = nullptr;
    }
    run_setup(const run_setup&) = delete;
    run_setup& operator=(const run_setup&) = delete;

  private:
    play_view_hooks saved_view_;
    play_settings saved_;
};

}  // namespace

scripted_run_result play_scripted_run(const control_script& script, const char* level_name,
                                      double limit_seconds, double clock_origin_seconds) {
    create_recorders();
    recorder_a->begin(level_name);
    recorder_b->begin(level_name);

    run_feed f;
    f.script = &script;
    f.players[0].controls = DEFAULT_CONTROLS_A;
    f.players[1].controls = DEFAULT_CONTROLS_B;
    f.limit = limit_seconds * UNITS_PER_SECOND;
    int result;
    {
        run_setup setup(f, script.two_players, clock_origin_seconds);
        feed_keys(0.0);
        result = run_level(level_name);
    }

    scripted_run_result r;
    if (result >= 0) {
        r.outcome = run_outcome::finished;
        r.hundredths = result;
    } else {
        r.outcome = f.left_with_esc ? run_outcome::unfinished : run_outcome::failed;
    }
    r.food_eaten = bike_a.food_eaten + bike_b.food_eaten;
    r.food_total = current_play_mode.total_food;
    return r;
}
