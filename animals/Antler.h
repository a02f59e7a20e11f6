#pragma once
// A buck's antlers, built from a seed and the gameplay level out of the piece
// models of its species (main beams, tines, sub-tines, extra and abnormal points),
// linked onto the head's "@Antler L" and "@Antler R" helpers and measured like a
// score sheet: spreads, beam and tine lengths, circumferences and abnormal points,
// all in inches, summed into one score.
//
// The same seed, level, piece set and head scale always build the same antler with
// the same score: every random choice is drawn from the antler's own generator,
// seeded at each build, in one fixed order. That is how every peer and the trophy
// room rebuild an antler from the seed alone, and how a trophy's score can be
// checked again from its record (animals/TrophyAntler.h).
//
// The piece tree belongs to the animal profile (CAnimalResource::Load builds it
// with LoadPieceModels); the antler only links to it. The head model is kept by
// its object id, so an antler outliving its model never touches a released object.
#include <cstdint>
#include <vector>

#include "common/Random.h"
#include "data/AntlerPieces.h"
#include "engine/core/Math.h"

class CAnimalResource;
class CWorldServices;
class C3DObject;
struct AntlerLevelParams;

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
// A trophy's antler type may also be 5, "General" (a trophy that is not scored by
// its antler); the builder itself never makes it.
inline constexpr int kAntlerTypeGeneral = 5;
inline constexpr int kTrophyAntlerTypeCount = 6;
// The name of a trophy's antler type 0..5 (the trophy texts use "[antler_type_%s]"),
// or null for any other value: a type read from a peer or a file is checked here
// before it picks a text.
const char* TrophyAntlerTypeName(int64_t type);

// World units (a tenth of a metre) to inches.
inline constexpr float kInchesPerUnit = 3.937008f;
inline float ToInches(float units) {
    return units * kInchesPerUnit;
}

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
    enum Side : int { kLeft = 0, kRight = 1 };
    enum SideMask : int { kLeftMask = 1, kRightMask = 2, kBothMask = 3 };
    // Link flags of a side object; the right side is mirrored (kLinkMirror).
    static constexpr int kLeftLinkFlags = 0x28;
    static constexpr int kRightLinkFlags = 0x68;
    static constexpr int kLevelCount = 3;  // Easy, Normal, Expert

    // world: the engine interface's world group the pieces load and link through
    // (may be null for an antler that only builds piece trees). Level 1, a cleared
    // description, no pieces loaded.
    explicit CAntler(CWorldServices* world = nullptr);
    // Unlinks the side objects (when the head still exists) and frees the pieces.
    ~CAntler();
    CAntler(const CAntler&) = delete;
    CAntler& operator=(const CAntler&) = delete;

    // Builds the profile's piece tree (CAntlerPieceSet::LoadFromProfile) and links
    // this antler to it. True, or false when no tree or no profile is given.
    bool LoadPieceModels(CAntlerPieceSet* tree, CAnimalResource* profile);

    // Builds the antler on a head model: 1 built, 0 failed (logged). A level outside
    // the table (0 to kLevelCount - 1) fails the build. A previous antler of this
    // object is unlinked first; a failed build leaves what it had linked.
    int Create(CAntlerPieceSet* tree, C3DObject* model, uint32_t seed, int level);

    // Unlinks the right, then the left side object from the head (with every piece
    // on them), then frees the preloaded pieces.
    void ReleaseObjects();
    // Loads every piece model of the linked tree (tree order) through the engine
    // and keeps the handles; answers how many loaded. Pieces already preloaded are
    // released first.
    int PreloadPieces();
    // Releases every preloaded piece handle and empties the list.
    void FreePieces();
    const std::vector<int>& GetPieceHandles() const { return m_pieceHandles; }

    // Clears a description: type NoAntler, counts 0, all lengths 0, lists emptied.
    static void Reset(AntlerDescription& description);

    // Record thresholds of the species for the antler's level; false without a
    // piece tree or profile, and for a type other than Typical and Non-Typical.
    bool IsRecordBook() const;
    bool IsWorldRecord() const;
    // Exactly one side object exists (main beams on one side only).
    bool IsOneSided() const { return (m_sideObject[kLeft] >= 0) != (m_sideObject[kRight] >= 0); }

    const AntlerDescription& GetDescription() const { return m_description; }
    CAntlerPieceSet* GetPieceSet() const { return m_tree; }
    int32_t GetGameplayLevel() const { return m_level; }
    uint32_t GetSeed() const { return m_seed; }
    // The head object's id, -1 before a build.
    int GetModelId() const { return m_modelId; }
    // Handle of a side object on the head (kLeft, kRight), -1 when absent.
    int GetSideObject(int side) const {
        return side == kLeft || side == kRight ? m_sideObject[side] : -1;
    }
    int GetMainBeamKind() const { return m_mainBeamKind; }
    bool IsHighNub() const { return m_highNub != 0; }

private:
    struct HeadHelpers {
        int left = -1;
        int right = -1;
    };

    C3DObject* Model() const;
    C3DObject* SideObject(int side) const;
    const AntlerLevelParams& Params() const;
    void LogError(const char* fmt, const char* text) const;

    // Random helpers, each drawing from the antler's own generator.
    float RandomRange(float min, float max);
    vec3 RandomRotation(const AntlerPiece& piece);
    float RandomScale(const AntlerPiece& piece, vec3* perAxis);
    const AntlerPiece* ChooseCandidate(const std::vector<const AntlerPiece*>& candidates);

    // The build, in its fixed order of draws.
    int BuildSides();
    int BuildSpike(const HeadHelpers& head);
    int BuildMainBeams(const HeadHelpers& head);
    // Links a side piece on a head helper; the right side gets its own variation
    // of rotation and scale first.
    int LinkSide(int side, const AntlerPiece& piece, int helper, vec3 rotation, float scale,
                 vec3 perAxis);
    int TryPoint(float neither, float both, const std::vector<const AntlerPiece*>& candidates);
    int AttachPiece(const AntlerPiece& piece, int sideMask);
    int AttachPieceToObject(C3DObject* object, const AntlerPiece& piece, int side);
    int PlacePiece(C3DObject* object, int helperIndex, const AntlerPiece& piece, int side);
    int MeasureTine(C3DObject* placed, const AntlerPiece& piece, int side);
    int AddTines();
    int AddAbnormalPoints();
    int AddExtraPointsAndScore();
    void ComputeScore();

    // Measures (in inches).
    float HelperDistance(const C3DObject* a, const C3DObject* b, const char* nameA,
                         const char* nameB, bool log) const;
    float MeasurePointLength(const C3DObject* object) const;
    void AddCircumferences(const C3DObject* object, AntlerSideMeasures& side) const;
    void MeasureBeams();

    CWorldServices* m_world = nullptr;
    int m_modelId = -1;  // the head object, -1 before a build
    uint32_t m_seed = 0;
    CAntlerPieceSet* m_tree = nullptr;  // the profile's piece tree (not owned)
    int32_t m_level = 1;
    int m_sideObject[2] = {-1, -1};
    int32_t m_mainBeamKind = 0;
    int32_t m_highNub = 0;
    AntlerDescription m_description;
    CRandom m_random;
    std::vector<int> m_pieceHandles;
};
