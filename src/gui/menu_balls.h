#pragma once
// The balls of the menu screen: elastic discs with spin and surface friction
// in a 640x480 box, moved by an exact event-driven simulation. Each pair's
// next contact and each ball's next wall contact is computed once and kept
// until an event involves one of its parties, so a frame without an event
// costs one position update per ball.
//
// Times are relative to the last rebase (the end of the last step that held
// an event); after a rebase every ball's reference time is 0.

#include "base/vec2.h"

struct menu_ball {
    vec2 p0;       // position at the reference time t0
    vec2 p;        // position shown in the current frame
    vec2 v;        // pixels per simulation time unit
    double a0;     // spin angle at t0
    double a;      // spin angle shown
    double omega;  // spin rate
    double r;      // radius in pixels
    double t0;     // reference time
};

inline constexpr int BALL_COUNT = 9;
inline constexpr int BALL_WALLS = 4;
// Table entries below this are not computed.
inline constexpr double NOT_COMPUTED = -2.0;
inline constexpr double COMPUTED_LIMIT = -1.0;
inline constexpr double NEVER = 500000000.0;

// Walls: 0 the top edge y = 0, 1 the bottom edge y = 480, 2 the right edge
// x = 640, 3 the left edge x = 0.
enum ball_wall { WALL_TOP = 0, WALL_BOTTOM = 1, WALL_RIGHT = 2, WALL_LEFT = 3 };

class ball_simulation {
  public:
    ball_simulation() = default;
    ~ball_simulation();
    ball_simulation(const ball_simulation&) = delete;
    ball_simulation& operator=(const ball_simulation&) = delete;

    // The nine balls of the menu screen, ball 0 moving almost straight up.
    void build();
    // Any set of balls (tests); the same as build otherwise.
    void build(const menu_ball* balls, int count);

    // Moves the simulation forward by dt simulation time units.
    void advance(double dt);

    // Forgets the balls, so that they may be built again (tests).
    void reset();

    // Balls stop bouncing off the walls (the quit).
    void set_leaving() { leaving = 1; }

    // When balls a and b touch (NEVER if they do not); brings both to a
    // common reference time.
    double pair_time(int a, int b);
    // When ball i reaches wall w (NEVER if it does not).
    double wall_time(int i, int w) const;
    // The collision of balls a and b at time t.
    void collide(int a, int b, double t);

    // Twice the kinetic energy of all balls, spin included, at their
    // reference times.
    double energy() const;

    // Number of collisions and wall bounces carried out (for tests and
    // benchmarks).
    long events_done() const { return events_; }

    // --- The data ---
    int n = 0;
    menu_ball ball[BALL_COUNT] = {};
    double* table = nullptr;  // (n + 4) x (n + 4)
    double next_event = NOT_COMPUTED;
    double elapsed = 0.0;
    double warmup = 0.0;
    int built = 0;
    int leaving = 0;

  private:
    double& entry(int i, int k) { return table[i * (n + BALL_WALLS) + k]; }
    void advance_ball(int i, double t);
    // The earliest event: time, ball i and partner k (k >= n: wall k - n).
    double earliest(int& i, int& k);
    void carry_out(int i, int k, double t);
    void forget_ball(int i);
    void rebase(double m);
    long events_ = 0;
};
