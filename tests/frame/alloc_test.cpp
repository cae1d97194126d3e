#include "base/allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "base/fatal.h"
#include "support/fatal_test.h"

namespace {

// The allocation functions are called by name: a compiler may leave out the
// allocation of a new-expression whose block is freed again unseen.
TEST(Allocator, CountsLiveBlocks) {
    std::size_t before = allocation_count();
    void* p = ::operator new(sizeof(int));
    EXPECT_EQ(allocation_count(), before + 1);
    ::operator delete(p);
    EXPECT_EQ(allocation_count(), before);
}

TEST(Allocator, ZeroSizeIsAnInternalError) {
    EXPECT_FATAL(static_cast<void>(::operator new(0)), "void *operator new-ban size <= 0!");
}

TEST(Allocator, DeletingNullIsNothing) {
    std::size_t before = allocation_count();
    int* p = nullptr;
    delete p;
    ::operator delete(nullptr);
    EXPECT_EQ(allocation_count(), before);
}

std::size_t nonzero_bytes_seen = 0;
std::size_t released_size = 0;

void inspecting_release(void* block, std::size_t size) {
    const unsigned char* bytes = static_cast<const unsigned char*>(block);
    for (std::size_t i = 0; i < size; ++i) {
        nonzero_bytes_seen += bytes[i] != 0;
    }
    released_size = size;
    std::free(block);
}

TEST(Allocator, FreedBlocksAreZeroedBeforeTheyGoBack) {
    auto* p = static_cast<unsigned char*>(::operator new[](300));
    std::memset(p, 0xAB, 300);
    block_release previous = set_block_release(inspecting_release);
    ::operator delete[](p);
    set_block_release(previous);
    EXPECT_EQ(released_size, 300u);
    EXPECT_EQ(nonzero_bytes_seen, 0u);
}

// The full-table and double-free paths end the program; each runs in a child.
[[noreturn]] void stderr_sink(const fatal_message& m) {
    std::fprintf(stderr, "%s|%s\n", m.text, m.detail[0] ? m.detail[0] : "");
    std::fflush(stderr);
    std::_Exit(0);
}

TEST(AllocatorDeathTest, TableFullAtTheChosenSize) {
    EXPECT_EXIT(
        {
            set_fatal_sink(stderr_sink);
            // Fill every entry that is still free, then ask for one more.
            std::size_t free_entries = allocation_table_size - allocation_count();
            for (std::size_t i = 0; i < free_entries; ++i) {
                if (!::operator new(1, std::nothrow)) {
                    std::_Exit(3);
                }
            }
            static_cast<void>(::operator new(1));
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "void \\*operator new-ban nnics tombben hely!");
}

TEST(Allocator, EntriesAreReusedAfterAFullTable) {
    std::vector<void*>* blocks = new std::vector<void*>;
    blocks->reserve(allocation_table_size);
    std::size_t free_entries = allocation_table_size - allocation_count();
    for (std::size_t i = 0; i < free_entries; ++i) {
        blocks->push_back(::operator new(8));
    }
    const bool filled = allocation_count() == allocation_table_size;
    // No test macro here: they allocate, and the table is full.
    char seen[128] = "";
    try {
        static_cast<void>(::operator new(8));
    } catch (const torv_test::fatal_exit& e) {
        std::snprintf(seen, sizeof seen, "%s", e.message());
    }
    for (void* p : *blocks) {
        ::operator delete(p);
    }
    delete blocks;
    EXPECT_TRUE(filled);
    EXPECT_STREQ(seen, "void *operator new-ban nnics tombben hely!");
    void* again = ::operator new(8);
    EXPECT_NE(again, nullptr);
    ::operator delete(again);
}

TEST(AllocatorDeathTest, FreeingTwiceIsABlockNotInTheTable) {
    EXPECT_EXIT(
        {
            set_fatal_sink(stderr_sink);
            void* p = ::operator new(32);
            // Kept as a number so the compiler does not flag the deliberate double free.
            volatile std::uintptr_t address = reinterpret_cast<std::uintptr_t>(p);
            ::operator delete(p);
            ::operator delete(reinterpret_cast<void*>(address));
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(0), "void operator delete-ben nem talalja tombben ptr-t!");
}

}  // namespace
