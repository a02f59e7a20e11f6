#include "shell/PlayerProfile.h"

#include "common/Packing.h"
#include "engine/core/Util.h"

namespace {

// A count read from a file must fit the bytes left, each element taking at
// least minBytes, before anything is allocated for it.
bool CountFits(uint32_t count, const CUnpacker& u, int minBytes) {
    return count <= static_cast<uint32_t>(u.Room()) / static_cast<uint32_t>(minBytes);
}

// A section: u32 payload size, then the payload written by `payload`.
template <class F>
void WriteSection(CPacker& p, F&& payload) {
    if (!p.Ok())
        return;
    uint8_t* sizeAt = p.Cursor();
    if (!p.U32(0))
        return;
    const int n = payload(p.Cursor(), p.Room());
    if (!p.Step(n))
        return;
    PackU32(static_cast<uint32_t>(n), sizeAt, 4);
}

const char* const kStatusTexts[8] = {
    "Ok.",
    "Ok, and updated to a new version.",
    "Error, unrecoverable information.",
    "Error, incompatible to this application.",
    "Error, replaced by a full default player profile.",
    "Warning, controls settings were lost.",
    "Error, hunters were lost.",
    "Warning, some interface settings were lost.",
};

enum Section {
    kControls,
    kHunter,
    kServerSearch,
    kMatchParams,
    kLastServer,
    kHuntRules,
    kLastPlayback,
    kObservation,
    kSectionCount
};

}  // namespace

const std::array<ControlBinding, CPlayerProfile::kControlCount> CPlayerProfile::kDefaultControls = {
    {{0x11, 0xC8}, {0x1F, 0xD0}, {0x1E, -1},   {0x20, -1},   {-1, 0xCB},   {-1, 0xCD},
     {-1, 0xC9},   {-1, 0xD1},   {0x38, 0xB8}, {0x2D, 0xCF}, {0x2E, 0xC7}, {0x2A, 0x36},
     {0xF0, 0x1D}, {0x0B, 0x1C}, {0x22, -1},   {0x13, 0xD2}, {0xF1, 0x39}, {0x0F, 0x34},
     {0x3A, 0x33}, {0x0D, 0x32}, {0x0C, 0x31}, {0x2F, -1},   {0x14, -1},   {0x15, -1},
     {1, 0},       {0, 0},       {50, 0},      {0, 0},       {1, 0}}};

const char* CPlayerProfile::StatusText(int bit) {
    return bit >= 0 && bit < 8 ? kStatusTexts[bit] : nullptr;
}

// ---- hunter entry

void HunterEntry::Reset() {
    modelName = "Ray";
    skin = 0;
    equipment.clear();
    skills.Init();
    trophies.clear();
    pairs.clear();
}

int HunterEntry::Write(uint8_t* buffer, int room) {
    CPacker p(buffer, room);
    p.U8(kVersion);
    p.String(modelName);
    p.U8(static_cast<uint8_t>(skin));
    p.U32(static_cast<uint32_t>(equipment.size()));
    for (const EquipmentEntry& e : equipment) {
        p.String(e.name);
        p.U8(e.value < 0 ? 0xFF : static_cast<uint8_t>(e.value));
    }
    if (p.Ok())
        p.Step(skills.Write(p.Cursor(), p.Room()));
    p.U32(static_cast<uint32_t>(trophies.size()));
    for (const TrophyRecord& t : trophies)
        if (p.Ok())
            p.Step(t.Write(p.Cursor(), p.Room()));
    p.U32(static_cast<uint32_t>(pairs.size()));
    for (const NamedPair& n : pairs) {
        p.String(n.first);
        p.String(n.second);
        p.U8(n.flag ? 0xFF : 0);
    }
    return p.Result();
}

