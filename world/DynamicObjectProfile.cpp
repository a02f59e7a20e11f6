/*
 * Parses the text of one dynamic-object profile. Read resets the output, then skips blanks and
 * hands each statement to ReadStatement. ReadStatement matches a known variable, checks and stores
 * its value, and returns where the next statement starts. On a bad statement it returns null after
 * writing that statement's line and the reason into the error. Once all statements are read, Read
 * requires a filename, a non-zero density and at least one layer with a non-zero factor. Indexed
 * layer statements are gathered by layer name through LayerNamed.
 */
#include "world/DynamicObjectProfile.h"

#include "data/ProfileText.h"

using namespace profile_text;

namespace {

// Each reason is appended after the failing statement's line.
constexpr const char* kUnknown = " <- UNKNOWN VARIABLE";
constexpr const char* kDensity = " <- DENSITY MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kMinScale = " <- MINIMUM SCALE MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kMaxScale = " <- MAXIMUM SCALE MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kLayerFactor =
    " <- LAYER FACTOR MUST BE A POSITIVE VALUE (REAL NUMBER >= ZERO)";
constexpr const char* kLayerMinimum = " <- LAYER MINIMUM MUST BE VALUE RANGING FROM [0, 100]";
constexpr const char* kTrueFalse = " <- MUST USE \"TRUE\" OR \"FALSE\" HERE";
constexpr const char* kUnderwater = " <- MUST USE \"NO\", \"YES\" OR \"ONLY\" HERE";
constexpr const char* kRadius =
    " <- CREATION RADIUS FROM CAMERA MUST BE A POSITIVE VALUE (REAL NUMBER > ZERO)";
constexpr const char* kFullOpacity =
    " <- FULL OPACITY CAMERA DISTANCE MUST BE A POSITIVE VALUE (REAL NUMBER >= ZERO)";

// The position of the matched name is what is stored in underwater: NO 0, YES 1, ONLY 2.
const char* const kUnderwaterNames[3] = {"NO", "YES", "ONLY"};

// The statement's text followed by the reason; null for the reader to answer.
const char* Fail(const char* statement, const char* reason, std::string* error) {
    CopyLineForError(*error, statement);
    *error += reason;
    return nullptr;
}

// A float statement whose value must pass `ok`.
template <class Ok>
const char* ReadFloat(const char* s, const char* next, const std::string& value, float* out, Ok ok,
                      const char* reason, std::string* error) {
    // A NaN fails every check that compares, since such comparisons are false. Only `any` lets it
    // through.
    const float v = ToFloat(value.c_str());
    if (!ok(v))
        return Fail(s, reason, error);
    *out = v;
    return next;
}

}  // namespace

CDynamicObjectProfile::Layer& CDynamicObjectProfile::LayerNamed(const std::string& name) {
    for (Layer& layer : layers)
        if (EqualsNoCase(layer.name.c_str(), name.c_str()))
            return layer;
    // A new name starts with factor and minimum both 0, so a layer given only a LayerMinimum keeps
    // factor 0.
    layers.push_back({name, 0.0f, 0.0f});
    return layers.back();
}

const char* CDynamicObjectProfile::ReadLayer(const char* s, const char* next,
                                             const std::string& index, const std::string& value,
                                             bool minimum, std::string* error) {
    const float v = ToFloat(value.c_str());
    // A minimum must lie in 0..100, while a factor need only be at least 0. A value of 150 passes
    // as a factor but fails as a minimum.
    if (minimum ? !(v >= 0.0f && v <= 100.0f) : !(v >= 0.0f))
        return Fail(s, minimum ? kLayerMinimum : kLayerFactor, error);
    Layer& layer = LayerNamed(index);
    (minimum ? layer.minimum : layer.factor) = v;
    return next;
}

const char* CDynamicObjectProfile::ReadStatement(const char* s, std::string* error) {
    const auto positive = [](float v) { return v > 0.0f; };
    const auto any = [](float) { return true; };
    std::string value, index;
    const char* next;
    // Each matcher returns the text after its statement, or null, and the first match wins. A
    // statement no matcher takes ends with UNKNOWN VARIABLE.
    if ((next = MatchVariable(s, "Filename", value))) {
        filename = value;
        return next;
    }
    if ((next = MatchVariable(s, "BendFilename", value))) {
        bendFilename = value;
        return next;
    }
    // BendFXAngle and HeightAdjust take any value, so their empty reason is never written.
    if ((next = MatchVariable(s, "BendFXAngle", value)))
        return ReadFloat(s, next, value, &bendAngle, any, "", error);
    if ((next = MatchIndexedVariable(s, "LayerFactor", value, index)))
        return ReadLayer(s, next, index, value, false, error);
    if ((next = MatchIndexedVariable(s, "LayerMinimum", value, index)))
        return ReadLayer(s, next, index, value, true, error);
    if ((next = MatchVariable(s, "Density", value)))
        return ReadFloat(s, next, value, &density, positive, kDensity, error);
    if ((next = MatchVariable(s, "MinScale", value)))
        return ReadFloat(s, next, value, &minScale, positive, kMinScale, error);
    if ((next = MatchVariable(s, "MaxScale", value)))
        return ReadFloat(s, next, value, &maxScale, positive, kMaxScale, error);
    if ((next = MatchVariable(s, "AlignToGround", value))) {
        // The match ignores case, so "True" and "false" are both accepted. They are stored as 1
        // and 0.
        const bool yes = EqualsNoCase(value.c_str(), "TRUE");
        if (!yes && !EqualsNoCase(value.c_str(), "FALSE"))
            return Fail(s, kTrueFalse, error);
        alignToGround = yes ? 1 : 0;
        return next;
    }
    if ((next = MatchVariable(s, "UnderwaterType", value))) {
        const int type = FindName(value.c_str(), kUnderwaterNames, 3);
        if (type < 0)
            return Fail(s, kUnderwater, error);
        underwater = type;
        return next;
    }
    if ((next = MatchVariable(s, "HeightAdjust", value)))
        return ReadFloat(s, next, value, &heightAdjust, any, "", error);
    if ((next = MatchVariable(s, "CreationRadiusFromCamera", value)))
        return ReadFloat(s, next, value, &creationRadius, positive, kRadius, error);
    if ((next = MatchVariable(s, "FullOpacityCameraDistance", value)))
        return ReadFloat(
            s, next, value, &fullOpacityDistance, [](float v) { return v >= 0.0f; }, kFullOpacity,
            error);
    return Fail(s, kUnknown, error);
}

bool CDynamicObjectProfile::Read(const char* body, CDynamicObjectProfile* out, std::string* error) {
    *out = CDynamicObjectProfile();
    error->clear();
    // A null body reads as empty, which then fails for lack of a filename.
    const char* p = body ? body : "";
    for (;;) {
        p = SkipBlanks(p);
        if (!*p)
            break;
        p = out->ReadStatement(p, error);
        if (!p)
            return false;
    }
    if (out->filename.empty())
        *error = "Dynamic object without a filename!";
    else if (out->density == 0.0f)
        *error = "Dynamic object using null density!";
    else {
        bool anyFactor = false;
        // Layers given only a LayerMinimum keep factor 0 and do not count.
        for (const Layer& layer : out->layers) anyFactor = anyFactor || layer.factor != 0.0f;
        if (!anyFactor)
            *error = "Dynamic object without a defined or valid layer factor!";
    }
    // The result is true exactly when none of the checks above wrote an error.
    return error->empty();
}
