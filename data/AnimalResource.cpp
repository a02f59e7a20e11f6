/*
 * Reads an animal profile into per-section settings, then loads and releases the resources those
 * settings name. Load runs the base reader over the plain and seasonal section names. ReadSection
 * maps each section to one statement reader, and each reader matches a statement name, checks its
 * indexes and values, stores them, and marks a rejected statement with a marker text. Once reading
 * is done, Load builds the antler pieces and lists the skins found on disk. LoadResources later
 * loads models, animations, morph targets, preloads and skin textures and keeps the handles that
 * Release gives back; Reset clears all of it.
 */
#include "data/AnimalResource.h"

#include <cstdio>

#include "data/ProfileVocabulary.h"
#include "data/ResourceLoader.h"
#include "common/NameUtils.h"
#include "engine/core/Disk.h"
#include "common/Rounding.h"

using namespace profile_text;

// The twelve plain section names, in the same order as the first twelve reader names below.
const char* const CAnimalResource::kSectionNames[kSectionCount] = {
    "General",   "Size",     "Senses",    "Grouping", "Behavior", "Physics",
    "Animation", "Skeleton", "KillZones", "Tracks",   "Antlers",  "Fight"};

// ReadSection passes an index below kSectionCount straight on as a section, so the plain names
// must follow the kSection values. The six seasonal names come after them, Grouping before
// Behavior, with each group's seasons in the same order, so the offset past kSectionCount modulo 3
// is the season.
const char* const CAnimalResource::kReaderSectionNames[kReaderSectionCount] = {
    "General",
    "Size",
    "Senses",
    "Grouping",
    "Behavior",
    "Physics",
    "Animation",
    "Skeleton",
    "KillZones",
    "Tracks",
    "Antlers",
    "Fight",
    "Grouping[Pre-Rut]",
    "Grouping[Rut]",
    "Grouping[Post-Rut]",
    "Behavior[Pre-Rut]",
    "Behavior[Rut]",
    "Behavior[Post-Rut]"};

