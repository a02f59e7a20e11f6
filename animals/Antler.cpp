/*
 * Builds a random antler onto a head model from a set of antler piece models, measures it and
 * scores it. Create resets the state, preloads the piece resources and seeds m_random. It then
 * moves the head to the origin and runs one chain: spike or main beams, MeasureBeams, AddTines,
 * AddAbnormalPoints and AddExtraPointsAndScore, which ends in ComputeScore. Any stage that answers
 * 0 stops the chain. Each piece is linked onto a helper of the head or of an earlier piece, and
 * its helpers give the lengths and circumferences kept in m_description. Every random draw comes
 * from m_random in a fixed order, so the same seed, level and piece set give the same antler as
 * long as that order is kept.
 */
#include "animals/Antler.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "data/AnimalResource.h"
#include "data/ProfileText.h"
#include "engine/core/Log.h"
#include "engine/world/Model.h"
#include "engine/world/SceneObject.h"
#include "engine/world/WorldServices.h"

const char* const kAntlerTypeNames[kAntlerTypeCount] = {"Typical", "Non-Typical", "Spike",
                                                        "Special", "NoAntler"};

// Negative or too-large types give null. The General type has a name of its own outside the table,
// and every other type is read from kAntlerTypeNames.
const char* TrophyAntlerTypeName(int64_t type) {
    if (type < 0 || type >= kTrophyAntlerTypeCount)
        return nullptr;
    return type == kAntlerTypeGeneral ? "General" : kAntlerTypeNames[type];
}

namespace {

constexpr float kAntlerTwoPi = 6.2831853f;
// An extra point counts as a point of the antler only above this length (inches).
constexpr float kCountedPointLength = 0.5f;

// Holds a head at the world origin, unturned, while its antler is built and
// measured, and puts it back afterwards. Measured where the buck stands, far from
// the origin, the short distances between piece helpers would lose their last
// digits to the size of the coordinates, and the same antler would score
// differently from place to place. A head linked to another object keeps its place.
class HeadAtOrigin {
public:
    // A head linked to a parent gets a null m_head, so neither the constructor nor the destructor
    // moves it.
    explicit HeadAtOrigin(C3DObject* head) : m_head(head && !head->GetParent() ? head : nullptr) {
        if (!m_head)
            return;
        m_position = m_head->GetPosition();
        m_orientation = m_head->GetOrientation();
        m_head->SetPosition(vec3());
        m_head->SetOrientation(Mat3Identity());
    }
    ~HeadAtOrigin() {
        if (m_head) {
            m_head->SetPosition(m_position);
            m_head->SetOrientation(m_orientation);
        }
    }
    HeadAtOrigin(const HeadAtOrigin&) = delete;
    HeadAtOrigin& operator=(const HeadAtOrigin&) = delete;

private:
    C3DObject* m_head;
    vec3 m_position;
    mat3 m_orientation;
};

// The text is cut at 63 characters. Unused arguments are ignored by snprintf, so one-number names
// such as "f%d" work.
std::string Format(const char* fmt, int a, int b = 0, int c = 0) {
    char text[64];
    std::snprintf(text, sizeof text, fmt, a, b, c);
    return text;
}

}  // namespace

CAntler::CAntler(CWorldServices* world) : m_world(world) {
    Reset(m_description);
}

CAntler::~CAntler() {
    ReleaseObjects();
}

void CAntler::Reset(AntlerDescription& description) {
    // Create depends on this reset for the description's starting values, including the column and
    // abnormal totals that ComputeScore adds to.
    description = AntlerDescription();
}

bool CAntler::LoadPieceModels(CAntlerPieceSet* tree, CAnimalResource* profile) {
    // The tree is kept only when it loads, so a failed load leaves the earlier tree in place.
    if (!tree || !tree->LoadFromProfile(profile))
        return false;
    m_tree = tree;
    return true;
}

int CAntler::PreloadPieces() {
    // Handles from an earlier call are released first so they do not pile up. Failed loads
    // (negative handles) are not kept, so the count returned is the number of pieces actually
    // loaded.
    FreePieces();
    if (!m_tree || !m_world)
        return 0;
    for (const AntlerPiece* piece : m_tree->Collect()) {
        const int handle = m_world->LoadResource(piece->path.c_str());
        if (handle >= 0)
            m_pieceHandles.push_back(handle);
    }
    return static_cast<int>(m_pieceHandles.size());
}

