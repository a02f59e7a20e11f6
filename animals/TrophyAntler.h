#pragma once
// A trophy's antler built again from its record: the species' head model of the
// record's model index at the buck's scale (the record's size factor within the
// species' male scale range), and the antler of the record's seed and gameplay
// level on it. Because a build depends on nothing else, the rebuilt antler is the
// one the buck carried, and its score checks the score the record states.
//
// A record comes from a file or a peer: every value that picks something (the
// antler type, the gender, the model index, the size factor) is checked before it
// is used, and a record that cannot name an antler of the species is refused.
#include "animals/Antler.h"

class CAnimalResource;
class CWorldServices;
class C3DObject;
struct AnimalSkin;
struct TrophyRecord;

enum class TrophyAntlerCheck : int {
    kTrophyAntlerMatches = 0,   // the rebuilt antler has the record's type and score
    kTrophyAntlerDiffers = 1,   // rebuilt, but of another type or score
    kTrophyAntlerRefused = 2,   // the record cannot name an antler of this species
    kTrophyAntlerNotBuilt = 3,  // the head or the antler could not be built (logged)
};
using enum TrophyAntlerCheck;

// Scores within this many points are the same score (a rebuild repeats the same
// arithmetic; the margin only covers a head shown in another pose).
inline constexpr float kTrophyScoreTolerance = 0.01f;

// The scale of the trophy's head: the species' male scale range at the record's
// size factor. False when the factor is outside 0..1 (or not a number).
bool TrophyHeadScale(const CAnimalResource& species, const TrophyRecord& trophy, float* scale);

// The scale of a trophy's model of any gender: the species' scale range of the
// record's gender at its size factor; 1 for a gender or a size factor outside
// their ranges (the model is then shown as it was made).
float TrophyModelScale(const CAnimalResource& species, const TrophyRecord& trophy);

// The head model file of the record's model index, null when the index is not
// one of the species' male models.
const char* TrophyHeadModel(const CAnimalResource& species, const TrophyRecord& trophy);

// Whether the record can name an antler of this species: the same species name,
// an antler type 0..5, a male with a known model index and size factor. A record
// without antlers (or of a female or fawn) needs only the species and the type.
bool IsCheckableTrophy(const CAnimalResource& species, const TrophyRecord& trophy);

// Builds the record's antler on a head that stands at the trophy's scale. 1 built,
// 0 refused or failed.
int BuildTrophyAntler(CAntler& antler, CAnimalResource& species, const TrophyRecord& trophy,
                      C3DObject* head);

// The skin the record names: its skin index among the species' skins (the index
// the animal was made with), null when the species has no skin of that index.
const AnimalSkin* TrophySkin(const CAnimalResource& species, const TrophyRecord& trophy);

// Dresses a trophy's model as the animal was dressed, at the scale the model
// stands at: the record's antler built on it (a male with antlers, when antler is
// given; on a head at the trophy's scale, TrophyModelScale, it is the antler the
// record scored, on another its pieces at that head's size) and the colour and
// alpha textures of its skin (engine handles; -1 leaves the model's own) on the
// model's skin materials (animals/AnimalSkin.h). With "-LogDebugs" it writes
// "[trophy] \"<species>\" dressed with skin <index> (\"<colour file>\"): <n> colour,
// <m> alpha materials" when a skin was given. 1 when the antler was built, else 0.
int DressTrophy(CAntler* antler, CAnimalResource& species, const TrophyRecord& trophy,
                C3DObject* model, int colour, int alpha);

// Rebuilds the trophy's antler on a head of its own in the world's active scene
// (released again) and compares type and score. *rebuiltScore, when given, gets
// the rebuilt score (0 when nothing was built).
TrophyAntlerCheck CheckTrophyAntler(CWorldServices& world, CAnimalResource& species,
                                    const TrophyRecord& trophy, float* rebuiltScore = nullptr);
