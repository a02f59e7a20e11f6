#pragma once
// A player profile: everything that belongs to one player from one run of the
// program to the next (name, key bindings, the hunter with equipment, skills and
// trophies, the match parameters last set, interface settings), its byte form,
// and the lookup of a profile by name in a list of them (the shell keeps the
// program-wide list and its selected entry, shell/PlayerProfile.h).
//
// Byte form (little-endian; strings are a u8 length and the bytes):
//   u8 tag 6 | string product title | u32 version | string player name |
//   8 sections, each a u32 payload size and the payload:
//     controls        u8 7, u8 29, 29 x (u32 primary, u32 secondary)
//     hunter          u8 7, string model, u8 skin, u32 n, n x (string item, u8 value,
//                     0xFF for -1), HunterSkills, u32 n, n x TrophyRecord,
//                     u32 n, n x (string, string, u8 flag: 0xFF set, 0 clear)
//     server search   u8 5, u8 2, 2 x (u32 value, string)
//     match params    ProfileParameterBlock
//     last server     OneTextRecord
//     hunt rules      HuntRulesBlock
//     last playback   OneTextRecord
//     observation     ObservationRulesBlock
//   u32 checksum: the sum of all bytes before it, each as an unsigned byte.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "agents/HunterSkills.h"
#include "agents/TrophyRecord.h"
#include "common/ControlBinding.h"
#include "match/MatchParameters.h"
#include "match/MatchRecords.h"

struct EquipmentEntry {
    static constexpr int kMinWireBytes = 2;
    std::string name;    // item profile name
    int32_t value = -1;  // -1 or 0..254

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.String(self.name);
        return s.S8(self.value);
    }
    bool operator==(const EquipmentEntry&) const = default;
};

struct NamedPair {
    static constexpr int kMinWireBytes = 3;
    std::string first;
    std::string second;
    bool flag = false;

    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.String(self.first);
        s.String(self.second);
        return s.Flag(self.flag, 0xFF);
    }
    bool operator==(const NamedPair&) const = default;
};

// The player's hunter.
struct HunterEntry {
    static constexpr uint8_t kVersion = 7;
    std::string modelName = "Ray";  // one of the hunter resource's models
    int32_t skin = 0;               // 0..2
    std::vector<EquipmentEntry> equipment;
    HunterSkills skills;
    std::vector<TrophyRecord> trophies;
    std::vector<NamedPair> pairs;

    // The entry's own defaults: "Ray", skin 0, empty lists, skills reset.
    void Reset();
    // The hunter section's payload. Write clamps the skills (see HunterSkills).
    int Write(uint8_t* buffer, int room);
    // -1 on short data, another version, a skin outside 0..2, or a count larger
    // than the bytes left could hold. The entry changes only when read whole.
    int Read(const uint8_t* buffer, int room);
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
    bool operator==(const HunterEntry&) const = default;
};

// Where the join screens look for servers: source 0, 1 or 2 in the first
// pair's value (2: a typed address, kept in the second pair's text).
struct ServerSearchRecord {
    static constexpr uint8_t kVersion = 5;
    struct Source {
        uint32_t value = 0;
        std::string text;

        template <class Self, class Stream>
        static bool Fields(Self& self, Stream& s) {
            s.U32(self.value);
            return s.String(self.text);
        }
        bool operator==(const Source&) const = default;
    };
    std::array<Source, 2> sources{{{1, ""}, {0, ""}}};

    void SetDefaults() { sources = {{{1, ""}, {0, ""}}}; }
    int Write(uint8_t* buffer, int room) const;
    // -1 on short data, another version or count; changes only when read whole.
    int Read(const uint8_t* buffer, int room);
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s);
    bool operator==(const ServerSearchRecord&) const = default;
};

class CPlayerProfile {
public:
    static constexpr uint8_t kTag = 6;
    static constexpr const char* kProductTitle = "Quarrow";
    static constexpr int kControlCount = kGameControlCount;
    static constexpr uint8_t kControlsVersion = 7;
    static constexpr const char* kDefaultLevel = "Data\\World\\Levels\\Kansas\\Profile.txt";

    // Read status bits.
    enum Status : int {
        kOk = 1,
        kUpdated = 2,
        kUnrecoverable = 4,  // checksum missing or wrong: not listed
        kIncompatible = 8,   // another product's file: not listed
        kDefaulted = 16,     // replaced by a full default profile
        kControlsLost = 32,
        kHuntersLost = 64,
        kSettingsLost = 128,  // one of the six other sections
    };
    // The text of status bit `bit` (0..7), null outside.
    static const char* StatusText(int bit);
    static const std::array<ControlBinding, kControlCount> kDefaultControls;

    std::string filePath;  // read from or last saved to; empty for a new profile
    std::string productTitle = kProductTitle;
    // Stored and read back unchanged; non-zero marks the selected profile (the
    // profile commands keep at most one such flag set).
    uint32_t version = 0;
    std::string playerName = "Unnamed Player";
    std::array<ControlBinding, kControlCount> controls = kDefaultControls;
    HunterEntry hunter;
    ServerSearchRecord serverSearch;
    ProfileParameterBlock matchParameters;
    OneTextRecord lastServer;  // address of the last server joined
    HuntRulesBlock huntRules;
    OneTextRecord lastPlayback;  // name of the last recording played back
    ObservationRulesBlock observationRules;

    CPlayerProfile() { SetDefaults(); }

    bool IsSelected() const { return version != 0; }
    void SetSelected(bool on) { version = on ? 1u : 0u; }

    // Every field to its default, the file path emptied.
    void SetDefaults();
    // Defaults of the parts that a damaged section falls back to.
    void SetDefaultHunter();
    void SetDefaultMatchParameters();
    void SetDefaultHuntRules();
    void SetDefaultObservationRules();

    // The whole byte form (checksum included, not scrambled). Bytes written, or
    // -1 when it does not fit. Clamps the hunter's skills as they are written.
    int Write(uint8_t* buffer, int room);
    // Reads the byte form; answers the status bits. Keeps the file path.
    int Read(const uint8_t* buffer, int length);

    bool operator==(const CPlayerProfile&) const = default;
};

// Index of the first profile of the list whose player name equals name without
// regard to case, or -1.
int FindPlayerProfile(const std::vector<CPlayerProfile>& list, const char* name);
