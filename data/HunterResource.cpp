/*
 * Reads the hunter profile's seven sections into one shared record, then loads that record's
 * files. Load looks for another hunter profile in the database; if it finds one, m_link takes that
 * profile's link and every reader writes through it, otherwise the profile keeps its own data
 * (m_kept 1). ReadSection sends each statement of a section to one reader through a table of
 * member pointers, and each reader returns the text after its statement or a failure.
 * LoadResources loads preloads, third-person models with their skins, the common and taunt
 * animations and the first-person hands model in that order, and on the first failure it releases
 * everything.
 */
#include "data/HunterResource.h"

#include <cstdio>

#include "data/Database.h"
#include "data/ItemResource.h"
#include "data/LoadingListener.h"
#include "data/ProfileVocabulary.h"
#include "data/ResourceLoader.h"
#include "engine/core/Disk.h"

using namespace profile_text;

// Indexed by ReadBonus through FindName, so a name's position here is its slot in m_bonus.
const char* const kTrophyBonusNames[kTrophyBonusCount] = {
    "SCOPELESS", "DANGEROUS", "CLEANKILL",  "SINGLESHOT", "COMPOUNDBOW", "CROSSBOW",
    "SHOTGUN",   "HANDGUN",   "RECURVEBOW", "LONGBOW",    "MUZZLELOADER"};

// The order must match kReaders in ReadSection; index 4, "Model", is the one ReadSection treats
// specially.
const char* const CHunterResource::kSectionNames[kSectionCount] = {
    "General", "Skills", "Animation", "Physics", "Model", "Bonus", "Taunt"};
const char* const CHunterResource::kPositionNames[kPositionCount] = {"Stand", "Crouch", "Prone"};
const char* const CHunterResource::kSpeedNames[kSpeedCount] = {"Walk", "Run"};
const char* const CHunterResource::kAnimationNames[kAnimationCount] = {
    "Walk", "Run", "Crouch", "Stop", "Turn", "CrouchStop", "Prone", "CrouchToProne"};
// Parallel to kAnimationNames. LoadAnimations pushes handles in this order, so
// m_animationHandles[i] belongs to kAnimationNames[i].
const char* const CHunterResource::kAnimationFiles[kAnimationCount] = {
    "Data\\Hunters\\Common\\Anim\\walk.skl",   "Data\\Hunters\\Common\\Anim\\run.skl",
    "Data\\Hunters\\Common\\Anim\\crouch.skl", "Data\\Hunters\\Common\\Anim\\stop.skl",
    "Data\\Hunters\\Common\\Anim\\turn.skl",   "Data\\Hunters\\Common\\Anim\\crouch_stop.skl",
    "Data\\Hunters\\Common\\Anim\\crawl.skl",  "Data\\Hunters\\Common\\Anim\\crouch_to_crawl.skl"};
const char* const CHunterResource::kGenderNames[kGenderCount] = {"Male", "Female"};
const char* const CHunterResource::kTauntHandNames[kTauntHandCount] = {"LEFT_HAND", "RIGHT_HAND",
                                                                       "BOTH_HANDS"};
// Position i names m_general[i]; ReadGeneral takes the first name that matches.
const char* const CHunterResource::kGeneralValueNames[kGeneralValueCount] = {
    "InventoryFadeSecs", "CrosshairCheckDistance", "ThirdPersonHuntDist", "ThirdPersonHuntHeight",
    "MinStartShake",     "MaxStartShake",          "MinFinishShake",      "MaxFinishShake",
    "BowMinMaxHold",     "BowMaxMaxHold",          "KeyPitchStrength",    "KeyYawStrength"};
// Position i names m_skills[i], in the same way as the general values.
const char* const CHunterResource::kSkillValueNames[kSkillValueCount] = {
    "MinRunningToTired", "MaxRunningToTired",     "MinTiredLag",
    "MaxTiredLag",       "RestMultiplier",        "HoldDropItemSecs",
    "MaxStealthFactor",  "PresenceSkillModifier", "MaxStealthSmellReduction",
    "MinSpeedBoost",     "MaxSpeedBoost",         "MaxScentStomperSmellReduction"};
// The first index of m_sightRadius; the second index is a hunting position.
const char* const CHunterResource::kSightKindNames[kSightKindCount] = {
    "SightRadiusFast", "SightRadiusSlow", "SightRadiusStop"};

