#pragma once
// The controls screens: the list of the three program-wide keys with the
// way to each player's eight keys, and assigning a key to a control.

#include <cstdint>
#include <string>

#include <vector>

class state;
struct gui_context;

// The name shown for a key code: letters as themselves, a few named keys,
// pad buttons as "Pad 1 A", "Key code: N" for the rest and "???" for none.
std::string key_name(int code);

// "Customize controls" until Esc.
void customize_controls(gui_context& gui, state& s);
// "Customize Player A" (for_b 0) or "Customize Player B" until Esc.
void customize_player(gui_context& gui, state& s, int for_b);

// One poll while a key is being assigned: the first held code of 1..255,
// then of the extended keys, then of the pad buttons, never Enter or Esc
// nor a code in still_held; -1 when Esc is held (cancel); 0 while none is
// held. Codes of still_held that are no longer held leave it.
int held_key_to_assign(std::vector<int>& still_held);
int held_key_to_assign();
// The pad buttons held now: the one that chose a row is not its key.
std::vector<int> held_pad_buttons();
// Gives code to *control; every other control of both players and the
// program-wide keys that had it gets none (0).
void give_key(state& s, std::int32_t* control, int code);
