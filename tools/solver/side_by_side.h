#pragma once
// Several searches at once, one on each thread, with seeds seed, seed + 1,
// ... Each has a world of its own: the level read from its file, its
// segment grid, its bikes and its replica with its own keys. They share a
// stop flag (the first search that has found its run stops the others),
// the board of their best progress, and an exchange of situations through
// which half of them take up the best situation of any (explorer.h).

#include <memory>
#include <string>

#include "explorer.h"
#include "level/level.h"
#include "play/play_context.h"

// What one search plays on.
struct search_world {
    std::unique_ptr<::level> level;
    play_context play;
    std::unique_ptr<replica> run;
};

// A world with the level read from its file, ready at the start.
std::unique_ptr<search_world> make_search_world(const std::string& level_path);

// Of the runs found, the fastest (with its search's seed); not found when
// none was. options.report, when set, hears the best progress of any
// search, from one thread at a time. The level must have passed the
// topology check.
search_result search_side_by_side(const std::string& level_path, const search_options& options,
                                  int searches);
