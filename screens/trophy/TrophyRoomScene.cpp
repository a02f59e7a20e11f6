/*
 * Builds and drives the 3D trophy room: nine stands laid out as three species rows by three
 * antler-class columns. LoadRoom must come first. It loads the room model and finds each stand's
 * base node. Populate then sorts the caller's trophy list into stands by index, points each row's
 * stands at its species, loads resources only for species that have trophies, and builds every
 * stand. BuildStand places the selected trophy's model with its scale, skin, antler and hit marks.
 * TurnStand and DeleteSelected rebuild or repose one stand. The scene stores indices into the
 * caller's vector, so that vector must outlive it and change only through DeleteSelected.
 */
#include "screens/trophy/TrophyRoomScene.h"

#include <algorithm>
#include <cmath>

#include "agents/TrophyRecord.h"
#include "animals/Antler.h"
#include "animals/TrophyAntler.h"
#include "common/ProgramContext.h"
#include "data/AnimalResource.h"
#include "data/Database.h"
#include "data/LoadingListener.h"
#include "data/Profile.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/Skeleton.h"
#include "engine/world/WorldServices.h"

namespace {

// Ordered by stand index row * 3 + column. Stand 5 (row 1, column 2) is "Base BTD antlerless".
constexpr const char* kTrophyBaseNodes[kTrophyStandCount] = {
    "Base WTD typical", "Base WTD non-typical", "Base WTD antlerless",
    "Base BTD typical", "Base BTD non-typical", "Base BTD antlerless",
    "Base MD typical",  "Base MD non-typical",  "Base MD antlerless",
};
constexpr const char* kTrophyCameraNodes[kTrophyStandCount] = {
    "Camera WTD typical", "Camera WTD non-typical", "Camera WTD antlerless",
    "Camera BTD typical", "Camera BTD non-typical", "Camera BTD antlerless",
    "Camera MD typical",  "Camera MD non-typical",  "Camera MD antlerless",
};
constexpr const char* kTrophySpeciesRows[3] = {"Whitetail", "Blacktail", "MuleDeer"};
constexpr int kTrophyAnimalKind = 2;   // ProfileKind: Animals
constexpr int kTrophyLoadPhase = 2;    // the loading screen's phase of animal data
constexpr int kTrophyGenderCount = 3;  // Male, Female, Fawn

// The model file of a trophy of any gender, null when its gender or model
// index names none of the species' models.
const char* TrophyRoomModelFile(const CAnimalResource& species, const TrophyRecord& trophy) {
    // Both gender and model index come from the record and are range-checked before indexing the
    // species' model lists.
    if (trophy.gender < 0 || trophy.gender >= kTrophyGenderCount)
        return nullptr;
    const auto& models = species.General().Models[trophy.gender];
    if (trophy.modelIndex < 0 || static_cast<size_t>(trophy.modelIndex) >= models.size())
        return nullptr;
    return models[static_cast<size_t>(trophy.modelIndex)].file.c_str();
}

}  // namespace

const char* TrophyStandBaseNode(int stand) {
    return stand >= 0 && stand < kTrophyStandCount ? kTrophyBaseNodes[stand] : nullptr;
}

const char* TrophyStandCameraNode(int stand) {
    return stand >= 0 && stand < kTrophyStandCount ? kTrophyCameraNodes[stand] : nullptr;
}

int TrophyStandColumn(int antlerType) {
    switch (antlerType) {
        case kAntlerTypical:
        case kAntlerSpike:
            return 0;
        case kAntlerNonTypical:
            return 1;
        case kAntlerSpecial:
        case kAntlerNoAntler:
        case kAntlerTypeGeneral:
            return 2;
        default:
            // Column 3 is rejected by TrophyStandIndex, so such a trophy is placed on no stand.
            return 3;  // no stand for a type the game does not know
    }
}

int TrophyStandRow(const char* species) {
    for (int row = 0; row < 3; ++row)
        if (species && profile_text::EqualsNoCase(species, kTrophySpeciesRows[row]))
            return row;
    return 3;
}

int TrophyStandIndex(int row, int column) {
    if (row < 0 || row > 2 || column < 0 || column > 2)
        return kNoTrophyStand;
    return row * 3 + column;
}

TrophyStand::TrophyStand() = default;
TrophyStand::~TrophyStand() = default;
TrophyStand::TrophyStand(TrophyStand&&) noexcept = default;
TrophyStand& TrophyStand::operator=(TrophyStand&&) noexcept = default;

CTrophyRoomScene::CTrophyRoomScene() : m_stands(kTrophyStandCount) {}

