/*
 * Reads the global game settings file into typed members, then loads the weather, sound and effect
 * files it names as resource handles. Load reads the sections listed in kSectionNames through the
 * base reader; ReadSection sends each section to its own statement reader. Each reader stores a
 * value and returns the position after the statement, or reports the failing statement and returns
 * null. CheckCargoLinks then checks the train cargo range across statements. LoadResources turns
 * file names into handles through the context's resource loader while reporting progress, and
 * Release gives every handle back.
 */
#include "data/GlobalsResource.h"

#include <functional>

#include "data/LoadingListener.h"
#include "data/ProfileVocabulary.h"
#include "data/ResourceLoader.h"

using namespace profile_text;

// The order must match kReaders in ReadSection; index 3 is Levels, which CheckCargoLinks names in
// its error.
const char* const CGlobalsResource::kSectionNames[kSectionCount] = {
    "General",      "Prey",         "Tweaks",        "Levels",     "AnimalBehavior",
    "AnimalSenses", "AnimalVision", "AnimalHearing", "AnimalSmell"};

// Position t names the slot m_tweaks[t].
const char* const CGlobalsResource::kTweakNames[kTweakCount] = {"UseTweaks",
                                                                "MiddleMapAnimals",
                                                                "FrozenAnimals",
                                                                "AnimalsRunningInCircles",
                                                                "LogWeaponShotInfo",
                                                                "LogAnimalSenses",
                                                                "DisableAnimalVision",
                                                                "DisableAnimalHearing",
                                                                "DisableAnimalSmelling",
                                                                "TestAnimalPathBuilding",
                                                                "DontCreateAnimals",
                                                                "DontCreateDynamicObjects",
                                                                "SpectatorWithoutCollision",
                                                                "DontCreateWeatherFX",
                                                                "ShowSuperGPS",
                                                                "DontRunAI",
                                                                "TestDeerFight",
                                                                "ShowDebugInfo"};

// Position v names the slot m_levelValues[v]; each is read as a plain float without a range check.
const char* const CGlobalsResource::kLevelValueNames[kLevelValueCount] = {
    "FrustumDistance",
    "MinWorldCollisionGap",
    "MaxWorldCollisionGap",
    "WindDirectionChangeSpeed",
    "WindStrengthChangeSpeed",
    "WeatherChangeSpeed",
    "WeatherAmountAffectsWindStrengthFactor",
    "ThunderFXSpeed",
    "ThunderFXMinWeatherStrength",
    "LightningFXMinTime",
    "LightningFXMaxTime",
    "LightningFXMinOpacity",
    "LightningFXMaxOpacity",
    "RainbowStrongSunWeatherAmount",
    "RainbowStrongRainWeatherAmount",
    "RainbowProb",
    "RainbowMinTime",
    "RainbowMaxTime",
    "SettingsFrustumPercent",
    "UseNoLODMinCameraFOV",
    "ExcludeOnMinTreeDensitySetting",
    "CricketsSoundInitialDayPercent",
    "CricketsSoundFinalDayPercent",
    "FrogsSoundMinWeatherAmount",
    "FrogsSoundMaxWeatherAmount",
    "FrogsSoundDistanceFromWater",
    "WindOnTreesSoundDistanceFromVegetation",
    "TrainVelocity",
    "CarsVelocity",
    "MinNewCarTimer",
    "MaxNewCarTimer",
    "HotspotObjectAttractFrequency",
    "MinCustomLevelSize"};

// Position gives the slot in m_cloudFiles and m_cloudHandles that a CloudFile[...] index selects.
const char* const CGlobalsResource::kCloudTypeNames[kCloudTypeCount] = {
    "LIGHT1", "LIGHT2", "MEDIUM1", "MEDIUM2", "HARD1", "HARD2"};

