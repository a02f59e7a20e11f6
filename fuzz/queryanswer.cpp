// Feeds untrusted answers of game servers to the query-answer readers. The first
// byte picks the format (bit 0: text, else binary) and the query (bit 1: full,
// else basic of the game's seven keys); the rest is the answer as received.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "serverlist/GsQueryAnswer.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsStrings.h"

namespace fuzz_queryanswer {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

const uint8_t kKeys[] = {1, 3, 5, 6, 8, 10, 19};

}  // namespace

QR_FUZZ_TARGET(queryanswer) {
    if (size == 0 || size > 2100)
        return 0;
    const bool text = data[0] & 1;
    const bool full = data[0] & 2;
    // The answer as the engine holds it: its bytes and a closing NUL beyond them.
    std::vector<uint8_t> answer(data + 1, data + size);
    const int length = static_cast<int>(answer.size());
    answer.push_back(0);
    GsServer* server = GsServerNew(1, 2);
    Check(server != nullptr);
    const uint8_t bits = text ? GsReadTextAnswer(server, answer.data(), length, full)
                              : GsReadBinaryAnswer(server, answer.data(), length, full, kKeys, 7);
    Check(bits == 0 || bits == 1 || bits == 2 || bits == 3);
    Check(!text || bits != 3);
    GsServerGetString(server, "hostname", "");
    GsServerGetInt(server, "numplayers", 0);
    GsServerFree(server);
    Check(GsStringCount() == 0);
    return 0;
}

}  // namespace fuzz_queryanswer