CTrophyRoomScene::~CTrophyRoomScene() {
    // Qualified, so this class's Release runs even during destruction and frees the world objects
    // it still holds.
    CTrophyRoomScene::Release();
}

void CTrophyRoomScene::ResetStand(TrophyStand& stand) {
    ReleaseStandObject(stand);
    stand.trophies.clear();
    stand.selection = -1;
    stand.builtSelection = -1;
    // The stand's base node stays, and only its contents are cleared.
    stand.yaw = kTrophyStandYaw;
    stand.animal = nullptr;
}

void CTrophyRoomScene::ReleaseStandObject(TrophyStand& stand) {
    if (stand.antler) {
        // The antler's own world objects are freed before the model they sit on.
        stand.antler->ReleaseObjects();
        stand.antler.reset();
    }
    if (stand.placedObject >= 0 && m_world)
        m_world->ReleaseObject(stand.placedObject);
    stand.placedObject = -1;
    // builtSelection -1 makes the next BuildStand rebuild even if the selection is unchanged.
    stand.builtSelection = -1;
}

void CTrophyRoomScene::Release() {
    for (TrophyStand& stand : m_stands) {
        ResetStand(stand);
        // With no node, BuildStand returns early until LoadRoom finds the nodes again.
        stand.nodeHelper = -1;
    }
    if (m_world) {
        if (m_roomObject >= 0)
            m_world->ReleaseObject(m_roomObject);
        if (m_roomResource >= 0)
            m_world->ReleaseResource(m_roomResource);
        if (m_markTexture >= 0)
            m_world->ReleaseResource(m_markTexture);
    }
    // Handles are reset even without a world, so a later load never frees a stale one.
    m_roomObject = -1;
    m_roomResource = -1;
    m_markTexture = -1;
    m_loaded = 0;
}

bool CTrophyRoomScene::FindRoomNode(const char* name, vec3* position, mat3* orientation) const {
    C3DObject* room = m_world && m_roomObject >= 0 ? m_world->GetObject(m_roomObject) : nullptr;
    C3DHelper helper;
    if (room == nullptr || name == nullptr || !room->GetHelper(name, &helper))
        return false;
    // The room stands at the origin unturned: its model space is the world.
    *position = helper.position;
    *orientation = helper.orientation;
    return true;
}

void CTrophyRoomScene::LoadRoom(CWorldServices* world) {
    // Release runs against the previous world before m_world is replaced.
    Release();
    m_world = world;
    if (m_world == nullptr)
        return;
    m_world->SelectScene(0);
    m_roomResource = m_world->LoadResource(kTrophyRoomFile);
    if (m_roomResource >= 0)
        m_roomObject = m_world->CreateObjectFromResource(m_roomResource, vec3(), Mat3Identity());
    // If the room fails to load, the stands keep nodeHelper -1 from Release and no trophy model is
    // ever placed.
    if (m_roomObject < 0) {
        if (CLog* log = GetGameLog())
            log->Error("Could not load the trophy room \"%s\".", kTrophyRoomFile);
        return;
    }
    C3DObject* room = m_world->GetObject(m_roomObject);
    for (int i = 0; i < kTrophyStandCount; ++i) {
        TrophyStand& stand = m_stands[static_cast<size_t>(i)];
        C3DHelper helper;
        int id = -1;
        if (room && room->GetHelper(kTrophyBaseNodes[i], &helper, &id)) {
            stand.nodeHelper = id;
            stand.nodePosition = helper.position;
            stand.nodeOrientation = helper.orientation;
        }
    }
    m_world->SetCameraPosition(vec3());
    m_world->SetCameraOrientation(Mat3Identity());
}