void CAntler::FreePieces() {
    if (m_world)
        for (int handle : m_pieceHandles) m_world->ReleaseResource(handle);
    m_pieceHandles.clear();
}

void CAntler::ReleaseObjects() {
    // Side objects are unlinked only while the model still exists. The handles are set to -1
    // either way, so a later call does nothing.
    C3DObject* model = Model();
    for (int side : {kRight, kLeft}) {
        if (m_sideObject[side] >= 0 && model)
            model->UnlinkObject(m_sideObject[side]);
        m_sideObject[side] = -1;
    }
    FreePieces();
}

C3DObject* CAntler::Model() const {
    // The model is looked up by id on each call, so a model that has left the world gives null
    // instead of a stale pointer.
    return m_world && m_modelId >= 0 ? m_world->GetObject(m_modelId) : nullptr;
}

C3DObject* CAntler::SideObject(int side) const {
    C3DObject* model = Model();
    return model && m_sideObject[side] >= 0 ? model->GetLinkedObject(m_sideObject[side]) : nullptr;
}

const AntlerLevelParams& CAntler::Params() const {
    // Dereferences the tree and its profile and uses m_level as an index. Create checks all three
    // before any build step calls this.
    return m_tree->GetProfile()->GetAntlerParams(m_level);
}

void CAntler::LogError(const char* fmt, const char* text) const {
    if (m_world)
        m_world->Log().Error(fmt, text);
}

int CAntler::Create(CAntlerPieceSet* tree, C3DObject* model, uint32_t seed, int level) {
    // Links from an earlier build are undone before the new tree and model are stored, while
    // Model() still finds the old model.
    ReleaseObjects();
    Reset(m_description);
    m_tree = tree;
    m_modelId = model ? model->GetId() : -1;
    m_seed = seed;
    m_level = level;
    m_mainBeamKind = 0;
    m_highNub = 0;
    // A level the species has no antler parameters for builds nothing.
    if (!model || !m_world || !tree || !tree->GetProfile() || level < 0 || level >= kLevelCount)
        return 0;
    PreloadPieces();
    if (!model->GetHelper("@Antler L", nullptr) || !model->GetHelper("@Antler R", nullptr))
        return 0;
    // The seed is set after preloading, so the draws from BuildSides onward depend only on the
    // seed, level and pieces.
    m_random.SetSeed(seed);
    // Lives until Create returns, so every link and measure in BuildSides happens with the head at
    // the origin, and the head is put back afterwards.
    const HeadAtOrigin measuredAtOrigin(model);
    const int built = BuildSides();
    // A one-sided antler keeps its pieces and measures but scores 0.
    if (IsOneSided())
        m_description.score = 0.0f;
    return built;
}

// ---------------------------------------------------------------- random helpers

float CAntler::RandomRange(float min, float max) {
    return min + m_random.NextFloat() * (max - min);
}

vec3 CAntler::RandomRotation(const AntlerPiece& piece) {
    const int handle = m_world->FindResource(piece.path.c_str());
    // A piece whose model has the helper "@antler_no_rotation" gets no rotation and uses no random
    // draws. A piece that is not loaded only logs a warning and is still rotated.
    const auto* loaded = dynamic_cast<const CModel*>(m_world->GetResource(handle));
    if (!loaded)
        m_world->Log().Warning("Antler resource not loaded \"%s\"", piece.path.c_str());
    else if (loaded->FindHelper("@antler_no_rotation") >= 0)
        return vec3();
    const float max = Params().MaxRotation;
    vec3 rotation;
    rotation.x = m_random.NextSignedFloat() * max;
    rotation.y = m_random.NextSignedFloat() * max;
    rotation.z = m_random.NextSignedFloat() * max;
    return rotation;
}