namespace {

// Size of the buffer for one skeleton factor statement, and so the most factors it can hold.
constexpr int kMaxFactors = 64;
// Size of the buffer for one track frame statement.
constexpr int kMaxFrames = 16;
// Cap on the files FindAllFiles lists from the footstep sounds folder.
constexpr int kMaxFoundFiles = 255;

// Markers of rejected statements.
constexpr const char* kGenderIndex = " <- INDEX MUST BE AN ANIMAL GENDER: [";
constexpr const char* kSecondGenderIndex = " <- 2nd INDEX MUST BE AN ANIMAL GENDER: [";
constexpr const char* kAtLeastOneSound = " <- MUST HAVE AT LEAST ONE SOUND FILENAME";
constexpr const char* kAtLeastOneBone = " <- MUST HAVE AT LEAST ONE BONE";
constexpr const char* kAnimationIndex = " <- INDEX MUST BE AN ANIMATION TYPE: [";
constexpr const char* kTimesOfDayRequired = " <- MUST HAVE AT LEAST ONE TIME OF DAY: [";
constexpr const char* kEachTimeOfDay = " <- EACH VALUE MUST BE A TIME OF DAY: [";

// Builds a rejection marker by handing the marker and the gender name table to MarkerWithNames;
// the two helpers below do the same for animations and times of day.
std::string Genders(const char* marker) {
    return MarkerWithNames(marker, kAnimalGenderNames, kAnimalGenderCount);
}
std::string Animations(const char* marker) {
    return MarkerWithNames(marker, kAnimalAnimationNames, kAnimalAnimationCount);
}
std::string TimesOfDay(const char* marker) {
    return MarkerWithNames(marker, kTimeOfDayNames, kTimeOfDayCount);
}

// The seasons a statement of a Grouping or Behavior section applies to.
template <class Apply>
void ForSeasons(int season, Apply&& apply) {
    // A season of 0..2 names one seasonal section and sets only that season; any other value, such
    // as -1 or 3, sets seasons 0, 1 and 2.
    if (season >= 0 && season < 3) {
        apply(season);
        return;
    }
    for (int s = 0; s < 3; ++s) apply(s);
}

// IsAvailable checks m_general.Type, which the Type statement sets, against these codes.
bool IsAnimalKind(int kind) {
    // Animal, Deer, Bird, Duck, Fish.
    return kind == 3 || kind == 4 || kind == 9 || kind == 10 || kind == 12;
}

// Each key table pairs a statement name with a pointer to the member it fills, so one loop in a
// reader handles every name in the group; tables are tried in order and the first match decides.
struct FloatKey {
    const char* name;
    float SeasonBehavior::*member;
};
// Behavior floats, written to every season that ForSeasons picks.
const FloatKey kBehaviorFloats[] = {
    {"SightFleeDistance", &SeasonBehavior::SightFleeDistance},
    {"SmellFleeDistance", &SeasonBehavior::SmellFleeDistance},
    {"HearFleeDistance", &SeasonBehavior::HearFleeDistance},
    {"MinSenseBlackoutTime", &SeasonBehavior::MinSenseBlackoutTime},
    {"MaxSenseBlackoutTime", &SeasonBehavior::MaxSenseBlackoutTime},
    {"MinFleeingTime", &SeasonBehavior::MinFleeingTime},
    {"MaxFleeingTime", &SeasonBehavior::MaxFleeingTime},
    {"MinAlertTime", &SeasonBehavior::MinAlertTime},
    {"MaxAlertTime", &SeasonBehavior::MaxAlertTime},
    {"ChangeMoveSpeedUnawareMinTime", &SeasonBehavior::ChangeMoveSpeedUnawareMinTime},
    {"ChangeMoveSpeedUnawareMaxTime", &SeasonBehavior::ChangeMoveSpeedUnawareMaxTime},
    {"MaxTimeOnWater", &SeasonBehavior::MaxTimeOnWater},
    {"HeightFromGround", &SeasonBehavior::HeightFromGround},
    {"FishingHeightFromGround", &SeasonBehavior::FishingHeightFromGround},
    {"FishingProbability", &SeasonBehavior::FishingProbability},
    {"SwimmingHeightFromGround", &SeasonBehavior::SwimmingHeightFromGround},
    {"LayMinDuration", &SeasonBehavior::LayMinDuration},
    {"LayMaxDuration", &SeasonBehavior::LayMaxDuration},
};

// Statements that list times of day; ReadTimeFlags stores each one as a 0/1 flag per time of day.
struct TimeFlagsKey {
    const char* name;
    int32_t (SeasonBehavior::*member)[kTimeOfDayCount];
};
const TimeFlagsKey kTimeFlagKeys[] = {
    {"MoveToWoodsTime", &SeasonBehavior::MoveToWoodsTime},
    {"MoveToWaterTime", &SeasonBehavior::MoveToWaterTime},
    {"LayTime", &SeasonBehavior::LayTime},
    {"EatTime", &SeasonBehavior::EatTime},
};

struct PhysicsKey {
    const char* name;
    float AnimalPhysics::*member;
};
const PhysicsKey kPhysicsFloats[] = {
    {"Acceleration", &AnimalPhysics::Acceleration},
    {"Friction", &AnimalPhysics::Friction},
    {"GroundAlignFactor", &AnimalPhysics::GroundAlignFactor},
    {"RollFXFactor", &AnimalPhysics::RollFXFactor},
    {"MaxMoveAngle", &AnimalPhysics::MaxMoveAngle},
    {"BodyRadius", &AnimalPhysics::BodyRadius},
    {"BodyHeight", &AnimalPhysics::BodyHeight},
    {"MaxObstacleHeight", &AnimalPhysics::MaxObstacleHeight},
};

struct SkeletonFloatKey {
    const char* name;
    float AnimalSkeleton::*member;
};
const SkeletonFloatKey kSkeletonFloats[] = {
    {"HeadMoveMinPitch", &AnimalSkeleton::HeadMoveMinPitch},
    {"HeadMoveMaxPitch", &AnimalSkeleton::HeadMoveMaxPitch},
    {"HeadMoveMinYaw", &AnimalSkeleton::HeadMoveMinYaw},
    {"HeadMoveMaxYaw", &AnimalSkeleton::HeadMoveMaxYaw},
    {"SmellingSpeed", &AnimalSkeleton::SmellingSpeed},
    {"SmellingAngle", &AnimalSkeleton::SmellingAngle},
    {"TailRollSpeed", &AnimalSkeleton::TailRollSpeed},
    {"TailRollAngle", &AnimalSkeleton::TailRollAngle},
    {"AntlerEarPitch", &AnimalSkeleton::AntlerEarPitch},
    {"AntlerEarRoll", &AnimalSkeleton::AntlerEarRoll},
};

// Bone name lists; each statement replaces the whole list.
struct BoneListKey {
    const char* name;
    std::vector<std::string> AnimalSkeleton::*member;
};
const BoneListKey kBoneLists[] = {
    {"HeadMoveBones", &AnimalSkeleton::HeadMoveBones},
    {"TailMoveBones", &AnimalSkeleton::TailMoveBones},
    {"SpineMoveBones", &AnimalSkeleton::SpineMoveBones},
};

// Factor lists, each with its own rejection marker; unlike bone lists, a statement appends to the
// factors already stored.
struct FactorKey {
    const char* name;
    std::vector<float> AnimalSkeleton::*member;
    const char* marker;
};
const FactorKey kFactorLists[] = {
    {"HeadMovePitchFactors", &AnimalSkeleton::HeadMovePitchFactors,
     " <- MUST HAVE AT LEAST ONE PITCH FACTOR"},
    {"TailMovePitchFactors", &AnimalSkeleton::TailMovePitchFactors,
     " <- MUST HAVE AT LEAST ONE PITCH FACTOR"},
    {"HeadMoveYawFactors", &AnimalSkeleton::HeadMoveYawFactors,
     " <- MUST HAVE AT LEAST ONE YAW FACTOR"},
    {"SpineMoveYawFactors", &AnimalSkeleton::SpineMoveYawFactors,
     " <- MUST HAVE AT LEAST ONE YAW FACTOR"},
    {"HeadMoveRollFactors", &AnimalSkeleton::HeadMoveRollFactors,
     " <- MUST HAVE AT LEAST ONE ROLL FACTOR"},
    {"TailMoveRollFactors", &AnimalSkeleton::TailMoveRollFactors,
     " <- MUST HAVE AT LEAST ONE ROLL FACTOR"},
};

// Track file lists, each replaced by its statement; the marker rejects an empty list.
struct FileListKey {
    const char* name;
    std::vector<std::string> AnimalTracks::*member;
    const char* marker;
};
const FileListKey kTrackFileLists[] = {
    {"FootstepMarks", &AnimalTracks::FootstepMarks,
     " <- MUST HAVE AT LEAST ONE FOOTSTEP MARK FILENAME"},
    {"DroppingFiles", &AnimalTracks::DroppingFiles,
     " <- MUST HAVE AT LEAST ONE DROPPINGS FILENAME"},
    {"ScrapeMarks", &AnimalTracks::ScrapeMarks, " <- MUST HAVE AT LEAST ONE SCRAPE FILENAME"},
};

// Frame lists per animation, which ReadTracks appends to after rounding each frame to an integer.
struct FrameListKey {
    const char* name;
    std::vector<int32_t> (AnimalTracks::*member)[kAnimalAnimationCount];
};
const FrameListKey kTrackFrameLists[] = {
    {"FootstepFrames", &AnimalTracks::FootstepFrames},
    {"DustFXFrames", &AnimalTracks::DustFXFrames},
    {"BreathFrames", &AnimalTracks::BreathFrames},
};

// Integer track settings, read with ToInt.
struct TrackIntKey {
    const char* name;
    int32_t AnimalTracks::*member;
};
const TrackIntKey kTrackIntegers[] = {
    {"FootstepSoundsVariations", &AnimalTracks::FootstepSoundsVariations},
    {"MinDropPerLoad", &AnimalTracks::MinDropPerLoad},
    {"MaxDropPerLoad", &AnimalTracks::MaxDropPerLoad},
    {"MinDropMinutes", &AnimalTracks::MinDropMinutes},
    {"MaxDropMinutes", &AnimalTracks::MaxDropMinutes},
};

// Antler scale ranges per gameplay level, written as percentages and stored divided by 100.
struct AntlerScaleKey {
    const char* name;
    AntlerScaleRange AntlerLevelParams::*member;
};
const AntlerScaleKey kAntlerScales[] = {
    {"MainBeamScale", &AntlerLevelParams::MainBeamScale},
    {"TinesScale", &AntlerLevelParams::TinesScale},
    {"OthersScale", &AntlerLevelParams::OthersScale},
    {"PerAxisScale", &AntlerLevelParams::PerAxisScale},
};

// Single antler values per gameplay level, divided by 100 only when the text holds a %.
struct AntlerValueKey {
    const char* name;
    float AntlerLevelParams::*member;
};
const AntlerValueKey kAntlerValues[] = {
    {"MaxRotation", &AntlerLevelParams::MaxRotation},
    {"Special", &AntlerLevelParams::Special},
    {"Spike", &AntlerLevelParams::Spike},
    {"MainBoth", &AntlerLevelParams::MainBoth},
    {"MainBeamVarScale", &AntlerLevelParams::MainBeamVarScale},
    {"MainBeamVarRot", &AntlerLevelParams::MainBeamVarRot},
    {"AbnormalBoth", &AntlerLevelParams::AbnormalBoth},
    {"AbnormalNeither", &AntlerLevelParams::AbnormalNeither},
    {"EPointsBoth", &AntlerLevelParams::EPointsBoth},
    {"EPointsNeither", &AntlerLevelParams::EPointsNeither},
    {"HighNubChance", &AntlerLevelParams::HighNubChance},
    {"HighPerNubChance", &AntlerLevelParams::HighPerNubChance},
    {"LowPerNubChance", &AntlerLevelParams::LowPerNubChance},
    {"MinimumTRecordBook", &AntlerLevelParams::MinimumTRecordBook},
    {"MinimumNTRecordBook", &AntlerLevelParams::MinimumNTRecordBook},
    {"MinimumTWorldRecord", &AntlerLevelParams::MinimumTWorldRecord},
    {"MinimumNTWorldRecord", &AntlerLevelParams::MinimumNTWorldRecord},
    {"MinFinalScoreToAnimalValue", &AntlerLevelParams::MinFinalScoreToAnimalValue},
    {"MaxFinalScoreToAnimalValue", &AntlerLevelParams::MaxFinalScoreToAnimalValue},
};

// "folder\file" with runs of backslashes collapsed; empty without a folder.
std::string JoinFolder(const std::string& folder, const char* file) {
    // An empty folder gives an empty path; LoadModels skips an empty path, so that animation or
    // morph target stays marked absent.
    if (folder.empty())
        return std::string();
    std::string path = folder + "\\" + file;
    // Joining a folder that ends in a backslash would double it: "A\" and "b" give "A\\b",
    // collapsed to "A\b".
    CollapseDoubleBackslashes(path);
    return path;
}

}  // namespace

CAnimalResource::CAnimalResource(int32_t id, const ProfileContext& context)
    : CProfile(id, context) {
    // The qualified call runs this class's Reset, which also resets the CProfile part.
    CAnimalResource::Reset();
}

