/*
 * Reads a hunting level's profile and loads what it names. Load runs the base profile reader over
 * the "General" and "DynamicObject" sections. ReadSection sends General statements one at a time
 * to ReadGeneral, which fills the level's fields, and turns each DynamicObject body into a
 * ground-cover kind. LoadResources then loads the terrain file beside the profile, and the ambient
 * loop sound when one is named, through the context's resource loader, forwarding terrain progress
 * to the listener. Release gives both handles back. The playable level built from a loaded level
 * is owned here and is destroyed before the level's data goes.
 */
#include "data/LevelResource.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/LoadingListener.h"
#include "data/ProfileVocabulary.h"
#include "data/ResourceLoader.h"
#include "engine/core/Util.h"

using namespace profile_text;

const char* const CLevelResource::kSectionNames[kSectionCount] = {"General", "DynamicObject"};
// Order follows the Vehicles enum, so the index ReadChoice finds is stored directly as that enum's
// value.
const char* const CLevelResource::kVehicleNames[kVehiclesCount] = {"ANIMAL", "MOTOR", "ALL",
                                                                   "NONE"};
// Order follows GroundType, so the index a Footstep statement finds here selects the m_footsteps
// list of that ground type.
const char* const CLevelResource::kGroundTypeNames[kGroundTypeCount] = {
    "GRASS", "SAND", "GRAVEL", "ROCK", "WATER", "SNOW", "WOOD"};

namespace {
constexpr const char* kDepartureRequired =
    " <- A \"hh:mm\" DEPARTURE TIME IS REQUIRED HERE (Ex: 6:00, 15:30, 17:45)";
constexpr const char* kDepartureListRequired =
    " <- AT LEAST ONE \"hh:mm\" DEPARTURE TIME IS REQUIRED HERE (Ex: 6:00, 15:30, 17:45)";
}  // namespace

CLevelResource::CLevelResource(int32_t id, const ProfileContext& context) : CProfile(id, context) {
    // Qualified so this class's reset runs, which clears the base profile state first and then the
    // level fields.
    CLevelResource::Reset();
}

CLevelResource::~CLevelResource() {
    // The playable level goes first, even when nothing is loaded and Release would return early
    // without touching it.
    DestroyLevel();
    CLevelResource::ReleaseAndReset();
}

// Leaves m_runtime as it is; the playable level goes only through DestroyLevel, SetRuntime or
// Release. Handles are forgotten here, not released; ReleaseAndReset releases before it resets.
void CLevelResource::Reset() {
    CProfile::Reset();
    m_name.clear();
    m_comments.clear();
    m_frustumMul = 0;
    m_worldCollisionGap = 0;
    m_officialMap = m_forceMaxFrustumDistance = m_dontRandomThisMap = 0;
    m_weather = 0;
    m_vehicles = kVehiclesAll;
    for (auto& list : m_footsteps) list.clear();
    m_prey.clear();
    for (int32_t& s : m_seasons) s = 0;
    for (int32_t& b : m_breathVisible) b = 0;
    m_ambientLoopSoundFile.clear();
    m_ambientLoopSoundHandle = -1;
    m_levelDataHandle = -1;
    m_trainDepartures.clear();
    m_dynamicObjectKinds.clear();
}

int CLevelResource::Load(const char* path) {
    // The ground-cover kinds are those of the text read now, never added to an
    // earlier read's.
    m_dynamicObjectKinds.clear();
    // Set only by ReadSection, so after a failed Read it tells a ground-cover failure apart from
    // any other failure.
    m_dynamicObjectsFailed = false;
    if (!Read(path, kSectionNames, kSectionCount)) {
        // The level's ground cover is read with its profile: a kind that does not
        // read (its own reason logged above) fails the level's dynamic objects.
        if (m_dynamicObjectsFailed)
            LogError("*** Could not read dynamic objects from level \"%s\"!!!",
                     TerrainFile().c_str());
        return 0;
    }
    if (path && stristr(path, "CustomLevels") && m_officialMap) {
        LogDebug("*** Custom level \"%s\" was flagged as official map!", path);
        m_officialMap = 0;
    }
    return 1;
}

// Returns 1 when the section read; 0 makes the base parser log the section and stop the whole
// read. Index 0 is General and 1 is DynamicObject, as in kSectionNames; any other index fails.
int CLevelResource::ReadSection(char* body, int sectionIndex) {
    if (sectionIndex == 0)
        return ReadStatements(body, [this](const char* s) { return ReadGeneral(s); });
    if (sectionIndex == 1) {
        // One kind of ground cover; a section that does not read fails the
        // profile with its own reason.
        CDynamicObjectProfile kind;
        std::string error;
        // The kind's own error text becomes this profile's, so the parser logs it under the
        // section's name.
        if (!CDynamicObjectProfile::Read(body, &kind, &error)) {
            SetErrorText(error);
            m_dynamicObjectsFailed = true;
            return 0;
        }
        m_dynamicObjectKinds.push_back(std::move(kind));
        return 1;
    }
    return 0;
}

