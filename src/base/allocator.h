#pragma once
// The tracked allocator: every operator new/delete of the process goes
// through one allocation table (alloc.cpp replaces the global operators).
//
// The table has a fixed number of entries; running out of entries, freeing a
// block twice or freeing an unknown block are internal errors. Freed blocks
// are zeroed before they go back to the system.

#include <cstddef>

// Number of entries of the allocation table. Large enough for the largest
// valid level (5000 pictures, 300 polygons, 52 objects) with a large graphics
// set and the library's own allocations, with room to spare.
constexpr std::size_t allocation_table_size = 262144;

// Blocks currently held (entries in use).
std::size_t allocation_count();

// The function that hands a freed block back to the system (std::free by
// default); replaceable so that a test can look at a block as it goes back.
using block_release = void (*)(void* block, std::size_t size);
block_release set_block_release(block_release release);