namespace {

// Failure markers that MarkerWithNames combines with the position names. The "1st" form is used
// for MaxWaterHeight, Velocity and EyesHeight, and the plain form for the sight radii.
constexpr const char* kPositionMarker1st = " <- 1st INDEX MUST BE A HUNTING POSITION TYPE: [";
constexpr const char* kPositionMarker = " <- INDEX MUST BE A HUNTING POSITION TYPE: [";

}  // namespace

CHunterResource::CHunterResource(int32_t id, const ProfileContext& context)
    : CProfile(id, context) {
    // The qualified call binds to this class's Reset without virtual dispatch, which also keeps
    // the intent clear inside a constructor.
    CHunterResource::Reset();
}

CHunterResource::~CHunterResource() {
    CHunterResource::ReleaseAndReset();
}

void CHunterResource::Reset() {
    CProfile::Reset();
    m_kept = 0;
    // An unlinked record points at itself, so the readers write into this object until Load finds
    // another hunter profile.
    m_link = this;
    for (float& v : m_general) v = 0.0f;
    for (float& v : m_maxWaterHeight) v = 0.0f;
    m_preloads.clear();
    for (float& v : m_skills) v = 0.0f;
    for (auto& row : m_sightRadius)
        for (float& v : row) v = 0.0f;
    m_playStopAtSpeed = 0.0f;
    for (float& v : m_fps) v = 0.0f;
    for (auto& list : m_footsteps) list.clear();
    m_acceleration = 0.0f;
    // Friction starts at kDefaultFriction rather than 0, so a profile with no Friction statement
    // still gets a usable value.
    m_friction = kDefaultFriction;
    m_heightAdjust = 0.0f;
    for (auto& row : m_velocity)
        for (float& v : row) v = 0.0f;
    for (float& v : m_eyesHeight) v = 0.0f;
    m_models.clear();
    for (int32_t& v : m_bonus) v = 0;
    m_taunts.clear();
    m_preloadHandles.clear();
    m_animationHandles.clear();
    // -1 marks the hands model as not loaded, the same as the skin and model handles after
    // Release.
    m_handsModel = -1;
}

int CHunterResource::Load(const char* path) {
    // Starts as the owning record; it is cleared only when an earlier hunter profile is found.
    m_kept = 1;
    m_link = this;
    if (CDatabase* db = GetContext().database) {
        for (CProfile* p = db->GetFirst(); p; p = db->GetNext()) {
            if (p->GetType() == kProfileHunters && p != this) {
                // Takes the other profile's link rather than the other profile itself, so later
                // profiles all reach the same record with no chain. For example, a third profile
                // finding the second still lands on the first.
                m_link = static_cast<CHunterResource*>(p)->m_link;
                m_kept = 0;
                // Ends the database walk when the loop is left early.
                db->EndEnumeration();
                break;
            }
        }
    }
    // Read splits the file into the named sections and calls ReadSection with each body and its
    // index in kSectionNames.
    return Read(path, kSectionNames, kSectionCount);
}

// Case-insensitive and first match wins, so of two models with the same name only the earlier is
// found. Returns -1 for a null name or no match. This searches this object's own m_models.
int CHunterResource::FindModel(const char* name) const {
    if (!name)
        return -1;
    for (size_t i = 0; i < m_models.size(); ++i)
        if (EqualsNoCase(m_models[i].name.c_str(), name))
            return static_cast<int>(i);
    return -1;
}

int CHunterResource::ReadSection(char* body, int sectionIndex) {
    using Reader = const char* (CHunterResource::*)(const char*);
    // The order must match kSectionNames, because the section index picks the reader.
    static constexpr Reader kReaders[kSectionCount] = {
        &CHunterResource::ReadGeneral,   &CHunterResource::ReadSkills,
        &CHunterResource::ReadAnimation, &CHunterResource::ReadPhysics,
        &CHunterResource::ReadModel,     &CHunterResource::ReadBonus,
        &CHunterResource::ReadTaunt};
    // An index outside the table returns 0 without reading anything.
    if (sectionIndex < 0 || sectionIndex >= kSectionCount)
        return 0;
    // Each Model section opens a fresh Model on the linked record before its statements run,
    // because ReadModel writes into m_models.back(). Two Model sections therefore give two models.
    if (sectionIndex == 4)
        m_link->m_models.push_back(Model{});
    const Reader reader = kReaders[sectionIndex];
    // ReadStatements calls the lambda once per statement and carries on from the pointer it
    // returns.
    return ReadStatements(body, [this, reader](const char* s) { return (this->*reader)(s); });
}