// Position gives the slot in m_soundRadius that a SoundRadius[...] index selects.
const char* const CGlobalsResource::kSoundTypeNames[kSoundTypeCount] = {
    "SLOW_FOOTSTEP", "FAST_FOOTSTEP", "FALL",       "WEAPON_FIRE", "WEAPON_RELOAD", "WEAPON_DRY",
    "BOW_FIRE",      "MOTOR_VEHICLE", "BULLET_HIT", "ARROW_HIT",   "HUNTER_START",  "BLOW_CALL"};

namespace {

constexpr const char* kMustBePositive = " <- VALUE MUST BE GREATER THAN ZERO";
constexpr const char* kMustNotBeNegative = " <- VALUE MUST NOT BE NEGATIVE";

}  // namespace

CGlobalsResource::CGlobalsResource(int32_t id, const ProfileContext& context)
    : CProfile(id, context) {
    // Starts every value at zero or empty and every handle at -1, the state that LoadResources and
    // Release work from.
    CGlobalsResource::Reset();
}

CGlobalsResource::~CGlobalsResource() {
    CGlobalsResource::ReleaseAndReset();
}

void CGlobalsResource::Reset() {
    CProfile::Reset();
    m_preloads.clear();
    m_prey.clear();
    m_bagLimitAntlered = 0;
    m_bagLimitAntlerless = 0;
    for (int32_t& t : m_tweaks) t = 0;
    for (float& v : m_levelValues) v = 0.0f;
    m_minTrainCargoLinks = 0;
    m_maxTrainCargoLinks = 0;
    m_minCargoStatement.clear();
    m_maxCargoStatement.clear();
    for (std::string& s : m_cloudFiles) s.clear();
    for (std::string& s : m_precipitationFiles) s.clear();
    for (std::string& s : m_windLoopSoundFiles) s.clear();
    m_windOnTreesLoopSound.clear();
    m_cricketsLoopSound.clear();
    m_frogsLoopSound.clear();
    m_rainLoopSound.clear();
    m_thunderSoundFiles.clear();
    m_lightningFiles.clear();
    m_rainbowFile.clear();
    m_buildPathLookAheadDist = 0;
    m_sensesFactorMinAnimalSize = m_sensesFactorMaxAnimalSize = 0;
    m_sensesFactorMinAttention = m_sensesFactorMaxAttention = 0;
    for (float& f : m_sensesFactorGameplay) f = 0;
    m_sightHz = m_soundSpeed = m_callDistance = 0;
    for (float& f : m_soundRadius) f = 0;
    m_smellDistance = m_smellRadiusWindInfluence = m_smellHz = 0;
    m_scentDistance = m_hotspotAttractantTimer = 0;
    // A handle of -1 marks a slot with nothing loaded; Release skips such slots.
    for (int& h : m_cloudHandles) h = -1;
    for (int& h : m_precipitationHandles) h = -1;
    for (int& h : m_windLoopHandles) h = -1;
    for (int& h : m_loopHandles) h = -1;
    m_thunderHandles.clear();
    m_lightningHandles.clear();
    m_preloadHandles.clear();
    m_rainbowHandle = -1;
}

int CGlobalsResource::Load(const char* path) {
    if (!Read(path, kSectionNames, kSectionCount))
        return 0;
    if (!CheckCargoLinks())
        return 0;
    // Tweaks are set back to 0 after each successful read, so values from the Tweaks section do
    // not stay in effect past Load.
    for (int32_t& t : m_tweaks) t = 0;
    return 1;
}

int CGlobalsResource::CheckCargoLinks() {
    // Equal values pass. E.g. with only MinTrainCargoLinks = 3 given, the max stays 0, 0 < 3
    // fails, and the error quotes the Min statement because no Max statement text was kept.
    if (m_maxTrainCargoLinks >= m_minTrainCargoLinks)
        return 1;
    // The train draws its cargo count from this range, so a reversed one is
    // reported as an error of the Levels section, against the later statement.
    std::string text = !m_maxCargoStatement.empty() ? m_maxCargoStatement : m_minCargoStatement;
    text += " <- MaxTrainCargoLinks MUST NOT BE BELOW MinTrainCargoLinks";
    SetErrorText(text);
    LogError("READING(%s): Error found at section \"%s\":", GetFilePath().c_str(),
             kSectionNames[3]);
    LogError("-> %s", text.c_str());
    return 0;
}

