#pragma once
// The riders' default pad buttons: pad 1 rides A, pad 2 rides B, beside the
// keys of the controls.

#include "play/play_context.h"

// Right trigger or A throttle, left trigger or X brake, the left stick or
// the d-pad left and right rotate, B or a shoulder button changes
// direction; Back of either pad leaves the run as Esc does. A pad button
// given to a control in the settings no longer does its default job.
void use_default_pad_controls(const play_settings& settings);
