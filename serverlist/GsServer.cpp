/*
 * Keeps each found server's key/value pairs in a hash table of KeyValue entries whose strings are
 * interned by GsStrings. Keys are hashed with the service hash and compared case-insensitively.
 * The table's free callback releases both strings of an entry it frees. GsServerSetKey takes the
 * references, and the getters only read. GsServerGetInt parses decimal text, except for "ping",
 * which reads the field.
 */
#include "serverlist/GsServer.h"

#include <strings.h>

#include <climits>
#include <cstdlib>
#include <new>

#include "serverlist/GsStrings.h"

namespace {

constexpr int kKeyBuckets = 8;

struct KeyValue {
    const char* key;
    const char* value;
};

// GsStringHash lower-cases each byte, so keys that differ only in case land in the same bucket.
// That matches the strcasecmp comparison below.
int HashKey(const void* element, int buckets) {
    return GsStringHashMod(static_cast<const KeyValue*>(element)->key, buckets);
}

int CompareKey(const void* a, const void* b) {
    return strcasecmp(static_cast<const KeyValue*>(a)->key, static_cast<const KeyValue*>(b)->key);
}

void FreeKeyValue(void* element) {
    const KeyValue* kv = static_cast<const KeyValue*>(element);
    GsStringRelease(kv->key);
    GsStringRelease(kv->value);
}

struct Visit {
    void (*visit)(const char*, const char*, void*);
    void* user;
};

}  // namespace

GsServer* GsServerNew(uint32_t publicIp, uint16_t publicPort) {
    GsServer* server = new (std::nothrow) GsServer;
    if (server == nullptr)
        return nullptr;
    server->keys.reset(
        TableNew(sizeof(KeyValue), kKeyBuckets, 4, HashKey, CompareKey, FreeKeyValue));
    if (!server->keys) {
        delete server;
        return nullptr;
    }
    server->publicIp = publicIp;
    server->publicPort = publicPort;
    return server;
}

void GsServerFree(GsServer* server) {
    delete server;
}

bool GsServerSetKey(GsServer* server, const char* key, const char* value) {
    if (server == nullptr || key == nullptr)
        return false;
    // A null value is stored as an empty string. If interning either string or entering the pair
    // fails, both references taken here are given back. GsStringRelease ignores a null from a
    // failed intern.
    KeyValue kv{GsStringAdd(key), GsStringAdd(value ? value : "")};
    if (kv.key == nullptr || kv.value == nullptr || !TableEnter(server->keys.get(), &kv)) {
        GsStringRelease(kv.key);
        GsStringRelease(kv.value);
        return false;
    }
    return true;
}

const char* GsServerGetString(GsServer* server, const char* key, const char* defaultValue) {
    if (server == nullptr || key == nullptr)
        return defaultValue;
    // Only the key takes part in hashing and comparison, so the probe needs no value and is not
    // interned.
    KeyValue probe{key, nullptr};
    const KeyValue* found = static_cast<const KeyValue*>(TableLookup(server->keys.get(), &probe));
    return found ? found->value : defaultValue;
}

int GsServerGetInt(GsServer* server, const char* key, int defaultValue) {
    // "ping" is answered from the server's ping field, not the key table, even if a "ping" key was
    // stored.
    if (server && key && strcasecmp(key, "ping") == 0)
        return static_cast<int>(server->ping);
    const char* text = GsServerGetString(server, key, nullptr);
    if (text == nullptr)
        return defaultValue;
    // strtoll reads leading decimal digits, so non-numeric text gives 0. Results outside int are
    // clamped; for example, "3000000000" gives INT_MAX.
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

int GsServerKeyCount(const GsServer* server) {
    return server ? TableCount(server->keys.get()) : 0;
}

void GsServerVisitKeys(GsServer* server, void (*visit)(const char*, const char*, void*),
                       void* user) {
    if (server == nullptr || visit == nullptr)
        return;
    Visit v{visit, user};
    // The lambda captures nothing, so it converts to a plain function pointer. The caller's
    // visitor and user pointer travel through the Visit struct instead.
    TableVisit(
        server->keys.get(),
        [](void* element, void* data) {
            const KeyValue* kv = static_cast<const KeyValue*>(element);
            const Visit* v = static_cast<const Visit*>(data);
            v->visit(kv->key, kv->value, v->user);
        },
        &v);
}