int CGlobalsResource::ReadSection(char* body, int sectionIndex) {
    using Reader = const char* (CGlobalsResource::*)(const char*);
    static constexpr Reader kReaders[kSectionCount] = {
        &CGlobalsResource::ReadGeneral,        &CGlobalsResource::ReadPrey,
        &CGlobalsResource::ReadTweaks,         &CGlobalsResource::ReadLevels,
        &CGlobalsResource::ReadAnimalBehavior, &CGlobalsResource::ReadAnimalSenses,
        &CGlobalsResource::ReadAnimalVision,   &CGlobalsResource::ReadAnimalHearing,
        &CGlobalsResource::ReadAnimalSmell};
    // An index outside the table fails the section instead of reading past kReaders.
    if (sectionIndex < 0 || sectionIndex >= kSectionCount)
        return 0;
    const Reader reader = kReaders[sectionIndex];
    // The member pointer is bound to this object so ReadStatements can call the section's reader
    // with each statement.
    return ReadStatements(body, [this, reader](const char* s) { return (this->*reader)(s); });
}

const char* CGlobalsResource::ReadGeneral(const char* s) {
    std::string value;
    if (const char* next = MatchVariable(s, "Preloads", value)) {
        std::vector<std::string> items;
        // Each listed item is expanded by FindFiles into m_preloads; an item that yields nothing
        // fails the statement and is named in the error.
        SplitValueList(value.c_str(), items, false);
        for (const std::string& item : items) {
            if (!FindFiles(item, m_preloads))
                return FailStatement(s, " <- NO ACTUAL FILE FOUND HERE (" + item + ")");
        }
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadPrey(const char* s) {
    std::string value, animal, seasonName;
    // The two-index form Prey[animal][season] is tried first; the one-index form then sets every
    // season.
    const char* next = MatchDoubleIndexedVariable(s, "Prey", value, animal, seasonName);
    bool withSeason = next != nullptr;
    if (!next)
        next = MatchIndexedVariable(s, "Prey", value, animal);
    if (next) {
        PreyEntry* entry = nullptr;
        // One entry is kept per animal, compared without regard to case, so repeated Prey
        // statements for an animal update the same entry.
        for (PreyEntry& e : m_prey)
            if (EqualsNoCase(e.animal.c_str(), animal.c_str()))
                entry = &e;
        if (!entry) {
            m_prey.push_back(PreyEntry{});
            entry = &m_prey.back();
            entry->animal = animal;
        }
        int season = -1;  // all three
        if (withSeason) {
            season = FindName(seasonName.c_str(), kProfileSeasonNames, kProfileSeasonCount);
            if (season < 0)
                return FailStatement(s, MarkerWithNames(" <- 2nd INDEX MUST BE A SEASON TYPE: [",
                                                        kProfileSeasonNames, kProfileSeasonCount));
        }
        // ApplyPreyItems has already set the error on failure, so only the null is passed on.
        if (!ApplyPreyItems(s, *entry, season, value))
            return nullptr;
        return next;
    }
    if ((next = MatchVariable(s, "BagLimitAntlered", value))) {
        // Zero is allowed and only negative counts fail; the value is stored before the check.
        m_bagLimitAntlered = ToInt(value.c_str());
        if (m_bagLimitAntlered < 0)
            return FailStatement(s, kMustNotBeNegative);
        return next;
    }
    if ((next = MatchVariable(s, "BagLimitAntleress", value))) {
        m_bagLimitAntlerless = ToInt(value.c_str());
        if (m_bagLimitAntlerless < 0)
            return FailStatement(s, kMustNotBeNegative);
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ApplyPreyItems(const char* s, PreyEntry& entry, int season,
                                             const std::string& value) {
    std::vector<std::string> items;
    SplitValueList(value.c_str(), items, false);
    for (const std::string& item : items) {
        int level = -1;  // all three
        const char* number = nullptr;
        // A plain Groups: item covers every gameplay level; otherwise each level name followed by
        // Groups: is tried, and the match fixes the level. The 7 skips the letters of Groups:.
        if (StartsWithNoCase(item.c_str(), "Groups:")) {
            number = item.c_str() + 7;
        } else {
            for (int l = 0; l < kProfileGameplayLevelCount && !number; ++l) {
                const std::string prefix = std::string(kProfileGameplayLevelNames[l]) + "Groups:";
                if (StartsWithNoCase(item.c_str(), prefix.c_str())) {
                    number = item.c_str() + prefix.size();
                    level = l;
                }
            }
        }
        // The error lists every accepted prefix next to the unknown item.
        if (!number) {
            std::string marker =
                " <- UNKNOWN PARAMETER (" + item + "). AVAILABLE PARAMETERS: [Groups:All groups";
            for (const char* l : kProfileGameplayLevelNames)
                marker += std::string(", ") + l + "Groups:" + l + " groups";
            return FailStatement(s, marker + "]");
        }
        const int groups = ToInt(number);
        if (groups < 0)
            return FailStatement(s, kMustNotBeNegative);
        // Items apply in order, so later ones override earlier ones. E.g. Groups:3 followed by a
        // level-specific item of 1 gives that level 1 and every other level 3, for the chosen
        // season or for all.
        for (int l = 0; l < kProfileGameplayLevelCount; ++l) {
            if (level >= 0 && l != level)
                continue;
            for (int se = 0; se < kProfileSeasonCount; ++se) {
                if (season >= 0 && se != season)
                    continue;
                entry.groups[l][se] = groups;
            }
        }
    }
    // The statement pointer only serves as a non-null success mark; ReadPrey returns its own next
    // position.
    return s;
}

const char* CGlobalsResource::ReadTweaks(const char* s) {
    std::string value;
    for (int t = 0; t < kTweakCount; ++t) {
        if (const char* next = MatchVariable(s, kTweakNames[t], value)) {
            // ReadTrueFalse fills the matching tweak's slot and reports a value other than true or
            // false.
            return ReadTrueFalse(s, next, value, m_tweaks[t], kMustUseTrueOrFalse);
        }
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadLevels(const char* s) {
    std::string value, index;
    const char* next;
    if ((next = MatchVariable(s, "MinTrainCargoLinks", value))) {
        m_minTrainCargoLinks = ToInt(value.c_str());
        if (m_minTrainCargoLinks < 0)
            return FailStatement(s, kMustNotBeNegative);
        // The statement text is kept so CheckCargoLinks can quote it if the range turns out
        // reversed.
        CopyLineForError(m_minCargoStatement, s);
        return next;
    }
    if ((next = MatchVariable(s, "MaxTrainCargoLinks", value))) {
        m_maxTrainCargoLinks = ToInt(value.c_str());
        if (m_maxTrainCargoLinks < 0)
            return FailStatement(s, kMustNotBeNegative);
        CopyLineForError(m_maxCargoStatement, s);
        return next;
    }
    for (int v = 0; v < kLevelValueCount; ++v) {
        if ((next = MatchVariable(s, kLevelValueNames[v], value))) {
            m_levelValues[v] = ToFloat(value.c_str());
            return next;
        }
    }
    if ((next = MatchIndexedVariable(s, "CloudFile", value, index))) {
        const int t = FindName(index.c_str(), kCloudTypeNames, kCloudTypeCount);
        if (t < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A CLOUD TYPE: [",
                                                    kCloudTypeNames, kCloudTypeCount));
        m_cloudFiles[t] = value;
        return next;
    }
    // next holds the match of whichever of the two names fits, and precipitation records which
    // array the weather index fills.
    const bool precipitation = (next = MatchIndexedVariable(s, "PrecipitationFile", value, index));
    if (precipitation || (next = MatchIndexedVariable(s, "WindLoopSoundFile", value, index))) {
        const int w = FindName(index.c_str(), kProfileWeatherNames, kProfileWeatherCount);
        if (w < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A WEATHER TYPE: [",
                                                    kProfileWeatherNames, kProfileWeatherCount));
        (precipitation ? m_precipitationFiles : m_windLoopSoundFiles)[w] = value;
        return next;
    }
    struct Text {
        const char* name;
        std::string* out;
    };
    const Text texts[] = {{"WindOnTreesLoopSoundFile", &m_windOnTreesLoopSound},
                          {"CricketsLoopSoundFile", &m_cricketsLoopSound},
                          {"FrogsLoopSoundFile", &m_frogsLoopSound},
                          {"RainLoopSoundFile", &m_rainLoopSound}};
    for (const Text& t : texts) {
        if ((next = MatchVariable(s, t.name, value))) {
            *t.out = value;
            return next;
        }
    }
    if ((next = MatchVariable(s, "ThunderSoundFiles", value))) {
        // A value that yields no names fails the statement.
        if (SplitValueList(value.c_str(), m_thunderSoundFiles, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE SOUND FILENAME IS REQUIRED");
        return next;
    }
    if ((next = MatchVariable(s, "LightningFiles", value))) {
        if (SplitValueList(value.c_str(), m_lightningFiles, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE FILENAME IS REQUIRED");
        return next;
    }
    if ((next = MatchVariable(s, "RainbowFile", value))) {
        m_rainbowFile = value;
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadPositive(const char* s, const char* name, float& out,
                                           bool* matched) {
    std::string value;
    const char* next = MatchVariable(s, name, value);
    *matched = next != nullptr;
    if (!next)
        return nullptr;
    const float f = ToFloat(value.c_str());
    if (!(f > 0.0f))
        return FailStatement(s, kMustBePositive);
    out = f;
    return next;
}

const char* CGlobalsResource::ReadAnimalBehavior(const char* s) {
    std::string value;
    if (const char* next = MatchVariable(s, "BuildPathLookAheadDist", value)) {
        m_buildPathLookAheadDist = ToFloat(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadAnimalSenses(const char* s) {
    std::string value, index;
    struct Value {
        const char* name;
        float* out;
    };
    const Value values[] = {{"SensesFactorMinAnimalSize", &m_sensesFactorMinAnimalSize},
                            {"SensesFactorMaxAnimalSize", &m_sensesFactorMaxAnimalSize},
                            {"SensesFactorMinAttention", &m_sensesFactorMinAttention},
                            {"SensesFactorMaxAttention", &m_sensesFactorMaxAttention}};
    for (const Value& v : values) {
        if (const char* next = MatchVariable(s, v.name, value)) {
            *v.out = ToFloat(value.c_str());
            return next;
        }
    }
    if (const char* next = MatchIndexedVariable(s, "SensesFactorGameplay", value, index)) {
        const int l =
            FindName(index.c_str(), kProfileGameplayLevelNames, kProfileGameplayLevelCount);
        if (l < 0)
            return FailStatement(
                s, MarkerWithNames(" <- INDEX MUST BE A GAMEPLAY LEVEL: [",
                                   kProfileGameplayLevelNames, kProfileGameplayLevelCount));
        m_sensesFactorGameplay[l] = ToFloat(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadAnimalVision(const char* s) {
    bool matched = false;
    const char* next = ReadPositive(s, "SightHz", m_sightHz, &matched);
    if (matched)
        return next;
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadAnimalHearing(const char* s) {
    std::string value, index;
    bool matched = false;
    const char* next = ReadPositive(s, "SoundSpeed", m_soundSpeed, &matched);
    if (matched)
        return next;
    // CallDistance takes any float, unlike SoundSpeed, which must be positive.
    if ((next = MatchVariable(s, "CallDistance", value))) {
        m_callDistance = ToFloat(value.c_str());
        return next;
    }
    if ((next = MatchIndexedVariable(s, "SoundRadius", value, index))) {
        const int t = FindName(index.c_str(), kSoundTypeNames, kSoundTypeCount);
        if (t < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A SOUND TYPE: [",
                                                    kSoundTypeNames, kSoundTypeCount));
        m_soundRadius[t] = ToFloat(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CGlobalsResource::ReadAnimalSmell(const char* s) {
    std::string value;
    bool matched = false;
    const char* next = ReadPositive(s, "SmellHz", m_smellHz, &matched);
    if (matched)
        return next;
    struct Value {
        const char* name;
        float* out;
    };
    const Value values[] = {{"SmellDistance", &m_smellDistance},
                            {"SmellRadiusWindInfluence", &m_smellRadiusWindInfluence},
                            {"ScentDistance", &m_scentDistance},
                            {"HotspotAttractantTimer", &m_hotspotAttractantTimer}};
    for (const Value& v : values) {
        if ((next = MatchVariable(s, v.name, value))) {
            *v.out = ToFloat(value.c_str());
            return next;
        }
    }
    return FailStatement(s, kUnknownVariable);
}

const CGlobalsResource::PreyEntry* CGlobalsResource::FindPrey(const char* animal) const {
    for (const PreyEntry& e : m_prey)
        if (EqualsNoCase(e.animal.c_str(), animal))
            return &e;
    return nullptr;
}

int32_t CGlobalsResource::GetPreyGroups(const char* animal, int gameplayLevel, int season) const {
    // An unknown animal, or a level or season out of range, gives 0 groups.
    const PreyEntry* e = FindPrey(animal);
    if (!e || gameplayLevel < 0 || gameplayLevel >= kProfileGameplayLevelCount || season < 0 ||
        season >= kProfileSeasonCount)
        return 0;
    return e->groups[gameplayLevel][season];
}

// Loads files one by one into their slots and moves the progress on; the first
// failure keeps its file and message, and nothing more is loaded after it.
struct CGlobalsResource::LoadSteps {
    LoadSteps(CResourceLoader* resources, CLoadingListener* listener, float fractionPerFile)
        : loader(resources), progress(listener), step(fractionPerFile) {}

    CResourceLoader* loader;
    CLoadingListener* progress;
    float step;
    float fraction = 0.0f;
    std::string failedFile;
    const char* failedMessage = nullptr;

    bool Load(const std::string& file, int& handle, const char* message) {
        // Without a resource loader every file counts as failed.
        handle = loader ? loader->LoadResource(file.c_str()) : -1;
        if (handle < 0) {
            // Any negative handle is stored as -1 so Release skips it.
            handle = -1;
            failedFile = file;
            failedMessage = message;
            return false;
        }
        // Progress moves only on success; e.g. with step 0.04 the tenth loaded file reports 0.4.
        fraction += step;
        if (progress)
            progress->OnLoadProgress(kProfileGlobals, fraction);
        return true;
    }

    bool LoadList(const std::vector<std::string>& files, std::vector<int>& handles,
                  const char* message) {
        handles.clear();
        for (const std::string& f : files) {
            // The slot is added before the load, so a failed file leaves -1 at the end of the list
            // and every earlier handle stays for Release.
            handles.push_back(-1);
            if (!Load(f, handles.back(), message))
                return false;
        }
        return true;
    }
};

int CGlobalsResource::LoadResources(CLoadingListener* progress) {
    // A call while already loaded does nothing and reports success.
    if (IsLoaded())
        return 1;
    if (progress) {
        progress->OnLoadBegin();
        progress->OnLoadProgress(kProfileGlobals, 0.0f);
    }
    // Each loaded file adds this step. E.g. 5 preloads, 2 thunder sounds and 3 lightning files
    // give 1/25, a step of 0.04.
    const float step = 1.0f / static_cast<float>(m_preloads.size() + m_thunderSoundFiles.size() +
                                                 m_lightningFiles.size() + 15);
    // The flag is set before loading; on failure Release sets it back to 0 after dropping every
    // handle already taken.
    SetLoaded(1);
    LoadSteps steps{GetContext().resources, progress, step};
    // The weather files load first, and the && stops at the first file that fails.
    if (!LoadWeatherFiles(steps) || !LoadEffectFiles(steps)) {
        // The failure is logged, and whatever was loaded goes again.
        LogError(steps.failedMessage, steps.failedFile.c_str());
        Release();
        if (progress)
            progress->OnLoadEnd(0);
        return 0;
    }
    if (progress)
        progress->OnLoadEnd(1);
    return 1;
}

// Clouds, precipitation, the wind loops of each weather and the four ambient loops.
bool CGlobalsResource::LoadWeatherFiles(LoadSteps& steps) {
    // Each slot is loaded whether or not its statement appeared in the file.
    for (int c = 0; c < kCloudTypeCount; ++c)
        if (!steps.Load(m_cloudFiles[c], m_cloudHandles[c],
                        "*** Could not load cloud \"%s\" defined at global variables!"))
            return false;
    for (int w = 0; w < kWeatherTypeCount; ++w)
        if (!steps.Load(m_precipitationFiles[w], m_precipitationHandles[w],
                        "*** Could not load precipitation \"%s\" defined at global variables!"))
            return false;
    for (int w = 0; w < kWeatherTypeCount; ++w)
        if (!steps.Load(m_windLoopSoundFiles[w], m_windLoopHandles[w],
                        "*** Could not load wind loop sound \"%s\" defined at global variables!"))
            return false;
    return steps.Load(m_windOnTreesLoopSound, m_loopHandles[0],
                      "*** Could not load wind on trees loop sound \"%s\" defined at global "
                      "variables!") &&
           steps.Load(
               m_cricketsLoopSound, m_loopHandles[1],
               "*** Could not load crickets loop sound \"%s\" defined at global variables!") &&
           steps.Load(m_frogsLoopSound, m_loopHandles[2],
                      "*** Could not load frogs loop sound \"%s\" defined at global variables!") &&
           steps.Load(m_rainLoopSound, m_loopHandles[3],
                      "*** Could not load rain loop sound \"%s\" defined at global variables!");
}

// Thunder sounds, lightning effects, the preloads, then the rainbow.
bool CGlobalsResource::LoadEffectFiles(LoadSteps& steps) {
    return steps.LoadList(m_thunderSoundFiles, m_thunderHandles,
                          "*** Could not thunder sound file \"%s\" defined at global variables!") &&
           steps.LoadList(m_lightningFiles, m_lightningHandles,
                          "*** Could not lightning fx file \"%s\" defined at global variables!") &&
           steps.LoadList(m_preloads, m_preloadHandles,
                          "*** Could not preload file \"%s\" defined at global variables!") &&
           steps.Load(m_rainbowFile, m_rainbowHandle,
                      "*** Could not load rainbow file \"%s\" defined at global variables!");
}

void CGlobalsResource::Release() {
    CResourceLoader* loader = GetContext().resources;
    auto drop = [loader](int& handle) {
        // With no loader in the context nothing is given back, but the handle is still reset to
        // -1.
        if (handle >= 0 && loader)
            loader->ReleaseResource(handle);
        handle = -1;
    };
    for (int& h : m_cloudHandles) drop(h);
    for (int& h : m_precipitationHandles) drop(h);
    for (int& h : m_windLoopHandles) drop(h);
    for (int& h : m_loopHandles) drop(h);
    for (int& h : m_thunderHandles) drop(h);
    for (int& h : m_lightningHandles) drop(h);
    for (int& h : m_preloadHandles) drop(h);
    drop(m_rainbowHandle);
    // The lists are emptied after their handles are dropped, so the next LoadResources builds them
    // again from the file names.
    m_thunderHandles.clear();
    m_lightningHandles.clear();
    m_preloadHandles.clear();
    SetLoaded(0);
}