int HunterEntry::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    HunterEntry read;
    uint8_t version = 0, skinByte = 0, b = 0;
    uint32_t count = 0;
    if (!u.U8(&version) || version != kVersion)
        return -1;
    if (!u.String(&read.modelName) || !u.U8(&skinByte) || skinByte > 2)
        return -1;
    read.skin = skinByte;
    if (!u.U32(&count) || !CountFits(count, u, 2))
        return -1;
    for (uint32_t i = 0; i < count && u.Ok(); ++i) {
        EquipmentEntry e;
        u.String(&e.name);
        if (u.U8(&b))
            e.value = b == 0xFF ? -1 : b;
        read.equipment.push_back(std::move(e));
    }
    if (u.Ok())
        u.Step(read.skills.Read(u.Cursor(), u.Room()));
    if (!u.U32(&count) || !CountFits(count, u, TrophyRecord::kMinWireBytes))
        return -1;
    for (uint32_t i = 0; i < count && u.Ok(); ++i) {
        TrophyRecord t;
        if (u.Step(t.Read(u.Cursor(), u.Room())))
            read.trophies.push_back(std::move(t));
    }
    if (!u.U32(&count) || !CountFits(count, u, 3))
        return -1;
    for (uint32_t i = 0; i < count && u.Ok(); ++i) {
        NamedPair n;
        u.String(&n.first);
        u.String(&n.second);
        if (u.U8(&b))
            n.flag = b != 0;
        read.pairs.push_back(std::move(n));
    }
    if (!u.Ok())
        return -1;
    *this = std::move(read);
    return u.Result();
}

// ---- server search record

int ServerSearchRecord::Write(uint8_t* buffer, int room) const {
    CPacker p(buffer, room);
    p.U8(kVersion);
    p.U8(static_cast<uint8_t>(sources.size()));
    for (const Source& s : sources) {
        p.U32(s.value);
        p.String(s.text);
    }
    return p.Result();
}

int ServerSearchRecord::Read(const uint8_t* buffer, int room) {
    CUnpacker u(buffer, room);
    uint8_t version = 0, count = 0;
    if (!u.U8(&version) || version != kVersion)
        return -1;
    if (!u.U8(&count) || count != sources.size())
        return -1;
    std::array<Source, 2> read;
    for (Source& s : read) {
        u.U32(&s.value);
        u.String(&s.text);
    }
    if (!u.Ok())
        return -1;
    sources = std::move(read);
    return u.Result();
}

// ---- profile

void CPlayerProfile::SetDefaults() {
    filePath.clear();
    productTitle = kProductTitle;
    version = 0;
    playerName = "Unnamed Player";
    controls = kDefaultControls;
    SetDefaultHunter();
    serverSearch.SetDefaults();
    SetDefaultMatchParameters();
    lastServer.Reset();
    SetDefaultHuntRules();
    lastPlayback.Reset();
    SetDefaultObservationRules();
}

void CPlayerProfile::SetDefaultHunter() {
    hunter.Reset();
    hunter.modelName = "Jim";
    static const char* const kItems[] = {
        "BoltRifle2",    "Rifle_Scope_3_9", "Crossbow",   "Binoculars_10_25",
        "Scent_Stomper", "DeerFood",        "Grunt_Call", "GPS",
        "Map",           "Tripod1"};
    for (const char* item : kItems) hunter.equipment.push_back({item, -1});
    hunter.equipment.push_back({"Mildred", 0});
}

void CPlayerProfile::SetDefaultMatchParameters() {
    matchParameters.SetDefaults();
    matchParameters.SetText(kParamLocation, kDefaultLevel);
}

void CPlayerProfile::SetDefaultHuntRules() {
    huntRules.SetDefaults();
    huntRules.SetText(kParamLocation, kDefaultLevel);
}

void CPlayerProfile::SetDefaultObservationRules() {
    observationRules.SetDefaults();
    observationRules.SetText(kParamLocation, kDefaultLevel);
}

int CPlayerProfile::Write(uint8_t* buffer, int room) {
    CPacker p(buffer, room);
    p.U8(kTag);
    p.String(kProductTitle);
    p.U32(version);
    p.String(playerName);
    WriteSection(p, [&](uint8_t* b, int r) {
        CPacker s(b, r);
        s.U8(kControlsVersion);
        s.U8(kControlCount);
        for (const ControlBinding& c : controls) {
            s.I32(c.primary);
            s.I32(c.secondary);
        }
        return s.Result();
    });
    WriteSection(p, [&](uint8_t* b, int r) { return hunter.Write(b, r); });
    WriteSection(p, [&](uint8_t* b, int r) { return serverSearch.Write(b, r); });
    WriteSection(p, [&](uint8_t* b, int r) { return matchParameters.Write(b, r); });
    WriteSection(p, [&](uint8_t* b, int r) { return lastServer.Write(b, r); });
    WriteSection(p, [&](uint8_t* b, int r) { return huntRules.Write(b, r); });
    WriteSection(p, [&](uint8_t* b, int r) { return lastPlayback.Write(b, r); });
    WriteSection(p, [&](uint8_t* b, int r) { return observationRules.Write(b, r); });
    if (p.Ok())
        p.U32(ByteSum(buffer, p.Used()));
    return p.Result();
}

