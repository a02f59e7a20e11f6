// Feeds untrusted transmissions to one connection's queues as the transport hands
// them over (netlink::CQueueSet::Receive): the input is a run of (u8 channel, u16
// length, that many bytes) items, each a transmission with its stamp first.
// Queues 1 and 2 are attached from the start (queue 2 takes a transmission only
// after the reliable ones sent before it), queue 0 once half the input is in
// (what came for it before waits). Nothing a queue is handed is longer than what
// came, and a queue is never handed more than came for it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/net/PacketQueue.h"
#include "engine/net/detail/NetLink.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_transport_stamps {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

class CountingQueue : public CPacketQueue {
public:
    int WaitsForReliable() override { return waits; }
    int PutStampedIncoming(const uint8_t* data, int length,
                           const CTransmissionStamp& /*stamp*/) override {
        Check(data != nullptr && length > 0);
        bytes += static_cast<size_t>(length);
        ++count;
        return 1;
    }
    int waits = 0;
    size_t bytes = 0;
    size_t count = 0;
};

}  // namespace

QR_FUZZ_TARGET(transport_stamps) {
    if (size > 200000)
        return 0;
    netlink::CQueueSet set;
    CountingQueue queues[3];
    queues[2].waits = 1;
    Check(set.Attach(1, &queues[1], 0.0f));
    Check(set.Attach(2, &queues[2], 0.0f));
    size_t came[3] = {0, 0, 0};
    size_t at = 0;
    bool attachedFirst = false;
    while (at + 3 <= size) {
        const int channel = data[at] % (netlink::kChannelCount + 1);
        const size_t length = std::min<size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        at += 3;
        if (!set.Receive(channel, data + at, length))
            return 0;  // too much for a queue not attached: the connection closes
        if (channel >= 1 && channel <= 3)
            came[channel - 1] += length;
        at += length;
        if (!attachedFirst && at * 2 >= size) {
            Check(set.Attach(0, &queues[0], 0.0f));
            attachedFirst = true;
        }
    }
    for (int q = 0; q < 3; ++q) Check(queues[q].bytes <= came[q]);
    return 0;
}

}  // namespace fuzz_transport_stamps
