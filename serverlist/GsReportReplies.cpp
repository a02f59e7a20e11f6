// The reporting side's outgoing packets: heartbeats, the binary reply sections
// and the text status reply, all written from the game's callbacks.
#include <cstdio>
#include <cstring>
#include <string>

#include "serverlist/GsReport.h"
#include "serverlist/GsService.h"
#include "serverlist/GsSystem.h"

namespace {

// Falls back to "unknown" when GsKeyName has no name for the id (0 or out of range), so the string
// writers never receive null.
const char* NameOf(int key) {
    const char* name = GsKeyName(key);
    return name ? name : "unknown";
}

// One value of a section, asked of the game; exactly one field whatever the
// callback wrote (its first string, or empty).
std::string ValueOf(const GsReportRecord& record, int section, int key, int item) {
    GsOutBuffer value;
    const GsReportCallbacks& cb = record.callbacks;
    // Section 0 asks the server callback, 1 the player callback with the item, and 2 the team
    // callback. An unknown section or a missing callback leaves the buffer empty, which yields an
    // empty string.
    if (section == 0 && cb.serverKey)
        cb.serverKey(key, &value, record.user);
    else if (section == 1 && cb.playerKey)
        cb.playerKey(key, item, &value, record.user);
    else if (section == 2 && cb.teamKey)
        cb.teamKey(key, item, &value, record.user);
    if (value.Used() == 0)
        return std::string();
    const char* text = reinterpret_cast<const char*>(value.Data());
    // strnlen is bounded by Used, so the read stays inside what the callback wrote even when it
    // wrote no terminator.
    return std::string(text, strnlen(text, static_cast<size_t>(value.Used())));
}

// The server section always has one item. Player and team counts come from the count callback,
// clamped to 0..65535 to fit the 16-bit count written before the section. For example, -3 becomes
// 0 and 70000 becomes 65535.
int ItemCount(const GsReportRecord& record, int section) {
    if (section == 0)
        return 1;
    const int n = record.callbacks.count ? record.callbacks.count(section, record.user) : 0;
    return n < 0 ? 0 : (n > 0xFFFF ? 0xFFFF : n);
}

GsKeyBuffer KeysOf(const GsReportRecord& record, int section) {
    GsKeyBuffer keys;
    if (record.callbacks.keyList)
        record.callbacks.keyList(section, &keys, record.user);
    return keys;
}

// A name or value of the text reply: a backslash inside it would split the
// pairs, so it is written as "_".
void AddTextField(GsOutBuffer* out, const std::string& text) {
    for (char c : text) {
        const uint8_t byte = static_cast<uint8_t>(c == '\\' ? '_' : c);
        out->AddByte(byte);
    }
    // Every field ends with a backslash. With the caller's leading backslash this gives
    // \name\value\name\value... with no trailing text.
    out->AddByte('\\');
}

}  // namespace

// Handles sections 0 (server), 1 (player) and 2 (team), skipping any whose request count is 0.
// Player and team sections open with their item count. A count of 255 asks for all the game's
// keys: their names are written and closed by a zero byte, and the server section pairs each name
// with its value. Otherwise only values are written for the requested ids.
void GsWriteReplySections(const GsReportRecord& record, const GsKeyRequest requests[3],
                          GsOutBuffer* out) {
    for (int s = 0; s < 3; ++s) {
        const int c = requests[s].count;
        if (c == 0)
            continue;
        const int items = ItemCount(record, s);
        // When AddShortBE reports failure the whole section is skipped, so no values go out
        // without their count.
        if (s > 0 && !out->AddShortBE(static_cast<uint16_t>(items)))
            continue;
        // Declared outside the 255 branch so ids, which may point into it, stay valid through the
        // value loop below.
        GsKeyBuffer all;
        const uint8_t* ids = requests[s].ids;
        int count = c;
        if (c == 255) {
            all = KeysOf(record, s);
            ids = all.Ids();
            count = all.Count();
            for (int k = 0; k < count; ++k) {
                out->AddString(NameOf(ids[k]));
                if (s == 0)
                    out->AddString(ValueOf(record, 0, ids[k], 0).c_str());
            }
            out->AddByte(0);
            // The server section's values were already written beside its names, so the row loop
            // below would repeat them.
            if (s == 0)
                continue;
        }
        // Values go row by row, item-major. For example, 2 players with keys player_ and score_
        // give p0 player_, p0 score_, p1 player_, p1 score_.
        for (int item = 0; item < items; ++item)
            for (int k = 0; k < count; ++k)
                out->AddString(ValueOf(record, s, ids[k], item).c_str());
    }
}