float CAntler::RandomScale(const AntlerPiece& piece, vec3* perAxis) {
    const AntlerLevelParams& p = Params();
    // The per-axis scales are drawn before the piece scale. Changing this order changes every
    // later draw for the same seed.
    if (perAxis) {
        perAxis->x = RandomRange(1.0f + p.PerAxisScale.min, 1.0f + p.PerAxisScale.max);
        perAxis->y = RandomRange(1.0f + p.PerAxisScale.min, 1.0f + p.PerAxisScale.max);
        perAxis->z = RandomRange(1.0f + p.PerAxisScale.min, 1.0f + p.PerAxisScale.max);
    }
    switch (piece.type) {
        // Main beams and spikes take their range as an offset from 1, while tines and other points
        // take theirs as given. For example, a min of -0.1 and a max of 0.2 give 0.9..1.2 for a
        // main beam but -0.1..0.2 for a tine.
        case kAntlerPieceMainBeam:
            return RandomRange(1.0f + p.MainBeamScale.min, 1.0f + p.MainBeamScale.max);
        case kAntlerPieceSpike:
            return RandomRange(1.0f + p.OthersScale.min, 1.0f + p.OthersScale.max);
        case kAntlerPieceTine:
            return RandomRange(p.TinesScale.min, p.TinesScale.max);
        default:  // extra and abnormal points
            return RandomRange(p.OthersScale.min, p.OthersScale.max);
    }
}

