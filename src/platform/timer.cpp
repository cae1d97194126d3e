#include "platform/timer.h"

#include "platform/backend.h"

namespace {

// Device state the platform layer owns for the program's life, behind
// the functions of its header.
seconds_source source = nullptr;

// Ticks at the last reset, the correction taken off by stalls, and the last
// value handed out (all in ticks).
double reset_ticks = 0.0;
double correction = 0.0;
double last_time = 0.0;

double read_ticks() {
    double s = source ? source() : platform_seconds();
    return s * TIMER_TICKS_PER_SECOND;
}

}  // namespace

void set_timer_source(seconds_source s) {
    source = s;
}

void timer_reset() {
    reset_ticks = read_ticks();
    correction = 0.0;
    last_time = 0.0;
}

double timer_get() {
    platform_poll();
    double t = read_ticks() - reset_ticks + correction;
    // Time never runs backwards: a source that went back holds the clock
    // until it has caught up again (instead of busy re-reading it).
    if (t < last_time) {
        t = last_time;
    }
    if (t > last_time + 10.0) {
        double excess = t - (last_time + 10.0);
        t = last_time + 10.0;
        correction -= excess;
    }
    last_time = t;
    return t * 10.0;
}