// Resets the buffer and writes a leading 0x03 byte and the record's 4-byte instance key. Then it
// writes name and value strings in pairs, with numbers added by AddInt. Unless the heartbeat is
// exiting, the reply sections follow the pairs.
void GsBuildHeartbeat(const GsReportRecord& record, int type, GsOutBuffer* out) {
    out->Reset();
    out->AddByte(0x03);
    out->AddBytes(record.instanceKey, 4);
    // Each local address gets its own numbered name (localip0, localip1, ...), and
    // GsLocalAddresses gives at most five. So the 16-byte name buffer never truncates.
    const std::vector<uint32_t>& local = GsLocalAddresses();
    for (size_t i = 0; i < local.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "localip%d", static_cast<int>(i));
        out->AddString(name);
        out->AddString(Sockets::DottedText(local[i]).c_str());
    }
    out->AddString("localport");
    out->AddInt(record.port);
    out->AddString("natneg");
    out->AddString(record.natNegotiation ? "1" : "0");
    // "statechanged" is sent only for heartbeat types other than regular, and its value is the
    // type itself.
    if (type != kGsHeartbeatRegular) {
        out->AddString("statechanged");
        out->AddInt(type);
    }
    out->AddString("gamename");
    out->AddString(record.gameName.c_str());
    // An exiting heartbeat ends the pairs with a zero byte and carries no key sections.
    if (type == kGsHeartbeatExiting) {
        out->AddByte(0);
        return;
    }
    // Requesting 255 in every section makes GsWriteReplySections list all of the game's keys by
    // name. So each non-exiting heartbeat carries the full server, player and team state.
    const GsKeyRequest all[3] = {{255, nullptr}, {255, nullptr}, {255, nullptr}};
    GsWriteReplySections(record, all, out);
}

// Builds "\name\value\..." text. Server keys keep their plain names. Player and team names get the
// item index appended, looping key-major. For example, keys player_ and score_ with 2 players give
// player_0, player_1, score_0, score_1.
void GsBuildTextStatus(const GsReportRecord& record, GsOutBuffer* out) {
    out->Reset();
    out->AddByte('\\');
    for (int s = 0; s < 3; ++s) {
        const GsKeyBuffer keys = KeysOf(record, s);
        if (s == 0) {
            for (int k = 0; k < keys.Count(); ++k) {
                AddTextField(out, NameOf(keys.Ids()[k]));
                AddTextField(out, ValueOf(record, 0, keys.Ids()[k], 0));
            }
            continue;
        }
        const int items = ItemCount(record, s);
        for (int k = 0; k < keys.Count(); ++k) {
            for (int item = 0; item < items; ++item) {
                AddTextField(out, std::string(NameOf(keys.Ids()[k])) + std::to_string(item));
                AddTextField(out, ValueOf(record, s, keys.Ids()[k], item));
            }
        }
    }
    // The closing pairs: "final" with an empty value, then "queryid" "1.1".
    static const char kTail[] = "final\\\\queryid\\1.1";
    // Using sizeof minus one leaves the array's terminating null out of the reply.
    out->AddBytes(kTail, static_cast<int>(sizeof kTail - 1));
}
