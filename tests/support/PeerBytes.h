#pragma once
// The bytes of the peer protocol built by hand, as another program sends them: a
// client's join data, and the parts of a message (little-endian, as laid out in
// match/PeerMessages.h). The tests of network play and the dedicated server's
// benchmark build their clients' messages from these.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "match/MatchRecords.h"

namespace network_play {

using Bytes = std::vector<uint8_t>;

// The join data of a client: the join record, written and scrambled.
inline Bytes JoinData(const std::string& title, const std::string& version, const std::string& name,
                      const std::string& password) {
    JoinRecord join;
    join.gameTitle = title;
    join.version = version;
    join.playerName = name;
    join.password = password;
    Bytes bytes(2048);
    const int length = join.Write(bytes.data(), static_cast<int>(bytes.size()));
    bytes.resize(length < 0 ? 0 : static_cast<size_t>(length));
    ScrambleJoinRecordBytes(bytes.data(), bytes.size());
    return bytes;
}

// ---- message parts
inline void Put8(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
}
inline void Put16(Bytes& b, uint32_t v) {
    Put8(b, v);
    Put8(b, v >> 8);
}
inline void Put32(Bytes& b, uint32_t v) {
    Put16(b, v);
    Put16(b, v >> 16);
}
inline void PutFloat(Bytes& b, float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    Put32(b, v);
}
inline void PutText(Bytes& b, const std::string& text) {
    Put8(b, static_cast<uint32_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}
inline void PutRef(Bytes& b, int32_t id, int32_t index) {
    Put32(b, static_cast<uint32_t>(id));
    Put32(b, static_cast<uint32_t>(index));
}
// The same parts as byte strings of their own, for joining with Cat.
inline Bytes Ref(int32_t id, int32_t index) {
    Bytes b;
    PutRef(b, id, index);
    return b;
}
inline Bytes U8(uint32_t v) {
    Bytes b;
    Put8(b, v);
    return b;
}
inline Bytes U16(uint32_t v) {
    Bytes b;
    Put16(b, v);
    return b;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace network_play
