/*
 * Parses a server's answer to a query into key/value settings on a GsServer, and answers which
 * state bits the answer fills. Binary answers start with a 0 byte and a 5-byte header. A basic one
 * is a run of values matched by position to the requested key ids; a full one is name/value pairs
 * followed by two item sections. Text answers are backslash-separated pairs, and count only when
 * they contain \final\.
 */
#include "serverlist/GsQueryAnswer.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "serverlist/GsServer.h"
#include "serverlist/GsService.h"

namespace {

constexpr int kBinaryHeader = 5;
constexpr size_t kMaxField = 100;
constexpr int kItemSections = 2;

// A cursor over the answer's bytes.
struct Reader {
    const uint8_t* data;
    int length;
    int at;

    bool AtEnd() const { return at >= length; }
    // The NUL-terminated field at the cursor; false when it runs past the end
    // or is longer than limit.
    bool Field(std::string* out, size_t limit = kMaxField) {
        if (at >= length)
            return false;
        const void* nul = std::memchr(data + at, 0, static_cast<size_t>(length - at));
        if (nul == nullptr)
            return false;
        const size_t size = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (data + at));
        if (size > limit)
            return false;
        out->assign(reinterpret_cast<const char*>(data + at), size);
        at += static_cast<int>(size) + 1;
        return true;
    }
    bool Short(int* out) {
        if (length - at < 2)
            return false;
        *out = (data[at] << 8) | data[at + 1];
        at += 2;
        return true;
    }
};

void ReadBasic(GsServer* server, Reader& r, const uint8_t* keyIds, int keyCount) {
    std::string value;
    // Values map to key ids by position, with no length limit. An unknown id still uses up its
    // value, and an unterminated value ends the read.
    for (int k = 0; k < keyCount && r.Field(&value, std::string::npos); ++k) {
        const char* name = GsKeyName(keyIds[k]);
        if (name)
            GsServerSetKey(server, name, value.c_str());
    }
}

// One section of items: count, names, then each item's values.
bool ReadItems(GsServer* server, Reader& r) {
    // Each section gives a big-endian item count, then column names ending in an empty name, then
    // count rows of values. The value for column score of item 1 is stored as score1.
    int count = 0;
    if (!r.Short(&count))
        return false;
    std::vector<std::string> names;
    std::string name;
    for (;;) {
        if (!r.Field(&name))
            return false;
        if (name.empty())
            break;
        names.push_back(name);
    }
    std::string value;
    for (int item = 0; item < count; ++item) {
        for (const std::string& n : names) {
            if (!r.Field(&value))
                return false;
            GsServerSetKey(server, (n + std::to_string(item)).c_str(), value.c_str());
        }
    }
    return true;
}

void ReadFull(GsServer* server, Reader& r) {
    std::string name, value;
    for (;;) {
        if (!r.Field(&name))
            return;
        if (name.empty())
            break;
        if (!r.Field(&value))
            return;
        GsServerSetKey(server, name.c_str(), value.c_str());
    }
    // Any truncated or over-long field ends the parse, and the keys already read stay set on the
    // server.
    for (int s = 0; s < kItemSections; ++s)
        if (!ReadItems(server, r))
            return;
}

}  // namespace

uint8_t GsReadBinaryAnswer(GsServer* server, const uint8_t* data, int length, bool full,
                           const uint8_t* keyIds, int keyCount) {
    if (server == nullptr || data == nullptr || length < 1 || data[0] != 0)
        return 0;
    // The cursor starts after the 5-byte header, or at the end when the answer is shorter, in
    // which case nothing is read.
    Reader r{data, length, length < kBinaryHeader ? length : kBinaryHeader};
    if (full) {
        ReadFull(server, r);
        return kGsStateBasicKeys | kGsStateFullKeys;
    }
    ReadBasic(server, r, keyIds, keyCount);
    return kGsStateBasicKeys;
}

uint8_t GsReadTextAnswer(GsServer* server, const uint8_t* data, int length, bool full) {
    if (server == nullptr || data == nullptr || length < 1)
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    const std::string answer(text, strnlen(text, static_cast<size_t>(length)));
    size_t at = answer.empty() || answer[0] != '\\' ? 0 : 1;
    while (at < answer.size()) {
        const size_t keyEnd = answer.find('\\', at);
        if (keyEnd == std::string::npos)
            break;
        const std::string key = answer.substr(at, keyEnd - at);
        size_t valueEnd = answer.find('\\', keyEnd + 1);
        if (valueEnd == std::string::npos)
            valueEnd = answer.size();
        const std::string value = answer.substr(keyEnd + 1, valueEnd - keyEnd - 1);
        if (!key.empty() && strcasecmp(key.c_str(), "queryid") != 0 &&
            strcasecmp(key.c_str(), "final") != 0)
            GsServerSetKey(server, key.c_str(), value.c_str());
        at = valueEnd + 1;
    }
    // Keys are stored as they are read, but an answer without the final marker returns no state
    // bits.
    if (answer.find("\\final\\") == std::string::npos)
        return 0;
    return full ? kGsStateFullKeys : kGsStateBasicKeys;
}
