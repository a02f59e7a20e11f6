// The transport library's memory: blocks up to the largest packet's payload that
// it frees are kept by the thread and handed out again (the large ones within a
// budget), larger ones go back at once, and a block the general allocator gave
// out is taken back as well as one of ours.
//
// A thread's kept blocks are what earlier work on it left (a network test before
// these in the same process keeps many), so each test runs on a thread of its
// own, which starts with none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "engine/net/detail/TransportMemory.h"

namespace {

void OnAThreadWithNoKeptBlocks(const std::function<void()>& body) {
    std::thread fresh([&body] {
        ASSERT_EQ(netlink::KeptTransportBlocks(), 0u);
        body();
    });
    fresh.join();
}

}  // namespace

TEST(TransportMemory, BlocksUpToTheLargestPacketAreKeptAndHandedOutAgainLargerOnesAreNot) {
    OnAThreadWithNoKeptBlocks([] {
        struct Case {
            size_t size;
            bool kept;
        };
        const Case cases[] = {{1, true},     {16, true},    {17, true},      {48, true},
                              {100, true},   {256, true},   {257, true},     {300, true},
                              {512, true},   {513, true},   {4000, true},    {65538, true},
                              {70000, true}, {98304, true}, {200000, false}, {1 << 20, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.size);
            auto* block = static_cast<unsigned char*>(netlink::TransportAllocate(c.size));
            ASSERT_NE(block, nullptr);
            const size_t keptBefore = netlink::KeptTransportBlocks();
            std::memset(block, 0xA5, c.size);  // the whole size is ours to write
            netlink::TransportFree(block);
            EXPECT_EQ(netlink::KeptTransportBlocks(), keptBefore + (c.kept ? 1 : 0));
            if (!c.kept)
                continue;
            // The next block of that size is the one just freed.
            void* again = netlink::TransportAllocate(c.size);
            EXPECT_EQ(again, block);
            EXPECT_EQ(netlink::KeptTransportBlocks(), keptBefore);
            netlink::TransportFree(again);
        }
        netlink::TransportFree(nullptr);
    });
}

TEST(TransportMemory, LargeBlocksAreKeptWithinABudget) {
    OnAThreadWithNoKeptBlocks([] {
        // Far more payloads than the budget holds, freed at once: most go back.
        constexpr int kBlocks = 64;
        void* blocks[kBlocks];
        for (void*& block : blocks) {
            block = netlink::TransportAllocate(65538);
            ASSERT_NE(block, nullptr);
        }
        const size_t keptBefore = netlink::KeptTransportBlocks();
        for (void* block : blocks) netlink::TransportFree(block);
        const size_t kept = netlink::KeptTransportBlocks() - keptBefore;
        EXPECT_GT(kept, 0u);
        EXPECT_LE(kept * 65538, size_t{1} << 20);
        // What was kept is handed out again, and the budget refills.
        for (void*& block : blocks) block = netlink::TransportAllocate(65538);
        EXPECT_EQ(netlink::KeptTransportBlocks(), keptBefore);
        for (void* block : blocks) netlink::TransportFree(block);
        EXPECT_EQ(netlink::KeptTransportBlocks() - keptBefore, kept);
        // The thread's lists are left as they were.
        for (void*& block : blocks) block = netlink::TransportAllocate(65538);
        for (void* block : blocks) std::free(block);
    });
}

TEST(TransportMemory, ForeignBlocksServeTheClassesTheyHold) {
    OnAThreadWithNoKeptBlocks([] {
        // A block the general allocator gave out of any size is kept for the largest
        // class it holds whole: every request that class serves may write all of it.
        const size_t sizes[] = {20, 255, 290, 333, 1000, 5000, 100000};
        for (size_t size : sizes) {
            SCOPED_TRACE(size);
            void* foreign = std::malloc(size);
            ASSERT_NE(foreign, nullptr);
            const size_t keptBefore = netlink::KeptTransportBlocks();
            netlink::TransportFree(foreign);
            ASSERT_EQ(netlink::KeptTransportBlocks(), keptBefore + 1);
            // Requests from the size down: the first one it serves is the block (the
            // others are freed afterwards, so that none of them takes its place).
            std::vector<void*> others;
            void* got = nullptr;
            size_t asked = size;
            for (; asked > 0; --asked) {
                got = netlink::TransportAllocate(asked);
                if (got == foreign)
                    break;
                others.push_back(got);
            }
            for (void* other : others) std::free(other);
            ASSERT_EQ(got, foreign);
            EXPECT_GE(asked * 5, size * 3);  // not much of the block is left unused
            std::memset(got, 0x3C, asked);
            netlink::TransportFree(got);
            void* again = netlink::TransportAllocate(asked);
            EXPECT_EQ(again, foreign);
            std::free(again);
        }
    });
}

TEST(TransportMemory, BlocksOfTheGeneralAllocatorAndOtherThreadsAreTakenBack) {
    OnAThreadWithNoKeptBlocks([] {
        // A block the library was given before the transport's lists were installed.
        void* foreign = std::malloc(40);
        ASSERT_NE(foreign, nullptr);
        const size_t keptBefore = netlink::KeptTransportBlocks();
        netlink::TransportFree(foreign);
        EXPECT_EQ(netlink::KeptTransportBlocks(), keptBefore + 1);
        // It serves requests it can hold.
        auto* reused = static_cast<unsigned char*>(netlink::TransportAllocate(32));
        EXPECT_EQ(reused, foreign);
        std::memset(reused, 0x5A, 32);
        // Another thread keeps its own blocks, and gives them back when it ends.
        size_t keptThere = 0;
        std::thread other([&keptThere, reused] {
            netlink::TransportFree(reused);
            keptThere = netlink::KeptTransportBlocks();
        });
        other.join();
        EXPECT_EQ(keptThere, 1u);
        EXPECT_EQ(netlink::KeptTransportBlocks(), keptBefore);
    });
}
