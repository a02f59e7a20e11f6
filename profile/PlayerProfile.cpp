/*
 * Packs a player profile into one buffer and unpacks it again. The buffer holds a head with tag,
 * product title, version and player name, then eight size-prefixed sections, then a checksum. Each
 * record lists its fields once in a Fields template that serves both packing and unpacking, and
 * VisitSections fixes the section order for Write and Read alike. Read replaces only a section
 * that fails with its defaults and reports that loss as status bits. It defaults the whole profile
 * when the head is broken or the data ends early.
 */
#include "profile/PlayerProfile.h"

#include "common/Packing.h"
#include "engine/core/Util.h"

namespace {

// A section: u32 payload size, then the payload the section record writes.
template <class Section>
void WriteSection(CPacker& p, Section& section) {
    if (!p.Ok())
        return;
    // The u32 size is written as 0 first. It is patched with the section's byte count n once the
    // packer accepts the step past the section.
    uint8_t* sizeAt = p.Cursor();
    if (!p.U32(0u))
        return;
    const int n = section.Write(p.Cursor(), p.Room());
    if (p.Step(n))
        PackU32(static_cast<uint32_t>(n), sizeAt, 4);
}

// Indexed by status bit number, as StatusText reads them.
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

// The controls section: the binding of every game control.
struct ControlsSection {
    // Points into the profile, so reading fills the profile's own bindings directly.
    std::array<ControlBinding, CPlayerProfile::kControlCount>* bindings;

    // One listing serves both directions, since Write hands it to WriteFields and Read to
    // ReadFields. The field order is therefore the same in both.
    template <class Self, class Stream>
    static bool Fields(Self& self, Stream& s) {
        s.Tag(CPlayerProfile::kControlsVersion);
        s.Tag(CPlayerProfile::kControlCount);
        for (auto& b : *self.bindings) {
            s.I32(b.primary);
            s.I32(b.secondary);
        }
        return s.Ok();
    }
    int Write(uint8_t* buffer, int room) const { return WriteFields(*this, buffer, room); }
    int Read(const uint8_t* buffer, int room) { return ReadFields(*this, buffer, room); }
};

// The head of the file: tag, product title, version and player name. Answers
// false with the cursor still in order when the title is another product's.
template <class Self, class Stream>
bool HeadFields(Self& self, Stream& s, std::string& title) {
    s.Tag(CPlayerProfile::kTag);
    s.String(title);
    // A title that reads but names another product answers false while the stream is still Ok.
    // Read reports that as incompatible rather than defaulting.
    if (!s.Ok() || !EqualNoCase(title, CPlayerProfile::kProductTitle))
        return false;
    s.U32(self.version);
    return s.String(self.playerName);
}

// The eight sections in file order: visit(section record, what the profile
// falls back to when the section does not read, the status bits of its loss).
template <class Visit>
void VisitSections(CPlayerProfile& p, Visit&& visit) {
    using P = CPlayerProfile;
    ControlsSection controls{&p.controls};
    // These calls give the order of sections in the file. Write and Read both follow it, so moving
    // one would misread files already written.
    visit(controls, [&p] { p.controls = P::kDefaultControls; }, P::kControlsLost);
    visit(p.hunter, [&p] { p.SetDefaultHunter(); }, P::kHuntersLost);
    visit(p.serverSearch, [&p] { p.serverSearch.SetDefaults(); }, P::kSettingsLost);
    visit(p.matchParameters, [&p] { p.SetDefaultMatchParameters(); }, P::kSettingsLost);
    visit(p.lastServer, [&p] { p.lastServer.Reset(); }, P::kSettingsLost);
    visit(p.huntRules, [&p] { p.SetDefaultHuntRules(); }, P::kSettingsLost);
    visit(p.lastPlayback, [&p] { p.lastPlayback.Reset(); }, P::kSettingsLost);
    visit(p.observationRules, [&p] { p.SetDefaultObservationRules(); }, P::kSettingsLost);
}

// A new profile's bindings: the defaults of the game controls' table.
constexpr std::array<ControlBinding, CPlayerProfile::kControlCount> ProfileDefaultControls() {
    // Built from each control's default in kGameControls, and kDefaultControls keeps the result.
    std::array<ControlBinding, CPlayerProfile::kControlCount> bindings{};
    for (int c = 0; c < CPlayerProfile::kControlCount; ++c)
        bindings[static_cast<size_t>(c)] = kGameControls[c].defaultBinding;
    return bindings;
}

}  // namespace

const std::array<ControlBinding, CPlayerProfile::kControlCount> CPlayerProfile::kDefaultControls =
    ProfileDefaultControls();

