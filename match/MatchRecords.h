#pragma once
// The small records that describe a match: what a client sends to join a host,
// what a host publishes about its match, the header of a recording, the
// one-text settings record of a player profile, and texts stored on disk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/Serializable.h"

class CDisk;

// Sent by a client to a host. Wire: u8 1, then game title, version, player
// name and password as strings. Travels scrambled with kJoinRecordSeed.
struct JoinRecord {
    static constexpr uint8_t kTag = 1;
    std::string gameTitle;
    std::string version;
    std::string playerName;
    std::string password;

    int Write(uint8_t* buffer, int room) const;
    // -1 on short data or a first byte other than 1.
    int Read(const uint8_t* buffer, int room);
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
    bool operator==(const JoinRecord&) const = default;
};

// What a host publishes about its match. Wire: u8 3, the game title (given
// apart), server name, version, level name, game type name (strings), then
// player count, maximum players and password flag as one byte each. The
// address and the ping are not sent. Travels scrambled with kServerInfoSeed.
struct ServerInfoRecord {
    static constexpr uint8_t kTag = 3;
    std::string address;
    int32_t ping = -1;  // -1 when not measured
    std::string serverName;
    std::string version;
    std::string levelName;  // display name of the Location's level
    std::string gameTypeName;
    int32_t playerCount = 0;  // each written as its low byte
    int32_t maxPlayers = 0;
    int32_t hasPassword = 0;  // 1 when the match has a password

    int Write(const char* gameTitle, uint8_t* buffer, int room) const;
    // -1 on short data, a first byte other than 3, or a title that differs
    // (without regard to case) from gameTitle. Sets the ping to -1 when read.
    int Read(const char* gameTitle, const uint8_t* buffer, int room);
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s, const char* gameTitle);
};

// The summary of a recording. Wire: f32 length, level file name, level name,
// player name (strings), the followed player's reference (8 bytes, an invalid
// one accepted), u32 kill report count, u32 kill flag, then a u32 checksum: the
// sum of all bytes before it, each as an unsigned byte.
struct RecordingHeader {
    float length = 0.0f;  // seconds
    std::string levelFileName;
    std::string levelName;
    std::string playerName;
    CObjectRef followedPlayer;
    uint32_t killReportCount = 0;
    uint32_t killFlag = 0;

    int Write(uint8_t* buffer, int room) const;
    // -1 on short data, a NaN length or a checksum that does not match.
    int Read(const uint8_t* buffer, int room);
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
};

// One text kept in a player profile (the last server joined, the last
// recording played back). Wire: u8 1, the text as a string.
struct OneTextRecord {
    static constexpr uint8_t kTag = 1;
    std::string text;

    void Reset() { text.clear(); }
    int Write(uint8_t* buffer, int room) const;
    // -1 on short data or a first byte other than 1.
    int Read(const uint8_t* buffer, int room);
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Tag(kTag);
        return s.String(self.text);
    }
    bool operator==(const OneTextRecord&) const = default;
};

// The join and server-information records are scrambled with their fixed seed
// over the whole written run, before sending and after receiving.
void ScrambleJoinRecordBytes(uint8_t* buffer, size_t length);
void ScrambleServerInfoBytes(uint8_t* buffer, size_t length);

// A text in a file opened with disk: one length byte, then the bytes. A text
// longer than 255 characters is refused (0) before anything is written.
int DiskWriteString(CDisk& disk, int file, const std::string& text);
// Reads the length byte and that many bytes; 0 on a short read.
int DiskReadString(CDisk& disk, int file, std::string* text);