// Tries each known variable in turn, and the first name that matches handles the statement; a name
// none of them knows fails with kUnknownVariable. Flag and choice variables keep their earlier
// value when the value does not read.
const char* CLevelResource::ReadGeneral(const char* s) {
    std::string value, index;
    const char* next;
    if ((next = MatchVariable(s, "Name", value))) {
        m_name = value;
        return next;
    }
    if ((next = MatchVariable(s, "Comments", value))) {
        m_comments = value;
        return next;
    }
    if ((next = MatchVariable(s, "FrustumMul", value))) {
        m_frustumMul = ToFloat(value.c_str());
        return next;
    }
    if ((next = MatchVariable(s, "WorldCollisionGap", value))) {
        m_worldCollisionGap = ToFloat(value.c_str());
        return next;
    }
    if ((next = MatchVariable(s, "OfficialMap", value)))
        return ReadTrueFalse(s, next, value, m_officialMap, kUseTrueOrFalse);
    if ((next = MatchVariable(s, "ForceMaxFrustumDistance", value)))
        return ReadTrueFalse(s, next, value, m_forceMaxFrustumDistance, kUseTrueOrFalse);
    if ((next = MatchVariable(s, "DontRandomThisMap", value)))
        return ReadTrueFalse(s, next, value, m_dontRandomThisMap, kUseTrueOrFalse);
    if ((next = MatchVariable(s, "Weather", value)))
        return ReadChoice(s, next, value, kProfileWeatherNames, kProfileWeatherCount,
                          " <- PARAMETERS MUST BE A WEATHER TYPE: [", m_weather);
    if ((next = MatchVariable(s, "Vehicles", value)))
        return ReadChoice(s, next, value, kVehicleNames, kVehiclesCount,
                          " <- PARAMETERS MUST BE A VEHICLE TYPE: [", m_vehicles);
    if ((next = MatchIndexedVariable(s, "Footstep", value, index))) {
        // Example: Footstep[SAND] = sand1 finds 1 and fills m_footsteps[kGroundSand]; an index not
        // in the table fails with the list of ground names.
        const int g = FindName(index.c_str(), kGroundTypeNames, kGroundTypeCount);
        if (g < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A GROUND TYPE: [",
                                                    kGroundTypeNames, kGroundTypeCount));
        SplitValueList(value.c_str(), m_footsteps[g], false);
        return next;
    }
    if ((next = MatchVariable(s, "Prey", value))) {
        if (SplitValueList(value.c_str(), m_prey, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE ANIMAL NAME OR TYPE IS REQUIRED");
        return next;
    }
    // Each named season is switched on and unnamed ones keep what they had, so two Seasons
    // statements add up. An unknown name fails the statement, but seasons listed before it are
    // already set.
    if ((next = MatchVariable(s, "Seasons", value))) {
        std::vector<std::string> items;
        if (SplitValueList(value.c_str(), items, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE SEASON IS REQUIRED");
        for (const std::string& item : items) {
            const int season = FindName(item.c_str(), kProfileSeasonNames, kProfileSeasonCount);
            if (season < 0)
                return FailStatement(s, " <- UNKNOWN SEASON");
            m_seasons[season] = 1;
        }
        return next;
    }
    if ((next = MatchIndexedVariable(s, "BreathVisible", value, index))) {
        const int season = FindName(index.c_str(), kProfileSeasonNames, kProfileSeasonCount);
        if (season < 0)
            return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE A SEASON TYPE: [",
                                                    kProfileSeasonNames, kProfileSeasonCount));
        // The index picks the season; the value must be TRUE or FALSE.
        return ReadTrueFalse(s, next, value, m_breathVisible[season], kUseTrueOrFalse);
    }
    if ((next = MatchVariable(s, "AmbientLoopSoundFile", value))) {
        m_ambientLoopSoundFile = value;
        return next;
    }
    if ((next = MatchVariable(s, "TrainDepartures", value)))
        return ReadTrainDepartures(s, next, value);
    return FailStatement(s, kUnknownVariable);
}

// Each item of the value list is split at ':' into hour and minute; the hour must lie from
// kFirstDepartureHour to kLastDepartureHour and the minute in 0..59. Times are appended in the
// order written, so several statements add to one list, and a failing item leaves the earlier ones
// in it.
const char* CLevelResource::ReadTrainDepartures(const char* s, const char* next,
                                                const std::string& value) {
    std::vector<std::string> items;
    if (SplitValueList(value.c_str(), items, false) == 0)
        return FailStatement(s, kDepartureListRequired);
    for (const std::string& item : items) {
        std::string hourText, minuteText;
        if (!SplitAssignment(item.c_str(), hourText, minuteText, ':'))
            return FailStatement(s, kDepartureRequired);
        const int hour = ToInt(hourText.c_str());
        const int minute = ToInt(minuteText.c_str());
        if (hour < kFirstDepartureHour || hour > kLastDepartureHour || minute < 0 || minute > 59) {
            char marker[96];
            std::snprintf(marker, sizeof(marker), " <- THE DEPARTURE TIME RANGE IS [%d:00, %d:59]",
                          kFirstDepartureHour, kLastDepartureHour);
            return FailStatement(s, marker);
        }
        // Example: 12:00 gives (12-6)*60/720 = 0.5, 6:30 gives 30/720 ≈ 0.042, and 17:59 gives
        // 719/720, so each accepted time lands below 1.
        const float t = static_cast<float>((hour - kFirstDepartureHour) * 60 + minute) / 720.0f;
        m_trainDepartures.push_back(std::clamp(t, 0.0f, 1.0f));
    }
    return next;
}

// Loads only once: a call while loaded returns 1 at once. The loaded flag is set before loading so
// that Release, which does nothing unless loaded, gives back whatever was loaded when a later step
// fails. Past the flag, the listener is told begin and then end with the result.
int CLevelResource::LoadResources(CLoadingListener* progress) {
    if (IsLoaded())
        return 1;
    SetLoaded(1);
    // The engine's progress on the terrain reaches the listener as the levels'.
    SetLevelLoadListener(progress);
    if (progress)
        progress->OnLoadBegin();
    CResourceLoader* loader = GetContext().resources;
    const std::string terrain = TerrainFile();
    // No loader leaves the handle at -1, which fails below, so the sound load further on never
    // runs without a loader.
    m_levelDataHandle =
        loader ? loader->LoadResourceWithProgress(terrain.c_str(), ForwardLevelLoadProgress) : -1;
    // Kept no longer than the terrain's load: the listener may go before the next.
    SetLevelLoadListener(nullptr);
    if (m_levelDataHandle < 0) {
        // Any negative handle is stored as -1, the value Release treats as nothing to release.
        m_levelDataHandle = -1;
        LogError("*** Could not read level \"%s\"!!!", terrain.c_str());
        Release();
        if (progress)
            progress->OnLoadEnd(0);
        return 0;
    }
    // An empty file name means the level has no ambient sound, which is not a failure.
    if (!m_ambientLoopSoundFile.empty()) {
        m_ambientLoopSoundHandle = loader->LoadResource(m_ambientLoopSoundFile.c_str());
        if (m_ambientLoopSoundHandle < 0) {
            m_ambientLoopSoundHandle = -1;
            LogError("*** Could not read ambient loop sound \"%s\" from level \"%s\"!!!",
                     m_ambientLoopSoundFile.c_str(), terrain.c_str());
            Release();
            if (progress)
                progress->OnLoadEnd(0);
            return 0;
        }
    }
    if (progress)
        progress->OnLoadEnd(1);
    return 1;
}

// The folder from SetFilePath already ends in a backslash, so one is added only when missing; no
// folder gives plain "Level.ter". Example: ...\Levels\Kansas\Profile.txt gives
// ...\Levels\Kansas\Level.ter.
std::string CLevelResource::TerrainFile() const {
    std::string terrain = GetFolder();
    if (!terrain.empty() && terrain.back() != '\\')
        terrain += '\\';
    return terrain + "Level.ter";
}

void CLevelResource::SetRuntime(std::unique_ptr<CLevelRuntime> runtime) {
    // The old playable level is destroyed before the new one takes its place.
    DestroyLevel();
    m_runtime = std::move(runtime);
}

void CLevelResource::DestroyLevel() {
    m_runtime.reset();
}

// The playable level goes before the terrain and sound it was made from. Handles go back to -1 and
// the flag clears, so a second call does nothing.
void CLevelResource::Release() {
    if (!IsLoaded())
        return;
    DestroyLevel();
    CResourceLoader* loader = GetContext().resources;
    if (loader && m_ambientLoopSoundHandle >= 0)
        loader->ReleaseResource(m_ambientLoopSoundHandle);
    if (loader && m_levelDataHandle >= 0)
        loader->ReleaseResource(m_levelDataHandle);
    m_ambientLoopSoundHandle = -1;
    m_levelDataHandle = -1;
    SetLoaded(0);
}
