/*
 * Gives the byte forms of the match records and of texts kept on disk. Each record's Write and
 * Read pass one Fields template to WriteFields or ReadFields, so a single field list sets the
 * order in both directions. Join and server-information bytes are scrambled with fixed seeds. A
 * disk text is one length byte followed by its bytes.
 */
#include "match/MatchRecords.h"

#include <string>

#include "common/Packing.h"
#include "common/Scrambler.h"
#include "engine/core/Disk.h"
#include "engine/core/Util.h"

template <class Self, class Stream>
bool JoinRecord::Fields(Self& self, Stream& s) {
    // The order of these calls is the wire order; reordering them changes the format for writing
    // and reading alike.
    s.Tag(kTag);
    s.String(self.gameTitle);
    s.String(self.version);
    s.String(self.playerName);
    return s.String(self.password);
}

int JoinRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int JoinRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

// The game title is the caller's: it is written as given, and a record read
// must carry the same title (without regard to case).
template <class Self, class Stream>
bool ServerInfoRecord::Fields(Self& self, Stream& s, const char* gameTitle) {
    const std::string expected = gameTitle ? gameTitle : "";
    // On write the title is the expected one, so the check passes. On read the received title
    // replaces it and the check fails the read when it differs: "HUNTER" matches an expected
    // "Hunter", "Other" does not.
    std::string title = expected;
    s.Tag(kTag);
    s.String(title);
    s.Check(EqualNoCase(title, expected.c_str()));
    s.String(self.serverName);
    s.String(self.version);
    s.String(self.levelName);
    s.String(self.gameTypeName);
    s.U8(self.playerCount);
    s.U8(self.maxPlayers);
    return s.U8(self.hasPassword);
}

int ServerInfoRecord::Write(const char* gameTitle, uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room, gameTitle);
}

int ServerInfoRecord::Read(const char* gameTitle, const uint8_t* buffer, int room) {
    const int used = ReadFields(*this, buffer, room, gameTitle);
    // The ping is reset only on a successful read; a failed read leaves it as it was.
    if (used >= 0)
        ping = -1;  // not measured yet
    return used;
}

template <class Self, class Stream>
bool RecordingHeader::Fields(Self& self, Stream& s) {
    s.Float(self.length);
    s.String(self.levelFileName);
    s.String(self.levelName);
    s.String(self.playerName);
    // The second argument lets a header with no followed player still read.
    s.Ref(self.followedPlayer, true);
    s.U32(self.killReportCount);
    s.U32(self.killFlag);
    // The checksum comes last because it covers every byte written before it.
    return s.Checksum();
}

int RecordingHeader::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int RecordingHeader::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
}

int OneTextRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int OneTextRecord::Read(const uint8_t* buffer, int room) {
    return ReadFields(*this, buffer, room);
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
    // A 256-character text is refused here, before the length byte is written.
    if (n > 255)
        return 0;
    const uint8_t length = static_cast<uint8_t>(n);
    if (!disk.Write(file, &length, 1))
        return 0;
    // An empty text is just the single 0 length byte.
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
    // With length 0 no further bytes are read and the result is empty.
    std::string bytes(length, '\0');
    if (length > 0 && !disk.Read(file, bytes.data(), length))
        return 0;
    // Like every stored text, a 0 byte ends it.
    bytes.resize(std::char_traits<char>::length(bytes.c_str()));
    *text = std::move(bytes);
    return 1;
}
