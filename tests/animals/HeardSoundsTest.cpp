// The reactions an animal owes to the sounds it heard: due in arrival order, and
// never more than the queue's capacity, however many sounds come at once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animals/HeardSounds.h"

namespace {

CHeardSound Due(float due, float distance) {
    CHeardSound s;
    s.due = due;
    s.distance = distance;
    return s;
}

}  // namespace

TEST(HeardSoundQueue, HandsOutWhatIsDueInArrivalOrder) {
    CHeardSoundQueue queue;
    queue.Push(Due(3.0f, 1.0f));
    queue.Push(Due(1.0f, 2.0f));
    queue.Push(Due(2.0f, 3.0f));
    queue.Push(Due(5.0f, 4.0f));
    std::vector<CHeardSound> out;
    queue.TakeDue(2.0f, &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].distance, 2.0f);
    EXPECT_EQ(out[1].distance, 3.0f);
    ASSERT_EQ(queue.Size(), 2u);
    EXPECT_EQ(queue.Entries()[0].distance, 1.0f);
    EXPECT_EQ(queue.Entries()[1].distance, 4.0f);
}

TEST(HeardSoundQueue, ABurstKeepsTheNewestAndDropsTheOldest) {
    CHeardSoundQueue queue;
    for (int i = 0; i < 1000; ++i) queue.Push(Due(100.0f, float(i)));
    EXPECT_EQ(queue.Size(), CHeardSoundQueue::kCapacity);
    EXPECT_EQ(queue.GetDropped(), 1000u - CHeardSoundQueue::kCapacity);
    EXPECT_EQ(queue.Entries().front().distance, float(1000 - CHeardSoundQueue::kCapacity));
    EXPECT_EQ(queue.Entries().back().distance, 999.0f);
}

TEST(HeardSoundQueue, AnEntryThatWouldNeverBeDueIsNotKept) {
    CHeardSoundQueue queue;
    queue.Push(Due(std::nanf(""), 1.0f));
    queue.Push(Due(INFINITY, 1.0f));
    EXPECT_EQ(queue.Size(), 0u);
}
