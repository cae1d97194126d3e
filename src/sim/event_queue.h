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

// The events of a run's current step: the physics, the object touches and
// the rotation keys push them, the tick takes them out.
class event_queue {
  public:
    // Appends an event, unless MAX_EVENTS are waiting.
    void push(int type, double value, int object);
    // Takes the oldest event; false when none is waiting.
    bool pop(game_event* event);
    void clear() { waiting_ = 0; }
    int waiting() const { return waiting_; }

  private:
    game_event events_[MAX_EVENTS];
    int waiting_ = 0;
};
