/*
 * Rebuilds and checks trophy antlers from a stored record against a species resource.
 * IsCheckableTrophy is the gate that BuildTrophyAntler and CheckTrophyAntler pass first. It
 * ensures that a male record with antlers has a valid model index and size factor before
 * TrophyHeadModel and TrophyHeadScale are relied on. CheckTrophyAntler makes a temporary head and
 * antler in the world, reads the antler's description, and then releases both before it reports.
 */
#include "animals/TrophyAntler.h"

#include <climits>
#include <cmath>

#include "agents/TrophyRecord.h"
#include "animals/AnimalSkin.h"
#include "common/ProgramContext.h"
#include "data/AnimalResource.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

namespace {
constexpr int kTrophyMale = 0;  // AnimalGender: only males carry antlers
constexpr int kTrophyGenders = 3;  // Male, Female, Fawn
}  // namespace

bool TrophyHeadScale(const CAnimalResource& species, const TrophyRecord& trophy, float* scale) {
    const float f = trophy.sizeFactor;
    // The negated range test also rejects a NaN size factor.
    if (!(f >= 0.0f && f <= 1.0f))
        return false;
    const AnimalSize& size = species.Size();
    *scale = size.MinModelScale[kTrophyMale] +
             f * (size.MaxModelScale[kTrophyMale] - size.MinModelScale[kTrophyMale]);
    return true;
}

float TrophyModelScale(const CAnimalResource& species, const TrophyRecord& trophy) {
    const float f = trophy.sizeFactor;
    if (!(f >= 0.0f && f <= 1.0f) || trophy.gender < 0 || trophy.gender >= kTrophyGenders)
        return 1.0f;
    const AnimalSize& size = species.Size();
    const float lo = size.MinModelScale[trophy.gender], hi = size.MaxModelScale[trophy.gender];
    const float scale = lo + f * (hi - lo);
    // A zero or negative result, for example from a range with its minimum above its maximum at f
    // = 1, shows the model at scale 1.
    return scale > 0.0f ? scale : 1.0f;
}

const char* TrophyHeadModel(const CAnimalResource& species, const TrophyRecord& trophy) {
    const auto& models = species.General().Models[kTrophyMale];
    // The negative check comes first because a negative index cast to size_t would wrap to a huge
    // value.
    if (trophy.modelIndex < 0 || static_cast<size_t>(trophy.modelIndex) >= models.size())
        return nullptr;
    return models[static_cast<size_t>(trophy.modelIndex)].file.c_str();
}

bool IsCheckableTrophy(const CAnimalResource& species, const TrophyRecord& trophy) {
    if (!profile_text::EqualsNoCase(species.GetName(), trophy.speciesName.c_str()))
        return false;
    if (!TrophyAntlerTypeName(trophy.antlerType))
        return false;
    // Records without antlers, and non-male records, stop here without the model and scale checks.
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

const AnimalSkin* TrophySkin(const CAnimalResource& species, const TrophyRecord& trophy) {
    // The index comes from a file or a peer: one past the int range names no skin.
    if (trophy.skinIndex > static_cast<uint32_t>(INT_MAX))
        return nullptr;
    return species.GetSkin(static_cast<int>(trophy.skinIndex));
}

int DressTrophy(CAntler* antler, CAnimalResource& species, const TrophyRecord& trophy,
                C3DObject* model, int colour, int alpha) {
    if (model == nullptr)
        return 0;
    // The antler is built whenever one is given, even when no skin is applied below.
    const int built = antler ? BuildTrophyAntler(*antler, species, trophy, model) : 0;
    // With both handles negative, no skin is applied and nothing is logged.
    if (colour < 0 && alpha < 0)
        return built;
    const AnimalSkinCount applied = ApplyAnimalSkin(*model, colour, alpha);
    const AnimalSkin* skin = TrophySkin(species, trophy);
    if (CLog* log = GetGameLog())
        log->Debug("[trophy] \"%s\" dressed with skin %u (\"%s\"): %d colour, %d alpha materials",
                   trophy.speciesName.c_str(), trophy.skinIndex,
                   skin ? skin->texturePath.c_str() : "", applied.colour, applied.alpha);
    return built;
}

TrophyAntlerCheck CheckTrophyAntler(CWorldServices& world, CAnimalResource& species,
                                    const TrophyRecord& trophy, float* rebuiltScore) {
    if (rebuiltScore)
        *rebuiltScore = 0.0f;
    if (!IsCheckableTrophy(species, trophy))
        return kTrophyAntlerRefused;
    if (!trophy.hasAntlers || trophy.gender != kTrophyMale) {
        // A record with nothing to rebuild matches only when it claims no antler type and a zero
        // score.
        const bool none = trophy.score == 0.0f && trophy.antlerType == kAntlerNoAntler;
        return none ? kTrophyAntlerMatches : kTrophyAntlerDiffers;
    }
    float scale = 1.0f;
    // The return value can be ignored here because IsCheckableTrophy has already proved that the
    // scale is valid for this male record.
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
    // The type and score are compared while the antler still exists, before its objects are
    // released.
    const bool same = static_cast<int64_t>(d.type) == trophy.antlerType &&
                      std::fabs(d.score - trophy.score) <= kTrophyScoreTolerance;
    antler.ReleaseObjects();
    world.ReleaseObject(id);
    // This test comes after both releases, so a failed build still frees the head and the antler's
    // objects.
    if (!built)
        return kTrophyAntlerNotBuilt;
    return same ? kTrophyAntlerMatches : kTrophyAntlerDiffers;
}
