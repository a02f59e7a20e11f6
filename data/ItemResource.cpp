/*
 * Reads an item profile text into the fields of CItemResource, compiles its ISL sections, and
 * later loads and frees the files the item needs. Load reads the file, and ParseSections then
 * calls two lambdas for each section. The first calls FindSection and sets the shared script and
 * season locals. The second passes them to ReadSectionBody, which hands the body to CompileScript,
 * ReadSeason or ReadSection; ReadSection runs ReadGeneral, ReadWeapon or ReadTracks once per
 * statement. LoadResources needs a hunter profile in the database, and on any failure it calls
 * Release through FailResources; Reset alone deletes the compiled scripts.
 */
#include "data/ItemResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/NameUtils.h"
#include "common/Rounding.h"
#include "data/Database.h"
#include "data/HunterResource.h"
#include "data/LoadingListener.h"
#include "data/ProfileVocabulary.h"
#include "data/ResourceLoader.h"
#include "engine/core/Disk.h"

using namespace profile_text;

// FindSection accepts indexes 2 and 3 only with a bracketed suffix, as "ISL[...]" or
// "Season[...]"; a bare "ISL" or "Season" is treated as unknown.
const char* const CItemResource::kSectionNames[kSectionCount] = {"General", "Weapon", "ISL",
                                                                 "Season", "Tracks"};
// The position of a name in this table becomes m_type; kItemTypeCount stands for a profile that
// gave no Type.
const char* const CItemResource::kItemTypeNames[kItemTypeCount] = {
    "Weapon",    "Binocs",         "Vehicle",    "HunterHolder", "Bow",   "Crossbow", "Scope",
    "Scent",     "Call",           "Map",        "Horse",        "Blind", "GPS",      "Tripod",
    "Treestand", "ElectronicCall", "AntlerCall", "Food"};
const char* const CItemResource::kCategoryNames[kCategoryCount] = {
    "Rifles", "Shotguns", "Bows",   "Revolvers", "Scopes",           "GPS", "Concealment",
    "Horse",  "ATV",      "Scents", "Calls",     "Electronic_calls", "Food"};
const char* const CItemResource::kScopeClassNames[kScopeClassCount] = {"RifleScope", "ShotgunScope",
                                                                       "CrossbowScope"};
// AddHunterAnimations sends views 0 and 1 ("FP_", "FPP_") to the hunter's first-person set and
// views 2 and 3 to the third-person set.
const char* const CItemResource::kViewPrefixes[kViewCount] = {"FP_", "FPP_", "TP_", "TPP_"};
const char* const CItemResource::kAnimationFiles[kAnimationCount] = {
    "sit.skl", "hold.skl",  "move.skl", "walk.skl",   "run.skl", "stop.skl",
    "aim.skl", "shoot.skl", "use.skl",  "reload.skl", "turn.skl"};
// The position of a name here is the second index of m_frames, so "FootstepFrames[RUN]" fills
// m_frames[kFootstepFrames][1].
const char* const CItemResource::kRideMoveNames[kRideMoveCount] = {"WALK", "RUN", "TURN", "STOP"};
// ReadGeneral stores a match into m_floats at its table position, so this order must stay the same
// as the FloatField enum; the same holds for the string, bool and weapon float tables below.
const char* const CItemResource::kFloatNames[kFloatFieldCount] = {"Cost",
                                                                  "AimFOV",
                                                                  "AimSecs",
                                                                  "UseLatency",
                                                                  "PitchMin",
                                                                  "PitchMax",
                                                                  "TurnAngle",
                                                                  "Friction",
                                                                  "Acceleration",
                                                                  "MaxVelocity",
                                                                  "Radius",
                                                                  "HeightAdjust",
                                                                  "MaxWaterHeight",
                                                                  "HandleBarAngle",
                                                                  "WheelsTurnAngle",
                                                                  "FrontWheelMinHeight",
                                                                  "FrontWheelMaxHeight",
                                                                  "RearWheelMinHeight",
                                                                  "RearWheelMaxHeight",
                                                                  "AttractantTimer",
                                                                  "Usevalidity",
                                                                  "BlowChance",
                                                                  "AdjustWhenAimingBothArmsAmount",
                                                                  "AdjustWhenAimingRightArmAmount",
                                                                  "AdjustWhenAimingLeftArmAmount",
                                                                  "InterfaceScale",
                                                                  "SkillBonusActive",
                                                                  "SkillBonusInactive",
                                                                  "RangeUpdateFrequency",
                                                                  "MinWaterHeight",
                                                                  "MinSlopeAngle",
                                                                  "MaxSlopeAngle",
                                                                  "HunterHeight",
                                                                  "ShakeStrength",
                                                                  "MinYawLook",
                                                                  "MaxYawLook",
                                                                  "MinPitchLook",
                                                                  "MaxPitchLook",
                                                                  "UseValidityDelay"};
