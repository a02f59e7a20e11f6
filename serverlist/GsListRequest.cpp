/*
 * Serialises a list request into the byte layout the header describes: fixed prefix bytes,
 * big-endian numbers, NUL-terminated strings and optional trailing parts chosen by option bits.
 * The total length is written into the first two bytes last.
 */
#include "serverlist/GsListRequest.h"

#include "serverlist/GsService.h"

namespace {

void AddBE32(std::vector<uint8_t>& out, uint32_t value) {
    // Most significant byte first: 0x01020304 gives 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AddText(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

}  // namespace

std::string GsBuildFieldList(const uint8_t* keyIds, int keyCount) {
    std::string list;
    for (int i = 0; i < keyCount; ++i) {
        const char* name = GsKeyName(keyIds[i]);
        if (name == nullptr)
            continue;
        const std::string piece = std::string("\\") + name;
        // Stops at the first piece that would make the list reach 256 characters, so later,
        // shorter pieces are dropped too. Example: 250 characters plus \score (6) reaches 256, so
        // the list stays at 250.
        if (list.size() + piece.size() >= kGsMaxFieldList)
            break;
        list += piece;
    }
    return list;
}

std::vector<uint8_t> GsBuildListRequest(const GsListRequest& r) {
    std::vector<uint8_t> out;
    if (r.filter.size() >= kGsMaxFilter || r.fieldList.size() >= kGsMaxFieldList)
        return out;
    out = {0, 0, 0, 1, 3};
    AddBE32(out, r.version);
    AddText(out, r.listGame);
    AddText(out, r.askingGame);
    out.insert(out.end(), r.challenge, r.challenge + 8);
    AddText(out, r.filter);
    AddText(out, r.fieldList);
    AddBE32(out, r.options);
    if (r.options & kGsOptionSourceIp) {
        const uint8_t* ip = reinterpret_cast<const uint8_t*>(&r.sourceIp);
        out.insert(out.end(), ip, ip + 4);
    }
    if (r.options & kGsOptionLimit)
        AddBE32(out, r.limit);
    // Game names have no bound, so the total can exceed what the two length bytes hold; such a
    // request is answered empty.
    if (out.size() > 0xFFFF)
        return {};
    out[0] = static_cast<uint8_t>(out.size() >> 8);
    out[1] = static_cast<uint8_t>(out.size() & 0xFF);
    return out;
}