CAnimalResource::~CAnimalResource() {
    CAnimalResource::ReleaseAndReset();
}

// Returns every read setting to its default. The handle lists and skins are cleared here without
// being given back, so a loaded resource needs Release before Reset.
void CAnimalResource::Reset() {
    CProfile::Reset();
    m_general = AnimalGeneral();
    m_size = AnimalSize();
    m_senses = AnimalSenses();
    for (auto& g : m_grouping) g = SeasonGrouping();
    for (auto& b : m_behavior) b = SeasonBehavior();
    m_physics = AnimalPhysics();
    m_animation = AnimalAnimationInfo();
    m_skeleton = AnimalSkeleton();
    m_killZones = AnimalKillZones();
    m_tracks = AnimalTracks();
    for (auto& p : m_antlerParams) p = AntlerLevelParams();
    m_fightSounds.clear();
    // These are the per-gender flags that HasAnimation and HasMorphTarget answer from.
    for (auto& flags : m_animationPresent)
        for (bool& f : flags) f = false;
    for (auto& flags : m_morphPresent)
        for (bool& f : flags) f = false;
    m_preloadHandles.clear();
    m_skins.clear();
    m_antlerPieces.Clear();
}

// Available only for one of the animal kinds with at least one model listed for some gender; the
// models need not be loaded yet.
bool CAnimalResource::IsAvailable() const {
    if (!IsAnimalKind(m_general.Type))
        return false;
    for (const auto& models : m_general.Models)
        if (!models.empty())
            return true;
    return false;
}

const AntlerLevelParams& CAnimalResource::GetAntlerParams(int level) const {
    // Clamps the level to 0..2, so -1 gives level 0's parameters and 5 gives level 2's.
    return m_antlerParams[level < 0 ? 0 : (level > 2 ? 2 : level)];
}

std::string CAnimalResource::GetAnimationPath(int gender, int animation) const {
    // Out-of-range indexes answer an empty path, as does a gender whose AnimFolder is empty.
    if (gender < 0 || gender >= kAnimalGenderCount || animation < 0 ||
        animation >= kAnimalAnimationCount)
        return std::string();
    return JoinFolder(m_general.AnimFolder[gender], kAnimalAnimationFiles[animation]);
}

std::string CAnimalResource::GetMorphTargetPath(int gender, int target) const {
    if (gender < 0 || gender >= kAnimalGenderCount || target < 0 ||
        target >= kAnimalMorphTargetCount)
        return std::string();
    return JoinFolder(m_general.MorphFolder[gender], kAnimalMorphTargetFiles[target]);
}

const AnimalSkin* CAnimalResource::GetSkin(int i) const {
    // Skins of both genders share one index range, with gender 0's skins first in the order
    // BuildSkins adds them.
    if (i < 0 || i >= GetSkinCount())
        return nullptr;
    return &m_skins[static_cast<size_t>(i)];
}

bool CAnimalResource::HasAnimation(int gender, int animation) const {
    // Stays false until LoadModels has found and loaded the file.
    return gender >= 0 && gender < kAnimalGenderCount && animation >= 0 &&
           animation < kAnimalAnimationCount && m_animationPresent[gender][animation];
}

bool CAnimalResource::HasMorphTarget(int gender, int target) const {
    return gender >= 0 && gender < kAnimalGenderCount && target >= 0 &&
           target < kAnimalMorphTargetCount && m_morphPresent[gender][target];
}

// ---------------------------------------------------------------- loading

int CAnimalResource::Load(const char* path) {
    // A failed read stops here, before the antler pieces or skins are built.
    if (!Read(path, kReaderSectionNames, kReaderSectionCount))
        return 0;
    // The antler pieces are built from this profile, so they depend on the Antlers settings that
    // Read has just stored.
    if (!m_antlerPieces.LoadFromProfile(this)) {
        LogError("READING(%s): Error while creating antler system information...",
                 GetFilePath().c_str());
        return 0;
    }
    // Skins are only listed from files on disk here; their textures load in LoadResources.
    BuildSkins();
    return 1;
}

// Lists skins per gender from numbered files. For genders 0 and 1, n counts up from 1 and stops at
// the first n that lacks either its texture or its alpha file. Example: if Skin1, Skin2 and their
// _a files exist and Skin3 does not, that gender gets two skins; a missing Skin2 would also hide
// any Skin3.
void CAnimalResource::BuildSkins() {
    m_skins.clear();
    // Without a disk no skins are listed.
    CDisk* disk = GetContext().disk;
    if (!disk)
        return;
    for (int gender = 0; gender < 2; ++gender) {  // Male and Female; fawns have none
        for (int n = 1;; ++n) {
            char texture[64], alpha[64];
            std::snprintf(texture, sizeof(texture), "\\Tex\\Skin%d.tex", n);
            std::snprintf(alpha, sizeof(alpha), "\\Tex\\Skin%d_a.tex", n);
            AnimalSkin skin;
            // The path is the profile folder, then the gender name, then the numbered file; for
            // example, the alpha of skin 2 ends in "\Tex\Skin2_a.tex".
            skin.texturePath = GetFolder() + kAnimalGenderNames[gender] + texture;
            skin.alphaPath = GetFolder() + kAnimalGenderNames[gender] + alpha;
            if (!disk->Exist(skin.texturePath.c_str()) || !disk->Exist(skin.alphaPath.c_str()))
                break;
            m_skins.push_back(std::move(skin));
        }
    }
}

int CAnimalResource::ReadSection(char* body, int sectionIndex) {
    if (sectionIndex < 0 || sectionIndex >= kReaderSectionCount)
        return 0;
    // Plain sections, including the unseasoned Grouping and Behavior, pass kAllSeasons, which
    // ForSeasons spreads over every season unless it lies in 0..2.
    if (sectionIndex < kSectionCount)
        return ReadSectionBody(body, sectionIndex, kAllSeasons);
    // Offsets 0..2 are Grouping and 3..5 are Behavior, with the season taken modulo 3; for
    // example, offset 4 reads as Behavior for season 1.
    const int seasonal = sectionIndex - kSectionCount;
    return ReadSectionBody(body, seasonal < 3 ? kSectionGrouping : kSectionBehavior, seasonal % 3);
}