const char* const CItemResource::kStringNames[kStringFieldCount] = {
    "Name",         "Category",         "Helper",    "AnimFolder",   "Model",
    "Smoke",        "AttractedAnimals", "ModelAnim", "ScopeSupport", "SoundMount",
    "SoundUnmount", "Helper2",          "Model2"};
const char* const CItemResource::kBoolNames[kBoolFieldCount] = {
    "Useable",     "AimWhileMoving", "UseWhileAiming", "AttractFemale", "ConstantEmitSounds",
    "RightHanded", "AutoAim",        "AimWhileHolding"};
const char* const CItemResource::kWeaponFloatNames[kWeaponFloatCount] = {
    "MaxRange", "SpreadAngle", "NoiseFXMinTime", "NoiseFXMaxTime", "NoiseFXStrength", "AimUp"};
const char* const CItemResource::kPointListNames[kPointListCount] = {"WeaponEnergy", "WeaponDrop",
                                                                     "WeaponPenetration"};
const char* const CItemResource::kFrameListNames[kFrameListCount] = {
    "FootstepFrames", "DustFXFrames", "BreathFXFrames"};

namespace {

// A float rounded by the game's one rounding rule (ties to even, saturating).
int32_t RoundToInt(float v) { return FloatToInt(v); }

// Only ASCII 'A' to 'Z' are changed; every other byte, including non-ASCII ones, is kept as it is.
std::string Lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

// Every field starts from the same defaults that a later Reset gives it.
CItemResource::CItemResource(int32_t id, const ProfileContext& context) : CProfile(id, context) {
    CItemResource::Reset();
}

CItemResource::~CItemResource() {
    CItemResource::ReleaseAndReset();
}

// The enum counts act as "not set" markers for type, category, scope class and trophy bonus.
// InterfaceScale is the only float that defaults to 1.0; all others are 0.
void CItemResource::Reset() {
    CProfile::Reset();
    m_type = kItemTypeCount;
    m_category = kCategoryCount;
    m_scopeClass = kScopeClassCount;
    for (float& f : m_floats) f = 0.0f;
    m_floats[kInterfaceScale] = 1.0f;
    for (std::string& s : m_strings) s.clear();
    for (int32_t& b : m_bools) b = 0;
    m_sounds.clear();
    m_blowSounds.clear();
    m_preloads.clear();
    m_zoom.clear();
    for (float& f : m_weaponFloats) f = 0.0f;
    m_bullet.clear();
    m_projectile.clear();
    m_shotsPerFire = m_maxLoad = 0;
    for (Points& p : m_points) p.clear();
    m_trophyBonusType = kTrophyBonusCount;
    m_animalHitMarks.clear();
    m_targetHitMarks.clear();
    m_footstepMarks.clear();
    m_footstepSoundsFolder.clear();
    for (auto& lists : m_frames)
        for (auto& list : lists) list.clear();
    m_footstepSoundsVariations = 0;
    for (float& e : m_effectiveness) e = 0.0f;
    // Resetting the unique_ptrs deletes the compiled programs, which Release never does.
    for (auto& script : m_scripts) script.reset();
    m_modelHandle = -1;
    m_handles.clear();
    m_skins.clear();
    // Dropping the hunter link makes the next LoadResources look up the hunter profile again.
    m_hunter = nullptr;
}

// ---------------------------------------------------------------- reading

int CItemResource::Load(const char* path) {
    // A null path is read as an empty string, so SetFilePath and LoadText always get a valid C
    // string; an unreadable file gives 0.
    if (!path)
        path = "";
    SetFilePath(path);
    std::unique_ptr<char[]> text = LoadText(path);
    return text ? ReadText(text.get()) : 0;
}

// Both lambdas capture script and season by reference, so each body callback sees the values the
// latest name callback set.
int CItemResource::ReadText(char* text) {
    // The section a name opens also tells the script or season it is for.
    int script = -1, season = -1;
    return ParseSections(
        text,
        [&](const std::string& name, size_t length) {
            // Clearing both before each lookup stops an ISL or Season index from carrying over
            // into the next section.
            script = season = -1;
            return FindSection(name, length, script, season);
        },
        [&](char* body, const std::string& name, int index) {
            return ReadSectionBody(body, name, index, script, season);
        });
}

// Returns -1 for names longer than kMaxSectionNameLength. Matches are case-insensitive: "isl[use]"
// gives index 2 with script 0, and "season[X]" gives index 3 with the season whose
// kProfileSeasonNames entry is X.
int CItemResource::FindSection(const std::string& name, size_t length, int& script, int& season) {
    // "ISL" and "Season" alone name no script or season: unknown sections.
    if (length > static_cast<size_t>(kMaxSectionNameLength))
        return -1;
    int index = FindName(name.c_str(), kSectionNames, kSectionCount);
    if (index == 2 || index == 3)
        index = -1;
    // The index < 0 test ends both loops at the first match, and it skips them entirely for
    // General, Weapon and Tracks.
    for (int s = 0; index < 0 && s < kISLProgramCount; ++s)
        if (EqualsNoCase(name.c_str(), (std::string("ISL[") + kISLProgramNames[s] + "]").c_str())) {
            index = 2;
            script = s;
        }
    for (int s = 0; index < 0 && s < kSeasonCount; ++s)
        if (EqualsNoCase(
                name.c_str(),
                (std::string(kSectionNames[3]) + "[" + kProfileSeasonNames[s] + "]").c_str())) {
            index = 3;
            season = s;
        }
    return index;
}

// Scripts are checked first, then seasons, then the plain sections. A failed season returns 1, so
// it never stops the file; a failed plain section returns 0 after logging, with the parser's error
// text when there is some.
int CItemResource::ReadSectionBody(char* body, const std::string& name, int index, int script,
                                   int season) {
    // The pointer stays valid only while the file path string is unchanged, which holds for the
    // whole call.
    const char* path = GetFilePath().c_str();
    if (script >= 0)
        return CompileScript(script, name, body);
    if (season >= 0) {
        // A season that does not read is logged and the file read on.
        if (!ReadSeason(body, season)) {
            LogError("READING(%s): Error found at season section.", path);
            if (!GetErrorText().empty())
                LogError("-> %s", GetErrorText().c_str());
        }
        return 1;
    }
    if (ReadSection(body, index))
        return 1;
    if (!GetErrorText().empty()) {
        LogError("READING(%s): Error found at section \"%s\":", path, name.c_str());
        LogError("-> %s", GetErrorText().c_str());
    } else {
        LogError("READING(%s): Error found at section \"%s\".", path, name.c_str());
    }
    return 0;
}

// A second ISL section for the same program is refused, and the first compiled program is kept.
// The compiler is given this profile and the context's log.
int CItemResource::CompileScript(int script, const std::string& section, const char* body) {
    const char* path = GetFilePath().c_str();
    const char* scriptName = kISLProgramNames[script];
    if (m_scripts[script]) {
        LogError("READING(%s): ISL redefinition \"%s\".", path, scriptName);
        return 0;
    }
    m_scripts[script] = std::make_unique<ISLCompiler>(this);
    LogDebug("-> ISL Compiler v%d / processing \"ISL[%s]\" from \"%s\"...", kISLCompilerVersion,
             scriptName, path);
    if (!m_scripts[script]->Compile(script, body, GetContext().log)) {
        LogError("READING(%s): Error while compiling ISL[%s].", path, scriptName);
        return 0;
    }
    return 1;
}

// An empty body is accepted and leaves the season's effectiveness as it was. Any variable other
// than Effectiveness fails with kUnknownVariable and returns 0.
int CItemResource::ReadSeason(char* body, int season) {
    // One statement: Effectiveness = number.
    const char* s = SkipBlanks(body);
    if (!ReadToken(s))
        return 1;
    std::string value;
    const char* next = MatchVariable(s, "Effectiveness", value);
    if (!next) {
        FailStatement(s, kUnknownVariable);
        return 0;
    }
    m_effectiveness[season] = ToFloat(value.c_str());
    next = SkipBlanks(next);
    // Only the first statement is read. For "Effectiveness = 0.8; Foo = 1", 0.8 is stored and the
    // warning quotes the text that starts at "Foo".
    if (*next) {
        std::string rest;
        CopyLineForError(rest, next);
        LogWarning("READING(%s): A season section holds one statement; ignored: %s",
                   GetFilePath().c_str(), rest.c_str());
    }
    return 1;
}

// An index that is not 0, 1 or 4 reaches the default case, including -1 for an unknown section. It
// reads nothing and returns 1, so unknown sections are skipped without a message.
int CItemResource::ReadSection(char* body, int sectionIndex) {
    switch (sectionIndex) {
        case 0:
            return ReadStatements(body, [this](const char* s) { return ReadGeneral(s); });
        case 1:
            return ReadStatements(body, [this](const char* s) { return ReadWeapon(s); });
        case 4:
            return ReadStatements(body, [this](const char* s) { return ReadTracks(s); });
        default:
            return 1;
    }
}

// Each statement is tried against the float table, then the string table, then the bool table,
// then the named variables, and the first match wins. The result is the text after the statement,
// or whatever FailStatement returns.
const char* CItemResource::ReadGeneral(const char* s) {
    std::string value;
    for (int i = 0; i < kFloatFieldCount; ++i)
        if (const char* next = MatchVariable(s, kFloatNames[i], value)) {
            m_floats[i] = ToFloat(value.c_str());
            return next;
        }
    for (int i = 0; i < kStringFieldCount; ++i)
        if (const char* next = MatchVariable(s, kStringNames[i], value)) {
            m_strings[i] = value;
            return next;
        }
    for (int i = 0; i < kBoolFieldCount; ++i)
        if (const char* next = MatchVariable(s, kBoolNames[i], value)) {
            // ReadTrueFalse checks the value and writes the flag; anything other than a true/false
            // word fails with kMustUseTrueOrFalse.
            return ReadTrueFalse(s, next, value, m_bools[i], kMustUseTrueOrFalse);
        }
    if (const char* next = MatchVariable(s, "Type", value))
        return ReadChoice(s, next, value, kItemTypeNames, kItemTypeCount,
                          " <- VALUE MUST BE AN ITEM TYPE: [", m_type);
    if (const char* next = MatchVariable(s, "MultiplayerCategory", value))
        return ReadChoice(s, next, value, kCategoryNames, kCategoryCount,
                          " <- VALUE MUST BE AN MULTIPLAYER ITEM CATEGORY: [", m_category);
    // Sounds, BlowSounds and the hit-mark lists replace any earlier list, and an empty list fails
    // the statement.
    if (const char* next = MatchVariable(s, "Sounds", value)) {
        std::vector<std::string> items;
        if (SplitValueList(value.c_str(), items, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE SOUND FILENAME IS REQUIRED HERE");
        m_sounds = std::move(items);
        return next;
    }
    if (const char* next = MatchVariable(s, "BlowSounds", value)) {
        std::vector<std::string> items;
        if (SplitValueList(value.c_str(), items, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE BLOW SOUND FILENAME IS REQUIRED HERE");
        m_blowSounds = std::move(items);
        return next;
    }
    // Preloads add to earlier ones instead of replacing them. Each item is expanded by FindFiles,
    // and any item that matches no file fails the statement; an empty list passes and adds
    // nothing.
    if (const char* next = MatchVariable(s, "Preloads", value)) {
        std::vector<std::string> items;
        SplitValueList(value.c_str(), items, false);
        for (const std::string& item : items)
            if (!FindFiles(item, m_preloads))
                return FailStatement(s, " <- NO ACTUAL FILE FOUND HERE (" + item + ")");
        return next;
    }
    if (const char* next = MatchVariable(s, "Zoom", value)) {
        float steps[kMaxZoomSteps];
        // A negative count is taken to mean a list longer than kMaxZoomSteps. In that case only a
        // warning is logged and reading goes on.
        const int n = ParseFloatList(value.c_str(), steps, 0, kMaxZoomSteps, false);
        if (n < 0) {
            // A longer list adds nothing, as the format has always had it; say so.
            std::string statement;
            CopyLineForError(statement, s);
            LogWarning("READING(%s): More than %d zoom steps, the statement adds none: %s",
                       GetFilePath().c_str(), kMaxZoomSteps, statement.c_str());
            return next;
        }
        // Steps are appended, so "Zoom = 2, 4" followed by "Zoom = 8" leaves {2, 4, 8}.
        m_zoom.insert(m_zoom.end(), steps, steps + n);
        return next;
    }
    if (const char* next = MatchVariable(s, "ScopeClass", value))
        return ReadChoice(s, next, value, kScopeClassNames, kScopeClassCount,
                          " <- VALUE MUST BE AN SCOPE CLASS TYPE: [", m_scopeClass);
    return FailStatement(s, kUnknownVariable);
}

const char* CItemResource::ReadWeapon(const char* s) {
    std::string value, index;
    for (int i = 0; i < kWeaponFloatCount; ++i)
        if (const char* next = MatchVariable(s, kWeaponFloatNames[i], value)) {
            m_weaponFloats[i] = ToFloat(value.c_str());
            return next;
        }
    if (const char* next = MatchVariable(s, "Bullet", value)) {
        m_bullet = value;
        return next;
    }
    if (const char* next = MatchVariable(s, "Projectile", value)) {
        m_projectile = value;
        return next;
    }
    if (const char* next = MatchVariable(s, "ShotsPerFire", value)) {
        m_shotsPerFire = ToInt(value.c_str());
        return next;
    }
    if (const char* next = MatchVariable(s, "MaxLoad", value)) {
        m_maxLoad = ToInt(value.c_str());
        return next;
    }
    // "WeaponEnergy[100] = 2500" appends the pair (100, 2500) to m_points[kEnergy]. Pairs keep
    // file order and are not sorted or checked for duplicate distances.
    for (int i = 0; i < kPointListCount; ++i)
        if (const char* next = MatchIndexedVariable(s, kPointListNames[i], value, index)) {
            m_points[i].emplace_back(ToFloat(index.c_str()), ToFloat(value.c_str()));
            return next;
        }
    if (const char* next = MatchVariable(s, "TrophyBonusType", value))
        return ReadChoice(s, next, value, kTrophyBonusNames, kTrophyBonusCount,
                          " <- VALUE MUST BE A TROPHY BONUS TYPE: [", m_trophyBonusType);
    // AnimalHitMarks is tried first; only when it does not match is TargetHitMarks tried, and list
    // then points at the vector to replace.
    const char* next = MatchVariable(s, "AnimalHitMarks", value);
    std::vector<std::string>* list = &m_animalHitMarks;
    if (!next) {
        next = MatchVariable(s, "TargetHitMarks", value);
        list = &m_targetHitMarks;
    }
    if (next) {
        std::vector<std::string> items;
        if (SplitValueList(value.c_str(), items, false) == 0)
            return FailStatement(s, " <- AT LEAST ONE FILENAME IS REQUIRED");
        *list = std::move(items);
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

const char* CItemResource::ReadTracks(const char* s) {
    std::string value, index;
    if (const char* next = MatchVariable(s, "FootstepMarks", value)) {
        std::vector<std::string> items;
        if (SplitValueList(value.c_str(), items, false) == 0)
            return FailStatement(s, " <- MUST HAVE AT LEAST ONE FOOTSTEP MARK FILENAME");
        m_footstepMarks = std::move(items);
        return next;
    }
    if (const char* next = MatchVariable(s, "FootstepSoundsFolder", value)) {
        m_footstepSoundsFolder = value;
        return next;
    }
    // "FootstepFrames[WALK] = 3, 11" finds move 0 and appends 3 and 11 to
    // m_frames[kFootstepFrames][0]. A later statement for the same move adds to that list rather
    // than replacing it.
    for (int list = 0; list < kFrameListCount; ++list)
        if (const char* next = MatchIndexedVariable(s, kFrameListNames[list], value, index)) {
            const int move = FindName(index.c_str(), kRideMoveNames, kRideMoveCount);
            if (move < 0)
                return FailStatement(s, MarkerWithNames(" <- INDEX MUST BE AN ANIMATION TYPE: [",
                                                        kRideMoveNames, kRideMoveCount));
            float frames[kMaxTrackFrames];
            // Between 1 and kMaxTrackFrames numbers are needed; any count below 1 fails the
            // statement.
            const int n = ParseFloatList(value.c_str(), frames, 1, kMaxTrackFrames, false);
            if (n < 1)
                return FailStatement(s, " <- AT LEAST ONE FRAME NUMBER IS REQUIRED");
            // Each frame is rounded with ties to even, so 2.5 becomes 2 and 3.5 becomes 4.
            for (int i = 0; i < n; ++i) m_frames[list][move].push_back(RoundToInt(frames[i]));
            return next;
        }
    if (const char* next = MatchVariable(s, "FootstepSoundsVariations", value)) {
        m_footstepSoundsVariations = ToInt(value.c_str());
        return next;
    }
    return FailStatement(s, kUnknownVariable);
}

// ---------------------------------------------------------------- paths

int CItemResource::GetAnimationPath(char* out, size_t size, int view, int animation) const {
    // When out is valid, it is emptied before any range or size check, so every failure after this
    // point leaves an empty string.
    if (!out || size == 0)
        return 0;
    out[0] = 0;
    if (view < 0 || view >= kViewCount || animation < 0 || animation >= kAnimationCount)
        return 0;
    const std::string path = GetAnimationPath(view, animation);
    // The buffer must hold the terminator too: a 20-character path needs a size of at least 21.
    if (path.size() + 1 > size)
        return 0;
    std::memcpy(out, path.c_str(), path.size() + 1);
    return 1;
}

std::string CItemResource::GetAnimationPath(int view, int animation) const {
    if (view < 0 || view >= kViewCount || animation < 0 || animation >= kAnimationCount)
        return std::string();
    std::string path = m_strings[kAnimFolder];
    // A backslash is added only between a non-empty folder and the file. Folder "Data\W\Anim" with
    // view 0 and animation 6 gives "Data\W\Anim\FP_aim.skl"; an empty folder gives just
    // "FP_aim.skl".
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    path += kViewPrefixes[view];
    path += kAnimationFiles[animation];
    return path;
}

// ---------------------------------------------------------------- resources

int CItemResource::LoadIfPresent(const std::string& file) {
    // Gives -1 without a resource loader, or when there is a disk and the file is not on it.
    // Without a disk, the file goes to the loader unchecked.
    CResourceLoader* loader = GetContext().resources;
    CDisk* disk = GetContext().disk;
    if (!loader || (disk && !disk->Exist(file.c_str())))
        return -1;
    return loader->LoadResource(file.c_str());
}

// LoadResources sets the loaded flag before it loads anything, so this Release frees every handle
// gathered so far.
int CItemResource::FailResources() {
    Release();
    return 0;
}

void CItemResource::AddHunterAnimations(CHunterResource& hunter) {
    // Only the hunter this item is linked to is changed; with no disk, nothing is added, because
    // no file can be checked to exist.
    if (&hunter != m_hunter)
        return;
    CDisk* disk = GetContext().disk;
    if (!disk)
        return;
    for (int view = 0; view < kViewCount; ++view) {
        C3DModel& set = view < 2 ? hunter.GetFirstPersonSet() : hunter.GetThirdPersonSet();
        for (int a = 0; a < kAnimationCount; ++a) {
            const std::string path = GetAnimationPath(view, a);
            // Missing files and files the set already holds are skipped, so calling this again
            // adds no duplicates.
            if (disk->Exist(path.c_str()) && set.FindHandle(path.c_str()) < 0)
                set.AddResource(path.c_str());  // a failure here leaves the item usable
        }
    }
}

// The bones and morph-target animations of the folder "ModelAnim" names (its own
// files, lower-cased path). False after an error line.
bool CItemResource::LoadModelAnimations() {
    // The stored ModelAnim string is lowered in place, so GetString(kModelAnim) returns the
    // lowered folder after a load.
    std::string& modelAnim = m_strings[kModelAnim];
    if (modelAnim.empty())
        return true;
    modelAnim = Lowered(modelAnim);
    CDisk* disk = GetContext().disk;
    for (const char* pattern : {"*.skl", "*.mtg"}) {
        std::vector<std::string> found;
        // Without a disk the count is 0 and nothing is searched. At most 255 matches are asked for
        // per pattern, the .skl bones first and then the .mtg files.
        const int count = disk ? disk->FindAllFiles(modelAnim.c_str(), pattern, 255, false) : 0;
        char buffer[260];
        for (int i = 0; i < count; ++i)
            if (disk->GetFoundFile(i, buffer, sizeof(buffer))) {
                found.emplace_back(buffer);
                CollapseDoubleBackslashes(found.back());
            }
        for (const std::string& file : found)
            if (m_model.AddResource(file.c_str()) < 0) {
                LogError("*** Could not load animation \"%s\\%s\" from \"%s\"!!!", file.c_str(),
                         pattern, GetFilePath().c_str());
                return false;
            }
    }
    return true;
}

int CItemResource::LoadResources(CLoadingListener* progress) {
    // A profile that is already loaded returns 1 without reloading, so repeated calls are cheap
    // and add no handles twice.
    if (IsLoaded())
        return 1;
    const char* path = GetFilePath().c_str();
    if (!m_hunter) {
        CDatabase* db = GetContext().database;
        // The hunter is the first profile of the hunter kind in the database. Without one, the
        // flag stays unset and 0 is returned, so a later call can try again.
        m_hunter =
            db ? static_cast<CHunterResource*>(db->GetFirstOfKind(kProfileHunters)) : nullptr;
        if (!m_hunter) {
            LogError(
                "*** Could not load data from item \"%s\". A hunter profile must be read "
                "first!!!",
                path);
            return 0;
        }
    }
    // The flag is set before anything is loaded so that FailResources, through Release, can undo a
    // partial load.
    SetLoaded(1);
    CResourceLoader* loader = GetContext().resources;
    struct Group {
        const std::vector<std::string>* files;
        const char* message;
    };
    const Group groups[] = {
        {&m_sounds, "*** Could not preload sound \"%s\" from \"%s\"!!!"},
        {&m_blowSounds, "*** Could not preload blow sound \"%s\" from \"%s\"!!!"},
        {&m_preloads, "*** Could not preload resource \"%s\" from \"%s\"!!!"}};
    // Files load in order: sounds, then blow sounds, then preloads. Each handle goes into
    // m_handles, and the first file that fails aborts the load; without a loader, every file
    // fails.
    for (const Group& group : groups)
        for (const std::string& file : *group.files) {
            const int handle = loader ? loader->LoadResource(file.c_str()) : -1;
            if (handle < 0) {
                LogError(group.message, file.c_str(), path);
                return FailResources();
            }
            m_handles.push_back(handle);
        }

    // The model set gets its world before the model or any animation is added.
    m_model.SetWorld(loader ? loader->GetWorld() : nullptr);
    const std::string& model = m_strings[kModel];
    // An item with no Model loads no model and keeps m_modelHandle at -1.
    if (!model.empty()) {
        m_modelHandle = m_model.AddResource(model.c_str());
        if (m_modelHandle < 0) {
            LogError("*** Could not load model \"%s\" from \"%s\"!!!", model.c_str(), path);
            return FailResources();
        }
    }
    if (!LoadModelAnimations())
        return FailResources();

    AddHunterAnimations(*m_hunter);

    // Skins: "<folder>Tex\SkinN.tex", else "<folder>Tex\<Name>N.tex", N = 1, 2, ...
    for (int n = 1; n <= 255; ++n) {
        int handle = LoadIfPresent(GetFolder() + "Tex\\Skin" + std::to_string(n) + ".tex");
        if (handle < 0)
            handle = LoadIfPresent(GetFolder() + "Tex\\" + m_strings[kName] + std::to_string(n) +
                                   ".tex");
        if (handle < 0)
            break;
        m_skins.push_back(handle);
    }
    return 1;
}

void CItemResource::Release() {
    // Does nothing unless loaded; clearing the flag first makes a second call do nothing.
    if (!IsLoaded())
        return;
    SetLoaded(0);
    m_model.Release();
    m_modelHandle = -1;
    CResourceLoader* loader = GetContext().resources;
    if (loader) {
        // Handles are given back only when a loader exists, but both lists are cleared either way.
        // The hunter link is kept.
        for (int handle : m_handles) loader->ReleaseResource(handle);
        for (int handle : m_skins) loader->ReleaseResource(handle);
    }
    m_handles.clear();
    m_skins.clear();
    // The compiled scripts belong to the profile text, not to the resources: they
    // stay until the profile is reset or destroyed.
}
