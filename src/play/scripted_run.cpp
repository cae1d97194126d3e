/*
 * Turns a text script into a time-ordered list of key changes and plays it through run_level by
 * pressing simulated keys. Parsing stands apart from playing: its result is plain data that
 * play_scripted_run only reads. During a run, run_level's calls to draw the view serve as the hook
 * that sets the keys for the coming frame, while its clock readings move a virtual clock on. That
 * clock and the keyboard are shared global state, so scripted runs must not overlap.
 */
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

// The whole word has to be a number, so "1.5s" is refused. strtod also accepts "inf" and "nan",
// which the isfinite test turns away.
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
    // Success with c untouched means all its flags stay false, which releases the player's held
    // keys.
    if (words[first] == "-") {
        if (words.size() > first + 1) {
            why = "\"-\" stands alone";
            return false;
        }
        return true;
    }
    // A line names the full set of held keys, not a difference: after "1 throttle", the line "2
    // left" lets go of the throttle.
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
    // After a failed parse, out still holds the changes of the lines before the bad one.
    out = control_script{};
    int line_number = 0;
    double last = 0.0;
    std::size_t start = 0;
    // start passes size() only after the last line, as end + 1. Text ending in a newline therefore
    // gives one more, empty line, which is skipped like a comment line.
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
        // The split also drops the carriage return of a CRLF line, which the binary read of the
        // file leaves in.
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
        // Equal times are allowed, so both players can change at one moment. feed_keys looks only
        // at the front of the list and relies on this order.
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
        // Even "B: -" makes it a two-player run.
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

void set_key(int code, bool down) {
    if (down) {
        keyboard_press(code);
    } else {
        keyboard_release(code);
    }
}

// The view of a scripted run: draws nothing, and at every frame feeds the
// keys the script holds from then on.
class script_feed : public run_view {
  public:
    script_feed(const control_script& script, double limit) : script_(script), limit_(limit) {
        players_[0].controls = DEFAULT_CONTROLS_A;
        players_[1].controls = DEFAULT_CONTROLS_B;
    }

    void draw_frame(const frame_view& frame) override { feed_keys(frame.time); }

    // The keys for the frames that start at simulation time s.
    void feed_keys(double s) {
        const std::vector<control_change>& changes = script_.changes;
        // All changes that are due are applied in list order, so the last one for a player decides
        // the held keys. A change at 2 seconds is due at 0.8736 units; the 1e-9 keeps a rounding
        // difference from delaying it by a frame.
        while (next_ < changes.size() && changes[next_].seconds * UNITS_PER_SECOND <= s + 1e-9) {
            const control_change& c = changes[next_++];
            player_feed& p = players_[c.player];
            set_key(p.controls.throttle, c.throttle);
            set_key(p.controls.brake, c.brake);
            set_key(p.controls.rotate_left, c.left);
            set_key(p.controls.rotate_right, c.right);
            // Turns are counted instead of held, so several that fall due together are not lost.
            if (c.turn) {
                p.turns_waiting++;
            }
        }
        // A turn is one frame down and one frame up, so that the game sees each.
        for (player_feed& p : players_) {
            // Two waiting turns take four calls: down, up, down, up. The release comes first, so a
            // new press never lands in the same call.
            if (p.turn_down) {
                keyboard_release(p.controls.change_direction);
                p.turn_down = false;
            } else if (p.turns_waiting > 0) {
                keyboard_press(p.controls.change_direction);
                p.turn_down = true;
                p.turns_waiting--;
            }
        }
        // Esc is pressed once, and the flag later tells a run stopped by the limit from a failed
        // one.
        if (s >= limit_ && !left_with_esc_) {
            keyboard_press(KEY_ESC);
            left_with_esc_ = true;
        }
    }

    bool left_with_esc() const { return left_with_esc_; }

  private:
    // Held by reference, so the script must outlive the feed.
    const control_script& script_;
    std::size_t next_ = 0;
    player_feed players_[2];
    double limit_ = 0.0;  // simulation time
    bool left_with_esc_ = false;
};

// The game clock reads its seconds from a plain function, so the virtual
// clock it reads during a scripted run is file-local, like the clock itself.
struct virtual_clock {
    double seconds = 0.0;
    double origin = 0.0;
};
virtual_clock scripted_clock;

// 0 + t is t itself: with origin 0 the readings are exactly 0, 1/60, ...
double read_virtual_clock() {
    // The origin is added only to the returned value, so its rounding does not build up in
    // seconds.
    const double t = scripted_clock.seconds;
    scripted_clock.seconds += SCRIPTED_FRAME_SECONDS;
    return scripted_clock.origin + t;
}

// Installs the virtual clock and puts the real one back when the run ends
// (also through a fatal error).
class clock_setup {
  public:
    // The clock is reset before it is installed, so the first reading is exactly the origin. Keys
    // still down from earlier are released, or they would steer the bike.
    explicit clock_setup(double origin) {
        scripted_clock = virtual_clock{0.0, origin};
        set_timer_source(read_virtual_clock);
        keyboard_release_all();
    }
    // Releasing the keys and clearing the waiting ones keeps the script's presses, such as the
    // final Esc, from reaching whatever reads the keyboard next.
    ~clock_setup() {
        keyboard_release_all();
        clear_waiting_keys();
        set_timer_source(nullptr);
        scripted_clock = virtual_clock{};
    }
    clock_setup(const clock_setup&) = delete;
    clock_setup& operator=(const clock_setup&) = delete;
};

}  // namespace

scripted_run_result play_scripted_run(play_context& play, const control_script& script,
                                      const char* level_name, double limit_seconds,
                                      double clock_origin_seconds) {
    play.recorders.a.begin(level_name);
    play.recorders.b.begin(level_name);

    play_settings settings;
    settings.single = script.two_players ? 0 : 1;
    settings.flag_tag = 0;
    // The limit is compared with simulation time: 60 seconds become 26.208 units.
    script_feed feed(script, limit_seconds * UNITS_PER_SECOND);
    run_result result;
    {
        // The clock comes before the first feed because its constructor releases all keys and
        // would undo the presses for time 0. The block ends its life as soon as the run is over.
        clock_setup clock(clock_origin_seconds);
        feed.feed_keys(0.0);
        result = run_level(play, &feed, settings, level_name);
    }

    scripted_run_result r;
    // The time is tested first, so a finish counts even if Esc was pressed. A time of -1 alone
    // cannot tell failing from leaving.
    if (result.time >= 0) {
        r.outcome = run_outcome::finished;
        r.hundredths = result.time;
    } else {
        r.outcome = feed.left_with_esc() ? run_outcome::unfinished : run_outcome::failed;
    }
    r.player_a_finished = result.player_a_finished;
    r.food_eaten = play.bikes.a.food_eaten + play.bikes.b.food_eaten;
    r.food_total = result.total_food;
    return r;
}
