/*
 * Parses a ground-cover section body statement by statement into a CDynamicObjectProfile, then
 * checks the section as a whole. Read resets the output and hands each statement to ReadStatement.
 * ReadStatement tries each known name in turn; it either stores the value and returns the position
 * after the statement, or fills the error and returns null, which ends the read. Layer statements
 * go through ReadLayer and LayerNamed, which share the layers list keyed by name without regard to
 * case.
 */
#include "data/DynamicObjectProfile.h"

#include "data/ProfileText.h"
#include "data/ProfileVocabulary.h"

using namespace profile_text;

namespace {

constexpr const char* kDynamicDensity = " <- DENSITY MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kDynamicMinScale =
    " <- MINIMUM SCALE MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kDynamicMaxScale =
    " <- MAXIMUM SCALE MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kDynamicLayerFactor =
    " <- LAYER FACTOR MUST BE A POSITIVE VALUE (REAL NUMBER >= ZERO)";
constexpr const char* kDynamicLayerMinimum =
    " <- LAYER MINIMUM MUST BE VALUE RANGING FROM [0, 100]";
constexpr const char* kDynamicUnderwater = " <- MUST USE \"NO\", \"YES\" OR \"ONLY\" HERE";
constexpr const char* kDynamicRadius =
    " <- CREATION RADIUS FROM CAMERA MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kDynamicFullOpacity =
    " <- FULL OPACITY CAMERA DISTANCE MUST BE A POSITIVE VALUE (REAL NUMBER >= ZERO)";

// Indexed like the UnderwaterType values (0 NO, 1 YES, 2 ONLY), so FindName's result can be stored
// in underwater as it is.
const char* const kDynamicUnderwaterNames[3] = {"NO", "YES", "ONLY"};

// The statement's text followed by the reason; null for the reader to answer.
const char* FailDynamicStatement(const char* statement, const char* reason, std::string* error) {
    // The statement text comes first so the reason reads as a note on it; callers return the null
    // at once, which stops Read.
    CopyLineForError(*error, statement);
    *error += reason;
    return nullptr;
}

// A float statement whose value must pass `ok`.
template <class Ok>
const char* ReadDynamicFloat(const char* s, const char* next, const std::string& value, float* out,
                             Ok ok, const char* reason, std::string* error) {
    const float v = ToFloat(value.c_str());
    // The check is negated, so a value that fails every comparison, such as NaN, is rejected too;
    // on failure *out keeps its earlier value.
    if (!ok(v))
        return FailDynamicStatement(s, reason, error);
    *out = v;
    return next;
}

}  // namespace

// Names are compared without regard to case, so LayerFactor[grass] and LayerMinimum[Grass] share
// one entry; an unknown name is appended with both percents 0, so a layer given only a minimum
// keeps factor 0.
CDynamicObjectProfile::Layer& CDynamicObjectProfile::LayerNamed(const std::string& name) {
    for (Layer& layer : layers)
        if (EqualsNoCase(layer.name.c_str(), name.c_str()))
            return layer;
    layers.push_back({name, 0.0f, 0.0f});
    return layers.back();
}

const char* CDynamicObjectProfile::ReadLayer(const char* s, const char* next,
                                             const std::string& index, const std::string& value,
                                             bool minimum, std::string* error) {
    const float v = ToFloat(value.c_str());
    // A minimum must lie in 0..100 and a factor must not be negative; e.g. LayerMinimum[Grass] =
    // 120 fails, while LayerFactor[Grass] = 0 passes but counts for nothing in Read's factor
    // check.
    if (minimum ? !(v >= 0.0f && v <= 100.0f) : !(v >= 0.0f))
        return FailDynamicStatement(s, minimum ? kDynamicLayerMinimum : kDynamicLayerFactor, error);
    Layer& layer = LayerNamed(index);
    (minimum ? layer.minimum : layer.factor) = v;
    return next;
}

