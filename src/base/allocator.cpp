/*
 * Replaces the global operator new and delete with versions that record held blocks in a fixed
 * table. Allocation takes the first free entry through two levels of bitmaps, gets memory from
 * malloc or posix_memalign and files the address in a hash index; freeing looks the address up
 * there, zeroes the block and passes it to release_block. table, used, full, index_of and live
 * describe the same set of blocks, so they change together under table_mutex. A failure is kept as
 * a code while the lock is held.
 */
#include "base/allocator.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "base/fatal.h"

namespace {

// The table proper: size 0 marks a free entry.
struct entry {
    std::size_t size;
    void* address;
};

// 262144 entries give 4096 words here, 64 words in full and 524288 slots. The table size must stay
// a power of two, because slot numbers are masked with slots - 1, and at least 4096, or full would
// have no words.
constexpr std::size_t words = allocation_table_size / 64;
constexpr std::size_t slots = allocation_table_size * 2;  // address index, load <= 1/2

entry table[allocation_table_size];
bool first_use = true;
std::size_t live = 0;

// used[w] bit b: entry 64w+b is in use; full[s] bit b: word 64s+b is all used.
// Together they find the first free entry without a linear scan.
std::uint64_t used[words];
std::uint64_t full[words / 64];

// Open-addressed index from block address to entry number + 1 (0 = empty).
std::uint32_t index_of[slots];

std::mutex table_mutex;

void system_free(void* block, std::size_t) {
    std::free(block);
}
block_release release_block = system_free;

// Drops the low four address bits, which are zero in blocks aligned to 16, then multiplies and
// keeps product bits 20 to 38, so that neighbouring blocks scatter over the index.
std::size_t slot_of(const void* p) {
    auto v = reinterpret_cast<std::uintptr_t>(p) >> 4;
    return static_cast<std::size_t>((v * 0x9E3779B97F4A7C15ull) >> 20) & (slots - 1);
}

void clear_table() {
    std::memset(table, 0, sizeof table);
    std::memset(used, 0, sizeof used);
    std::memset(full, 0, sizeof full);
    std::memset(index_of, 0, sizeof index_of);
    live = 0;
}

// The first free entry, or allocation_table_size when the table is full.
std::size_t first_free_entry() {
    for (std::size_t s = 0; s < words / 64; ++s) {
        if (~full[s] != 0) {
            // With full[0] all ones and only bit 0 set in full[1], w is 65; if used[65] is 0b111,
            // the result is 65 * 64 + 3 = 4163. A clear bit in full promises a clear bit in
            // used[w].
            std::size_t w = s * 64 + std::countr_zero(~full[s]);
            return w * 64 + std::countr_zero(~used[w]);
        }
    }
    return allocation_table_size;
}

// full has to follow used both ways, or first_free_entry would pick a taken entry or pass over a
// free one. Entry 130 is bit 2 of used[2], and that word is bit 2 of full[0].
void mark_used(std::size_t e, bool in_use) {
    std::size_t w = e / 64;
    std::uint64_t bit = std::uint64_t{1} << (e % 64);
    used[w] = in_use ? (used[w] | bit) : (used[w] & ~bit);
    std::uint64_t full_bit = std::uint64_t{1} << (w % 64);
    full[w / 64] = (~used[w] == 0) ? (full[w / 64] | full_bit) : (full[w / 64] & ~full_bit);
}

// Linear probing ends because at most half the slots are filled. Duplicates are not looked for:
// the system does not hand out an address that is still held.
void index_insert(const void* p, std::size_t e) {
    std::size_t s = slot_of(p);
    while (index_of[s] != 0) {
        s = (s + 1) & (slots - 1);
    }
    index_of[s] = static_cast<std::uint32_t>(e + 1);
}

// Finds the entry of a block and removes it from the index; returns
// allocation_table_size when no entry has that address.
std::size_t index_take(const void* p) {
    std::size_t s = slot_of(p);
    // The comparison reads the address from table, so a caller may clear table[e] only after this
    // function has returned.
    while (index_of[s] != 0 && table[index_of[s] - 1].address != p) {
        s = (s + 1) & (slots - 1);
    }
    if (index_of[s] == 0) {
        return allocation_table_size;
    }
    std::size_t e = index_of[s] - 1;
    // Backward-shift deletion keeps every probe chain unbroken.
    std::size_t hole = s;
    for (std::size_t n = (hole + 1) & (slots - 1); index_of[n] != 0; n = (n + 1) & (slots - 1)) {
        std::size_t home = slot_of(table[index_of[n] - 1].address);
        // The entry at n may fill the hole unless its home lies after the hole and no later than
        // n, because a probe from there would not pass the hole. With hole 5 and n 7, home 5 moves
        // and home 6 stays. The second form is for a run that wrapped past the last slot: with
        // hole 524287 and n 1, home 524286 moves and home 0 stays.
        bool movable = (hole <= n) ? (home <= hole || home > n) : (home <= hole && home > n);
        if (movable) {
            index_of[hole] = index_of[n];
            hole = n;
        }
    }
    index_of[hole] = 0;
    return e;
}

enum class failure { none, zero_size, table_full, no_memory, null_pointer, not_found };

// The two error functions never return, so no case runs into the next one.
void report(failure f) {
    switch (f) {
        case failure::zero_size:
            internal_error("void *operator new-ban size <= 0!");
        case failure::table_full:
            internal_error("void *operator new-ban nnics tombben hely!");
        case failure::no_memory:
            fatal_error("memory operator new-ban!");
        case failure::null_pointer:
            internal_error("void operator delete-ben ptr == NULL!");
        case failure::not_found:
            internal_error("void operator delete-ben nem talalja tombben ptr-t!");
        case failure::none:
            break;
    }
}

// Takes a block from the system and records it. Failures are reported after
// the table lock is released, because the fatal path may allocate.
void* tracked_allocate(std::size_t size, std::size_t alignment, bool nothrow) {
    failure f = failure::none;
    void* p = nullptr;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        if (first_use) {
            clear_table();
            first_use = false;
        }
        std::size_t e = first_free_entry();
        // Refused for nothrow callers too, since size 0 is the mark of a free entry.
        if (size == 0) {
            f = failure::zero_size;
        } else if (e == allocation_table_size) {
            f = failure::table_full;
        } else {
            // malloc already meets alignments up to that of max_align_t; the plain operators pass
            // 0 and take that path.
            if (alignment > alignof(std::max_align_t)) {
                if (posix_memalign(&p, alignment, size) != 0) {
                    // posix_memalign reports by return code and need not leave p null, which the
                    // test below relies on.
                    p = nullptr;
                }
            } else {
                p = std::malloc(size);
            }
            if (p) {
                table[e] = {size, p};
                mark_used(e, true);
                index_insert(p, e);
                ++live;
            } else if (!nothrow) {
                f = failure::no_memory;
            }
        }
    }
    report(f);
    return p;
}

