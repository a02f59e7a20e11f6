#pragma once
// The 23 match parameters that configure a match, their names and ranges, and
// the parameter blocks that carry them: the match-order block inside the match
// parameters record and the three blocks a player profile keeps (host
// parameters, single-player hunt rules, wildlife observation rules).
//
// Every block has the same shape: N entries, each a text and an unsigned 32-bit
// value; entry i stands for the match parameter given by the block's index
// table and uses its text or its value by that parameter's kind.
//
// Wire form of every block: u8 version, u8 N, then the N entries in entry order,
// each as a string (text kinds) or a u32 (all other kinds).
#include <array>
#include <cstdint>
#include <string>

// Match parameter numbers.
enum MatchParameterId : int {
    kParamLocation = 0,
    kParamSeason = 1,
    kParamViewDistance = 2,
    kParamTreeDensity = 3,
    kParamDifficulty = 4,
    kParamWeather = 5,
    kParamDangerousAnimals = 6,
    kParamTimeMultiplier = 7,
    kParamFirstDayHour = 8,
    kParamServerName = 9,
    kParamMessageOfTheDay = 10,
    kParamPassword = 11,
    kParamGameType = 12,
    kParamDisabledItems = 13,
    kParamMaxPlayers = 14,
    kParamRandomMaps = 15,
    kParamRandomOnlyOfficialMaps = 16,
    kParamTimeLimit = 17,
    kParamShowHuntersInGPS = 18,
    kParamPublishInListwell = 19,
    kParamDedicatedServer = 20,
    kParamAutoKickPeopleShooters = 21,
    kParamAllowVoting = 22,
    kMatchParameterCount = 23,
};

// How a parameter's option value is parsed. Kinds 0 and 1 hold text; the rest
// hold the entry's 32-bit value.
enum ParameterKind : int {
    kKindText = 0,           // free text, length within the range
    kKindLevelName = 1,      // a level name or path, length within the range
    kKindSeason = 2,         // one of kSeasonNames
    kKindGameplayLevel = 3,  // one of kGameplayLevelNames
    kKindGameType = 4,       // one of kGameTypeNames, found as a substring
    kKindInteger = 5,        // decimal integer
    kKindBoolean = 6,        // "true" or "false"
    kKindPercent = 7,        // decimal integer (0..100 in the table)
    kKindItemMask = 8,       // comma-separated item category names
};

struct MatchParameterInfo {
    const char* name;
    ParameterKind kind;
    const char* defaultText;  // empty for value kinds
    uint32_t defaultValue;    // 0xFFFFFFFF for text kinds
    uint32_t minimum;         // text kinds: length range
    uint32_t maximum;
};

// The parameter table, indexed by MatchParameterId. The Location's length is
// limited to 255: a longer text could not be packed into any block.
extern const std::array<MatchParameterInfo, kMatchParameterCount> kMatchParameters;
constexpr uint32_t kMaxLocationLength = 255;

// Names used by the option parser and shown by the screens.
extern const char* const kSeasonNames[3];         // "Pre-Rut", "Rut", "Post-Rut"
extern const char* const kGameplayLevelNames[3];  // "Easy", "Normal", "Expert"
extern const char* const kGameTypeNames[3];       // "Best_Trophy", "Most_Points", "First_Trophy"
constexpr int kItemCategoryCount = 13;
extern const char* const kItemCategoryNames[kItemCategoryCount];  // bit n of Disabled Items
// The game type the single-player and wildlife starters set; it has no name.
constexpr uint32_t kGameTypeSolo = 3;
constexpr uint32_t kDefaultTextValue = 0xFFFFFFFFu;

// Parses one option value by kind into value or text; 1 when accepted, 0 when
// refused. Kinds 5 and 7 accept an in-range number (stored) and an out-of-range
// number (entry left unchanged); text that is not a decimal number is refused.
// Kind 8 builds the mask from 0 and stores the bits found so far even when a
// later piece is refused; empty pieces are skipped.
int ParseParameterValue(const char* text, int kind, uint32_t* value, std::string* textOut,
                        uint32_t minimum, uint32_t maximum);

// A block layout: its version byte and which parameter each entry stands for.
struct ParameterBlockLayout {
    uint8_t version;
    int count;
    const int* parameterOf;  // count entries, each 0..22
};

struct ParameterEntry {
    std::string text;
    uint32_t value = 0;
    bool operator==(const ParameterEntry&) const = default;
};

