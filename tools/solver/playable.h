#pragma once
// Whether a person could play a control script: no key pressed or released
// more often than eight times a second, no press shorter than 60 ms.
//
// A line presses each key it holds that the line before did not hold, and
// releases each it no longer holds. "turn" is a tap of the change-direction
// key: pressed at the line's time and let go TURN_TAP_SECONDS later (the
// game acts on the press alone). For every key of every player, two presses
// are at least MIN_REPEAT_SECONDS apart, so are two releases, and each
// press lasts at least MIN_PRESS_SECONDS. A key still held when the script
// ends is held to the end of the run.

#include <string>
#include <vector>

#include "play/scripted_run.h"

constexpr double MIN_REPEAT_SECONDS = 0.125;
constexpr double MIN_PRESS_SECONDS = 0.060;
constexpr double TURN_TAP_SECONDS = MIN_PRESS_SECONDS;

// What a person could not do, one text a fault ("line 12: left pressed
// 0.100 s after its last press"); empty when the script is playable.
std::vector<std::string> unplayable_changes(const control_script& script);