void tracked_free(void* p) {
    // C++ allows deleting a null pointer and library code does it.
    if (!p) {
        return;
    }
    failure f = failure::none;
    std::size_t size = 0;
    block_release release = nullptr;
    {
        std::lock_guard<std::mutex> lock(table_mutex);
        std::size_t e = first_use ? allocation_table_size : index_take(p);
        if (e == allocation_table_size) {
            f = failure::not_found;
        } else {
            size = table[e].size;
            // Copied under the lock, because another thread may be changing it through
            // set_block_release.
            release = release_block;
            std::memset(p, 0, size);
            // The entry has to go before the block does: once released, the same address may be
            // given to another thread, which would file it again.
            table[e] = {0, nullptr};
            mark_used(e, false);
            --live;
        }
    }
    report(f);
    if (f == failure::none) {
        // Called without the lock, so a release function that uses new or delete does not deadlock
        // on table_mutex.
        release(p, size);
    }
}

}  // namespace

// A null argument restores std::free; the previous function is returned so that a caller can put
// it back.
block_release set_block_release(block_release release) {
    std::lock_guard<std::mutex> lock(table_mutex);
    block_release previous = release_block;
    release_block = release ? release : system_free;
    return previous;
}

std::size_t allocation_count() {
    std::lock_guard<std::mutex> lock(table_mutex);
    return live;
}

// Running out of memory goes to fatal_error instead of throwing std::bad_alloc.
void* operator new(std::size_t size) {
    return tracked_allocate(size, 0, false);
}
void* operator new[](std::size_t size) {
    return tracked_allocate(size, 0, false);
}
// Null is returned when the system refuses the memory; a zero size or a full table is still an
// internal error.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return tracked_allocate(size, 0, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return tracked_allocate(size, 0, true);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return tracked_allocate(size, static_cast<std::size_t>(a), false);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return tracked_allocate(size, static_cast<std::size_t>(a), false);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return tracked_allocate(size, static_cast<std::size_t>(a), true);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return tracked_allocate(size, static_cast<std::size_t>(a), true);
}

// The delete forms share tracked_free: the size comes from the table, not from the caller, and
// std::free also accepts blocks of posix_memalign, so sized, aligned and array forms need no path
// of their own.
void operator delete(void* p) noexcept {
    tracked_free(p);
}
void operator delete[](void* p) noexcept {
    tracked_free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    tracked_free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    tracked_free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    tracked_free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    tracked_free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    tracked_free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    tracked_free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    tracked_free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    tracked_free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    tracked_free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    tracked_free(p);
}
