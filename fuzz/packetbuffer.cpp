// Feeds untrusted bytes to the packet buffer's reader of received transmissions.
// The first byte picks the form: odd, the rest is a plain run of items that is
// scrambled with the queue's seed first (so the item framing itself is explored);
// even, the rest goes in as received. Whatever was split off must frame again
// into a transmission that splits into the same messages.
#include "match/PacketBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/Scrambler.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_packetbuffer {

namespace {

constexpr uint32_t kSeed = 0x51A7E001u;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace

QR_FUZZ_TARGET(packetbuffer) {
    if (size == 0 || size > 200000)
        return 0;
    std::vector<uint8_t> run(data + 1, data + size);
    if (data[0] & 1)
        GetScrambler().Scramble(kSeed, run.data(), run.size());

    CPacketBuffer reader(1, kSeed);
    Check(reader.Init() == 1);
    const int answer = reader.PutIncoming(run.data(), static_cast<int>(run.size()));
    Check(answer == 1 || answer == 0);
    Check(answer == 1 || run.empty() || reader.GetError() == 1);

    CPacketBuffer writer(1, kSeed);
    Check(writer.Init() == 1);
    size_t framed = 0;
    for (int i = 0; i < reader.Count(); ++i) {
        int length = 0;
        const uint8_t* bytes = reader.Take(i, &length);
        Check(bytes != nullptr && length > 0 && length <= CPacketBuffer::kMaxMessage);
        Check(writer.PushOutgoing(bytes, length) == 1);
        framed += 2 + static_cast<size_t>(length);
    }
    Check(framed <= run.size());

    std::vector<uint8_t> out(CPacketQueue::kMinTakeRoom);
    CPacketBuffer again(1, kSeed);
    Check(again.Init() == 1);
    while (writer.OutgoingCount() > 0) {
        int length = 0;
        Check(writer.TakeOutgoing(static_cast<int>(out.size()), out.data(), &length) == 1);
        Check(length > 0);
        Check(again.PutIncoming(out.data(), length) == 1);
    }
    Check(again.Count() == reader.Count());
    for (int i = 0; i < reader.Count(); ++i) {
        int a = 0, b = 0;
        const uint8_t* x = reader.Take(i, &a);
        const uint8_t* y = again.Take(i, &b);
        Check(a == b && std::memcmp(x, y, static_cast<size_t>(a)) == 0);
    }
    return 0;
}

}  // namespace fuzz_packetbuffer
