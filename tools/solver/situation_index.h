#pragma once
// The search's archive is keyed by situation: which food is eaten and, in
// coarse steps, where the bike is, how it is turned, how fast and which way
// it goes. States with the same key count as one situation.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "replica.h"

struct cell_key {
    std::uint64_t eaten;
    std::uint64_t place;
    bool operator==(const cell_key& o) const { return eaten == o.eaten && place == o.place; }
};

// The key of a state.
cell_key key_of(const replica_state& s);

// From situation to cell, open-addressed in one array: a large archive makes
// a few large allocations rather than one for every cell (the program's
// allocator keeps a table of its blocks, shared by every thread).
class cell_index {
  public:
    static constexpr int NONE = -1;

    // The cell of the key, or NONE.
    int find(const cell_key& k) const;
    // For a key not yet in the index.
    void insert(const cell_key& k, int cell);

  private:
    struct slot {
        cell_key key{0, 0};
        int cell = NONE;
    };

    std::size_t home(const cell_key& k) const;
    void place(const cell_key& k, int cell);
    void grow();

    std::vector<slot> slots_ = std::vector<slot>(1024);
    std::size_t count_ = 0;
};
