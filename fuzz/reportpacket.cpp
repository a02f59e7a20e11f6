// Feeds untrusted packets to a hosted match's reporting: queries, challenges,
// echoes, master errors, client messages and text queries. The input is a run of
// packets, each a length byte, a sender byte (bit 0: from the master) and the
// packet, so state carried between packets (the listed state, the recent
// client-message keys) is explored too.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/FuzzTarget.h"
#include "serverlist/GsReport.h"

namespace fuzz_reportpacket {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

GsReportCallbacks Callbacks() {
    GsReportCallbacks cb;
    cb.serverKey = [](int key, GsOutBuffer* out, void*) {
        if (key == 1)
            out->AddString("Deer Camp");
        else
            out->AddInt(key);
    };
    cb.playerKey = [](int key, int index, GsOutBuffer* out, void*) {
        out->AddInt(key * 100 + index);
    };
    cb.teamKey = [](int key, int index, GsOutBuffer* out, void*) { out->AddInt(index - key); };
    cb.keyList = [](int kind, GsKeyBuffer* keys, void*) {
        for (int k = 1; k < (kind == 0 ? 30 : 8); ++k) keys->Add(kind == 0 ? k : 20 + k);
    };
    cb.count = [](int kind, void*) { return kind == 1 ? 16 : 2; };
    cb.addError = [](int, const char* message, void*) { Check(message != nullptr); };
    cb.natNegotiate = [](uint32_t, void*) {};
    cb.clientMessage = [](const uint8_t* data, int length, void*) { Check(data && length >= 0); };
    return cb;
}

}  // namespace

QR_FUZZ_TARGET(reportpacket) {
    GsReportRecord record;
    record.gameName = "qrwoned";
    record.secretKey = "Tk9dEr";
    std::memcpy(record.instanceKey, "\x11\x22\x33\x44", 4);
    record.callbacks = Callbacks();
    record.master = Sockets::SocketAddress{0x0100007F, 0x3C6D};
    const Sockets::SocketAddress other{0x0100007F, 0x3930};
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t n = data[at];
        const bool fromMaster = data[at + 1] & 1;
        at += 2;
        const size_t length = n < size - at ? n : size - at;
        GsOutBuffer reply;
        GsReportHandlePacket(&record, data + at, static_cast<int>(length),
                             fromMaster ? record.master : other, &reply);
        Check(reply.Used() >= 0 && reply.Used() <= GsOutBuffer::kSize);
        Check(record.listedState >= -1 && record.listedState <= 1);
        Check(record.ringCursor >= 0 && record.ringCursor < GsReportRecord::kRecentKeys);
        at += length;
    }
    return 0;
}

}  // namespace fuzz_reportpacket