const char* CPlayerProfile::StatusText(int bit) {
    // Answers nullptr for any bit outside 0 to 7.
    return bit >= 0 && bit < 8 ? kStatusTexts[bit] : nullptr;
}

// ---- hunter entry

void HunterEntry::Reset() {
    // SetDefaultHunter replaces this model name with its own after the reset.
    modelName = "Ray";
    skin = 0;
    equipment.clear();
    skills.Init();
    trophies.clear();
    pairs.clear();
}

template <class Self, class Stream>
bool HunterEntry::Fields(Self& self, Stream& s) {
    s.Tag(kVersion);
    s.String(self.modelName);
    s.U8(self.skin);
    s.Range(self.skin, 0, 2);
    s.List32(self.equipment, EquipmentEntry::kMinWireBytes);
    s.Record(self.skills);
    s.List32(self.trophies, TrophyRecord::kMinWireBytes);
    return s.List32(self.pairs, NamedPair::kMinWireBytes);
}

int HunterEntry::Write(uint8_t* buffer, int room) {
    // Clamps the live skills before writing, so Write changes the profile itself and not only the
    // bytes it produces.
    skills.ClampSkills();
    return WriteFields(*this, buffer, room);
}

int HunterEntry::Read(const uint8_t* buffer, int room) {
    return ReadWholeFields(*this, buffer, room);
}

// ---- server search record

template <class Self, class Stream>
bool ServerSearchRecord::Fields(Self& self, Stream& s) {
    s.Tag(kVersion);
    s.Tag(static_cast<uint8_t>(self.sources.size()));
    for (auto& source : self.sources) s.Record(source);
    return s.Ok();
}

int ServerSearchRecord::Write(uint8_t* buffer, int room) const {
    return WriteFields(*this, buffer, room);
}

int ServerSearchRecord::Read(const uint8_t* buffer, int room) {
    return ReadWholeFields(*this, buffer, room);
}

// ---- profile

void CPlayerProfile::SetDefaults() {
    // filePath is cleared here. Read saves it beforehand and puts it back whenever it defaults the
    // profile.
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
    // The written title is always kProductTitle, whatever productTitle holds.
    std::string title = kProductTitle;
    HeadFields(*this, p, title);
    // Writing ignores the fallback and the loss bits, which only Read uses.
    VisitSections(*this, [&p](auto& section, auto&&, int) { WriteSection(p, section); });
    p.Checksum();
    return p.Result();
}

int CPlayerProfile::Read(const uint8_t* buffer, int length) {
    // SetDefaults clears filePath, so the path is saved here and restored each time the profile is
    // defaulted.
    const std::string path = filePath;
    auto defaulted = [&] {
        SetDefaults();
        filePath = path;
        return static_cast<int>(kDefaulted);
    };
    if (!buffer || length < 0)
        return defaulted();
    CUnpacker u(buffer, length);
    std::string title;
    if (!HeadFields(*this, u, title))
        return u.Ok() ? static_cast<int>(kIncompatible) : defaulted();
    productTitle = kProductTitle;

    int status = kOk;
    VisitSections(*this, [&](auto& section, auto&& fallBack, int lostBits) {
        uint32_t size = 0;
        // When the size cannot be read, this section is left untouched, and the Ok check after the
        // loop decides the outcome.
        if (!u.U32(size))
            return;
        // A size beyond the data is a failed section: only the bytes that are
        // there are taken, and nothing is read past the end.
        const bool inside = size <= static_cast<uint32_t>(u.Room());
        const int take = inside ? static_cast<int>(size) : u.Room();
        // A section whose size runs past the data, or that fails to read, is replaced by its
        // fallback, and its loss bits join the status. For example, losing controls and server
        // search gives kControlsLost | kSettingsLost.
        if (!inside || section.Read(u.Cursor(), take) < 0) {
            fallBack();
            status |= lostBits;
        }
        // Stepping by the size taken, not by what the section consumed, keeps the next section
        // aligned even when a section reads fewer bytes than it was given.
        u.Step(take);
    });
    if (!u.Ok())
        return defaulted();  // the file ends before its sections do
    // A bad checksum answers kUnrecoverable, and the profile keeps what the sections already read
    // into it.
    if (!u.Checksum())
        return kUnrecoverable;
    return status;
}

// Answers the first profile whose name matches, ignoring ASCII case. Answers -1 for a null name or
// when nothing matches.
int FindPlayerProfile(const std::vector<CPlayerProfile>& list, const char* name) {
    if (!name)
        return -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualNoCase(list[i].playerName, name))
            return static_cast<int>(i);
    return -1;
}
