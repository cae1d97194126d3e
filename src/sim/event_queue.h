#pragma once
// The game tick's event queue: what happened during one physics step
// (objects touched, impacts, food eaten, turns, rotations), taken out and
// handled after the step.

// Event types.
constexpr int EVENT_OBJECT_TOUCHED = 0;  // value 0, the object's index
constexpr int EVENT_IMPACT = 1;          // value: the impact's strength (at most 0.99)
constexpr int EVENT_DIED = 2;            // end sound of a failed run (not queued)
constexpr int EVENT_FINISHED = 3;        // end sound of a finished run (not queued)
constexpr int EVENT_FOOD_EATEN = 4;
constexpr int EVENT_TURNED = 5;
constexpr int EVENT_ROTATE_CW = 6;
constexpr int EVENT_ROTATE_CCW = 7;

// Events waiting beyond this many are lost.
constexpr int MAX_EVENTS = 200;

struct game_event {
    int type = 0;
    double value = 0.0;
    int object = -1;  // -1 when the event concerns no object
};

// Appends an event, unless MAX_EVENTS are waiting.
void event_push(int type, double value, int object);
// Takes the oldest event; false when none is waiting.
bool event_pop(game_event* event);
void event_clear();
int events_waiting();

// Makes the ground contact report its impacts into this queue.
void connect_impact_events();
