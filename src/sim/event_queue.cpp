/*
 * A first-in, first-out queue in a fixed array: pop shifts the remaining events down, so the
 * oldest stays in slot 0.
 */
#include "sim/event_queue.h"

void event_queue::push(int type, double value, int object) {
    if (waiting_ >= MAX_EVENTS) {
        return;
    }
    events_[waiting_] = game_event{type, value, object};
    waiting_++;
}

bool event_queue::pop(game_event* event) {
    if (waiting_ == 0) {
        return false;
    }
    *event = events_[0];
    for (int i = 1; i < waiting_; i++) {
        events_[i - 1] = events_[i];
    }
    waiting_--;
    return true;
}
