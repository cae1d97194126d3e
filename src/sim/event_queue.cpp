#include "sim/event_queue.h"

#include "sim/contact.h"

namespace {

game_event queue[MAX_EVENTS];
int waiting = 0;

}  // namespace

void event_push(int type, double value, int object) {
    if (waiting >= MAX_EVENTS) {
        return;
    }
    queue[waiting] = game_event{type, value, object};
    waiting++;
}

bool event_pop(game_event* event) {
    if (waiting == 0) {
        return false;
    }
    *event = queue[0];
    for (int i = 1; i < waiting; i++) {
        queue[i - 1] = queue[i];
    }
    waiting--;
    return true;
}

void event_clear() {
    waiting = 0;
}

int events_waiting() {
    return waiting;
}

void connect_impact_events() {
    set_event_push(event_push);
}