void CTrophyRoomScene::Populate(std::vector<TrophyRecord>* trophies, CDatabase* database,
                                CLoadingListener* progress) {
    if (m_world)
        m_world->SelectScene(0);
    for (TrophyStand& stand : m_stands) ResetStand(stand);
    m_trophies = trophies;
    m_current = 0;
    m_row = 0;
    m_column = 0;
    // Marks which species rows hold at least one trophy, so only their resources are loaded below.
    bool present[3] = {false, false, false};
    if (m_trophies) {
        for (size_t i = 0; i < m_trophies->size(); ++i) {
            const TrophyRecord& t = (*m_trophies)[i];
            const int column = TrophyStandColumn(t.antlerType);
            const int row = TrophyStandRow(t.speciesName.c_str());
            if (row < 3)
                present[row] = true;
            // The current stand ends as the last trophy's stand, even kNoTrophyStand when that
            // trophy fits none.
            m_current = TrophyStandIndex(row, column);
            m_row = row;
            m_column = column;
            if (m_current == kNoTrophyStand)
                continue;
            TrophyStand& stand = m_stands[static_cast<size_t>(m_current)];
            stand.trophies.push_back(static_cast<int>(i));
            // The newest trophy becomes the stand's selection. Trophies 0 and 4, both typical
            // whitetails, give stand 0 the list {0, 4} with selection 1.
            stand.selection = static_cast<int>(stand.trophies.size()) - 1;
            stand.builtSelection = -1;
        }
    }
    // Progress is the share of animal profiles walked so far. Profiles of species with no row
    // still count toward it.
    const int n = database ? database->Count(kTrophyAnimalKind) : 0;
    if (n > 0) {
        if (progress) {
            progress->OnLoadBegin();
            progress->OnLoadProgress(kTrophyLoadPhase, 0.0f);
        }
        int counted = 0;
        for (CProfile* p = database->GetFirst(); p; p = database->GetNext()) {
            auto* animal = dynamic_cast<CAnimalResource*>(p);
            if (animal == nullptr || p->GetType() != kTrophyAnimalKind)
                continue;
            const int row = TrophyStandRow(animal->GetName());
            if (row < 3) {
                for (int c = 0; c < 3; ++c)
                    m_stands[static_cast<size_t>(row * 3 + c)].animal = animal;
                if (present[row] && !animal->IsLoaded())
                    animal->LoadResources(progress);
            }
            ++counted;
            if (progress)
                progress->OnLoadProgress(kTrophyLoadPhase, static_cast<float>(counted) / n);
        }
        if (progress) {
            progress->OnLoadProgress(kTrophyLoadPhase, 1.0f);
            progress->OnLoadEnd(1);
        }
    }
    m_loaded = 1;
    BuildStandModels(-1, 0);
}

void CTrophyRoomScene::BuildStandModels(int stand, int force) {
    for (int i = 0; i < kTrophyStandCount; ++i) {
        const TrophyStand& s = m_stands[static_cast<size_t>(i)];
        // A given stand is rebuilt along with any stand that still has no placed model. -1
        // rebuilds every stand.
        if (stand == -1 || i == stand || s.placedObject < 0)
            BuildStand(i, force);
    }
}

void CTrophyRoomScene::BuildStand(int index, int force) {
    TrophyStand& stand = m_stands[static_cast<size_t>(index)];
    const TrophyRecord* trophy = SelectedTrophy(index);
    // Skipped when the built model already shows the current selection, unless forced.
    if (stand.placedObject >= 0 && stand.builtSelection == stand.selection && !force)
        return;
    // The old model goes first, so a stand that cannot be built below is left empty rather than
    // showing a stale trophy.
    ReleaseStandObject(stand);
    if (trophy == nullptr || stand.animal == nullptr || stand.nodeHelper < 0 || m_world == nullptr)
        return;
    const char* file = TrophyRoomModelFile(*stand.animal, *trophy);
    if (file == nullptr) {
        if (CLog* log = GetGameLog())
            log->Warning("The trophy's model %d of \"%s\" is not one of the species' models.",
                         trophy->modelIndex, trophy->speciesName.c_str());
        return;
    }
    m_world->SelectScene(0);
    const int id = m_world->CreateObject(file, stand.nodePosition, stand.nodeOrientation);
    C3DObject* object = m_world->GetObject(id);
    if (object == nullptr)
        return;
    stand.placedObject = id;
    // Recorded so later calls with the same selection skip the rebuild.
    stand.builtSelection = stand.selection;
    // The trophy stands at the animal's scale and wears the skin the animal wore
    // (the species' textures, loaded with its resources), and a buck its antler.
    const AnimalSkin* skin = TrophySkin(*stand.animal, *trophy);
    // Only a male (gender 0) with antlers gets a CAntler. For other trophies DressTrophy receives
    // null.
    if (trophy->hasAntlers && trophy->gender == 0)
        stand.antler = std::make_unique<CAntler>(m_world);
    object->SetScale(TrophyModelScale(*stand.animal, *trophy));
    DressTrophy(stand.antler.get(), *stand.animal, *trophy, object, skin ? skin->texture : -1,
                skin ? skin->alpha : -1);
    PoseStand(index);
}

void CTrophyRoomScene::PoseStand(int index) {
    TrophyStand& stand = m_stands[static_cast<size_t>(index)];
    C3DObject* object = m_world ? m_world->GetObject(stand.placedObject) : nullptr;
    if (object == nullptr)
        return;
    mat3 turn;
    // The stand's yaw turns the model on top of the base node's own orientation. The hit marks are
    // placed again after the turn.
    AnglesDegToUVN(0.0f, stand.yaw, 0.0f, &turn);
    object->SetPosition(stand.nodePosition);
    object->SetOrientation(MatrixMul(stand.nodeOrientation, turn));
    if (const TrophyRecord* trophy = SelectedTrophy(index))
        MarkHits(*object, *trophy);
}