// Runs the section's statement reader over the body through ReadStatements. On success each reader
// answers the position just after the statement it accepted. An unknown section answers 0.
int CAnimalResource::ReadSectionBody(char* body, int section, int season) {
    switch (section) {
        case kSectionGeneral:
            return ReadStatements(body, [this](const char* s) { return ReadGeneral(s); });
        case kSectionSize:
            return ReadStatements(body, [this](const char* s) { return ReadSize(s); });
        case kSectionSenses:
            return ReadStatements(body, [this](const char* s) { return ReadSenses(s); });
        case kSectionGrouping:
            return ReadStatements(
                body, [this, season](const char* s) { return ReadGrouping(s, season); });
        case kSectionBehavior:
            return ReadStatements(
                body, [this, season](const char* s) { return ReadBehavior(s, season); });
        case kSectionPhysics:
            return ReadStatements(body, [this](const char* s) { return ReadPhysics(s); });
        case kSectionAnimation:
            return ReadStatements(body, [this](const char* s) { return ReadAnimation(s); });
        case kSectionSkeleton:
            return ReadStatements(body, [this](const char* s) { return ReadSkeleton(s); });
        case kSectionKillZones:
            return ReadStatements(body, [this](const char* s) { return ReadKillZones(s); });
        case kSectionTracks:
            return ReadStatements(body, [this](const char* s) { return ReadTracks(s); });
        case kSectionAntlers:
            return ReadStatements(body, [this](const char* s) { return ReadAntlers(s); });
        case kSectionFight:
            return ReadStatements(body, [this](const char* s) { return ReadFight(s); });
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- General .. Behavior

// "Models[gender] = file = percentage%, ...;": the models a gender is drawn from,
// each with its probability.
const char* CAnimalResource::ReadModels(const char* s, const char* next, const std::string& value,
                                        const std::string& index) {
    // The index is a gender name; the value is a list of "file = percentage" items.
    const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
    if (gender < 0)
        return FailStatement(s, Genders(kGenderIndex));
    std::vector<std::string> items;
    if (SplitValueList(value.c_str(), items, false) == 0)
        return FailStatement(s, " <- MUST HAVE AT LEAST ONE MODEL");
    std::vector<AnimalModelChoice> choices;
    // Every item is checked before anything is stored, so a rejected statement leaves the gender's
    // models unchanged.
    for (const std::string& item : items) {
        std::string file, percentage;
        if (!SplitAssignment(item.c_str(), file, percentage, 0))
            return FailStatement(s,
                                 " <- MUST BE \"FILENAME EQUALS TO PERCENTAGE\", LIKE "
                                 "\"AnimalFilename.j3d = 100%%\".");
        // Percent signs become spaces so that ToFloat sees only the number: "75%" gives 0.75 after
        // the division below.
        for (char& c : percentage)
            if (c == '%')
                c = ' ';
        const float probability = ToFloat(percentage.c_str()) / 100.0f;
        // The negated test also rejects NaN; 0% and anything above 100% fail.
        if (!(probability > 0.0f && probability <= 1.0f))
            return FailStatement(s,
                                 " <- MODEL PROBABILITY IS INVALID OR ZERO, THE VALID RANGE IS "
                                 "(0%%, 100%%]");
        choices.push_back({file, probability});
    }
    auto& models = m_general.Models[gender];
    // Choices are appended, not replaced, so two Models statements for one gender add up their
    // choices; nothing checks that the probabilities sum to 1.
    models.insert(models.end(), choices.begin(), choices.end());
    return next;
}

// Tries each known statement name in turn. The first match decides how the statement is read, and
// a name that matches nothing is rejected with kUnknownVariable.
const char* CAnimalResource::ReadGeneral(const char* s) {
    std::string value, index;
    const char* next;
    if ((next = MatchVariable(s, "Name", value))) {
        m_general.Name = value;
        return next;
    }
    if ((next = MatchVariable(s, "IsTrophy", value)))
        return ReadTrueFalse(s, next, value, m_general.IsTrophy, kMustUseTrueOrFalse);
    if ((next = MatchVariable(s, "IllegalKill", value)))
        return ReadTrueFalse(s, next, value, m_general.IllegalKill, kMustUseTrueOrFalse);
    if ((next = MatchVariable(s, "Dangerous", value)))
        return ReadTrueFalse(s, next, value, m_general.Dangerous, kMustUseTrueOrFalse);
    if ((next = MatchVariable(s, "Type", value)))
        return ReadChoice(s, next, value, kProfileAgentKindNames, kProfileAgentKindCount,
                          " <- TYPE MUST BE AN AGENT TYPE: [", m_general.Type);
    if ((next = MatchIndexedVariable(s, "Models", value, index)))
        return ReadModels(s, next, value, index);
    // AnimFolder, MorphFolder and AlertSound are per-gender texts handled alike; texts points at
    // the array that the gender indexes.
    struct GenderText {
        const char* name;
        std::string* texts;
    };
    const GenderText genderTexts[] = {{"AnimFolder", m_general.AnimFolder},
                                      {"MorphFolder", m_general.MorphFolder},
                                      {"AlertSound", m_general.AlertSound}};
    for (const GenderText& key : genderTexts) {
        if ((next = MatchIndexedVariable(s, key.name, value, index))) {
            const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
            if (gender < 0)
                return FailStatement(s, Genders(kGenderIndex));
            key.texts[gender] = value;
            return next;
        }
    }
    if ((next = MatchIndexedVariable(s, "CustomSoundFiles", value, index))) {
        const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
        if (gender < 0)
            return FailStatement(s, Genders(kGenderIndex));
        std::vector<std::string> files;
        if (SplitValueList(value.c_str(), files, false) == 0)
            return FailStatement(s, kAtLeastOneSound);
        // Replaces the gender's list; an empty list was rejected above.
        m_general.CustomSoundFiles[gender] = std::move(files);
        return next;
    }
    // Each Preloads item goes through FindFiles, which adds what it finds to m_general.Preloads.
    // When FindFiles answers false the statement is rejected, but files added by earlier items
    // stay. An empty list is accepted and adds nothing.
    if ((next = MatchVariable(s, "Preloads", value))) {
        std::vector<std::string> items;
        SplitValueList(value.c_str(), items, false);
        for (const std::string& item : items)
            if (!FindFiles(item, m_general.Preloads))
                return FailStatement(s, " <- NO ACTUAL FILE FOUND HERE (" + item + ")");
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadSize(const char* s) {
    std::string value, index;
    const char* next;
    struct RangeKey {
        const char* name;
        float* min;
        float* max;
        const char* countMarker;
        const char* orderMarker;
    };
    // Weight and ModelScale share one shape: a gender index and exactly two numbers, minimum
    // first. For example, Weight with the value "50, 100" stores 50 and 100 for that gender, while
    // "100, 50" is rejected.
    const RangeKey keys[] = {
        {"Weight", m_size.MinWeight, m_size.MaxWeight,
         " <- MUST BE MINIMAL WEIGHT AND MAXIMUM WEIGHT, LIKE \"50, 100\"",
         " <- MINIMAL WEIGHT GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)"},
        {"ModelScale", m_size.MinModelScale, m_size.MaxModelScale,
         " <- MUST BE MINIMAL MODEL SCALE AND MAXIMUM MODEL SCALE, LIKE \"0.75, 1\"",
         " <- MINIMAL MODEL SCALE GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)"},
    };
    for (const RangeKey& key : keys) {
        if ((next = MatchIndexedVariable(s, key.name, value, index))) {
            const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
            if (gender < 0)
                return FailStatement(s, Genders(kGenderIndex));
            float range[2];
            // Asks for at least 2 and at most 2 numbers, so any other count is rejected.
            if (ParseFloatList(value.c_str(), range, 2, 2, false) != 2)
                return FailStatement(s, key.countMarker);
            if (range[0] > range[1])
                return FailStatement(s, key.orderMarker);
            key.min[gender] = range[0];
            key.max[gender] = range[1];
            return next;
        }
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadSenses(const char* s) {
    std::string value;
    const char* next;
    struct Key {
        const char* name;
        float* value;
    };
    const Key keys[] = {{"ViewAngle", &m_senses.ViewAngle},
                        {"Sight", &m_senses.Sight},
                        {"Smell", &m_senses.Smell},
                        {"Hearing", &m_senses.Hearing}};
    for (const Key& key : keys) {
        if ((next = MatchVariable(s, key.name, value))) {
            *key.value = ToFloat(value.c_str());
            return next;
        }
    }
    return FailStatement(s, kUnknownVariable);
}

namespace {

// Finds a group by case-insensitive name or appends a new one, so Group and GroupChance statements
// for one name share a record in each season. The reference points into the vector and holds only
// until the next group is added.
AnimalGroupDescriptor& FindOrAddGroup(SeasonGrouping& grouping, const std::string& name) {
    for (AnimalGroupDescriptor& group : grouping.groups)
        if (EqualsNoCase(group.name.c_str(), name.c_str()))
            return group;
    grouping.groups.emplace_back();
    grouping.groups.back().name = name;
    return grouping.groups.back();
}

}  // namespace

const char* CAnimalResource::ReadGrouping(const char* s, int season) {
    std::string value, index, index2;
    const char* next;
    // The first index is a free group name and the second is a gender; the value is the minimum
    // and maximum count.
    if ((next = MatchDoubleIndexedVariable(s, "Group", value, index, index2))) {
        const int gender = FindName(index2.c_str(), kAnimalGenderNames, kAnimalGenderCount);
        if (gender < 0)
            return FailStatement(s, Genders(kSecondGenderIndex));
        float range[2];
        if (ParseFloatList(value.c_str(), range, 2, 2, false) != 2)
            return FailStatement(s,
                                 " <- MUST BE MINIMAL ANIMALS AND MAXIMUM ANIMALS, LIKE \"1, 3\"");
        if (range[0] > range[1])
            return FailStatement(s,
                                 " <- MINIMAL ANIMALS GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)");
        // The range is checked once and then written, rounded with FloatToInt, to each season the
        // section covers, creating the group in any season that lacks it.
        ForSeasons(season, [&](int sn) {
            AnimalGroupDescriptor& group = FindOrAddGroup(m_grouping[sn], index);
            group.minCount[gender] = FloatToInt(range[0]);
            group.maxCount[gender] = FloatToInt(range[1]);
        });
        return next;
    }
    if ((next = MatchIndexedVariable(s, "GroupChance", value, index))) {
        const float chance = ToFloat(value.c_str());
        // GroupChance also creates the group if needed; the chance has no range check.
        ForSeasons(season, [&](int sn) { FindOrAddGroup(m_grouping[sn], index).chance = chance; });
        return next;
    }
    if ((next = MatchIndexedVariable(s, "Radius", value, index))) {
        const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
        if (gender < 0)
            return FailStatement(s, Genders(kGenderIndex));
        const float radius = ToFloat(value.c_str());
        ForSeasons(season, [&](int sn) { m_grouping[sn].Radius[gender] = radius; });
        return next;
    }
    if ((next = MatchVariable(s, "MinWaterHeightAllowed", value))) {
        const float v = ToFloat(value.c_str());
        ForSeasons(season, [&](int sn) { m_grouping[sn].MinWaterHeightAllowed = v; });
        return next;
    }
    if ((next = MatchVariable(s, "MinWaterHeightDesired", value))) {
        const float v = ToFloat(value.c_str());
        ForSeasons(season, [&](int sn) { m_grouping[sn].MinWaterHeightDesired = v; });
        return next;
    }
    if ((next = MatchVariable(s, "CreateOnWater", value))) {
        int32_t flag = 0;
        // A rejected true/false answers nullptr and writes to no season.
        if (!ReadTrueFalse(s, next, value, flag, kMustUseTrueOrFalse))
            return nullptr;
        ForSeasons(season, [&](int sn) { m_grouping[sn].CreateOnWater = flag; });
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

// "MovingAmount[time][gender] = type: amount, ...;": how much of each velocity
// type an animal moves at that time of day.
const char* CAnimalResource::ReadMovingAmount(const char* s, const char* next, int season,
                                              const std::string& value, const std::string& index,
                                              const std::string& index2) {
    // The first index is a time of day and the second a gender; each value item is "velocity type:
    // amount".
    const int time = FindName(index.c_str(), kTimeOfDayNames, kTimeOfDayCount);
    if (time < 0)
        return FailStatement(s, TimesOfDay(" <- 1st INDEX MUST BE A TIME OF DAY: ["));
    const int gender = FindName(index2.c_str(), kAnimalGenderNames, kAnimalGenderCount);
    if (gender < 0)
        return FailStatement(s, Genders(kSecondGenderIndex));
    std::vector<std::string> items;
    if (SplitValueList(value.c_str(), items, false) == 0)
        return FailStatement(s, " <- MUST HAVE AT LEAST ONE \"VELOCITY TYPE: AMOUNT\"");
    // The array starts at zero and is written whole, so velocity types left out of the statement
    // are set to 0 for that time and gender rather than kept.
    float amounts[kVelocityTypeCount] = {};
    for (const std::string& item : items) {
        int type = -1;
        // An item belongs to the first velocity type, in table order, whose name followed directly
        // by a colon StartsWithNoCase finds at the start of the item; a space before the colon
        // does not match.
        for (int v = 0; v < kVelocityTypeCount && type < 0; ++v) {
            const std::string pattern = std::string(kVelocityTypeNames[v]) + ":";
            if (StartsWithNoCase(item.c_str(), pattern.c_str()))
                type = v;
        }
        if (type < 0)
            return FailStatement(s,
                                 MarkerWithNames(" <- EACH VALUE MUST BE \"VELOCITY TYPE: AMOUNT\": [",
                                                 kVelocityTypeNames, kVelocityTypeCount));
        // The amount is read from just after the name and colon, so for a type named T, "T: 0.5"
        // yields 0.5.
        amounts[type] =
            ToFloat(item.c_str() + std::char_traits<char>::length(kVelocityTypeNames[type]) + 1);
    }
    ForSeasons(season, [&](int sn) {
        for (int v = 0; v < kVelocityTypeCount; ++v)
            m_behavior[sn].MovingAmount[time][gender][v] = amounts[v];
    });
    return next;
}

// A list of times of day, kept as one flag per time of day.
const char* CAnimalResource::ReadTimeFlags(const char* s, const char* next, int season,
                                           const std::string& value,
                                           int32_t (SeasonBehavior::*member)[kTimeOfDayCount]) {
    std::vector<std::string> items;
    if (SplitValueList(value.c_str(), items, false) == 0)
        return FailStatement(s, TimesOfDay(kTimesOfDayRequired));
    // Each listed time of day sets its flag to 1 and times left out are written as 0, so a
    // statement replaces the earlier set instead of adding to it; duplicates do no harm.
    int32_t flags[kTimeOfDayCount] = {};
    for (const std::string& item : items) {
        const int time = FindName(item.c_str(), kTimeOfDayNames, kTimeOfDayCount);
        if (time < 0)
            return FailStatement(s, TimesOfDay(kEachTimeOfDay));
        flags[time] = 1;
    }
    ForSeasons(season, [&](int sn) {
        for (int t = 0; t < kTimeOfDayCount; ++t)
            (m_behavior[sn].*member)[t] = flags[t];
    });
    return next;
}

const char* CAnimalResource::ReadBehavior(const char* s, int season) {
    std::string value, index, index2;
    const char* next;
    // Table floats are tried first, then the named flags, lists and indexed values; every one goes
    // to the seasons ForSeasons picks.
    for (const FloatKey& key : kBehaviorFloats) {
        if ((next = MatchVariable(s, key.name, value))) {
            const float v = ToFloat(value.c_str());
            ForSeasons(season, [&](int sn) { m_behavior[sn].*key.member = v; });
            return next;
        }
    }
    if ((next = MatchVariable(s, "AlertTailUp", value))) {
        int32_t flag = 0;
        if (!ReadTrueFalse(s, next, value, flag, kMustUseTrueOrFalse))
            return nullptr;
        ForSeasons(season, [&](int sn) { m_behavior[sn].AlertTailUp = flag; });
        return next;
    }
    if ((next = MatchVariable(s, "Fear", value))) {
        std::vector<std::string> names;
        if (SplitValueList(value.c_str(), names, false) == 0)
            return FailStatement(s, " <- MUST HAVE AT LEAST ONE AGENT NAME");
        // Replaces each covered season's list of agent names.
        ForSeasons(season, [&](int sn) { m_behavior[sn].Fear = names; });
        return next;
    }
    if ((next = MatchVariable(s, "AvoidWater", value))) {
        const int mode = FindName(value.c_str(), kAvoidWaterModeNames, kAvoidWaterModeCount);
        if (mode < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE AN AVOID WATER TYPE: [",
                                                    kAvoidWaterModeNames, kAvoidWaterModeCount));
        ForSeasons(season, [&](int sn) { m_behavior[sn].AvoidWater = mode; });
        return next;
    }
    // minTime records which of the two names matched, so one body serves both; the max name is
    // tried only when the min name does not match.
    const bool minTime = (next = MatchIndexedVariable(s, "ChangeMoveDirMinTime", value, index));
    if (minTime || (next = MatchIndexedVariable(s, "ChangeMoveDirMaxTime", value, index))) {
        const int state = FindName(index.c_str(), kAnimalAwarenessNames, kAnimalAwarenessCount);
        if (state < 0)
            return FailStatement(s,
                                 MarkerWithNames(" <- INDEX MUST BE AN ANIMAL CONSCIENCE STATUS: [",
                                                 kAnimalAwarenessNames, kAnimalAwarenessCount));
        const float v = ToFloat(value.c_str());
        ForSeasons(season, [&](int sn) {
            (minTime ? m_behavior[sn].ChangeMoveDirMinTime
                     : m_behavior[sn].ChangeMoveDirMaxTime)[state] = v;
        });
        return next;
    }
    if ((next = MatchIndexedVariable(s, "NoiseBehaviorSpeed", value, index))) {
        const int command =
            FindName(index.c_str(), kAnimalNoiseCommandNames, kAnimalNoiseCommandCount);
        if (command < 0)
            return FailStatement(
                s, MarkerWithNames(" <- INDEX MUST BE AN ANIMAL NOISE COMMAND TYPE: [",
                                   kAnimalNoiseCommandNames, kAnimalNoiseCommandCount));
        const float v = ToFloat(value.c_str());
        ForSeasons(season, [&](int sn) { m_behavior[sn].NoiseBehaviorSpeed[command] = v; });
        return next;
    }
    if ((next = MatchDoubleIndexedVariable(s, "MovingAmount", value, index, index2)))
        return ReadMovingAmount(s, next, season, value, index, index2);
    for (const TimeFlagsKey& key : kTimeFlagKeys)
        if ((next = MatchVariable(s, key.name, value)))
            return ReadTimeFlags(s, next, season, value, key.member);
    return FailStatement(s, kUnknownVariable);
}

// ---------------------------------------------------------------- Physics .. Fight

const char* CAnimalResource::ReadPhysics(const char* s) {
    std::string value, index;
    const char* next;
    // Velocity is indexed by the same velocity type names that key MovingAmount items.
    if ((next = MatchIndexedVariable(s, "Velocity", value, index))) {
        const int type = FindName(index.c_str(), kVelocityTypeNames, kVelocityTypeCount);
        if (type < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A VELOCITY TYPE: [",
                                                    kVelocityTypeNames, kVelocityTypeCount));
        m_physics.Velocity[type] = ToFloat(value.c_str());
        return next;
    }
    for (const PhysicsKey& key : kPhysicsFloats) {
        if ((next = MatchVariable(s, key.name, value))) {
            m_physics.*key.member = ToFloat(value.c_str());
            return next;
        }
    }
    if ((next = MatchVariable(s, "AlignToGround", value)))
        return ReadTrueFalse(s, next, value, m_physics.AlignToGround, kMustUseTrueOrFalse);
    if ((next = MatchVariable(s, "AlwaysOnGround", value)))
        return ReadTrueFalse(s, next, value, m_physics.AlwaysOnGround, kMustUseTrueOrFalse);
    // HeightAdjust is kept per gender.
    if ((next = MatchIndexedVariable(s, "HeightAdjust", value, index))) {
        const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
        if (gender < 0)
            return FailStatement(s, Genders(kGenderIndex));
        m_physics.HeightAdjust[gender] = ToFloat(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

// Finds the record for an animation or appends one, so WoundedAnimInfo and WoundedAnimBone
// statements for that animation fill one record in either order. The reference points into the
// vector and is used before the next lookup.
WoundedAnimRecord& CAnimalResource::FindWoundedRecord(int animation) {
    for (WoundedAnimRecord& record : m_animation.WoundedAnims)
        if (record.animation == animation)
            return record;
    m_animation.WoundedAnims.emplace_back();
    m_animation.WoundedAnims.back().animation = animation;
    return m_animation.WoundedAnims.back();
}

const char* CAnimalResource::ReadAnimation(const char* s) {
    std::string value, index, index2;
    const char* next;
    if ((next = MatchIndexedVariable(s, "FPS", value, index))) {
        const int animation = FindName(index.c_str(), kAnimalAnimationNames, kAnimalAnimationCount);
        if (animation < 0)
            return FailStatement(s, Animations(kAnimationIndex));
        m_animation.FPS[animation] = ToFloat(value.c_str());
        return next;
    }
    if ((next = MatchVariable(s, "SyncEyesBlink", value)))
        return ReadTrueFalse(s, next, value, m_animation.SyncEyesBlink, kMustUseTrueOrFalse);
    if ((next = MatchVariable(s, "UseGallopJump", value)))
        return ReadTrueFalse(s, next, value, m_animation.UseGallopJump, kMustUseTrueOrFalse);
    if ((next = MatchIndexedVariable(s, "WoundedAnimInfo", value, index))) {
        const int animation = FindName(index.c_str(), kAnimalAnimationNames, kAnimalAnimationCount);
        if (animation < 0)
            return FailStatement(s, Animations(" <- INDEX MUST BE AN ANIMAL ANIMATION TYPE: ["));
        float values[2];
        if (ParseFloatList(value.c_str(), values, 2, 2, false) != 2)
            return FailStatement(s, " <- MUST CONTAIN A NUMBER OF FRAMES AND A BIAS VALUE");
        WoundedAnimRecord& record = FindWoundedRecord(animation);
        // The frame count is kept as the float that was parsed.
        record.frameCount = values[0];
        record.bias = values[1];
        return next;
    }
    if ((next = MatchDoubleIndexedVariable(s, "WoundedAnimBone", value, index, index2))) {
        const int animation = FindName(index.c_str(), kAnimalAnimationNames, kAnimalAnimationCount);
        if (animation < 0)
            return FailStatement(s,
                                 Animations(" <- 1st INDEX MUST BE AN ANIMAL ANIMATION TYPE: ["));
        const int leg = FindName(index2.c_str(), kWoundedLegNames, kWoundedLegCount);
        if (leg < 0)
            return FailStatement(
                s, MarkerWithNames(" <- 2nd INDEX MUST BE AN ANIMAL WOUNDED ANIMATION TYPE: [",
                                   kWoundedLegNames, kWoundedLegCount));
        std::vector<std::string> items;
        // Exactly two items: the bone name, then its frame, read with ToFloat.
        if (SplitValueList(value.c_str(), items, false) != 2)
            return FailStatement(s, " <- MUST CONTAIN A BONE NAME AND A FRAME NUMBER");
        WoundedAnimRecord& record = FindWoundedRecord(animation);
        record.boneName[leg] = items[0];
        record.boneFrame[leg] = ToFloat(items[1].c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadSkeleton(const char* s) {
    std::string value, index;
    const char* next;
    for (const SkeletonFloatKey& key : kSkeletonFloats) {
        if ((next = MatchVariable(s, key.name, value))) {
            m_skeleton.*key.member = ToFloat(value.c_str());
            return next;
        }
    }
    if ((next = MatchIndexedVariable(s, "Bones", value, index))) {
        const int area = FindName(index.c_str(), kSkeletonAreaNames, kSkeletonAreaCount);
        if (area < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A SKELETON AREA: [",
                                                    kSkeletonAreaNames, kSkeletonAreaCount));
        std::vector<std::string> bones;
        if (SplitValueList(value.c_str(), bones, false) == 0)
            return FailStatement(s, kAtLeastOneBone);
        m_skeleton.Bones[area] = std::move(bones);
        return next;
    }
    for (const BoneListKey& key : kBoneLists) {
        if ((next = MatchVariable(s, key.name, value))) {
            std::vector<std::string> bones;
            if (SplitValueList(value.c_str(), bones, false) == 0)
                return FailStatement(s, kAtLeastOneBone);
            m_skeleton.*key.member = std::move(bones);
            return next;
        }
    }
    for (const FactorKey& key : kFactorLists) {
        if ((next = MatchVariable(s, key.name, value))) {
            float factors[kMaxFactors];
            const int count = ParseFloatList(value.c_str(), factors, 1, kMaxFactors, false);
            if (count < 1)
                return FailStatement(s, key.marker);
            auto& list = m_skeleton.*key.member;
            list.insert(list.end(), factors, factors + count);
            return next;
        }
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadKillZones(const char* s) {
    std::string value, index, index2;
    const char* next;
    // fast records which of the two names matched; both take a gender, then a kill zone, as their
    // indexes.
    const bool fast = (next = MatchDoubleIndexedVariable(s, "FastDeath", value, index, index2));
    if (fast || (next = MatchDoubleIndexedVariable(s, "SlowDeath", value, index, index2))) {
        const int gender = FindName(index.c_str(), kAnimalGenderNames, kAnimalGenderCount);
        if (gender < 0)
            return FailStatement(s, Genders(" <- 1st INDEX MUST BE AN ANIMAL GENDER TYPE: ["));
        const int zone = FindName(index2.c_str(), kKillZoneNames, kKillZoneCount);
        if (zone < 0)
            return FailStatement(s, MarkerWithNames(" <- 2nd INDEX MUST BE A KILLZONE TYPE: [",
                                                    kKillZoneNames, kKillZoneCount));
        float threshold;
        // NEVER stores kDeathNever and ALWAYS stores a threshold of 0; any other value is read as
        // a number.
        if (EqualsNoCase(value.c_str(), "NEVER"))
            threshold = kDeathNever;
        else if (EqualsNoCase(value.c_str(), "ALWAYS"))
            threshold = 0.0f;
        else
            threshold = ToFloat(value.c_str());
        (fast ? m_killZones.FastDeath : m_killZones.SlowDeath)[gender][zone] = threshold;
        return next;
    }
    if ((next = MatchVariable(s, "SlowDeathMinSecs", value))) {
        m_killZones.SlowDeathMinSecs = ToFloat(value.c_str());
        return next;
    }
    if ((next = MatchVariable(s, "SlowDeathMaxSecs", value))) {
        m_killZones.SlowDeathMaxSecs = ToFloat(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadTracks(const char* s) {
    std::string value, index;
    const char* next;
    for (const FileListKey& key : kTrackFileLists) {
        if ((next = MatchVariable(s, key.name, value))) {
            std::vector<std::string> files;
            if (SplitValueList(value.c_str(), files, false) == 0)
                return FailStatement(s, key.marker);
            // File lists replace earlier ones, while the frame lists below append.
            m_tracks.*key.member = std::move(files);
            return next;
        }
    }
    if ((next = MatchVariable(s, "FootstepSoundsFolder", value))) {
        m_tracks.FootstepSoundsFolder = value;
        return next;
    }
    for (const FrameListKey& key : kTrackFrameLists) {
        if ((next = MatchIndexedVariable(s, key.name, value, index))) {
            const int animation =
                FindName(index.c_str(), kAnimalAnimationNames, kAnimalAnimationCount);
            if (animation < 0)
                return FailStatement(s, Animations(kAnimationIndex));
            float frames[kMaxFrames];
            const int count = ParseFloatList(value.c_str(), frames, 1, kMaxFrames, false);
            if (count < 1)
                return FailStatement(s, " <- AT LEAST ONE FRAME NUMBER IS REQUIRED");
            auto& list = (m_tracks.*key.member)[animation];
            // Frames are rounded to integers and appended, so two statements for one animation
            // combine their frames.
            for (int i = 0; i < count; ++i) list.push_back(FloatToInt(frames[i]));
            return next;
        }
    }
    for (const TrackIntKey& key : kTrackIntegers) {
        if ((next = MatchVariable(s, key.name, value))) {
            // Integer settings are read with ToInt, so a fraction in the text is not rounded the
            // way frames are.
            m_tracks.*key.member = ToInt(value.c_str());
            return next;
        }
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadAntlers(const char* s) {
    std::string value, index, index2;
    const char* next;
    // Every antler statement indexes m_antlerParams by a gameplay level name.
    auto levelOf = [](const std::string& text) {
        return FindName(text.c_str(), kProfileGameplayLevelNames, kProfileGameplayLevelCount);
    };
    constexpr const char* kInvalidLevel = " <- INVALID GAMEPLAY LEVEL";
    for (const AntlerScaleKey& key : kAntlerScales) {
        if ((next = MatchIndexedVariable(s, key.name, value, index))) {
            const int level = levelOf(index);
            if (level < 0)
                return FailStatement(s, kInvalidLevel);
            float range[2];
            if (ParseFloatList(value.c_str(), range, 2, 2, false) != 2)
                return FailStatement(s, " <- MUST BE MINIMUM/MAXIMUM SCALES, LIKE \"-10%%, 20%%\"");
            if (range[0] > range[1])
                return FailStatement(s,
                                     " <- MINIMAL SCALE GREATER THAN MAXIMUM (MINIMUM <= MAXIMUM)");
            AntlerScaleRange& scale = m_antlerParams[level].*key.member;
            // Stored as fractions, so -10 and 20 become -0.1 and 0.2.
            scale.min = range[0] / 100.0f;
            scale.max = range[1] / 100.0f;
            return next;
        }
    }
    for (const AntlerValueKey& key : kAntlerValues) {
        if ((next = MatchIndexedVariable(s, key.name, value, index))) {
            const int level = levelOf(index);
            if (level < 0)
                return FailStatement(s, kInvalidLevel);
            float v = ToFloat(value.c_str());
            // A value is a percentage only when written with %: 25 written with a % stores 0.25,
            // and without one it stays 25.
            if (value.find('%') != std::string::npos)
                v /= 100.0f;
            m_antlerParams[level].*key.member = v;
            return next;
        }
    }
    const bool both =
        (next = MatchDoubleIndexedVariable(s, "CreatePointBoth", value, index, index2));
    if (both ||
        (next = MatchDoubleIndexedVariable(s, "CreatePointNeither", value, index, index2))) {
        // The first index is a tine number counted from 1 and stored at tine - 1, so tine 1 fills
        // element 0; the second index is the level.
        const int tine = ToInt(index.c_str());
        if (tine < 1 || tine > kAntlerTineCount) {
            char marker[80];
            std::snprintf(marker, sizeof(marker),
                          " <- INAVALID ANTLER TINE, MUST STAY BETWEEN 1 and %d", kAntlerTineCount);
            return FailStatement(s, marker);
        }
        const int level = levelOf(index2);
        if (level < 0)
            return FailStatement(s, kInvalidLevel);
        AntlerLevelParams& params = m_antlerParams[level];
        (both ? params.CreatePointBoth : params.CreatePointNeither)[tine - 1] =
            ToFloat(value.c_str()) / 100.0f;
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CAnimalResource::ReadFight(const char* s) {
    std::string value;
    const char* next;
    if ((next = MatchVariable(s, "Sounds", value))) {
        std::vector<std::string> files;
        if (SplitValueList(value.c_str(), files, false) == 0)
            return FailStatement(s, kAtLeastOneSound);
        // Replaces the fight sound list; an empty list was rejected above.
        m_fightSounds = std::move(files);
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

// ---------------------------------------------------------------- resources

bool CAnimalResource::Preload(const std::string& file, const char* message) {
    // A missing loader counts as a failed load. message is a format with two %s, filled with the
    // file and then the profile path. Every handle that loads is kept for Release to give back.
    CResourceLoader* loader = GetContext().resources;
    const int handle = loader ? loader->LoadResource(file.c_str()) : -1;
    if (handle < 0) {
        char line[2048];
        std::snprintf(line, sizeof(line), message, file.c_str(), GetFilePath().c_str());
        LogError("%s", line);
        return false;
    }
    m_preloadHandles.push_back(handle);
    return true;
}

// The models of each gender, then the animations and morph targets found beside
// them (a missing one only clears its flag).
bool CAnimalResource::LoadModels(CWorldServices* world, CDisk* disk) {
    const char* profilePath = GetFilePath().c_str();
    // Each model choice of each gender is added to that gender's model, and any failure stops the
    // whole load.
    for (int g = 0; g < kAnimalGenderCount; ++g) {
        m_models[g].SetWorld(world);
        for (const AnimalModelChoice& choice : m_general.Models[g]) {
            if (m_models[g].AddResource(choice.file.c_str()) < 0) {
                LogError("*** Could not load model \"%s\" from \"%s\"!!!", choice.file.c_str(),
                         profilePath);
                return false;
            }
        }
    }
    for (int g = 0; g < kAnimalGenderCount; ++g) {
        for (int a = 0; a < kAnimalAnimationCount; ++a) {
            const std::string path = GetAnimationPath(g, a);
            // The flag is cleared first. A file with an empty path, a file not on disk, or any
            // file when no disk is available is skipped with its flag left false, while a file
            // that exists but fails to load aborts the load.
            m_animationPresent[g][a] = false;
            if (path.empty() || !disk || !disk->Exist(path.c_str()))
                continue;
            if (m_models[g].AddResource(path.c_str()) < 0) {
                LogError("*** Could not load animation \"%s\" from \"%s\"!!!", path.c_str(),
                         profilePath);
                return false;
            }
            m_animationPresent[g][a] = true;
        }
    }
    for (int g = 0; g < kAnimalGenderCount; ++g) {
        for (int t = 0; t < kAnimalMorphTargetCount; ++t) {
            const std::string path = GetMorphTargetPath(g, t);
            m_morphPresent[g][t] = false;
            if (path.empty() || !disk || !disk->Exist(path.c_str()))
                continue;
            if (m_models[g].AddResource(path.c_str()) < 0) {
                LogError("*** Could not load morph target \"%s\" from \"%s\"!!!", path.c_str(),
                         profilePath);
                return false;
            }
            m_morphPresent[g][t] = true;
        }
    }
    return true;
}

// The tracks' marks and sounds, the custom sounds and the listed preloads.
bool CAnimalResource::PreloadTracksAndSounds(CDisk* disk) {
    // Loads in this order: marks, droppings, scrapes, footstep sounds, custom sounds, then
    // Preloads. The first failure stops, leaving earlier handles in m_preloadHandles for Release.
    for (const std::string& file : m_tracks.FootstepMarks)
        if (!Preload(file, "*** Could not load footstep \"%s\" from \"%s\"!!!"))
            return false;
    for (const std::string& file : m_tracks.DroppingFiles)
        if (!Preload(file, "*** Could not load scat \"%s\" from \"%s\"!!!"))
            return false;
    for (const std::string& file : m_tracks.ScrapeMarks)
        if (!Preload(file, "*** Could not load scrape mark \"%s\" from \"%s\"!!!"))
            return false;
    if (!m_tracks.FootstepSoundsFolder.empty() && disk) {
        // The folder's own sounds (not those of folders below it).
        const int count = disk->FindAllFiles(m_tracks.FootstepSoundsFolder.c_str(), "*.wav",
                                             kMaxFoundFiles, false);
        // Paths are copied out of the disk's found-file list before any is preloaded, and an entry
        // that GetFoundFile cannot give is skipped.
        std::vector<std::string> sounds;
        for (int i = 0; i < count; ++i) {
            char buffer[1024];
            if (disk->GetFoundFile(i, buffer, sizeof(buffer))) {
                std::string sound = buffer;
                CollapseDoubleBackslashes(sound);
                sounds.push_back(std::move(sound));
            }
        }
        for (const std::string& sound : sounds)
            if (!Preload(sound, "*** Could not load footstep sound \"%s\" from \"%s\"!!!"))
                return false;
    }
    for (const auto& files : m_general.CustomSoundFiles)
        for (const std::string& file : files)
            if (!Preload(file, "*** Could not preload custom sound \"%s\" from \"%s\"!!!"))
                return false;
    for (const std::string& file : m_general.Preloads)
        if (!Preload(file, "*** Could not preload resource \"%s\" from \"%s\"!!!"))
            return false;
    return true;
}

// The skins' textures; a missing one is a warning and leaves its handle at -1.
void CAnimalResource::LoadSkins(CResourceLoader* loader) {
    // Texture and alpha load independently. The warning names the texture path when the texture
    // failed, otherwise the alpha path.
    for (AnimalSkin& skin : m_skins) {
        skin.texture = loader ? loader->LoadResource(skin.texturePath.c_str()) : -1;
        skin.alpha = loader ? loader->LoadResource(skin.alphaPath.c_str()) : -1;
        if (skin.texture < 0 || skin.alpha < 0)
            LogWarning("*** Could not load skin \"%s\" from \"%s\"!!!",
                       skin.texture < 0 ? skin.texturePath.c_str() : skin.alphaPath.c_str(),
                       GetFilePath().c_str());
        // Any negative handle is stored as -1; Release gives back only handles of 0 or more.
        if (skin.texture < 0)
            skin.texture = -1;
        if (skin.alpha < 0)
            skin.alpha = -1;
    }
}

int CAnimalResource::LoadResources(CLoadingListener* /*progress*/) {
    // A resource that is already loaded answers 1 without loading again.
    if (IsLoaded())
        return 1;
    // Marked as loaded before loading, so the Release on failure, which does nothing unless the
    // resource is loaded, gives back whatever loaded so far.
    SetLoaded(1);
    CResourceLoader* loader = GetContext().resources;
    CWorldServices* world = loader ? loader->GetWorld() : nullptr;
    CDisk* disk = GetContext().disk;
    if (!LoadModels(world, disk) || !PreloadTracksAndSounds(disk)) {
        Release();
        return 0;
    }
    // Skins load only after models and preloads succeed, and their failures are only warnings.
    LoadSkins(loader);
    return 1;
}

void CAnimalResource::Release() {
    // Only a loaded resource is released. The read settings and skin paths stay, so LoadResources
    // can load again.
    if (!IsLoaded())
        return;
    SetLoaded(0);
    for (C3DModel& model : m_models) model.Release();
    CResourceLoader* loader = GetContext().resources;
    // Without a loader the preload handles are dropped without being given back.
    if (loader)
        for (int handle : m_preloadHandles) loader->ReleaseResource(handle);
    m_preloadHandles.clear();
    for (AnimalSkin& skin : m_skins) {
        if (loader && skin.texture >= 0)
            loader->ReleaseResource(skin.texture);
        if (loader && skin.alpha >= 0)
            loader->ReleaseResource(skin.alpha);
        // Handles return to -1 so the skins read as unloaded.
        skin.texture = -1;
        skin.alpha = -1;
    }
    // Presence flags are cleared so HasAnimation and HasMorphTarget answer false until the next
    // load.
    for (auto& flags : m_animationPresent)
        for (bool& f : flags) f = false;
    for (auto& flags : m_morphPresent)
        for (bool& f : flags) f = false;
}