class CParameterBlock {
public:
    static constexpr int kMaxEntries = kMatchParameterCount;

    int Count() const { return m_layout->count; }
    uint8_t Version() const { return m_layout->version; }
    // The match parameter entry i stands for (-1 outside the block).
    int ParameterOf(int entry) const;
    // The entry that stands for a match parameter, -1 when the block has none.
    int EntryOf(int parameter) const;

    ParameterEntry& Entry(int i) { return m_entries[static_cast<size_t>(i)]; }
    const ParameterEntry& Entry(int i) const { return m_entries[static_cast<size_t>(i)]; }
    // Text and value of the entry standing for a match parameter (empty / 0 when
    // the block has no such entry); setters do nothing then.
    const std::string& Text(int parameter) const;
    uint32_t Value(int parameter) const;
    void SetText(int parameter, const std::string& text);
    void SetValue(int parameter, uint32_t value);

    // Every entry gets the default text and value of its parameter.
    void SetDefaults();
    // 1 when entry i holds a text (its parameter is of a text kind), else its
    // value is the entry's meaning.
    bool IsTextEntry(int i) const;
    // Bytes used or -1 (room short, a text longer than 255).
    int Write(uint8_t* buffer, int room) const;
    // Bytes used or -1 (room short, another version or count, an entry that does
    // not read). The block is changed only when the whole block was read.
    int Read(const uint8_t* buffer, int room);

    // The block's fields: version and count must be this block's own.
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Tag(self.Version());
        s.Tag(static_cast<uint8_t>(self.Count()));
        for (int i = 0; i < self.Count(); ++i) {
            if (self.IsTextEntry(i))
                s.String(self.Entry(i).text);
            else
                s.U32(self.Entry(i).value);
        }
        return s.Ok();
    }
    // Applies the options found in text ("-Max_Players:8 -Season:rut"): each
    // entry's option is "-" + the parameter name with blanks turned into
    // underscores + ":", its value runs to the next blank (at most 255
    // characters). Answers 1 when no option was refused; a refusal is logged on
    // the game log and the other options are still applied.
    int ParseOptions(const char* text);

    bool operator==(const CParameterBlock& other) const;

protected:
    explicit CParameterBlock(const ParameterBlockLayout& layout);

private:
    const ParameterBlockLayout* m_layout;
    std::array<ParameterEntry, kMaxEntries> m_entries{};
};

// The 23 parameters in match order, as the match parameters record holds them.
class CMatchParameterBlock : public CParameterBlock {
public:
    static constexpr uint8_t kVersion = 6;
    CMatchParameterBlock();
};

// The host parameters kept in a player profile.
class ProfileParameterBlock : public CParameterBlock {
public:
    static constexpr uint8_t kVersion = 8;
    ProfileParameterBlock();
    // Copies text and value of every entry into the match parameter it stands for.
    void CopyTo(CMatchParameterBlock& match) const;
};

// The single-player hunt rules kept in a player profile (parameters 0..8).
class HuntRulesBlock : public CParameterBlock {
public:
    static constexpr uint8_t kVersion = 5;
    HuntRulesBlock();
};

// The wildlife observation rules kept in a player profile (parameters 0..8).
class ObservationRulesBlock : public CParameterBlock {
public:
    static constexpr uint8_t kVersion = 1;
    ObservationRulesBlock();
};

// Copy the nine rule entries into the match block, then set Game Type to 3.
void CopySinglePlayerRules(const HuntRulesBlock& rules, CMatchParameterBlock& match);
void CopyObservationRules(const ObservationRulesBlock& rules, CMatchParameterBlock& match);

// The Disabled Items mask is tested and changed with IsBitClear / SetBit of the
// packing primitives (common/Packing.h).

// Whether the Disabled Items mask turns the items of a multiplayer category off:
// the category's bit is set. An item of no category (13) is never turned off.
bool IsItemCategoryDisabled(int32_t category, uint32_t disabledItems);
// The Disabled Items mask as the match applies it: its own in game types 1 to 3
// (Most_Points, First_Trophy, and the single-player and wildlife matches), none in
// a Best_Trophy match or a type outside them. The one rule of which items a match
// keeps out: the menus (IsItemAllowed), a hunter's entry into the game and a host's
// screen of a client's hunter all ask it.
uint32_t DisabledItemsInForce(const CMatchParameterBlock& match);
