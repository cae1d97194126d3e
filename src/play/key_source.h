#pragma once
// Where a run reads whether its controls' keys are held. The game reads the
// keyboard, with the pads standing in for keys; a search that plays many
// runs side by side gives each run a table of its own.

class key_source {
  public:
    virtual ~key_source() = default;
    // Whether the key with this code is held now.
    virtual bool held(int code) const = 0;
};

// The keyboard and the pads (control_held): what every run of the game reads.
const key_source& keyboard_keys();
