#include "animals/TrophyAntler.h"

#include <cmath>

#include "agents/TrophyRecord.h"
#include "data/AnimalResource.h"
#include "data/ProfileText.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace {
constexpr int kTrophyMale = 0;  // AnimalGender: only males carry antlers
}  // namespace

bool TrophyHeadScale(const CAnimalResource& species, const TrophyRecord& trophy, float* scale) {
    const float f = trophy.sizeFactor;
    if (!(f >= 0.0f && f <= 1.0f))
        return false;
    const AnimalSize& size = species.Size();
    *scale = size.MinModelScale[kTrophyMale] +
             f * (size.MaxModelScale[kTrophyMale] - size.MinModelScale[kTrophyMale]);
    return true;
}

const char* TrophyHeadModel(const CAnimalResource& species, const TrophyRecord& trophy) {
    const auto& models = species.General().Models[kTrophyMale];
    if (trophy.modelIndex < 0 || static_cast<size_t>(trophy.modelIndex) >= models.size())
        return nullptr;
    return models[static_cast<size_t>(trophy.modelIndex)].file.c_str();
}

bool IsCheckableTrophy(const CAnimalResource& species, const TrophyRecord& trophy) {
    if (!profile_text::EqualsNoCase(species.GetName(), trophy.speciesName.c_str()))
        return false;
    if (!TrophyAntlerTypeName(trophy.antlerType))
        return false;
    if (!trophy.hasAntlers || trophy.gender != kTrophyMale)
        return true;
    float scale = 0.0f;
    return TrophyHeadModel(species, trophy) && TrophyHeadScale(species, trophy, &scale);
}

int BuildTrophyAntler(CAntler& antler, CAnimalResource& species, const TrophyRecord& trophy,
                      C3DObject* head) {
    if (!IsCheckableTrophy(species, trophy) || !trophy.hasAntlers || trophy.gender != kTrophyMale)
        return 0;
    return antler.Create(&species.GetAntlerPieces(), head, trophy.antlerData, trophy.gameplayLevel);
}

TrophyAntlerCheck CheckTrophyAntler(CWorldServices& world, CAnimalResource& species,
                                    const TrophyRecord& trophy, float* rebuiltScore) {
    if (rebuiltScore)
        *rebuiltScore = 0.0f;
    if (!IsCheckableTrophy(species, trophy))
        return kTrophyAntlerRefused;
    if (!trophy.hasAntlers || trophy.gender != kTrophyMale) {
        const bool none = trophy.score == 0.0f && trophy.antlerType == kAntlerNoAntler;
        return none ? kTrophyAntlerMatches : kTrophyAntlerDiffers;
    }
    float scale = 1.0f;
    TrophyHeadScale(species, trophy, &scale);
    const int id = world.CreateObject(TrophyHeadModel(species, trophy), vec3(), Mat3Identity());
    C3DObject* head = world.GetObject(id);
    if (!head)
        return kTrophyAntlerNotBuilt;
    head->SetScale(scale);
    CAntler antler(&world);
    const int built = BuildTrophyAntler(antler, species, trophy, head);
    const AntlerDescription& d = antler.GetDescription();
    if (rebuiltScore)
        *rebuiltScore = d.score;
    const bool same = static_cast<int64_t>(d.type) == trophy.antlerType &&
                      std::fabs(d.score - trophy.score) <= kTrophyScoreTolerance;
    antler.ReleaseObjects();
    world.ReleaseObject(id);
    if (!built)
        return kTrophyAntlerNotBuilt;
    return same ? kTrophyAntlerMatches : kTrophyAntlerDiffers;
}
