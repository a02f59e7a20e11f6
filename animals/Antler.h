#pragma once
// A buck's antlers: the description measured from the pieces linked on the head
// (type, point counts, spreads, per-side measures and score, all in inches), and
// the piece models of the species that the build links.
//
// What is here: construction, the link to a species' piece tree (which the animal
// profile builds from its "Antlers" folder at load), the preloading and release of
// the piece models through the engine's resources, and the description reset. The build
// itself (Create and the placing and measuring of pieces) comes with the animal
// agents; it picks among candidates with CAntlerPieceSet::FindCandidates and
// places a piece on a helper when AntlerPiece::MatchesHelper says so.
#include <cstdint>
#include <vector>

#include "data/AntlerPieces.h"

class CAnimalResource;
class CWorldServices;

enum AntlerType : uint32_t {
    kAntlerTypical = 0,
    kAntlerNonTypical = 1,
    kAntlerSpike = 2,
    kAntlerSpecial = 3,
    kAntlerNoAntler = 4,
};
inline constexpr int kAntlerTypeCount = 5;
// "Typical", "Non-Typical", "Spike", "Special", "NoAntler".
extern const char* const kAntlerTypeNames[kAntlerTypeCount];

// One side's measures in inches (index 0 left, 1 right).
struct AntlerSideMeasures {
    float H[4] = {};                 // circumferences H1..H4
    float G[5] = {};                 // tine lengths G1..G5
    std::vector<float> extraPoints;  // one per extra or abnormal point of the side
    float F = 0.0f;                  // main beam length
};

struct AntlerDescription {
    uint32_t type = kAntlerNoAntler;
    int32_t typicalPoints = 0;  // main beams and tines, once per side they stand on
    int32_t totalPoints = 0;    // typical points plus extra points longer than 0.5 inch
    float tipToTipSpread = 0.0f;
    float greatestSpread = 0.0f;
    float insideSpread = 0.0f;
    float score = 0.0f;
    AntlerSideMeasures side[2];
    float circumferenceDifferences[4] = {};
    float tineDifferences[5] = {};
    float mainBeamDifference = 0.0f;
    float columnTotals[3] = {};    // left, right, difference
    float abnormalTotals[2] = {};  // left, right
};

class CAntler {
public:
    // world: the engine interface's world group the pieces load through (may be
    // null for an antler that only builds piece trees). Level 1, a cleared
    // description, no pieces loaded.
    explicit CAntler(CWorldServices* world = nullptr);
    ~CAntler();
    CAntler(const CAntler&) = delete;
    CAntler& operator=(const CAntler&) = delete;

    // Builds the profile's piece tree (CAntlerPieceSet::LoadFromProfile) and links
    // this antler to it. 1, or 0 when no tree or no profile is given.
    int LoadPieceModels(CAntlerPieceSet* tree, CAnimalResource* profile);

    // Loads every piece model of the linked tree (tree order) through the engine
    // and keeps the handles; answers how many loaded. Pieces already preloaded are
    // released first.
    int PreloadPieces();
    // Releases every preloaded piece handle and empties the list.
    void FreePieces();
    const std::vector<int>& GetPieceHandles() const { return m_pieceHandles; }

    // Clears a description: type NoAntler, counts 0, all lengths 0, lists emptied.
    static void Reset(AntlerDescription& description);

    const AntlerDescription& GetDescription() const { return m_description; }
    CAntlerPieceSet* GetPieceSet() const { return m_tree; }
    int32_t GetGameplayLevel() const { return m_level; }

private:
    // The build adds its own state beside these: the head model, the seed, the
    // side objects, the main beam kind, the high-nub flag and the random source.
    CWorldServices* m_world = nullptr;
    CAntlerPieceSet* m_tree = nullptr;  // the profile's piece tree (not owned)
    int32_t m_level = 1;
    AntlerDescription m_description;
    std::vector<int> m_pieceHandles;
};
