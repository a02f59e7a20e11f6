// The transport library's memory: small blocks it frees are kept by the thread
// and handed out again, large ones go back at once, and a block the general
// allocator gave out is taken back as well as one of ours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/net/detail/TransportMemory.h"

TEST(TransportMemory, SmallBlocksAreKeptAndHandedOutAgainLargeOnesAreNot) {
    struct Case {
        size_t size;
        bool kept;
    };
    const Case cases[] = {{1, true},   {16, true},   {17, true},    {48, true},    {100, true},
                          {256, true}, {300, false}, {4000, false}, {70000, false}};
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
}

TEST(TransportMemory, BlocksOfTheGeneralAllocatorAndOtherThreadsAreTakenBack) {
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
}