const AntlerPiece* CAntler::ChooseCandidate(const std::vector<const AntlerPiece*>& candidates) {
    // NextMod gives an index in 0..size-1, so every candidate is equally likely.
    const int index = m_random.NextMod(static_cast<int32_t>(candidates.size()));
    return candidates[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------- the build

int CAntler::BuildSides() {
    // This draw always comes first: below the level's Spike chance the antler is a spike,
    // otherwise it gets main beams.
    const float r = m_random.NextFloat();
    C3DObject* model = Model();
    HeadHelpers head;
    model->GetHelper("@Antler L", nullptr, &head.left);
    model->GetHelper("@Antler R", nullptr, &head.right);
    if (r < Params().Spike)
        return BuildSpike(head);
    return BuildMainBeams(head);
}

int CAntler::BuildSpike(const HeadHelpers& head) {
    const std::vector<const AntlerPiece*> candidates = m_tree->FindCandidates("s");
    if (candidates.empty()) {
        LogError("%s", "Missing spike model");
        return 0;
    }
    const AntlerPiece& piece = *ChooseCandidate(candidates);
    m_description.type = kAntlerSpike;
    const vec3 rotation = RandomRotation(piece);
    vec3 perAxis;
    const float scale = RandomScale(piece, &perAxis);
    // Both sides get the same piece, rotation and scale. LinkSide adds the right side's own
    // variation.
    if (!LinkSide(kLeft, piece, head.left, rotation, scale, perAxis))
        return 0;
    return LinkSide(kRight, piece, head.right, rotation, scale, perAxis);
}

int CAntler::BuildMainBeams(const HeadHelpers& head) {
    int families = 0;
    while (!m_tree->FindCandidates(Format("f%d", families + 1).c_str()).empty()) ++families;
    const AntlerLevelParams& p = Params();
    m_highNub = m_random.NextFloat() < p.HighNubChance ? 1 : 0;
    m_mainBeamKind = m_random.NextMod(families) + 1;
    m_description.type = kAntlerTypical;
    const std::string name = Format("f%d", m_mainBeamKind);
    const std::vector<const AntlerPiece*> candidates = m_tree->FindCandidates(name.c_str());
    if (candidates.empty()) {
        LogError("Looking for main beam \"%s\"", name.c_str());
        return 0;
    }
    const AntlerPiece& piece = *ChooseCandidate(candidates);
    int sides = kBothMask;
    // A draw of at least MainBoth grows a beam on only one side, and a further bit picks which.
    if (m_random.NextFloat() >= p.MainBoth)
        sides = m_random.NextBit() ? kLeftMask : kRightMask;
    const vec3 rotation = RandomRotation(piece);
    vec3 perAxis;
    const float scale = RandomScale(piece, &perAxis);
    for (int side : {kLeft, kRight}) {
        if (!(sides & (1 << side)))
            continue;
        const int helper = side == kLeft ? head.left : head.right;
        if (!LinkSide(side, piece, helper, rotation, scale, perAxis))
            return 0;
        // Each beam linked counts as one typical point and one point in all.
        ++m_description.typicalPoints;
        ++m_description.totalPoints;
    }
    MeasureBeams();
    return AddTines();
}

int CAntler::LinkSide(int side, const AntlerPiece& piece, int helper, vec3 rotation, float scale,
                      vec3 perAxis) {
    // Rotation, scale and per-axis scale are taken by value, so the right side's extra variation
    // and mirrored z rotation do not change the left side's values.
    if (side == kRight) {
        const AntlerLevelParams& p = Params();
        rotation.x += m_random.NextSignedFloat() * p.MainBeamVarRot;
        rotation.y += m_random.NextSignedFloat() * p.MainBeamVarRot;
        rotation.z += m_random.NextSignedFloat() * p.MainBeamVarRot;
        rotation.z = -rotation.z;
        scale += m_random.NextFloat() * p.MainBeamVarScale;
        perAxis.x += m_random.NextFloat() * p.MainBeamVarScale;
        perAxis.y += m_random.NextFloat() * p.MainBeamVarScale;
        perAxis.z += m_random.NextFloat() * p.MainBeamVarScale;
    }
    C3DObject* model = Model();
    const int flags = side == kRight ? kRightLinkFlags : kLeftLinkFlags;
    const int handle =
        model->LinkObject(piece.path.c_str(), helper, flags, 0, -1, &rotation, &perAxis);
    C3DObject* object = model->GetLinkedObject(handle);
    if (!object) {
        LogError("Could not create antler piece \"%s\"", piece.path.c_str());
        return 0;
    }
    m_sideObject[side] = handle;
    object->SetScale(scale);
    // Right-side objects get cull mode 0, here and in PlacePiece.
    if (side == kRight)
        object->SetCullMode(0);
    return 1;
}

int CAntler::TryPoint(float neither, float both,
                      const std::vector<const AntlerPiece*>& candidates) {
    // One draw decides the outcome. For example, with neither 0.3 and both 0.5: r 0.2 places no
    // piece (still success), r 0.6 places it on both sides, and r 0.9 places it on one random
    // side.
    const float r = m_random.NextFloat();
    if (r <= neither)
        return 1;
    const AntlerPiece& piece = *ChooseCandidate(candidates);
    if (r < neither + both)
        return AttachPiece(piece, kBothMask);
    return AttachPiece(piece, m_random.NextBit() ? kLeftMask : kRightMask);
}

int CAntler::AttachPiece(const AntlerPiece& piece, int sideMask) {
    for (int side : {kLeft, kRight}) {
        // Sides without a beam object are skipped. A piece that finds no matching helper (result
        // 0) is skipped too, and only a placement error (negative) fails.
        C3DObject* object = (sideMask & (1 << side)) ? SideObject(side) : nullptr;
        if (object && AttachPieceToObject(object, piece, side) < 0) {
            LogError("Could not create antler piece \"%s\"", piece.path.c_str());
            return 0;
        }
    }
    return 1;
}

int CAntler::AttachPieceToObject(C3DObject* object, const AntlerPiece& piece, int side) {
    C3DHelper helper;
    // The search is depth first: the object's own helpers come first, then each child's subtree.
    // The first helper whose name matches the piece is used, and the result of placing there is
    // returned. The answer is 0 when no helper matches anywhere.
    for (int i = 0; i < object->GetHelperCount(); ++i)
        if (object->GetHelperByIndex(i, &helper) && piece.MatchesHelper(helper.name))
            return PlacePiece(object, i, piece, side);
    for (C3DObject* child = object->GetFirstChild(); child; child = object->GetNextChild(child)) {
        const int result = AttachPieceToObject(child, piece, side);
        if (result != 0)
            return result;
    }
    return 0;
}

int CAntler::PlacePiece(C3DObject* object, int helperIndex, const AntlerPiece& piece, int side) {
    C3DHelper helper;
    if (!object->GetHelperByIndex(helperIndex, &helper)) {
        m_world->Log().Error("Missing helper %s on antler piece \"%s\"", piece.baseName.c_str(),
                             object->GetName());
        return -1;
    }
    const vec3 rotation = RandomRotation(piece);
    vec3 perAxis;
    // The piece's random scale is added to the scale of the object it hangs on.
    const float scale = RandomScale(piece, &perAxis) + object->GetScale();
    const int handle = object->LinkObject(piece.path.c_str(), helperIndex, kLeftLinkFlags, 0, -1,
                                          &rotation, &perAxis);
    if (handle < 0) {
        m_world->Log().Error("Getting helper %s on antler piece \"%s\"", helper.name,
                             object->GetName());
        return -1;
    }
    C3DObject* placed = object->GetLinkedObject(handle);
    if (!placed) {
        m_world->Log().Error("Error linking object on helper %s on antler piece \"%s\"",
                             helper.name, object->GetName());
        return -1;
    }
    // Any abnormal piece placed makes the whole antler non-typical.
    if (piece.type == kAntlerPieceAbnormal)
        m_description.type = kAntlerNonTypical;
    if (side == kRight)
        placed->SetCullMode(0);
    placed->SetScale(scale);
    if (piece.type == kAntlerPieceTine)
        return MeasureTine(placed, piece, side);
    if (piece.type != kAntlerPieceExtra && piece.type != kAntlerPieceAbnormal)
        return 1;
    // Extra and abnormal points are kept as lengths for the abnormal totals. A length of zero
    // means the piece's helpers could not be measured and fails the build.
    const float length = MeasurePointLength(placed);
    if (length == 0.0f)
        return -1;
    m_description.side[side].extraPoints.push_back(length);
    if (length > kCountedPointLength)
        ++m_description.totalPoints;
    return 1;
}

int CAntler::MeasureTine(C3DObject* placed, const AntlerPiece& piece, int side) {
    ++m_description.typicalPoints;
    ++m_description.totalPoints;
    // The tine number is the last character of the candidate name, counted from '1'. For example,
    // a name ending in '3' gives index 2. Anything outside '1'..'5' fails.
    const int tine = piece.candidateName.empty() ? -1 : piece.candidateName.back() - '1';
    if (tine < 0 || tine > 4) {
        m_world->Log().Error("Invalid Tine Number \"%d\" on tine \"%s\"", tine, piece.path.c_str());
        return -1;
    }
    const float length = MeasurePointLength(placed);
    if (length == 0.0f)
        return -1;
    m_description.side[side].G[tine] = length;
    AddCircumferences(placed, m_description.side[side]);
    return 1;
}

int CAntler::AddTines() {
    const AntlerLevelParams& p = Params();
    // For each tine number, the tine is tried and then its sub-tines. A sub-tine uses the chances
    // of its own number h, and it can attach only where a matching helper exists, for example on a
    // tine that was placed. Names with no candidates are skipped.
    for (int g = 1; g <= kAntlerTineCount; ++g) {
        const std::string tine = Format("f%d_g%d", m_mainBeamKind, g);
        const std::vector<const AntlerPiece*> tines = m_tree->FindCandidates(tine.c_str());
        if (tines.empty())
            continue;
        if (!TryPoint(p.CreatePointNeither[g - 1], p.CreatePointBoth[g - 1], tines)) {
            LogError("Creating tine \"%s\"", tine.c_str());
            return 0;
        }
        for (int h = 1; h <= kAntlerTineCount; ++h) {
            const std::string sub = Format("f%d_g%d_g%d", m_mainBeamKind, g, h);
            const std::vector<const AntlerPiece*> subs = m_tree->FindCandidates(sub.c_str());
            if (!subs.empty() &&
                !TryPoint(p.CreatePointNeither[h - 1], p.CreatePointBoth[h - 1], subs)) {
                LogError("Creating tine \"%s\"", sub.c_str());
                return 0;
            }
        }
    }
    return AddAbnormalPoints();
}

int CAntler::AddAbnormalPoints() {
    const AntlerLevelParams& p = Params();
    // Each abnormal piece in the collection gets its own trial among the candidates of its name,
    // so a name listed twice is tried twice.
    for (const AntlerPiece* abnormal : m_tree->Collect()) {
        if (abnormal->type != kAntlerPieceAbnormal)
            continue;
        const auto candidates = m_tree->FindCandidates(abnormal->candidateName.c_str());
        if (candidates.empty()) {
            LogError("Looking for piece name \"%s\"", abnormal->candidateName.c_str());
            return 0;
        }
        if (!TryPoint(p.EPointsNeither, p.EPointsBoth, candidates)) {
            LogError("Could not create antler piece \"%s\"", abnormal->path.c_str());
            return 0;
        }
    }
    return AddExtraPointsAndScore();
}

int CAntler::AddExtraPointsAndScore() {
    const AntlerLevelParams& p = Params();
    for (const AntlerPiece* extra : m_tree->Collect()) {
        if (extra->type != kAntlerPieceExtra)
            continue;
        const auto candidates = m_tree->FindCandidates(extra->candidateName.c_str());
        if (candidates.empty()) {
            LogError("Searching for piece name \"%s\"", extra->candidateName.c_str());
            return 0;
        }
        const std::string& name = extra->candidateName;
        // Underscores after the first character are counted. A name with at most one is a nub on a
        // main beam and gets one trial per side at the nub chance chosen by m_highNub. Deeper
        // names get a single TryPoint.
        if (std::count(name.begin() + 1, name.end(), '_') <= 1) {
            // A nub on a main beam: one trial per side.
            const float chance = m_highNub ? p.HighPerNubChance : p.LowPerNubChance;
            for (int mask : {kLeftMask, kRightMask}) {
                if (m_random.NextFloat() >= chance)
                    continue;
                const AntlerPiece& piece = *ChooseCandidate(candidates);
                if (!AttachPiece(piece, mask)) {
                    LogError("Creating piece \"%s\"", piece.path.c_str());
                    return 0;
                }
            }
        } else if (!TryPoint(p.EPointsNeither, p.EPointsBoth, candidates)) {
            LogError("Creating piece \"%s\"", extra->path.c_str());
            return 0;
        }
    }
    ComputeScore();
    return 1;
}

void CAntler::ComputeScore() {
    AntlerDescription& d = m_description;
    const AntlerSideMeasures& left = d.side[kLeft];
    const AntlerSideMeasures& right = d.side[kRight];
    d.score = d.insideSpread;
    // Each measure adds its left value, its right value and their difference to the three column
    // totals, and answers the difference. For example, beams of 20 and 18 add 20, 18 and 2.
    auto column = [&d](float l, float r) {
        d.columnTotals[0] += l;
        d.columnTotals[1] += r;
        d.columnTotals[2] += std::fabs(l - r);
        return std::fabs(l - r);
    };
    d.mainBeamDifference = column(left.F, right.F);
    for (int g = 0; g < 5; ++g) d.tineDifferences[g] = column(left.G[g], right.G[g]);
    for (int k = 0; k < 4; ++k) d.circumferenceDifferences[k] = column(left.H[k], right.H[k]);
    for (int side : {kLeft, kRight})
        for (float length : d.side[side].extraPoints) d.abnormalTotals[side] += length;
    // The score is the inside spread plus both sides' measures, minus their differences. With the
    // beams above alone and an inside spread of 15, that gives 15 + 20 + 18 - 2 = 51. Abnormal
    // lengths are then added for a non-typical antler and subtracted otherwise.
    d.score += d.columnTotals[0] + d.columnTotals[1] - d.columnTotals[2];
    const float abnormal = d.abnormalTotals[0] + d.abnormalTotals[1];
    d.score += d.type == kAntlerNonTypical ? abnormal : -abnormal;
}

// ---------------------------------------------------------------- measures

float CAntler::HelperDistance(const C3DObject* a, const C3DObject* b, const char* nameA,
                              const char* nameB, bool log) const {
    C3DHelper ha, hb;
    // A missing helper gives 0, and callers treat 0 as no measure. The log flag only decides
    // whether that is reported.
    if (!a->GetHelper(nameA, &ha)) {
        if (log)
            m_world->Log().Error("Missing helper \"%s\" on object \"%s\"", nameA, a->GetName());
        return 0.0f;
    }
    if (!b->GetHelper(nameB, &hb)) {
        if (log)
            m_world->Log().Error("Missing helper \"%s\" on object \"%s\"", nameB, b->GetName());
        return 0.0f;
    }
    return ToInches(Vec3Distance(ha.position, hb.position));
}

float CAntler::MeasurePointLength(const C3DObject* object) const {
    int pivots = 0;
    C3DHelper helper;
    for (int i = 0; i < object->GetHelperCount(); ++i)
        if (object->GetHelperByIndex(i, &helper) &&
            profile_text::EqualsNoCase(helper.name, "@pivot"))
            ++pivots;
    // More than one "@pivot" helper, counted ignoring case, makes the length unmeasurable.
    if (pivots > 1) {
        m_world->Log().Error("Object \"%s\" has more than 1 pivot", object->GetName());
        return 0.0f;
    }
    C3DHelper previous;
    if (!object->GetHelper("@pivot", &previous)) {
        m_world->Log().Error("Missing @pivot helper on antler piece %s", object->GetName());
        return 0.0f;
    }
    float length = 0.0f;
    // The length follows the pivot through "@antler_size1", "@antler_size2" and so on up to the
    // first missing one, then to "@tip". For example, segments of 3 and 2 units give ToInches(5).
    // A missing tip or any zero-length segment gives 0.
    for (int n = 1;; ++n) {
        const std::string name = Format("@antler_size%d", n);
        const bool size = object->GetHelper(name.c_str(), &helper);
        if (!size && !object->GetHelper("@tip", &helper)) {
            m_world->Log().Error("Missing @tip helper on antler piece %s", object->GetName());
            return 0.0f;
        }
        const float segment = Vec3Distance(previous.position, helper.position);
        if (segment == 0.0f)
            return 0.0f;
        length += segment;
        previous = helper;
        if (!size)
            return ToInches(length);
    }
}

void CAntler::AddCircumferences(const C3DObject* object, AntlerSideMeasures& side) const {
    // Each of the four helper pairs that is found adds 2π times its distance to that
    // circumference. A pair that is missing adds nothing, so the same H slot adds up over the beam
    // and its tines.
    for (int k = 1; k <= 4; ++k) {
        const std::string a = Format("@antler_h%d_0", k), b = Format("@antler_h%d_1", k);
        const float d = HelperDistance(object, object, a.c_str(), b.c_str(), false);
        if (d != 0.0f)
            side.H[k - 1] += kAntlerTwoPi * d;
    }
}

void CAntler::MeasureBeams() {
    C3DObject* left = SideObject(kLeft);
    C3DObject* right = SideObject(kRight);
    // The three spreads need both beams. Only the inside spread, which feeds the score, reports a
    // missing helper.
    if (left && right) {
        m_description.tipToTipSpread = HelperDistance(left, right, "@tip", "@tip", false);
        m_description.greatestSpread = HelperDistance(left, right, "@antler_c", "@antler_c", false);
        m_description.insideSpread = HelperDistance(left, right, "@antler_d", "@antler_d", true);
    }
    for (int side : {kLeft, kRight}) {
        C3DObject* beam = side == kLeft ? left : right;
        if (!beam)
            continue;
        m_description.side[side].F = MeasurePointLength(beam);
        AddCircumferences(beam, m_description.side[side]);
    }
}

// ---------------------------------------------------------------- record tests

bool CAntler::IsRecordBook() const {
    // Params dereferences the profile, so a missing tree or profile answers false first. Only
    // typical and non-typical antlers can reach a record; a spike or any other type never does.
    if (!m_tree || !m_tree->GetProfile())
        return false;
    const AntlerLevelParams& p = Params();
    if (m_description.type == kAntlerTypical)
        return m_description.score >= p.MinimumTRecordBook;
    if (m_description.type == kAntlerNonTypical)
        return m_description.score >= p.MinimumNTRecordBook;
    return false;
}

bool CAntler::IsWorldRecord() const {
    // The same as IsRecordBook, but against the world-record minimums.
    if (!m_tree || !m_tree->GetProfile())
        return false;
    const AntlerLevelParams& p = Params();
    if (m_description.type == kAntlerTypical)
        return m_description.score >= p.MinimumTWorldRecord;
    if (m_description.type == kAntlerNonTypical)
        return m_description.score >= p.MinimumNTWorldRecord;
    return false;
}
