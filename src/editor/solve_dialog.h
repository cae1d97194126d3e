#pragma once
// "Can this level be finished?" in the editor (the F key): the topology
// check, then the solver's searches on the level as it is, with their
// progress on screen until one finishes it, the time is over or Esc stops
// them. A finish can be watched as a replay or saved as a control script.

struct editor_session;

inline constexpr int SOLVE_KEY = 'f';
// The searches' time budget.
inline constexpr double SOLVE_SECONDS = 60.0;

void can_it_be_finished(editor_session& s);