int CPlayerProfile::Read(const uint8_t* buffer, int length) {
    const std::string path = filePath;
    auto defaulted = [&] {
        SetDefaults();
        filePath = path;
        return static_cast<int>(kDefaulted);
    };
    if (!buffer || length < 0)
        return defaulted();
    CUnpacker u(buffer, length);

    uint8_t tag = 0;
    std::string title;
    if (!u.U8(&tag) || !u.String(&title) || tag != kTag)
        return defaulted();
    if (!EqualNoCase(title, kProductTitle))
        return kIncompatible;

    uint32_t readVersion = 0, size = 0;
    std::string name;
    if (!u.U32(&readVersion) || !u.String(&name) || !u.U32(&size))
        return defaulted();
    productTitle = kProductTitle;
    version = readVersion;
    playerName = name;

    int status = kOk;
    for (int s = 0; s < kSectionCount; ++s) {
        if (s > 0 && !u.U32(&size))
            return defaulted();
        // A size beyond the data is a failed section: only the bytes that are
        // there are taken, and nothing is read past the end.
        const bool inside = size <= static_cast<uint32_t>(u.Room());
        const int take = inside ? static_cast<int>(size) : u.Room();
        const uint8_t* at = u.Cursor();
        bool ok = inside;
        switch (s) {
            case kControls:
                if (ok) {
                    CUnpacker c(at, take);
                    uint8_t v = 0, n = 0;
                    std::array<ControlBinding, kControlCount> read;
                    ok = c.U8(&v) && v == kControlsVersion && c.U8(&n) && n == kControlCount;
                    for (ControlBinding& b : read)
                        ok = ok && c.I32(&b.primary) && c.I32(&b.secondary);
                    if (ok)
                        controls = read;
                }
                if (!ok) {
                    controls = kDefaultControls;
                    status |= kControlsLost;
                }
                break;
            case kHunter:
                ok = ok && hunter.Read(at, take) >= 0;
                if (!ok) {
                    SetDefaultHunter();
                    status |= kHuntersLost;
                }
                break;
            case kServerSearch:
                ok = ok && serverSearch.Read(at, take) >= 0;
                if (!ok)
                    serverSearch.SetDefaults();
                break;
            case kMatchParams:
                ok = ok && matchParameters.Read(at, take) >= 0;
                if (!ok)
                    SetDefaultMatchParameters();
                break;
            case kLastServer:
                ok = ok && lastServer.Read(at, take) >= 0;
                if (!ok)
                    lastServer.Reset();
                break;
            case kHuntRules:
                ok = ok && huntRules.Read(at, take) >= 0;
                if (!ok)
                    SetDefaultHuntRules();
                break;
            case kLastPlayback:
                ok = ok && lastPlayback.Read(at, take) >= 0;
                if (!ok)
                    lastPlayback.Reset();
                break;
            case kObservation:
                ok = ok && observationRules.Read(at, take) >= 0;
                if (!ok)
                    SetDefaultObservationRules();
                break;
            default:
                break;
        }
        if (!ok && s >= kServerSearch)
            status |= kSettingsLost;
        u.Step(take);
    }

    const uint32_t expected = ByteSum(buffer, u.Used());
    uint32_t stored = 0;
    if (!u.U32(&stored) || stored != expected)
        return kUnrecoverable;
    return status;
}

// ---- the program-wide list

namespace {

struct ProfileList {
    std::vector<CPlayerProfile> profiles;
    int selected = -1;
};

ProfileList& List() {
    static ProfileList list;
    return list;
}

}  // namespace

std::vector<CPlayerProfile>& GetPlayerProfiles() {
    return List().profiles;
}

int GetSelectedProfileIndex() {
    return List().selected;
}

void SetSelectedProfileIndex(int index) {
    List().selected = index;
}

CPlayerProfile* GetSelectedProfile() {
    ProfileList& l = List();
    if (l.selected < 0 || static_cast<size_t>(l.selected) >= l.profiles.size())
        return nullptr;
    return &l.profiles[static_cast<size_t>(l.selected)];
}

HunterEntry* GetSelectedProfileHunters() {
    CPlayerProfile* p = GetSelectedProfile();
    return p ? &p->hunter : nullptr;
}

int FindPlayerProfile(const std::vector<CPlayerProfile>& list, const char* name) {
    if (!name)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualNoCase(list[i].playerName, name))
            return static_cast<int>(i);
    return -1;
}

int FindPlayerProfile(const char* name) {
    return FindPlayerProfile(GetPlayerProfiles(), name);
}