// The trophy's hits as the world shows them on a shot animal: each a decal of
// the hit-mark texture at its point and along its way, both kept relative to
// the bone it struck (0 also for hits that struck no bone). Placed again on
// every pose, so the marks turn with the trophy.
void CTrophyRoomScene::MarkHits(C3DObject& object, const TrophyRecord& trophy) {
    // Removes decals one at a time from the front until none remain, so marks from the previous
    // pose never pile up.
    while (object.GetDecalCount() > 0)
        object.RemoveDecal(object.GetDecal(0)->id);
    if (trophy.hits.empty())
        return;
    // The hit-mark texture loads once, on first use, and Release frees it.
    if (m_markTexture < 0)
        m_markTexture = m_world->LoadResource(kHitMarkTexture);
    const CSkeletonController* skeleton = object.FindSkeletonController();
    for (const TrophyHit& hit : trophy.hits) {
        vec3 base = object.GetPosition();
        mat3 frame = object.GetOrientation();
        vec3 p;
        mat3 r;
        if (skeleton && skeleton->GetBoneTransform(int(hit.part), &p, &r)) {
            // The bone's offset is rotated into the object's frame and scaled by the object's
            // scale. The hit's point and direction are then taken in the bone's frame.
            base = base + Mat3Apply(frame, p) * object.GetScale();
            frame = MatrixMul(frame, r);
        }
        object.AddDecal(base + Mat3Apply(frame, hit.position), kHitMarkSize,
                        Mat3Apply(frame, hit.direction), m_markTexture, 1.0f, 0);
    }
}

void CTrophyRoomScene::TurnStand(int stand, float degrees) {
    if (stand < 0 || stand >= kTrophyStandCount)
        return;
    TrophyStand& s = m_stands[static_cast<size_t>(stand)];
    // Kept within 0..360. 350 + 20 gives 10, and 10 - 30 gives -20 from fmod, then 340.
    s.yaw = std::fmod(s.yaw + degrees, 360.0f);
    if (s.yaw < 0.0f)
        s.yaw += 360.0f;
    PoseStand(stand);
}

bool CTrophyRoomScene::DeleteSelected() {
    const int p = SelectedProfileIndex(m_current);
    if (p < 0 || m_trophies == nullptr || static_cast<size_t>(p) >= m_trophies->size())
        return false;
    TrophyStand& stand = m_stands[static_cast<size_t>(m_current)];
    // Erases from the caller's vector, which shifts every later trophy down one place.
    m_trophies->erase(m_trophies->begin() + p);
    stand.trophies.erase(stand.trophies.begin() + stand.selection);
    if (stand.selection >= static_cast<int>(stand.trophies.size()))
        stand.selection = static_cast<int>(stand.trophies.size()) - 1;
    for (TrophyStand& s : m_stands)
        for (int& index : s.trophies)
            if (index > p)
                --index;
    // Forced, because the selection number may be unchanged while it now names another trophy.
    BuildStandModels(m_current, 1);
    return true;
}

void CTrophyRoomScene::SetStandIndex(int stand) {
    m_current = stand;
    // An index outside 0..8 is stored, but row and column keep their old values.
    if (stand >= 0 && stand < kTrophyStandCount) {
        m_row = stand / 3;
        m_column = stand % 3;
    }
}

void CTrophyRoomScene::SetRowColumn(int row, int column) {
    m_row = row;
    m_column = column;
    // An out-of-range row or column makes the current stand kNoTrophyStand.
    m_current = TrophyStandIndex(row, column);
}

int CTrophyRoomScene::SelectedProfileIndex(int stand) const {
    if (stand < 0 || stand >= kTrophyStandCount)
        return -1;
    const TrophyStand& s = m_stands[static_cast<size_t>(stand)];
    if (s.selection < 0 || static_cast<size_t>(s.selection) >= s.trophies.size())
        return -1;
    const int p = s.trophies[static_cast<size_t>(s.selection)];
    // The stored index is checked against the vector as well, so an index left stale after the
    // list changed elsewhere gives -1 instead of a bad read.
    if (m_trophies == nullptr || p < 0 || static_cast<size_t>(p) >= m_trophies->size())
        return -1;
    return p;
}

const TrophyRecord* CTrophyRoomScene::SelectedTrophy(int stand) const {
    const int p = SelectedProfileIndex(stand);
    return p < 0 ? nullptr : &(*m_trophies)[static_cast<size_t>(p)];
}