const char* CDynamicObjectProfile::ReadStatement(const char* s, std::string* error) {
    // positive backs Density, the scales and the radius; any accepts every value and goes with an
    // empty reason for BendFXAngle and HeightAdjust.
    const auto positive = [](float v) { return v > 0.0f; };
    const auto any = [](float) { return true; };
    std::string value, index;
    const char* next;
    if ((next = MatchVariable(s, "Filename", value))) {
        filename = value;
        return next;
    }
    if ((next = MatchVariable(s, "BendFilename", value))) {
        bendFilename = value;
        return next;
    }
    if ((next = MatchVariable(s, "BendFXAngle", value)))
        return ReadDynamicFloat(s, next, value, &bendAngle, any, "", error);
    if ((next = MatchIndexedVariable(s, "LayerFactor", value, index)))
        return ReadLayer(s, next, index, value, false, error);
    if ((next = MatchIndexedVariable(s, "LayerMinimum", value, index)))
        return ReadLayer(s, next, index, value, true, error);
    if ((next = MatchVariable(s, "Density", value)))
        return ReadDynamicFloat(s, next, value, &density, positive, kDynamicDensity, error);
    if ((next = MatchVariable(s, "MinScale", value)))
        return ReadDynamicFloat(s, next, value, &minScale, positive, kDynamicMinScale, error);
    if ((next = MatchVariable(s, "MaxScale", value)))
        return ReadDynamicFloat(s, next, value, &maxScale, positive, kDynamicMaxScale, error);
    if ((next = MatchVariable(s, "AlignToGround", value))) {
        // Only TRUE or FALSE, in any case, are accepted; any other word fails rather than counting
        // as false.
        const bool yes = EqualsNoCase(value.c_str(), "TRUE");
        if (!yes && !EqualsNoCase(value.c_str(), "FALSE"))
            return FailDynamicStatement(s, kMustUseTrueOrFalse, error);
        alignToGround = yes ? 1 : 0;
        return next;
    }
    if ((next = MatchVariable(s, "UnderwaterType", value))) {
        const int type = FindName(value.c_str(), kDynamicUnderwaterNames, 3);
        if (type < 0)
            return FailDynamicStatement(s, kDynamicUnderwater, error);
        underwater = type;
        return next;
    }
    if ((next = MatchVariable(s, "HeightAdjust", value)))
        return ReadDynamicFloat(s, next, value, &heightAdjust, any, "", error);
    if ((next = MatchVariable(s, "CreationRadiusFromCamera", value)))
        return ReadDynamicFloat(s, next, value, &creationRadius, positive, kDynamicRadius, error);
    if ((next = MatchVariable(s, "FullOpacityCameraDistance", value)))
        return ReadDynamicFloat(
            s, next, value, &fullOpacityDistance, [](float v) { return v >= 0.0f; },
            kDynamicFullOpacity, error);
    return FailDynamicStatement(s, kUnknownVariable, error);
}

bool CDynamicObjectProfile::Read(const char* body, CDynamicObjectProfile* out, std::string* error) {
    *out = CDynamicObjectProfile();
    error->clear();
    // A null body reads as empty and then fails the filename check.
    const char* p = body ? body : "";
    for (;;) {
        p = SkipBlanks(p);
        if (!*p)
            break;
        p = out->ReadStatement(p, error);
        if (!p)
            return false;
    }
    // Density only accepts values above 0, so a density still at 0 means the statement was never
    // given.
    if (out->filename.empty())
        *error = "Dynamic object without a filename!";
    else if (out->density == 0.0f)
        *error = "Dynamic object using null density!";
    else {
        bool anyFactor = false;
        // E.g. LayerFactor[Grass] = 0 with LayerMinimum[Rock] = 20 leaves every factor at 0, so
        // the section fails.
        for (const Layer& layer : out->layers) anyFactor = anyFactor || layer.factor != 0.0f;
        if (!anyFactor)
            *error = "Dynamic object without a defined or valid layer factor!";
    }
    return error->empty();
}
