// Feeds untrusted list-master bytes, as they read once deciphered, to a browser:
// the list stages and then update messages on the connection kept open. The
// browser's query socket is closed first, so no datagram leaves the fuzzer. The
// first byte picks the list options (bit 1: the short list) and the size of the
// pieces the bytes arrive in.
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "serverlist/GsBrowser.h"
#include "serverlist/GsServer.h"
#include "serverlist/GsStrings.h"

namespace fuzz_listreply {

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

void ReadKeys(const char* key, const char* value, void* user) {
    Check(key != nullptr && value != nullptr);
    *static_cast<size_t*>(user) += 1;
}

}  // namespace

QR_FUZZ_TARGET(listreply) {
    if (size == 0 || size > 100000)
        return 0;
    GsBrowser* browser = GsBrowserNew("qrwoned", "qrwoned", "key", 0, 10, 1, nullptr, nullptr);
    Check(browser != nullptr);
    CloseQueryEngine(&browser->queries);
    browser->options = data[0] & 2;
    const size_t piece = 1 + (data[0] >> 2) * 37;
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = size - at < piece ? size - at : piece;
        if (!GsBrowserTakePlainBytes(browser, data + at, n)) {
            Check(browser->state == kGsDisconnected && !browser->errorText.empty());
            break;
        }
        // The list ended and the connection closed: nothing more would be read.
        if (browser->state == kGsDisconnected)
            break;
    }
    for (int i = 0; i < GsBrowserServerCount(browser); ++i) {
        GsServer* server = GsBrowserServer(browser, i);
        size_t keys = 0;
        GsServerVisitKeys(server, ReadKeys, &keys);
        Check(keys == static_cast<size_t>(GsServerKeyCount(server)));
        GsServerGetInt(server, "numplayers", 0);
    }
    Check(browser->queries.inFlight.count <= 10);
    GsBrowserFree(browser);
    Check(GsStringCount() == 0);
    return 0;
}

}  // namespace fuzz_listreply
