// Feeds untrusted datagrams to the server search's query and reply readers. What
// one accepts must build back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/net/ServerSearch.h"
#include "fuzz/FuzzTarget.h"

namespace fuzz_searchdatagram {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

}  // namespace

QR_FUZZ_TARGET(searchdatagram) {
    std::string title;
    if (CServerSearch::ParseQuery(data, size, &title)) {
        Check(CServerSearch::LooksLikeSearchDatagram(data, size));
        const std::vector<uint8_t> back = CServerSearch::BuildQuery(title.c_str());
        // A title with a zero byte inside builds shorter; anything else round-trips.
        if (title.find('\0') == std::string::npos)
            Check(back == std::vector<uint8_t>(data, data + size));
    }
    const uint8_t* payload = nullptr;
    size_t length = 0;
    if (CServerSearch::ParseReply(data, size, &payload, &length)) {
        Check(CServerSearch::LooksLikeSearchDatagram(data, size));
        Check(payload >= data && payload + length == data + size);
        Check(CServerSearch::BuildReply(payload, length) ==
              std::vector<uint8_t>(data, data + size));
    }
    return 0;
}

}  // namespace fuzz_searchdatagram
