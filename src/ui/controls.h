#pragma once
// The controls screens: the list of the three program-wide keys with the
// way to each player's eight keys, and assigning a key to a control.

#include <cstdint>
#include <string>

struct gui_context;

// The name shown for a key code: letters as themselves, a few named keys,
// "Key code: N" for the rest and "???" for none.
std::string key_name(int code);

// "Customize controls" until Esc.
void customize_controls(gui_context& gui);
// "Customize Player A" (for_b 0) or "Customize Player B" until Esc.
void customize_player(gui_context& gui, int for_b);

// One poll while a key is being assigned: the first held code of 1..255,
// never Enter or Esc; -1 when Esc is held (cancel); 0 while none is held.
int held_key_to_assign();
// Gives code to *control; every other control of both players and the
// program-wide keys that had it gets none (0).
void give_key(std::int32_t* control, int code);
