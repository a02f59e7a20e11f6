#include "match/MatchRecords.h"

#include <string>

#include "common/Packing.h"
#include "common/Scrambler.h"
#include "engine/core/Disk.h"
#include "engine/core/Util.h"

int JoinRecord::Write(uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.U8(kTag);
    p.String(gameTitle);
    p.String(version);
    p.String(playerName);
    p.String(password);
    return p.Result();
}

int JoinRecord::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    uint8_t tag = 0;
    if (!u.U8(&tag) || tag != kTag)
        return -1;
    u.String(&gameTitle);
    u.String(&version);
    u.String(&playerName);
    u.String(&password);
    return u.Result();
}

int ServerInfoRecord::Write(const char* gameTitle, uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.U8(kTag);
    p.String(gameTitle ? gameTitle : "");
    p.String(serverName);
    p.String(version);
    p.String(levelName);
    p.String(gameTypeName);
    p.U8(static_cast<uint8_t>(playerCount));
    p.U8(static_cast<uint8_t>(maxPlayers));
    p.U8(static_cast<uint8_t>(hasPassword));
    return p.Result();
}

int ServerInfoRecord::Read(const char* gameTitle, const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    uint8_t tag = 0;
    std::string title;
    if (!u.U8(&tag) || tag != kTag)
        return -1;
    if (!u.String(&title) || !EqualNoCase(title, gameTitle ? gameTitle : ""))
        return -1;
    ping = -1;
    uint8_t players = 0, maximum = 0, password = 0;
    u.String(&serverName);
    u.String(&version);
    u.String(&levelName);
    u.String(&gameTypeName);
    if (u.U8(&players))
        playerCount = players;
    if (u.U8(&maximum))
        maxPlayers = maximum;
    if (u.U8(&password))
        hasPassword = password;
    return u.Result();
}

int RecordingHeader::Write(uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.Float(length);
    p.String(levelFileName);
    p.String(levelName);
    p.String(playerName);
    if (p.Ok())
        p.Step(followedPlayer.Write(p.Cursor(), p.Room()));
    p.U32(killReportCount);
    p.U32(killFlag);
    if (p.Ok())
        p.U32(ByteSum(buffer, p.Used()));
    return p.Result();
}

int RecordingHeader::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    u.Float(&length);
    u.String(&levelFileName);
    u.String(&levelName);
    u.String(&playerName);
    if (u.Ok())
        u.Step(followedPlayer.Read(u.Cursor(), u.Room(), true));
    u.U32(&killReportCount);
    u.U32(&killFlag);
    if (!u.Ok())
        return -1;
    const uint32_t expected = ByteSum(buffer, u.Used());
    uint32_t stored = 0;
    if (!u.U32(&stored) || stored != expected)
        return -1;
    return u.Result();
}

int OneTextRecord::Write(uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.U8(kTag);
    p.String(text);
    return p.Result();
}

int OneTextRecord::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    uint8_t tag = 0;
    if (!u.U8(&tag) || tag != kTag)
        return -1;
    u.String(&text);
    return u.Result();
}

void ScrambleJoinRecordBytes(uint8_t* buffer, size_t length) {
    GetScrambler().Scramble(kJoinRecordSeed, buffer, length);
}

void ScrambleServerInfoBytes(uint8_t* buffer, size_t length) {
    GetScrambler().Scramble(kServerInfoSeed, buffer, length);
}

int DiskWriteString(CDisk& disk, int file, const std::string& text) {
    // Measured to its first 0 byte, like every packed text.
    const size_t n = std::char_traits<char>::length(text.c_str());
    if (n > 255)
        return 0;
    const uint8_t length = static_cast<uint8_t>(n);
    if (!disk.Write(file, &length, 1))
        return 0;
    if (length == 0)
        return 1;
    return disk.Write(file, text.data(), length) ? 1 : 0;
}

int DiskReadString(CDisk& disk, int file, std::string* text) {
    if (!text)
        return 0;
    uint8_t length = 0;
    if (!disk.Read(file, &length, 1))
        return 0;
    std::string bytes(length, '\0');
    if (length > 0 && !disk.Read(file, bytes.data(), length))
        return 0;
    // Like every stored text, a 0 byte ends it.
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    *text = std::move(bytes);
    return 1;
}