const char* CHunterResource::ReadGeneral(const char* s) {
    CHunterResource& k = *m_link;
    std::string value, index;
    for (int i = 0; i < kGeneralValueCount; ++i)
        if (const char* next = MatchVariable(s, kGeneralValueNames[i], value)) {
            k.m_general[i] = ToFloat(value.c_str());
            return next;
        }
    // For example, "MaxWaterHeight[Crouch] = 1.2" resolves Crouch to 1 and stores 1.2 in
    // m_maxWaterHeight[1].
    if (const char* next = MatchIndexedVariable(s, "MaxWaterHeight", value, index)) {
        const int p = FindName(index.c_str(), kPositionNames, kPositionCount);
        if (p < 0)
            return FailStatement(
                s, MarkerWithNames(kPositionMarker1st, kPositionNames, kPositionCount));
        k.m_maxWaterHeight[p] = ToFloat(value.c_str());
        return next;
    }
    // Each listed item is expanded by FindFiles and appended to m_preloads, so several Preloads
    // statements add up. An item that matches no file fails the whole statement.
    if (const char* next = MatchVariable(s, "Preloads", value)) {
        std::vector<std::string> items;
        SplitValueList(value.c_str(), items, false);
        for (const std::string& item : items)
            if (!FindFiles(item, k.m_preloads))
                return FailStatement(s, " <- NO ACTUAL FILE FOUND HERE (" + item + ")");
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CHunterResource::ReadSkills(const char* s) {
    CHunterResource& k = *m_link;
    std::string value, index;
    for (int i = 0; i < kSkillValueCount; ++i)
        if (const char* next = MatchVariable(s, kSkillValueNames[i], value)) {
            k.m_skills[i] = ToFloat(value.c_str());
            return next;
        }
    // For example, "SightRadiusFast[Prone] = 30" stores 30 in m_sightRadius[0][2].
    for (int kind = 0; kind < kSightKindCount; ++kind)
        if (const char* next = MatchIndexedVariable(s, kSightKindNames[kind], value, index)) {
            const int p = FindName(index.c_str(), kPositionNames, kPositionCount);
            if (p < 0)
                return FailStatement(
                    s, MarkerWithNames(kPositionMarker, kPositionNames, kPositionCount));
            k.m_sightRadius[kind][p] = ToFloat(value.c_str());
            return next;
        }
    return FailStatement(s, kUnknownVariable);
}

const char* CHunterResource::ReadAnimation(const char* s) {
    CHunterResource& k = *m_link;
    std::string value, index;
    if (const char* next = MatchVariable(s, "PlayStopAtSpeed", value)) {
        k.m_playStopAtSpeed = ToFloat(value.c_str());
        return next;
    }
    // FPS and Footsteps share one animation-index check; fps records which of the two matched.
    const char* next = MatchIndexedVariable(s, "FPS", value, index);
    const bool fps = next != nullptr;
    if (!next)
        next = MatchIndexedVariable(s, "Footsteps", value, index);
    if (!next)
        return FailStatement(s, kUnknownVariable);
    const int a = FindName(index.c_str(), kAnimationNames, kAnimationCount);
    if (a < 0)
        return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE AN ANIMATION TYPE: [",
                                                kAnimationNames, kAnimationCount));
    if (fps) {
        k.m_fps[a] = ToFloat(value.c_str());
        return next;
    }
    // ParseFloatList gives the count read, 0 for none, and a negative count when the list is
    // longer than kMaxFootsteps. The branches below rely on that.
    float frames[kMaxFootsteps];
    const int n = ParseFloatList(value.c_str(), frames, 0, kMaxFootsteps, false);
    if (n == 0)
        return FailStatement(s, " <- AT LEAST ONE FRAME NUMBER IS REQUIRED");
    if (n < 0) {
        // A longer list adds nothing, as the format has always had it; say so.
        std::string statement;
        CopyLineForError(statement, s);
        LogWarning("READING(%s): More than %d footstep frames, the statement adds none: %s",
                   GetFilePath().c_str(), kMaxFootsteps, statement.c_str());
        return next;
    }
    // Appends, so "Footsteps[Walk] = 5, 12" followed by "Footsteps[Walk] = 20" leaves frames 5, 12
    // and 20 in m_footsteps[0].
    k.m_footsteps[a].insert(k.m_footsteps[a].end(), frames, frames + n);
    return next;
}

const char* CHunterResource::ReadPhysics(const char* s) {
    CHunterResource& k = *m_link;
    std::string value, index, index2;
    if (const char* next = MatchVariable(s, "Acceleration", value)) {
        k.m_acceleration = ToFloat(value.c_str());
        return next;
    }
    // For example, "Velocity[Crouch][Run] = 2" stores 2 in m_velocity[1][1]. The position is
    // checked before the speed, so a bad position is reported first.
    if (const char* next = MatchDoubleIndexedVariable(s, "Velocity", value, index, index2)) {
        const int p = FindName(index.c_str(), kPositionNames, kPositionCount);
        if (p < 0)
            return FailStatement(
                s, MarkerWithNames(kPositionMarker1st, kPositionNames, kPositionCount));
        const int v = FindName(index2.c_str(), kSpeedNames, kSpeedCount);
        if (v < 0)
            return FailStatement(s, MarkerWithNames(" <- 2nd INDEX MUST BE A HUNTER SPEED TYPE: [",
                                                    kSpeedNames, kSpeedCount));
        k.m_velocity[p][v] = ToFloat(value.c_str());
        return next;
    }
    if (const char* next = MatchIndexedVariable(s, "EyesHeight", value, index)) {
        const int p = FindName(index.c_str(), kPositionNames, kPositionCount);
        if (p < 0)
            return FailStatement(
                s, MarkerWithNames(kPositionMarker1st, kPositionNames, kPositionCount));
        k.m_eyesHeight[p] = ToFloat(value.c_str());
        return next;
    }
    // The body's friction and the model's height offset, which the hunter agent
    // reads from this record too.
    if (const char* next = MatchVariable(s, "Friction", value)) {
        k.m_friction = ToFloat(value.c_str());
        return next;
    }
    if (const char* next = MatchVariable(s, "HeightAdjust", value)) {
        k.m_heightAdjust = ToFloat(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CHunterResource::ReadModel(const char* s) {
    // Safe to take back() only because ReadSection pushed a Model before this section's statements
    // were read.
    Model& model = m_link->m_models.back();
    std::string value;
    if (const char* next = MatchVariable(s, "Name", value)) {
        model.name = value;
        return next;
    }
    if (const char* next = MatchVariable(s, "File", value)) {
        model.file = value;
        return next;
    }
    // ReadChoice maps the value onto kGenderNames and writes the matching index into model.gender,
    // or fails with the gender list.
    if (const char* next = MatchVariable(s, "Gender", value))
        return ReadChoice(s, next, value, kGenderNames, kGenderCount,
                          " <- VALUE MUST BE A GENDER: [", model.gender);
    return FailStatement(s, kUnknownVariable);
}

const char* CHunterResource::ReadBonus(const char* s) {
    std::string value, index;
    if (const char* next = MatchIndexedVariable(s, "TrophyBonusScore", value, index)) {
        const int b = FindName(index.c_str(), kTrophyBonusNames, kTrophyBonusCount);
        if (b < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A TROPHY BONUS TYPE: [",
                                                    kTrophyBonusNames, kTrophyBonusCount));
        m_link->m_bonus[b] = ToInt(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CHunterResource::ReadTaunt(const char* s) {
    std::vector<Taunt>& taunts = m_link->m_taunts;
    std::string value, index;
    // A new Name first checks that the previous taunt got at least one hand animation. The check
    // runs only when the next Name arrives, so the last taunt of the section is never checked
    // here.
    if (const char* next = MatchVariable(s, "Name", value)) {
        if (!taunts.empty()) {
            const Taunt& newest = taunts.back();
            bool any = false;
            for (const std::string& f : newest.files) any = any || !f.empty();
            if (!any)
                return FailStatement(
                    s, " <- EMPTY TAUNT, AN ANIMATION FILENAME SHOULD BE DEFINED FOR TAUNT: " +
                           newest.name);
        }
        Taunt taunt;
        taunt.name = value;
        taunts.push_back(std::move(taunt));
        return next;
    }
    // For example, "Anim[RIGHT_HAND] = x" needs a Name before it. Each hand may be set once per
    // taunt, and the stored path gets kAnimFolder in front.
    if (const char* next = MatchIndexedVariable(s, "Anim", value, index)) {
        const int h = FindName(index.c_str(), kTauntHandNames, kTauntHandCount);
        if (h < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A TAUNT TYPE: [",
                                                    kTauntHandNames, kTauntHandCount));
        if (taunts.empty())
            return FailStatement(s, " <- TAUNT TYPE IS EMPTY, SHOULD DEFINE NAME FIRST");
        Taunt& newest = taunts.back();
        if (!newest.files[h].empty())
            return FailStatement(s, " <- DUPLICATED ANIMATION FOR TAUNT");
        newest.files[h] = std::string(kAnimFolder) + value;
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

int CHunterResource::AddOrFind(C3DModel& set, const std::string& file) {
    // A file named twice (two models on one mesh file, a taunt that reuses a
    // common animation) is loaded once and shared.
    const int existing = set.FindHandle(file.c_str());
    // FindHandle looks up the same file text in the given set; only a miss adds a new resource.
    return existing >= 0 ? existing : set.AddResource(file.c_str());
}

int CHunterResource::LoadIfPresent(const std::string& file) {
    CResourceLoader* loader = GetContext().resources;
    CDisk* disk = GetContext().disk;
    // Without a loader nothing loads. With a disk, a missing file gives -1 before any load is
    // tried; without a disk, the load is tried directly.
    if (!loader || (disk && !disk->Exist(file.c_str())))
        return -1;
    return loader->LoadResource(file.c_str());
}

bool CHunterResource::LoadSkins(Model& model) {
    // Skins live in "Tex" beside the model: "<Folder>\Tex\<Folder>N.tex", or else
    // "<Folder>\Tex\SkinN.tex", N = 1..3.
    const size_t cut = model.file.find_last_of('\\');
    // A model file with fewer than two backslashes has no folder name, so it loads no skins and
    // still succeeds.
    if (cut == std::string::npos)
        return true;
    const std::string folder = model.file.substr(0, cut);
    const size_t cut2 = folder.find_last_of('\\');
    if (cut2 == std::string::npos)
        return true;
    const std::string name = folder.substr(cut2 + 1);
    // For example, "Data\Hunters\H1\m.mdl" gives folder "Data\Hunters\H1" and name "H1". Skin 1
    // tries "Data\Hunters\H1\Tex\H11.tex" and then "...\Tex\Skin1.tex". Only the generic name is
    // logged when both are missing.
    for (int n = 1; n <= kSkinCount; ++n) {
        const std::string named = folder + "\\Tex\\" + name + std::to_string(n) + ".tex";
        const std::string generic = folder + "\\Tex\\Skin" + std::to_string(n) + ".tex";
        int handle = LoadIfPresent(named);
        if (handle < 0)
            handle = LoadIfPresent(generic);
        if (handle < 0) {
            LogError("*** Could not load model skin \"%s\" from hunter!!!", generic.c_str());
            return false;
        }
        model.skins[n - 1] = handle;
    }
    return true;
}

// Frees whatever the failed load got, reports the end with 0, and returns 0 for the caller to pass
// on.
int CHunterResource::Fail(CLoadingListener* progress) {
    Release();
    if (progress)
        progress->OnLoadEnd(0);
    return 0;
}

int CHunterResource::LoadResources(CLoadingListener* progress) {
    if (IsLoaded())
        return 1;
    // Marked loaded before any file loads because Release returns early when the profile is not
    // loaded. A Fail partway through then still frees the handles already taken.
    SetLoaded(1);
    if (progress) {
        progress->OnLoadBegin();
        progress->OnLoadProgress(kProfileHunters, 0.0f);
    }
    CResourceLoader* loader = GetContext().resources;
    CWorldServices* world = loader ? loader->GetWorld() : nullptr;
    // Both model sets get the world before any file is added to them.
    m_firstPerson.SetWorld(world);
    m_thirdPerson.SetWorld(world);

    if (!LoadPreloads(loader))
        return Fail(progress);
    if (progress)
        progress->OnLoadProgress(kProfileHunters, 0.3f);
    if (!LoadModels())
        return Fail(progress);
    if (progress)
        progress->OnLoadProgress(kProfileHunters, 0.6f);
    if (!LoadAnimations())
        return Fail(progress);
    if (progress)
        progress->OnLoadProgress(kProfileHunters, 0.8f);
    if (!LoadHandsModel())
        return Fail(progress);
    // Runs after the fresh sets are filled, so loaded items can add their hunter animations to
    // them.
    AddLoadedItemAnimations();
    if (progress) {
        progress->OnLoadProgress(kProfileHunters, 1.0f);
        progress->OnLoadEnd(1);
    }
    return 1;
}

bool CHunterResource::LoadPreloads(CResourceLoader* loader) {
    for (const std::string& file : m_preloads) {
        // Without a loader every preload counts as failed, so a profile with any preloads fails to
        // load.
        const int handle = loader ? loader->LoadResource(file.c_str()) : -1;
        if (handle < 0) {
            LogError("*** Could not preload resource \"%s\" from \"%s\"!!!", file.c_str(),
                     GetFilePath().c_str());
            return false;
        }
        m_preloadHandles.push_back(handle);
    }
    return true;
}

bool CHunterResource::LoadModels() {
    for (Model& model : m_models) {
        // AddOrFind lets two models on one mesh file share a handle. Skins are loaded per model,
        // even when models share a mesh.
        model.model = AddOrFind(m_thirdPerson, model.file);
        if (model.model < 0) {
            LogError("*** Could not load model \"%s\" from \"%s\"!!!", model.file.c_str(),
                     GetFilePath().c_str());
            return false;
        }
        if (!LoadSkins(model))
            return false;
    }
    return true;
}

// The third-person animations, then the taunts' animations of each hand.
bool CHunterResource::LoadAnimations() {
    const char* path = GetFilePath().c_str();
    for (const char* file : kAnimationFiles) {
        const int handle = AddOrFind(m_thirdPerson, file);
        if (handle < 0) {
            LogError("*** Could not load animation \"%s\" from \"%s\"!!!", file, path);
            return false;
        }
        m_animationHandles.push_back(handle);
    }
    for (Taunt& taunt : m_taunts)
        for (int h = 0; h < kTauntHandCount; ++h) {
            // Empty hand slots are skipped, so their handles stay as they were (-1 after Release).
            if (taunt.files[h].empty())
                continue;
            taunt.handles[h] = AddOrFind(m_thirdPerson, taunt.files[h]);
            if (taunt.handles[h] < 0) {
                LogError("*** Could not load taunt animation \"%s\" from \"%s\"!!!",
                         taunt.files[h].c_str(), path);
                return false;
            }
        }
    return true;
}

bool CHunterResource::LoadHandsModel() {
    // The hands go into the first-person set, unlike every other model and animation.
    m_handsModel = AddOrFind(m_firstPerson, kHandsModel);
    if (m_handsModel < 0) {
        LogError("*** Could not load model \"%s\" from \"%s\"!!!", kHandsModel,
                 GetFilePath().c_str());
        return false;
    }
    return true;
}

// Items that stayed loaded while this profile was released put their hunter
// animations back into the fresh sets.
void CHunterResource::AddLoadedItemAnimations() {
    if (CDatabase* db = GetContext().database) {
        for (CProfile* p = db->GetFirst(); p; p = db->GetNext())
            if (p->GetType() == kProfileItems && p->IsLoaded())
                static_cast<CItemResource*>(p)->AddHunterAnimations(*this);
    }
}

void CHunterResource::Release() {
    if (!IsLoaded())
        return;
    // Cleared first, so a second Release, or the one inside Fail after this, does nothing.
    SetLoaded(0);
    CResourceLoader* loader = GetContext().resources;
    // Preload handles and skins came through the loader and are released one by one. Animation and
    // model handles belong to the two sets, so they are only forgotten here and freed when the
    // sets are released below.
    for (int handle : m_preloadHandles)
        if (loader)
            loader->ReleaseResource(handle);
    m_preloadHandles.clear();
    m_animationHandles.clear();
    for (Model& model : m_models) {
        for (int& skin : model.skins) {
            if (skin >= 0 && loader)
                loader->ReleaseResource(skin);
            skin = -1;
        }
        model.model = -1;
    }
    for (Taunt& taunt : m_taunts)
        for (int& handle : taunt.handles) handle = -1;
    m_handsModel = -1;
    m_firstPerson.Release();
    m_thirdPerson.Release();
}
